import { act, renderHook, waitFor } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { NO_CONNECTION_MESSAGE } from "@/data/connection";
import type { ShiftStatus } from "@/data/domain";
import { inventoryKeys } from "@/data/inventory/keys";
import { records } from "@/test/backend-records";
import type { FakeResponse } from "@/test/fetch-fake";
import { createQueryWrapper } from "@/test/query-wrapper";
import { summarizeRequests } from "@/test/request-summary";
import {
  createServiceBackend,
  itFailsWithTheBackendError,
  itMakesKeys,
  itMakesQueries,
  itRefreshes,
  itSendsEachCase,
  type ServiceCase,
} from "@/test/service-cases";
import {
  activeShiftQuery,
  cashMovementsQuery,
  shiftActiveCurrenciesQuery,
  shiftDetailQuery,
  shiftsQuery,
  useActiveShift,
  useCloseShift,
  useCreateCashMovement,
  useCreateShift,
} from "./hooks";
import { shiftKeys } from "./keys";
import * as shifts from "./service";

const NOW = "2025-06-01T12:00:00.000Z";
const RETURNING = "return=representation";
const DOWN = { status: 500, body: { message: "down", code: "XX000" } };
const ALREADY_CLOSED = { message: "El turno ya está cerrado", code: "P0001" };
const SHIFT_LIST =
  "id,opened_at,closed_at,status,terminal:Terminal{T}(id,name,branch_id)," +
  "opened_by:PosOperator!shift_op_open_fkey{O}(id,name)," +
  "closed_by:PosOperator!PosShift_closed_by_operator_id_fkey(id,name)," +
  "balances:PosShiftBalance(opening_amount,variance,currency_id,currency:SupportedCurrencies(name))";
const shiftList = (terminal: string, openedBy: string) =>
  SHIFT_LIST.replace("{T}", terminal).replace("{O}", openedBy);
const BALANCES =
  'POST PosShiftBalance?columns="shift_id","currency_id","opening_amount","expected_amount"';

const CLOSED_READ = "GET PosShift?select=id,status,closed_at&id=eq.8";

const backend = createServiceBackend({ now: NOW });
const { fake, client } = backend;

const newShift = { terminal_id: 4, opened_by_operator_id: 2, status: "OPEN", opened_at: NOW };
const shiftInsert = {
  call: "POST PosShift?select=id,opened_at,status",
  body: newShift,
  prefer: RETURNING,
  single: true as const,
};

