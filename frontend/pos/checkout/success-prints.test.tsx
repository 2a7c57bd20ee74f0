import { act, renderHook } from "@testing-library/react";
import { toast } from "@/ui/toast";
import { asRead, records } from "@/test/backend-records";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { TerminalSettings } from "@/data/stores/terminal-store";
import { printKitchenTicket, printReceipt } from "@/printing";
import { createFetchFake, createTestClient, type FetchFake } from "@/test/fetch-fake";
import { createQueryWrapper } from "@/test/query-wrapper";
import { terminal } from "@/test/terminal-app";
import { addQuantity } from "../cart/lines";
import { readStoredSale } from "../cart/stored-sale";
import {
  type CompletedOrder,
  type CompletedSale,
  completedOrderOf,
  isPrintable,
  orderLabel,
} from "./completed-order";
import { saleKitchenTicket, saleReceipt, useSalePrints } from "./success-prints";

vi.mock("@/printing", async (importOriginal) => {
  const original = await importOriginal<typeof import("@/printing")>();
  return {
    ...original,
    printReceipt: vi.fn(original.printReceipt),
    printKitchenTicket: vi.fn(() => Promise.resolve({ success: true })),
  };
});

const cheese = { id: 4, name: "Queso Cremoso", price: 1_000_000, base_unit: "GRAM" as const };
// A sale whose order was read whole, as only such a sale is printed from.
function printable(sold: CompletedOrder) {
  if (!isPrintable(sold)) throw new Error("the sale's order was not read whole");
  return sold;
}

const sale = {
  result: {
    orderId: 11,
    localId: 42,
    items: [{ id: 100 }, { id: 101, parent_item_id: 100 }, { id: 102 }],
  },
  clientName: "  ",
  customerNote: "",
  totals: { subtotalAmount: 250_000, discountTotal: 0, surchargeTotal: 0, totalAmount: 250_000 },
  tender: { method: "CASH", customPayments: [], tendered: 300_000 },
  lines: Object.values(addQuantity({}, cheese, 250, [], null)),
  heldItemIds: [],
  currencies: [],
} satisfies CompletedSale;
const order = printable(completedOrderOf(sale));

let toasts: { success: ReturnType<typeof vi.spyOn>; error: ReturnType<typeof vi.spyOn> };
beforeEach(() => {
  toasts = {
    success: vi.spyOn(toast, "success").mockImplementation(() => ""),
    error: vi.spyOn(toast, "error").mockImplementation(() => ""),
  };
  vi.spyOn(console, "error").mockImplementation(() => {});
});
afterEach(() => {
  vi.restoreAllMocks();
});

function setup(settings: TerminalSettings, answerRecord: (fake: FetchFake) => void) {
  const fake = createFetchFake();
  answerRecord(fake);
  const { result } = renderHook(() => useSalePrints(createTestClient(fake), order), {
    wrapper: createQueryWrapper().wrapper,
  });
  const press = (kind: "receipt" | "kitchen") =>
    act(() =>
      result.current.print(kind, {
        terminal: { ...terminal, settings },
        businessName: undefined,
        operatorName: "luis",
      }),
    );
  const rows = () =>
    fake.requests
      .filter((request) => request.method === "POST" && request.url.includes("OrderPrintJob"))
      .map((r) => r.body);
  return { press, rows };
}

// Each job is sent once: the jobs like it are read before it, and looked for after a lost answer.
const noJobsLikeIt = (fake: FetchFake) => fake.route("GET", /OrderPrintJob/, { body: [] });
const saved = (fake: FetchFake) => {
  noJobsLikeIt(fake);
  fake.route("POST", /OrderPrintJob/, { status: 201, body: records.printJob() });
};
const refused = (fake: FetchFake) => {
  noJobsLikeIt(fake);
  fake.route("POST", /OrderPrintJob/, { status: 500, body: { message: "db down" } });
};

