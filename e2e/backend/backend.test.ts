// @vitest-environment node
import type { RealtimeChannel } from "@supabase/supabase-js";
import { afterAll, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import type { BackendClient } from "@/data/client";
import { findOrderOfCheckoutAttempt } from "@/data/orders/service";
import { schema } from "./schema";
import { saleLine } from "./seed";
import { type Backend, startBackend } from "./server";
import { connect, type Session } from "./testing";

// Figures come from the seeded demo data (seed.ts). Before any test, the seeded sales have
// left branch 1 with 46 Coca-Cola (item 1), 4750 g of cheese (item 4) and no olive oil (item 11).
let backend: Backend;

beforeAll(async () => {
  backend = await startBackend({ port: 0 });
});
beforeEach(() => backend.reset());
afterAll(async () => {
  await backend.close();
});

const sale = (
  items: Record<string, unknown>,
  totalAmount: number,
  extra: Record<string, unknown> = {},
) => ({
  businessId: 1,
  shopId: 1,
  terminalId: 2,
  operatorId: 2,
  shiftId: null,
  paymentMethod: "CASH",
  totalAmount,
  customerNote: "",
  items,
  metadata: {},
  priceListId: null,
  discountTotal: 0,
  surchargeTotal: 0,
  ...extra,
});

const stockOf = (itemId: number) =>
  backend.rows("BranchItem").find((row) => row.branch_id === 1 && row.item_id === itemId)
    ?.current_stock;

describe("pairing and PIN login", () => {
  it("pairs once per code and signs operators in by PIN", async () => {
    const session = await connect(backend, "654321");
    const again = await session.client.functions.invoke("pair-terminal", {
      body: { pairing_code: "654321" },
    });
    expect(again.error).not.toBeNull();
    expect(await again.error.context.json()).toEqual({
      error: "Código de vinculación inválido o vencido",
    });

    const wrong = await session.client.functions.invoke("login-operator", {
      body: { pin: "0000" },
    });
    expect(await wrong.error.context.json()).toEqual({ error: "PIN incorrecto" });
    const right = await session.client.functions.invoke("login-operator", {
      body: { pin: "5678" },
    });
    expect(right.data.operator).toEqual({ id: 2, name: "Carlos Cajero", role: "CASHIER" });
  });

  it("refuses a disabled terminal's token, and an unpaired one", async () => {
    const session = await connect(backend, "123456", "5678");
    const terminal = backend.db.read("Terminal").find((row) => row.id === 1) ?? {};
    backend.db.update("Terminal", terminal, { is_active: false });
    const read = await session.client.from("Terminal").select("is_active").eq("id", 1).single();
    expect(read.error).toMatchObject({ code: "401" });

    backend.db.update("Terminal", terminal, { is_active: true });
    session.setOperatorToken(null);
    await session.client.rpc("unpair_device", { p_device_token: session.deviceToken });
    const after = await session.client.from("Terminal").select("id").eq("id", 1).single();
    expect(after.error).toMatchObject({ code: "401" });
  });

  it("keeps the routed screens for operators and ADMIN writes for ADMIN operators", async () => {
    const session = await connect(backend, "654321");
    expect((await session.client.from("Item").select("id").limit(1)).error).toMatchObject({
      code: "403",
    });
    expect((await session.client.from("OrderPrintJob").select("id")).error).toBeNull();

    const cashier = await session.client.functions.invoke("login-operator", {
      body: { pin: "5678" },
    });
    session.setOperatorToken(cashier.data.token);
    expect((await session.client.from("Item").select("id").limit(1)).error).toBeNull();
    const write = await session.client.from("ItemCategory").update({ name: "x" }).eq("id", 1);
    expect(write.error).toMatchObject({ code: "403" });
    const rpc = await session.client.rpc("upsert_item", {
      p_business_id: 1,
      p_kind_id: 1,
      p_name: "x",
    });
    expect(rpc.error).toMatchObject({ code: "403" });
  });
});

describe("the seeded history", () => {
  // Journeys run at any hour: at night a time of "today" may not have come yet.
  it.each(["00:14", "08:29", "23:59"])(
    "dates nothing after now when seeded at %s",
    async (time) => {
      const [hours, minutes] = time.split(":").map(Number);
      vi.useFakeTimers({ toFake: ["Date"] });
      vi.setSystemTime(new Date(2026, 11, 18, hours, minutes));
      const seeded = await startBackend({ port: 0 }).finally(() => vi.useRealTimers());
      try {
        const seededAt = new Date(2026, 11, 18, hours, minutes).getTime();
        const future = schema.tables
          .filter((table) => !table.view)
          .flatMap((table) =>
            seeded.rows(table.name).flatMap((row) =>
              Object.entries(row)
                .filter(([, value]) => typeof value === "string" && /^\d{4}-\d\d-\d\dT/.test(value))
                .filter(([, value]) => Date.parse(value as string) > seededAt)
                .map(([column, value]) => `${table.name}.${column} = ${String(value)}`),
            ),
          );
        expect(future).toEqual([]);
      } finally {
        await seeded.close();
      }
    },
  );
});

describe("a sale", () => {
  let cashier: Session;
  beforeEach(async () => {
    cashier = await connect(backend, "654321", "5678");
  });

  it("creates the order, its lines and payment, and moves the stock", async () => {
    const { data, error } = await cashier.client
      .rpc("dispatch_pos_order", {
        p_params: sale(
          {
            a: saleLine(1, "Coca-Cola 500 ml", 150000, 2),
            b: saleLine(4, "Queso Cremoso", 1200000, 250, { base_unit: "GRAM" }),
          },
          600000,
        ),
        p_modules: {},
      })
      .single();
    expect(error).toBeNull();
    expect(data).toMatchObject({ orderId: 5, localId: 1005 });
    const order = backend.rows("Order").find((row) => row.id === 5);
    expect(order).toMatchObject({
      total_amount: 600000,
      paid_amount: 600000,
      status_id: 5,
      terminal_id: 2,
    });
    expect(
      backend
        .rows("OrderItem")
        .filter((row) => row.order_id === 5)
        .map((row) => [row.name_at_order, row.total_price]),
    ).toEqual([
      ["Coca-Cola 500 ml", 300000],
      ["Queso Cremoso", 300000],
    ]);
    const payments = backend.rows("OrderPayment").filter((row) => row.order_id === 5);
    expect(
      payments.map(
        (link) => backend.rows("Payment").find((row) => row.id === link.payment_id)?.amount,
      ),
    ).toEqual([600000]);
    expect([stockOf(1), stockOf(4)]).toEqual([44, 4500]);
  });

  it.each([
    {
      name: "stock short",
      item: saleLine(11, "Aceite de Oliva 500 ml", 950000, 1),
      total: 950000,
      marker: "STOCK_INSUFFICIENT: Aceite de Oliva 500 ml",
    },
    {
      name: "a changed price",
      item: saleLine(1, "Coca-Cola 500 ml", 140000, 1),
      total: 140000,
      marker: "PRICE_MISMATCH: Coca-Cola 500 ml",
    },
    {
      name: "an item no longer sold",
      item: saleLine(13, "Yerba Discontinuada", 400000, 1),
      total: 400000,
      marker: "ITEM_INVALID: Yerba Discontinuada",
    },
  ])("fails whole on $name, with its marker", async ({ item, total, marker }) => {
    const before = backend.rows("Order").length;
    const { error } = await cashier.client.rpc("dispatch_pos_order", {
      p_params: sale({ a: saleLine(1, "Coca-Cola 500 ml", 150000, 1), b: item }, 150000 + total),
      p_modules: {},
    });
    expect(error?.message).toContain(marker);
    expect(backend.rows("Order")).toHaveLength(before);
    expect(stockOf(1)).toBe(46);
  });

  it("finds the order of a charge by the attempt id in its metadata, also after adding to it", async () => {
    const charge = (attemptId: string, extra: Record<string, unknown> = {}) =>
      cashier.client
        .rpc("dispatch_pos_order", {
          p_params: sale({ a: saleLine(1, "Coca-Cola 500 ml", 150000, 1) }, 150000, {
            metadata: { posContext: { customerNameAdhoc: "Ana", checkoutAttemptId: attemptId } },
            ...extra,
          }),
          p_modules: {},
        })
        .single<{ orderId: number; localId: number; items: { id: number }[] }>();
    // Unpaid, the order stays open to be added to.
    const unpaid = { paymentMethod: undefined, payments: [] };
    const first = (await charge("first", unpaid)).data;
    const added = (await charge("added", { ...unpaid, orderId: first?.orderId })).data;
    const find = (attemptId: string) =>
      findOrderOfCheckoutAttempt(cashier.client as unknown as BackendClient, 1, attemptId);

    expect(await find("nobody")).toBeNull();
    const found = await find("added");
    expect(found).toMatchObject({
      orderId: first?.orderId,
      localId: first?.localId,
      total: 300000,
      paid: 0,
      detail: { id: first?.orderId, total_amount: 300000, paid_amount: 0 },
    });
    expect(
      found?.detail?.items.map(({ id, name_at_order, price_at_order, modifiers }) => ({
        id,
        name_at_order,
        price_at_order,
        modifiers,
      })),
    ).toEqual(
      [...(first?.items ?? []), ...(added?.items ?? [])].map(({ id }) => ({
        id,
        name_at_order: "Coca-Cola 500 ml",
        price_at_order: 150000,
        modifiers: [],
      })),
    );

    // A repeat of a recorded charge records nothing and answers with the order it made;
    // another cart under a recorded id is refused as the unique index on the id refuses it.
    const orders = backend.rows("Order").length;
    const lines = backend.rows("OrderItem").length;
    const again = (await charge("added", { ...unpaid, orderId: first?.orderId })).data;
    expect(again).toMatchObject({ orderId: first?.orderId, localId: first?.localId });
    expect(again?.items).toHaveLength(2);
    const solo = (await charge("solo")).data;
    expect((await charge("solo")).data).toEqual(solo);
    const changed = await charge("solo", { customerNote: "con hielo" });
    expect(changed.status).toBe(409);
    expect(changed.error).toMatchObject({ code: "23505" });
    expect(backend.rows("Order")).toHaveLength(orders + 1);
    expect(backend.rows("OrderItem")).toHaveLength(lines + 1);
  });

  it("links a table order and leaves it open while unpaid", async () => {
    const { data } = await cashier.client
      .rpc("dispatch_pos_order", {
        p_params: sale({ a: saleLine(10, "Medialuna", 60000, 2) }, 120000, {
          paymentMethod: undefined,
          payments: [],
        }),
        p_modules: { TABLE_MANAGEMENT: { tableId: 3, dinersCount: 1 } },
      })
      .single<{ orderId: number }>();
    expect(
      backend.rows("Module_RestaurantOrder").find((row) => row.order_id === data?.orderId),
    ).toMatchObject({ table_id: 3, diners_count: 1 });
    expect(backend.rows("Order").find((row) => row.id === data?.orderId)).toMatchObject({
      status_id: 1,
      paid_amount: 0,
    });
  });
});

describe("the print queue", () => {
  it("lets exactly one of two terminals claim a job", async () => {
    const one = await connect(backend, "123456");
    const two = await connect(backend, "654321");
    const { data: job } = await one.client
      .from("OrderPrintJob")
      .insert({
        order_id: 1,
        business_id: 1,
        branch_id: 1,
        shop_id: 1,
        job_type: "CUSTOMER_RECEIPT",
        status: "PENDING",
        job_metadata: { item_ids: [] },
      })
      .select()
      .single();
    const claim = (session: Session) =>
      session.client
        .from("OrderPrintJob")
        .update({ status: "PRINTED", printed_at: new Date().toISOString() })
        .eq("id", job?.id)
        .eq("status", "PENDING")
        .select()
        .single();
    const results = await Promise.all([claim(one), claim(two)]);
    expect(results.filter((result) => result.data !== null)).toHaveLength(1);
    expect(results.filter((result) => result.error?.code === "PGRST116")).toHaveLength(1);
  });

  it("announces inserted jobs over Realtime to a terminal of the business", async () => {
    const listener = await connect(backend, "123456");
    const writer = await connect(backend, "654321");
    listener.client.realtime.setAuth(listener.deviceToken);
    const received: Record<string, unknown>[] = [];
    const subscribed = new Promise<RealtimeChannel>((resolve, reject) => {
      const channel = listener.client
        .channel("realtime-orderprintjobs-channel")
        .on(
          "postgres_changes",
          { event: "INSERT", schema: "public", table: "OrderPrintJob", filter: "business_id=eq.1" },
          (payload) => received.push(payload.new),
        )
        .subscribe((status, error) => {
          if (status === "SUBSCRIBED") resolve(channel);
          if (status === "CHANNEL_ERROR") reject(error);
        });
    });
    await subscribed;
    const arrived = new Promise<void>((resolve) => {
      const check = setInterval(() => {
        if (received.length > 0) {
          clearInterval(check);
          resolve();
        }
      }, 5);
    });
    await writer.client.from("OrderPrintJob").insert({
      order_id: 2,
      business_id: 1,
      branch_id: 1,
      shop_id: 1,
      job_type: "COMANDA",
      status: "PENDING",
      job_metadata: { item_ids: [] },
    });
    await arrived;
    expect(received).toEqual([
      expect.objectContaining({ order_id: 2, job_type: "COMANDA", status: "PENDING" }),
    ]);
    await listener.client.removeAllChannels();
  });

  it("refuses a Realtime join authorised by the anonymous key alone", async () => {
    const session = await connect(backend, "123456");
    const outcome = await new Promise<string>((resolve) => {
      session.client
        .channel("anonymous")
        .on(
          "postgres_changes",
          { event: "INSERT", schema: "public", table: "OrderPrintJob" },
          () => undefined,
        )
        .subscribe((status) => status !== "CLOSED" && resolve(status));
    });
    expect(outcome).toBe("CHANNEL_ERROR");
    await session.client.removeAllChannels();
  });

  it("marks the lines a printed kitchen ticket carried", async () => {
    const session = await connect(backend, "123456");
    const [first] = backend.rows("OrderItem").filter((row) => row.order_id === 1);
    await session.client.from("OrderPrintJob").insert({
      order_id: 1,
      business_id: 1,
      branch_id: 1,
      shop_id: 1,
      job_type: "COMANDA",
      status: "PRINTED",
      job_metadata: { item_ids: [first?.id] },
    });
    const detail = await session.client.rpc("get_order_by_id", { p_order_id: 1 });
    expect(detail.data.metadata.printStatus.comandaStatus).toBe("PARTIAL");
    expect(
      detail.data.items.map(
        (item: { metadata: { print_status?: string } }) => item.metadata.print_status ?? null,
      ),
    ).toEqual(["PRINTED", null]);
  });
});

describe("a cash shift", () => {
  it("opens with balances, collects cash and closes with the variance per currency", async () => {
    const { client } = await connect(backend, "123456", "5678");
    const { data: shift } = await client
      .from("PosShift")
      .insert({
        terminal_id: 1,
        opened_by_operator_id: 2,
        status: "OPEN",
        opened_at: new Date().toISOString(),
      })
      .select("id, opened_at, status")
      .single();
    const shiftId = Number(shift?.id);
    await client.from("PosShiftBalance").insert([
      { shift_id: shiftId, currency_id: 1, opening_amount: 500000, expected_amount: 500000 },
      { shift_id: shiftId, currency_id: 2, opening_amount: 10000, expected_amount: 10000 },
    ]);
    await client.rpc("dispatch_pos_order", {
      p_params: sale({ a: saleLine(1, "Coca-Cola 500 ml", 150000, 1) }, 150000, {
        terminalId: 1,
        shiftId: shiftId,
      }),
      p_modules: {},
    });
    await client.from("PosCashMovement").insert({
      shift_id: shiftId,
      operator_id: 2,
      type: "PAY_IN",
      amount: 20000,
      currency_id: 1,
      concept: "Cambio",
    });

    const currencies = await client.rpc("get_shift_active_currencies", { p_shift_id: shiftId });
    expect(currencies.data).toEqual([
      { id: 1, name: "ARS" },
      { id: 2, name: "USD" },
    ]);
    const closed = await client.rpc("close_pos_shift", {
      p_shift_id: shiftId,
      p_counted_balances: [{ currency_id: 1, counted_amount: 660000 }],
      p_operator_id: 2,
    });
    expect(closed.error).toBeNull();
    expect(
      backend
        .rows("PosShiftBalance")
        .filter((row) => row.shift_id === shiftId)
        .map((row) => [row.expected_amount, row.counted_amount, row.variance]),
    ).toEqual([
      [670000, 660000, -10000],
      [10000, 0, -10000],
    ]);
    expect(backend.rows("PosShift").find((row) => row.id === shiftId)).toMatchObject({
      status: "CLOSED",
      closed_by_operator_id: 2,
    });
    const again = await client.rpc("close_pos_shift", {
      p_shift_id: shiftId,
      p_counted_balances: [],
      p_operator_id: 2,
    });
    expect(again.error?.message).toBe("El turno ya está cerrado");
  });

  it("finds a function only by its exact parameter names", async () => {
    const { client } = await connect(backend, "123456", "5678");
    const { error } = await client.rpc("get_shift_active_currencies", { shift_id: 1 });
    expect(error).toMatchObject({ code: "PGRST202" });
  });
});

describe("a stock count", () => {
  it("keeps each counted line's difference to the stock and adjusts the stock on approval", async () => {
    const cashier = await connect(backend, "654321", "5678");
    expect(
      (await cashier.client.rpc("start_stock_audit", { p_audit_id: 1, p_operator_id: 2 })).error,
    ).toBeNull();
    const counted = await cashier.client
      .from("StockAuditItem")
      .update({ counted_qty: 40 })
      .eq("audit_id", 1)
      .eq("item_id", 1)
      .select("variance");
    expect(counted.data).toEqual([{ variance: 40 - 46 }]);
    await cashier.client
      .from("StockAuditItem")
      .update({ counted_qty: 12 })
      .eq("audit_id", 1)
      .eq("item_id", 2);
    await cashier.client.from("StockAudit").update({ status: "REVIEW" }).eq("id", 1);

    const admin = await connect(backend, "123456", "1234");
    expect((await admin.client.rpc("approve_stock_audit", { p_audit_id: 1 })).error).toBeNull();
    expect(stockOf(1)).toBe(40);
    expect(stockOf(2)).toBe(12);
  });
});

describe("a stock movement", () => {
  it("is refused in Spanish past the stock, with its marker kept in the hint, and moves nothing", async () => {
    const cashier = await connect(backend, "654321", "5678");
    const { error } = await cashier.client.rpc("adjust_stock_batch", {
      p_branch_id: 1,
      p_type: "WASTE",
      p_items: [{ item_id: 1, quantity: -47 }],
    });
    expect(error).toMatchObject({
      message: "Stock insuficiente: Coca-Cola 500 ml (disponible: 46)",
      hint: "STOCK_INSUFFICIENT",
    });
    expect(stockOf(1)).toBe(46);
  });
});

describe("image upload", () => {
  it("grants a one-time upload address and serves the stored image", async () => {
    const { client } = await connect(backend, "123456", "1234");
    const grant = await client.functions.invoke("cloudflare-image-upload", {
      body: {
        fileExtension: "png",
        contentType: "image/png",
        fileSize: 4,
        uploadType: "BUSINESS_LOGO",
        trace: { businessId: 1 },
      },
    });
    const { presignedUrl, url } = grant.data as { presignedUrl: string; url: string };
    const put = (bytes: Uint8Array) =>
      fetch(presignedUrl, {
        method: "PUT",
        headers: { "Content-Type": "image/png" },
        body: Buffer.from(bytes),
      });
    expect((await put(new Uint8Array([1, 2, 3, 4, 5]))).status).toBe(413);
    expect((await put(new Uint8Array([1, 2, 3, 4]))).status).toBe(200);
    expect((await put(new Uint8Array([1, 2, 3, 4]))).status).toBe(403);
    const image = await fetch(url);
    expect(image.headers.get("content-type")).toBe("image/png");
    expect([...new Uint8Array(await image.arrayBuffer())]).toEqual([1, 2, 3, 4]);
  });
});