const cases: ServiceCase[] = [
  [
    "the terminal's open shift, at most one",
    (c) => shifts.getActiveShift(c, 4),
    [{ body: [records.activeShift({ id: 8 })] }],
    [
      {
        call:
          "GET PosShift?select=id,opened_at,opened_by_operator_id,status," +
          "balances:PosShiftBalance(currency_id,currency:SupportedCurrencies(id,name))" +
          "&terminal_id=eq.4&status=eq.OPEN&limit=1",
      },
    ],
    records.activeShift({ id: 8 }),
  ],
  [
    "no open shift is none",
    (c) => shifts.getActiveShift(c, 4),
    [{ body: [] }],
    [expect.anything()],
    null,
  ],
  [
    "the shift's currencies",
    (c) => shifts.getShiftActiveCurrencies(c, 8),
    [{ body: [{ id: 1, name: "ARS" }] }],
    [{ call: "POST rpc/get_shift_active_currencies", body: { p_shift_id: 8 } }],
    [{ id: 1, name: "ARS" }],
  ],
  [
    "opening with cash only: one ARS balance, opening and expected alike",
    (c) =>
      shifts.createShift(c, {
        terminalId: 4,
        operatorId: 2,
        openingCash: 500000,
        openingBalances: [],
      }),
    [{ body: { id: 8, opened_at: NOW, status: "OPEN" } }, { status: 201 }],
    [
      shiftInsert,
      {
        call: BALANCES,
        body: [{ shift_id: 8, currency_id: 1, opening_amount: 500000, expected_amount: 500000 }],
      },
    ],
    { id: 8, opened_at: NOW, status: "OPEN" },
  ],
  [
    "opening with balances per currency ignores the cash figure",
    (c) =>
      shifts.createShift(c, {
        terminalId: 4,
        operatorId: 2,
        openingCash: 999,
        openingBalances: [
          { currency_id: 1, amount: 1000 },
          { currency_id: 2, amount: 50 },
        ],
      }),
    [{ body: records.newShift({ id: 8 }) }, { status: 201 }],
    [
      shiftInsert,
      {
        call: BALANCES,
        body: [
          { shift_id: 8, currency_id: 1, opening_amount: 1000, expected_amount: 1000 },
          { shift_id: 8, currency_id: 2, opening_amount: 50, expected_amount: 50 },
        ],
      },
    ],
  ],
  [
    "closing with the blind count",
    (c) =>
      shifts.closeShift(c, {
        shiftId: 8,
        countedBalances: [{ currency_id: 1, counted_amount: 480000 }],
        operatorId: 2,
      }),
    // An answer without error is the close; what the function returns is not read.
    [{ body: null }],
    [
      {
        call: "POST rpc/close_pos_shift",
        body: {
          p_shift_id: 8,
          p_counted_balances: [{ currency_id: 1, counted_amount: 480000 }],
          p_operator_id: 2,
        },
      },
    ],
    undefined,
  ],
  [
    "a cash movement without a currency is in currency 1",
    (c) =>
      shifts.createCashMovement(c, {
        shiftId: 8,
        userId: "u1",
        type: "PAY_OUT",
        amount: 1000,
        concept: "proveedor",
      }),
    [{ body: { id: 70 } }],
    [
      {
        call: "POST PosCashMovement?select=id",
        body: {
          shift_id: 8,
          operator_id: null,
          user_id: "u1",
          type: "PAY_OUT",
          amount: 1000,
          currency_id: 1,
          concept: "proveedor",
          created_at: NOW,
        },
        prefer: RETURNING,
        single: true,
      },
    ],
    { id: 70 },
  ],
  [
    "every shift, newest opening first",
    (c) => shifts.listShifts(c, { status: "ALL", search: " " }),
    [{ body: [] }],
    [{ call: `GET PosShift?select=${shiftList("", "")}&order=opened_at.desc` }],
    [],
  ],
  [
    "closed shifts of a branch opened by a matching operator",
    (c) => shifts.listShifts(c, { branchId: 3, status: "CLOSED", search: "ana" }),
    [{ body: [] }],
    [
      {
        call:
          `GET PosShift?select=${shiftList("!inner", "!inner")}&terminal.branch_id=eq.3` +
          "&status=eq.CLOSED&opened_by.name=ilike.%ana%&order=opened_at.desc",
      },
    ],
  ],
  [
    "every cash movement, newest first",
    (c) => shifts.listCashMovements(c, { type: "ALL", search: "" }),
    [{ body: [] }],
    [
      {
        call:
          "GET PosCashMovement?select=*,shift:PosShift(id,terminal:Terminal(id,name,branch_id))," +
          "operator:PosOperator(id,name),user:SafeUserProfiles(id)&order=created_at.desc",
      },
    ],
    [],
  ],
  [
    "pay-ins of a branch whose concept matches",
    (c) => shifts.listCashMovements(c, { branchId: 3, type: "PAY_IN", search: "caja" }),
    [{ body: [] }],
    [
      {
        call:
          "GET PosCashMovement?select=*,shift:PosShift!inner(id,terminal:Terminal!inner(id,name,branch_id))," +
          "operator:PosOperator(id,name),user:SafeUserProfiles(id)&shift.terminal.branch_id=eq.3" +
          "&type=eq.PAY_IN&concept=ilike.%caja%&order=created_at.desc",
      },
    ],
  ],
];