describe("the success screen's tickets", () => {
  it("builds the receipt from the sale: weighed line total, final customer, default business", () => {
    const receipt = saleReceipt(order, undefined, "luis");
    expect(receipt.items[0]?.total_amount).toBe(250_000);
    expect(receipt.customer?.full_name).toBe("Consumidor Final");
    expect(receipt.business.name).toBe("Quelvora");
    expect([receipt.amount_tendered, receipt.change]).toEqual([300_000, 50_000]);
  });

  it("prints a sale read back from its order from that record, never from the cart", () => {
    const record = asRead(
      records.orderDetail({
        id: 11,
        local_id: 42,
        total_amount: 150_000,
        paid_amount: 150_000,
        metadata: { posContext: { customerNameAdhoc: "Ana" } },
        payments: [
          {
            method: { name: "VIRTUAL_WALLET" },
            amount: 150_000,
            currency: { name: "ARS" },
            exchange_rate: 1,
          },
        ],
        items: [
          {
            id: 100,
            parent_item_id: null,
            quantity: 1,
            name_at_order: "Coca-Cola 500 ml",
            price_at_order: 150_000,
            item: { base_unit: "UNIT" },
            modifiers: [{ group_name: "Temperatura", option_name: "Fría", price_delta: 0 }],
          },
        ],
      }),
    );
    // The cart said cheese, in cash: the order recorded a soda with the wallet.
    const sold = printable(
      completedOrderOf(
        { ...sale, result: { ...sale.result, items: record.items } },
        null,
        [],
        record,
      ),
    );
    const receipt = saleReceipt(sold, "La Esquina", "luis");
    expect(receipt).toMatchObject({
      id: 42,
      customer: { full_name: "Ana" },
      business: { name: "La Esquina" },
      total_amount: 150_000,
      payments: [{ method: "VIRTUAL_WALLET", amount: 150_000, currency: "ARS", exchange_rate: 1 }],
      amount_tendered: null,
      change: null,
      operator: "luis",
    });
    expect(receipt.items).toEqual([
      expect.objectContaining({ name: "Coca-Cola 500 ml", total_amount: 150_000 }),
    ]);
    expect(saleKitchenTicket(sold, new Date()).items).toEqual(receipt.items);
  });

  it("queues a kitchen ticket with the order's top-level lines only", async () => {
    const { press, rows } = setup({ kitchenPrinterName: "queue" }, saved);
    await press("kitchen");
    expect(rows()).toEqual([
      expect.objectContaining({
        job_type: "COMANDA",
        status: "PENDING",
        shop_id: 9,
        job_metadata: { item_ids: [100, 102] },
      }),
    ]);
    expect(toasts.success).toHaveBeenCalledWith("Comanda enviada a la cola de impresión");
    expect(printKitchenTicket).not.toHaveBeenCalled();
  });

  it("records a receipt without printer as failed, with the builder's message", async () => {
    const { press, rows } = setup({}, saved);
    await press("receipt");
    expect(toasts.error).toHaveBeenCalledWith(
      "Error de impresora: No hay una impresora de recibos configurada.",
    );
    expect(rows()).toEqual([
      expect.objectContaining({
        job_type: "CUSTOMER_RECEIPT",
        status: "FAILED",
        retry_count: 1,
        error_log: "No hay una impresora de recibos configurada.",
      }),
    ]);
  });

  it("says a printed ticket whose record failed was printed, not that the printer failed", async () => {
    vi.mocked(printReceipt).mockResolvedValueOnce({ success: true });
    const { press, rows } = setup({ receiptPrinterName: "EPSON" }, refused);
    await press("receipt");
    expect(rows()).toEqual([expect.objectContaining({ status: "PRINTED" })]);
    expect(toasts.error).toHaveBeenCalledTimes(1);
    expect(toasts.error).toHaveBeenCalledWith(
      expect.stringMatching(/^El ticket se imprimió, pero no se pudo registrar la impresión: /),
    );
    expect(toasts.error).not.toHaveBeenCalledWith(expect.stringContaining("Error de impresora"));
  });
});

describe("a sale whose order's number is a text", () => {
  it("is named and printed by it as it came, never by the order's id, and keeps it over a restart", () => {
    const sold = printable(
      completedOrderOf({ ...sale, result: { ...sale.result, localId: "A-42" } }),
    );
    expect(orderLabel(sold)).toBe("Orden #A-42");
    expect(saleReceipt(sold, "Kiosco", "luis").id).toBe("A-42");
    expect(saleKitchenTicket(sold, new Date()).id).toBe("A-42");
    const { state, notice } = readStoredSale(JSON.parse(JSON.stringify({ completedOrder: sold })));
    expect([state.completedOrder, notice]).toEqual([
      expect.objectContaining({ localId: "A-42" }),
      null,
    ]);
  });
});
