// The two ticket layouts as the printer service receives them. The golden files are the
// bridge's JSON for the typical sale of ticket-fixtures.ts, worked out line by line from
// the layout rules (wrap widths, folding, styles), not copied from the code's output.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installBridgeFake, type BridgeFake } from "@/bridge/fake";
import kitchen58 from "./golden/kitchen-58mm.json";
import kitchen80 from "./golden/kitchen-80mm.json";
import receipt58 from "./golden/receipt-58mm.json";
import receipt80 from "./golden/receipt-80mm.json";
import {
  buildKitchenTicketJob,
  printKitchenTicket,
  type KitchenTicketData,
} from "./kitchen-ticket";
import { PRINTER_COMMUNICATION_FAILURE } from "./print-failure";
import { buildReceiptJob, printReceipt, type ReceiptData } from "./receipt";
import type { PrintSection, TextRecord } from "./sections";
import { typicalKitchenTicket, typicalReceipt } from "./ticket-fixtures";

// The golden times are UTC wall-clock times; the layouts' formatters take the zone when
// they are loaded, so it is set before the imports run.
vi.hoisted(() => {
  process.env.TZ = "UTC";
});

const PRINT = "plugin:thermal-printer|print_thermal_printer";

let bridge: BridgeFake;
beforeEach(() => {
  vi.useFakeTimers({ toFake: ["Date"] });
  vi.setSystemTime(new Date("2026-03-14T18:05:09Z"));
  bridge = installBridgeFake();
  bridge.handle(PRINT, () => null);
});
afterEach(() => vi.useRealTimers());

function sentJobs() {
  return bridge.calls.filter((call) => call.command === PRINT).map((call) => call.args);
}

const texts = (sections: PrintSection[]) =>
  sections.flatMap((section) => ("Text" in section ? [section.Text.text] : []));
const tables = (sections: PrintSection[]) =>
  sections.flatMap((section) => ("Table" in section ? [section.Table] : []));
const cellTexts = (rows: TextRecord[][]) => rows.map((row) => row.map((cell) => cell.text));

describe("golden print jobs", () => {
  it.each([
    ["80mm", receipt80],
    ["58mm", receipt58],
  ])("receipt on %s paper", async (paper, golden) => {
    await expect(printReceipt(typicalReceipt, "Caja Epson", paper)).resolves.toEqual({
      success: true,
    });
    expect(sentJobs()).toStrictEqual([golden]);
  });

  it.each([
    ["80mm", kitchen80],
    ["58mm", kitchen58],
  ])("kitchen ticket on %s paper", async (paper, golden) => {
    await expect(printKitchenTicket(typicalKitchenTicket, "Cocina", paper)).resolves.toEqual({
      success: true,
    });
    expect(sentJobs()).toStrictEqual([golden]);
  });
});

describe("customer receipt", () => {
  const line = (total: number) => ({ quantity: 1, name: "X", total_amount: total });
  const base: ReceiptData = { id: 7, business: { name: "B" }, items: [], total_amount: 0 };

  it("takes any paper but 58mm as 80mm", () => {
    const job = buildReceiptJob(base, "P", "A4");
    expect(job.paper_size).toBe("Mm80");
    expect(tables(job.sections)[0]?.column_widths).toEqual([6, 28, 14]);
  });

  it("spreads the surcharge over the lines and prints the total as given", () => {
    const job = buildReceiptJob(
      {
        ...base,
        items: [line(1000), line(3000)],
        subtotal_amount: 4000,
        surcharge_total: 400,
        total_amount: 4321,
      },
      "P",
    );
    const [items, total, ...rest] = tables(job.sections);
    expect(items?.body.map((row) => row[2]?.text)).toEqual(["$ 11,00", "$ 33,00"]);
    expect(cellTexts(total?.body ?? [])).toEqual([["TOTAL:", "$ 43,21"]]);
    // A surcharge alone prints no subtotal row, and without payments there is no payment
    // block, whatever the change says.
    expect(rest).toEqual([]);
    expect(texts(job.sections)).not.toContain("PAGOS RECIBIDOS");
  });

  it("spreads the surcharge's rounding so the lines add up to the total", () => {
    const job = buildReceiptJob(
      {
        ...base,
        items: [line(50000), line(50000), line(50000)],
        subtotal_amount: 150000,
        surcharge_total: 10000,
        total_amount: 160000,
      },
      "P",
    );
    const [items, total] = tables(job.sections);
    expect(items?.body.map((row) => row[2]?.text)).toEqual(["$ 533,34", "$ 533,33", "$ 533,33"]);
    expect(cellTexts(total?.body ?? [])).toEqual([["TOTAL:", "$ 1.600,00"]]);
  });

  it("wraps a long payment label and a seven-digit conversion on 58 mm paper, never cutting a digit", () => {
    const job = buildReceiptJob(
      {
        ...base,
        payments: [
          { method: "VIRTUAL_WALLET", amount: 82304, currency: "USD", exchange_rate: 1500 },
        ],
      },
      "P",
      "58mm",
    );
    expect(cellTexts(tables(job.sections)[2]?.body ?? [])).toEqual([
      ["Transferencia", "$ 823,04"],
      ["USD", ""],
      ["  (Cotiz: $1500)", "=>"],
      ["", "$ 1.234.560,00"],
    ]);
  });

  it("prints a name of emoji alone without blank rows", () => {
    const pizzas = "🍕".repeat(10);
    const receipt = buildReceiptJob(
      { ...base, items: [{ quantity: 1, name: pizzas, total_amount: 100 }] },
      "P",
      "58mm",
    );
    expect(cellTexts(tables(receipt.sections)[0]?.body ?? [])).toEqual([
      ["1", "Producto", "$ 1,00"],
    ]);
    const kitchen = buildKitchenTicketJob(
      {
        id: 9,
        orderType: "LOCAL",
        createdAt: "2026-03-14T18:05:09Z",
        items: [{ quantity: 1, name: pizzas, total_amount: 100 }],
      },
      "K",
      "58mm",
    );
    expect(texts(kitchen.sections).filter((text) => text.trim() === "")).toEqual([]);
  });

  it("leaves out the subtotal and discount rows when the discount is 0", () => {
    const job = buildReceiptJob({ ...base, discount_total: 0, change: 500 }, "P");
    expect(tables(job.sections)).toHaveLength(2);
  });

  it.each([
    ["CASH", "Efectivo"],
    ["VIRTUAL_WALLET", "Transferencia"],
    ["TRANSFER", "Tarjeta"],
    ["CARD", "Tarjeta"],
    [null, "Tarjeta"],
  ])("labels a %s payment %s", (method, label) => {
    const job = buildReceiptJob(
      { ...base, payments: [{ method, amount: 100, currency: "ARS", exchange_rate: 1 }] },
      "P",
    );
    expect(cellTexts(tables(job.sections)[2]?.body ?? [])).toEqual([[label, "$ 1,00"]]);
  });

  it("falls back to the customer and product texts and folds what cannot print", () => {
    const job = buildReceiptJob(
      {
        ...base,
        business: { name: "Москва" },
        customer: { full_name: "" },
        items: [{ quantity: 1, name: "", total_amount: 100 }],
      },
      "P",
    );
    expect(job.sections[0]).toEqual({ Title: { text: "" } });
    expect(texts(job.sections)).toContain("CLIENTE : Consumidor Final");
    expect(texts(job.sections).some((text) => text.startsWith("CAJERO"))).toBe(false);
    expect(tables(job.sections)[0]?.body[0]?.[1]?.text).toBe("Producto");
  });
});