describe("shift services", () => {
  itSendsEachCase(backend, cases);

  // A refused close puts its own error around the backend's and keeps only the text.
  itFailsWithTheBackendError(backend, cases, { message: "down" });

  it("logs a refused close and falls back to its own text when the backend gives none", async () => {
    const logged = vi.spyOn(console, "error").mockImplementation(() => {});
    fake.respond({ status: 400, body: { code: "P0001" } });
    await expect(
      shifts.closeShift(client, { shiftId: 8, countedBalances: [], operatorId: 2 }),
    ).rejects.toThrow("No se pudo cerrar el turno de caja");
    expect(logged).toHaveBeenCalledWith("Error al cerrar turno:", { code: "P0001" });
  });

  // The shift is read back only after a close whose answer was lost, this one's or an earlier
  // one's from this terminal; else the close's answer is the outcome.
  const lostConnection = () => {
    throw new TypeError("Failed to fetch");
  };
  const read = (status: ShiftStatus) => ({ body: [records.closedShift({ id: 8, status })] });
  it.each<[string, FakeResponse | typeof lostConnection, boolean, FakeResponse | null, string]>([
    [
      "refused as already closed, no close lost before: the refusal",
      { status: 400, body: ALREADY_CLOSED },
      false,
      null,
      "El turno ya está cerrado",
    ],
    [
      "refused as already closed after a lost close, read closed: done",
      { status: 400, body: ALREADY_CLOSED },
      true,
      read("CLOSED"),
      "",
    ],
    [
      "refused after a lost close, read open: the refusal",
      { status: 400, body: ALREADY_CLOSED },
      true,
      read("OPEN"),
      "El turno ya está cerrado",
    ],
    [
      "lost at a gateway, read closed: done",
      { status: 502, body: "<html>" },
      false,
      read("CLOSED"),
      "",
    ],
    [
      "lost with the connection, read open: no connection",
      lostConnection,
      false,
      read("OPEN"),
      NO_CONNECTION_MESSAGE,
    ],
    [
      "lost with the connection, read back failing: no connection",
      lostConnection,
      false,
      DOWN,
      NO_CONNECTION_MESSAGE,
    ],
  ])("%s", async (_, answer, earlierCloseLost, readBack, failure) => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    fake.respond(answer, ...(readBack ? [readBack] : []));
    const close = shifts.closeShift(
      client,
      { shiftId: 8, countedBalances: [], operatorId: 2 },
      earlierCloseLost,
    );
    if (failure) await expect(close).rejects.toThrow(failure);
    else await expect(close).resolves.toBeUndefined();
    expect(summarizeRequests(fake.requests).map((request) => request.call)).toEqual([
      "POST rpc/close_pos_shift",
      ...(readBack ? [CLOSED_READ] : []),
    ]);
  });

  it("removes a new shift again when its balances cannot be stored", async () => {
    fake.respond(
      { body: records.newShift({ id: 8 }) },
      { status: 500, body: { message: "balances down" } },
      {},
    );
    await expect(
      shifts.createShift(client, {
        terminalId: 4,
        operatorId: 2,
        openingCash: 100,
        openingBalances: [],
      }),
    ).rejects.toMatchObject({ message: "balances down" });
    expect(summarizeRequests(fake.requests).map((request) => request.call)).toEqual([
      "POST PosShift?select=id,opened_at,status",
      BALANCES,
      "DELETE PosShift?id=eq.8",
    ]);
  });
});

describe("shift detail", () => {
  const SHIFT =
    "GET PosShift?select=*,terminal:Terminal(id,name)," +
    "opened_by_operator:PosOperator!shift_op_open_fkey(id,name)," +
    "closed_by_operator:PosOperator!PosShift_closed_by_operator_id_fkey(id,name)," +
    "movements:PosCashMovement(*,operator:PosOperator(id,name),currency:SupportedCurrencies(name))," +
    "balances:PosShiftBalance(*,currency:SupportedCurrencies(name))&id=eq.8";
  const ORDERS =
    "GET Order?select=id,local_id,created_at,total_amount,paid_amount,status:Status(name)," +
    "operator:PosOperator(id,name),orderpayments:OrderPayment(payment:Payment(amount,currency_id," +
    "status:Status(name),currency:SupportedCurrencies(name),method:PaymentMethod(name)))" +
    "&shift_id=eq.8&order=created_at.desc";
  const STOCK = "GET vw_shift_stock_summary?select=*&shift_id=eq.8&order=total_quantity_moved.desc";
  const PAYMENTS =
    "GET Payment?select=id,amount,created_at,status:Status(name),currency:SupportedCurrencies(name)," +
    "method:PaymentMethod(name),orderpayments:OrderPayment(order:Order(id,local_id,status:Status(name)," +
    "operator:PosOperator(name)))&shift_id=eq.8&order=created_at.desc";
  const path = (call: string) => (url: string) =>
    decodeURIComponent(url).includes(`/rest/v1/${call.slice(4).split("?")[0]}?`);

  it("reads the shift and its three lists at once", async () => {
    const shift = records.shift({ id: 8, status: "CLOSED" });
    // An order without a number, a time or its figures: the count reads only who took it.
    const order = { id: 1, status: { name: "COMPLETED" }, operator: { id: 2, name: "Carlos" } };
    const stock = { shift_id: 8, item_name: "Pan", total_quantity_moved: 2 };
    const payment = {
      id: 2,
      amount: 1500,
      created_at: NOW,
      status: null,
      currency: null,
      method: null,
      orderpayments: [],
    };
    fake.route("GET", path(SHIFT), { body: shift });
    fake.route("GET", path(ORDERS), { body: [order] });
    fake.route("GET", path(STOCK), { body: [stock] });
    fake.route("GET", path(PAYMENTS), { body: [payment] });

    const detail = await shifts.getShiftDetail(client, 8);

    expect(detail).toEqual({
      ...shift,
      orders: [{ operator: order.operator }],
      payments: [payment],
      stockSummary: [stock],
    });
    const sent = summarizeRequests(fake.requests);
    expect(sent.map((request) => request.call).sort()).toEqual(
      [SHIFT, ORDERS, STOCK, PAYMENTS].sort(),
    );
    expect(sent.find((request) => request.call === SHIFT)?.single).toBe(true);
  });

  it("shows failed side lists as empty sections, but never a count without its payments", async () => {
    fake.route("GET", path(SHIFT), { body: records.shift({ id: 8 }) });
    fake.route("GET", path(ORDERS), DOWN);
    fake.route("GET", path(STOCK), DOWN);
    fake.routeOnce("GET", path(PAYMENTS), { body: [] });
    expect(await shifts.getShiftDetail(client, 8)).toEqual({
      ...records.shift({ id: 8 }),
      orders: [],
      payments: [],
      stockSummary: [],
    });

    fake.route("GET", path(PAYMENTS), DOWN);
    await expect(shifts.getShiftDetail(client, 8)).rejects.toThrow("down");
  });

  it("reads lean balances and movements, and leaves out a side-list row that doesn't fit", async () => {
    const movement = {
      id: 3,
      shift_id: 8,
      operator_id: null,
      user_id: null,
      type: "PAY_IN",
      amount: 500,
      concept: "Cambio",
      created_at: NOW,
      operator: null,
      currency: null,
    };
    const balance = { shift_id: 8, currency_id: 1, currency: [{ name: "ARS" }] };
    fake.route("GET", path(SHIFT), {
      body: { ...records.shift({ id: 8 }), movements: [movement], balances: [balance] },
    });
    fake.route("GET", path(ORDERS), { body: null });
    fake.route("GET", path(STOCK), { body: [{ shift_id: 8, item_name: "Pan" }] });
    fake.route("GET", path(PAYMENTS), { body: [] });
    const amounts = { opening_amount: null, expected_amount: null };
    expect(await shifts.getShiftDetail(client, 8)).toMatchObject({
      movements: [{ ...movement, currency_id: null }],
      balances: [{ ...balance, ...amounts, counted_amount: null, currency: { name: "ARS" } }],
      orders: [],
      stockSummary: [],
    });
  });

  it("fails when the shift itself cannot be read", async () => {
    fake.route("GET", path(SHIFT), { status: 406, body: { code: "PGRST116", message: "0 rows" } });
    fake.route("GET", () => true, { body: [] });
    await expect(shifts.getShiftDetail(client, 8)).rejects.toMatchObject({ code: "PGRST116" });
  });
});