describe("kitchen ticket", () => {
  const base: KitchenTicketData = {
    id: 9,
    orderType: "LOCAL",
    createdAt: "2026-03-14T18:05:09Z",
    items: [{ quantity: 1, name: "Pizza", total_amount: 100 }],
  };

  it("carries the reprint banner, without its accent, between two rules", () => {
    const { sections } = buildKitchenTicketJob({ ...base, isReprint: true }, "K");
    expect(sections.slice(4, 8)).toEqual([
      { Line: { character: "-" } },
      {
        Text: {
          text: "--- REIMPRESION ---",
          styles: { bold: true, align: "center", size: "width" },
        },
      },
      { Line: { character: "-" } },
      { Text: { text: "1x PIZZA", styles: { bold: true, align: "left", size: "double" } } },
    ]);
  });

  it("prints the delivery time and ends without a general note on the last rule and three feeds", () => {
    const { sections } = buildKitchenTicketJob(
      { ...base, deliveryAt: "2026-03-14T21:30:00Z" },
      "K",
    );
    expect(texts(sections)).toContain("Entregar: 21:30");
    expect(sections.slice(-2)).toEqual([
      { Line: { character: "-" } },
      { Feed: { feed_type: "lines", value: 3 } },
    ]);
  });

  it("never stalls on a prefix wider than the line", () => {
    const { sections } = buildKitchenTicketJob(
      { ...base, items: [{ quantity: 123456789012345, name: "AB", total_amount: 0 }] },
      "K",
      "58mm",
    );
    expect(texts(sections)).toContain("123456789012345x A");
  });
});

describe("printing failures", () => {
  it.each([
    [
      "receipt",
      () => printReceipt(typicalReceipt, "   "),
      "No hay una impresora de recibos configurada.",
    ],
    [
      "receipt",
      () => printReceipt(typicalReceipt, "none"),
      "No hay una impresora de recibos configurada.",
    ],
    [
      "kitchen",
      () => printKitchenTicket(typicalKitchenTicket, undefined),
      "No hay una impresora de cocina configurada en esta caja registradora.",
    ],
    [
      "kitchen",
      () => printKitchenTicket(typicalKitchenTicket, "none"),
      "No hay una impresora de cocina configurada en esta caja registradora.",
    ],
  ])(
    "a %s without a printer fails with its own text and calls no service",
    async (_, print, text) => {
      const logged = vi.spyOn(console, "error").mockImplementation(() => {});
      await expect(print()).rejects.toThrow(text);
      expect(sentJobs()).toEqual([]);
      expect(logged).toHaveBeenCalledOnce();
    },
  );

  it.each([
    ["receipt", () => printReceipt(typicalReceipt, "Caja"), "Error físico al imprimir recibo:"],
    [
      "kitchen",
      () => printKitchenTicket(typicalKitchenTicket, "Caja"),
      "Error físico al imprimir comanda:",
    ],
  ])(
    "a refused %s reads as the generic failure, the service's words only in the log",
    async (_, print, log) => {
      const logged = vi.spyOn(console, "error").mockImplementation(() => {});
      bridge.handle(PRINT, () => {
        throw "The printer name is invalid.";
      });
      await expect(print()).rejects.toThrow(PRINTER_COMMUNICATION_FAILURE);
      expect(logged).toHaveBeenCalledWith(log, "The printer name is invalid.");
    },
  );
});