describe("shift keys and queries", () => {
  const list = { branchId: 3, status: "ALL" as const, search: "" };
  const movements = { type: "ALL" as const, search: "x" };
  itMakesKeys([
    [shiftKeys.all, ["shifts"]],
    [shiftKeys.openShifts, ["shifts", "open-shift"]],
    [shiftKeys.openShift(4), ["shifts", "open-shift", 4]],
    [shiftKeys.list(list), ["shifts", "list", list]],
    [shiftKeys.detail(8), ["shifts", "detail", 8]],
    [shiftKeys.movements(movements), ["shifts", "movements", movements]],
    [shiftKeys.activeCurrencies(8), ["shifts", "active-currencies", 8]],
  ]);

  itMakesQueries([
    [activeShiftQuery(client, 4), ["shifts", "open-shift", 4], true],
    [activeShiftQuery(client, null), ["shifts", "open-shift", 0], false],
    [shiftsQuery(client, list), ["shifts", "list", list], undefined],
    [cashMovementsQuery(client, movements), ["shifts", "movements", movements], undefined],
    [shiftDetailQuery(client, 8), ["shifts", "detail", 8], true],
    [shiftActiveCurrenciesQuery(client, 0), ["shifts", "active-currencies", 0], false],
  ]);
});

describe("shift mutations refresh", () => {
  const seeded = [
    shiftKeys.openShift(4),
    shiftKeys.openShift(5),
    shiftKeys.list({ status: "ALL", search: "" }),
    shiftKeys.detail(8),
    shiftKeys.detail(9),
    shiftKeys.activeCurrencies(8),
    inventoryKeys.activity(1),
    inventoryKeys.branch(1),
  ];
  const open = { terminalId: 4, operatorId: 2, openingCash: 0, openingBalances: [] };
  const movement = { shiftId: 8, type: "PAY_IN", amount: 1, concept: "x" };

  itRefreshes(backend, seeded, [
    [
      "opening",
      () => useCreateShift(client),
      open,
      [{ body: records.newShift({ id: 8 }) }, {}],
      [seeded[0]],
    ],
    [
      "closing",
      () => useCloseShift(client),
      { shiftId: 8, countedBalances: [], operatorId: 2 },
      [{ body: null }],
      [seeded[0], seeded[1], seeded[6]],
    ],
    [
      "a cash movement",
      () => useCreateCashMovement(client),
      movement,
      [{ body: { id: 1 } }],
      [seeded[3], seeded[5]],
    ],
    ["a failed movement: nothing", () => useCreateCashMovement(client), movement, [DOWN], []],
  ]);

  it("closing resolves only after the open shift on screen was read again", async () => {
    const { wrapper } = createQueryWrapper();
    fake.route("GET", (url) => url.includes("/PosShift?"), {
      body: [records.activeShift({ id: 8 })],
    });
    fake.route("POST", (url) => url.includes("/rpc/close_pos_shift"), { body: null });
    const { result } = renderHook(
      () => ({ shift: useActiveShift(client, 4), close: useCloseShift(client) }),
      { wrapper },
    );
    await waitFor(() => expect(result.current.shift.data).toEqual(records.activeShift({ id: 8 })));
    fake.requests.length = 0;

    await act(() =>
      result.current.close.mutateAsync({ shiftId: 8, countedBalances: [], operatorId: 2 }),
    );

    expect(summarizeRequests(fake.requests).map((request) => request.call.split("?")[0])).toEqual([
      "POST rpc/close_pos_shift",
      "GET PosShift",
    ]);
  });
});
