import { act, renderHook, waitFor } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import type { ShiftStatus } from "@/data/domain";
import { inventoryKeys } from "@/data/inventory/keys";
import { useWritesInDoubt } from "@/data/stores/writes-in-doubt";
import {
  NOT_FOUND_YET_MESSAGE,
  UNCONFIRMED_WRITE_MESSAGE,
  UnconfirmedWriteError,
} from "@/data/write-once";
import { allowAnswerShapeFailures } from "@/test/answer-shapes";
import { records } from "@/test/backend-records";
import type { Answer } from "@/test/fetch-fake";
import { createQueryWrapper } from "@/test/query-wrapper";
import { summarizeRequests } from "@/test/request-summary";
import {
  createServiceBackend,
  itEndsEachWrite,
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
const SHIFT_LIST =
  "id,opened_at,closed_at,status,terminal:Terminal{T}(id,name,branch_id)," +
  "opened_by:PosOperator!shift_op_open_fkey{O}(id,name)," +
  "closed_by:PosOperator!PosShift_closed_by_operator_id_fkey(id,name)," +
  "balances:PosShiftBalance(opening_amount,variance,currency_id,currency:SupportedCurrencies(name))";
const shiftList = (terminal: string, openedBy: string) =>
  SHIFT_LIST.replace("{T}", terminal).replace("{O}", openedBy);
const BALANCES =
  'POST PosShiftBalance?columns="shift_id","currency_id","opening_amount","expected_amount"';

const backend = createServiceBackend({ now: NOW });
const { fake, client } = backend;

// What each write reads before it and looks up after a lost answer: in its own scope, never by
// time.
const OPEN_BEFORE =
  "GET PosShift?select=id,opened_at,status&terminal_id=eq.4&status=eq.OPEN&order=id.asc";
const OPENED_LOOKUP =
  "GET PosShift?select=id,opened_at,status&terminal_id=eq.4&opened_by_operator_id=eq.2" +
  "&status=eq.OPEN&order=id.asc";
const FUND = "GET PosShiftBalance?select=currency_id,opening_amount&shift_id=eq.8";
const MOVEMENTS_LIKE =
  "GET PosCashMovement?select=id,shift_id,operator_id,user_id,type,amount,currency_id,concept," +
  "created_at&shift_id=eq.8&type=eq.PAY_OUT&amount=eq.1000&concept=eq.proveedor";
const CLOSE = "POST rpc/close_pos_shift";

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
    [
      { body: [] },
      { body: { id: 8, opened_at: NOW, status: "OPEN" } },
      { body: [] },
      { status: 201 },
    ],
    [
      { call: OPEN_BEFORE },
      shiftInsert,
      { call: FUND },
      {
        call: BALANCES,
        body: [{ shift_id: 8, currency_id: 1, opening_amount: 500000, expected_amount: 500000 }],
      },
    ],
    { id: 8, opened_at: NOW, status: "OPEN", takenOver: false },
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
    [{ body: [] }, { body: records.newShift({ id: 8 }) }, { body: [] }, { status: 201 }],
    [
      { call: OPEN_BEFORE },
      shiftInsert,
      { call: FUND },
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
    [{ body: [] }, { body: { id: 70 } }],
    [
      { call: MOVEMENTS_LIKE },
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

  // A refused close puts its own error around the backend's and keeps only the text. A close
  // whose answer a failing backend loses is read back (below).
  itFailsWithTheBackendError(
    backend,
    cases.filter(([name]) => !name.startsWith("closing")),
    { message: "down" },
  );

  it("logs a refused close and falls back to its own text when the backend gives none", async () => {
    const logged = vi.spyOn(console, "error").mockImplementation(() => {});
    fake.respond({ status: 400, body: { code: "P0001" } });
    await expect(
      shifts.closeShift(client, { shiftId: 8, countedBalances: [], operatorId: 2 }),
    ).rejects.toThrow("No se pudo cerrar el turno de caja");
    expect(logged).toHaveBeenCalledWith("Error al cerrar turno:", { code: "P0001" });
  });
});

// Each write that records money or a shift goes out once: answered, it is its answer; refused,
// its refusal, never looked up; with its answer lost, what it sent is looked for before anyone
// may repeat it: found, it is done; not found, it is not found yet and stays in doubt; the
// look-up failing, or a record it can't read, leaves it in doubt too. Both say where to check.
describe("writes whose answer may be lost", () => {
  const lost = () => {
    throw new TypeError("Failed to fetch");
  };
  const GATEWAY = { status: 502, body: "<html>" };
  const refused = (message: string) => ({ status: 400, body: { message, code: "P0001" } });
  const REFUSED = refused("no");
  const CHECK_SHIFTS = "Revisá Control de Turnos antes de repetir.";
  const CHECK_MOVEMENTS = "Revisá los movimientos del turno en Control de Turnos antes de repetir.";
  const notFoundYet = (check: string) => ({
    name: "UnconfirmedWriteError",
    reason: "not-found-yet",
    message: `${NOT_FOUND_YET_MESSAGE} ${check}`,
  });
  const lookUpFailed = (check: string) => ({
    name: "UnconfirmedWriteError",
    reason: "look-up-failed",
    message: `${UNCONFIRMED_WRITE_MESSAGE} ${check}`,
  });

  const movement = {
    shiftId: 8,
    userId: "u1",
    type: "PAY_OUT" as const,
    amount: 1000,
    concept: "proveedor",
  };
  // A movement like the one sent, as the backend reads it back.
  const made = (id: number, fields: Parameters<typeof records.cashMovement>[0] = {}) =>
    records.cashMovement({
      id,
      shift_id: 8,
      user_id: "u1",
      type: "PAY_OUT",
      amount: 1000,
      currency_id: 1,
      concept: "proveedor",
      ...fields,
    });
  const MOVEMENT_INSERT = "POST PosCashMovement?select=id";

  const open = { terminalId: 4, operatorId: 2, openingCash: 500000, openingBalances: [] };
  const opened = (id: number) => records.newShift({ id, opened_at: NOW });
  const SHIFT_INSERT = "POST PosShift?select=id,opened_at,status";
  const fundOf = (amount: number | null) => ({
    body: [records.openingBalance({ currency_id: 1, opening_amount: amount })],
  });

  const count = {
    shiftId: 8,
    countedBalances: [
      { currency_id: 1, counted_amount: 520000 },
      { currency_id: 2, counted_amount: 0 },
    ],
    operatorId: 2,
  };
  const closedWith = (
    operator: number | null,
    ars: number | null,
    status: ShiftStatus = "CLOSED",
  ) => ({
    body: [
      records.closedShift({
        id: 8,
        status,
        closed_by_operator_id: operator,
        balances: [
          { currency_id: 1, counted_amount: ars },
          { currency_id: 2, counted_amount: null },
        ],
      }),
    ],
  });
  const CLOSED_READ =
    "GET PosShift?select=id,status,closed_at,closed_by_operator_id," +
    "balances:PosShiftBalance(currency_id,counted_amount)&id=eq.8";

  itEndsEachWrite(backend, [
    // The cash movement: the shift's movements like it before, the insert, the same read after.
    [
      "a movement answered",
      (c) => shifts.createCashMovement(c, movement),
      [{ body: [] }, { body: { id: 70 } }],
      [MOVEMENTS_LIKE, MOVEMENT_INSERT],
      { value: { id: 70 } },
    ],
    [
      "a movement refused",
      (c) => shifts.createCashMovement(c, movement),
      [{ body: [] }, REFUSED],
      [MOVEMENTS_LIKE, MOVEMENT_INSERT],
      { failure: { code: "P0001" } },
    ],
    [
      "a movement lost and found beside a twin made before it",
      (c) => shifts.createCashMovement(c, movement),
      [{ body: [made(60)] }, lost, { body: [made(60), made(71)] }],
      [MOVEMENTS_LIKE, MOVEMENT_INSERT, MOVEMENTS_LIKE],
      { value: { id: 71 } },
    ],
    [
      "a movement lost, only the twin made before it there: not found yet",
      (c) => shifts.createCashMovement(c, movement),
      [{ body: [made(60)] }, GATEWAY, { body: [made(60)] }],
      [MOVEMENTS_LIKE, MOVEMENT_INSERT, MOVEMENTS_LIKE],
      { failure: notFoundYet(CHECK_MOVEMENTS) },
    ],
    [
      "a movement lost, only another operator's like it made since: not found yet",
      (c) => shifts.createCashMovement(c, movement),
      [{ body: [] }, lost, { body: [made(72, { operator_id: 3 })] }],
      [MOVEMENTS_LIKE, MOVEMENT_INSERT, MOVEMENTS_LIKE],
      { failure: notFoundYet(CHECK_MOVEMENTS) },
    ],
    [
      "a movement lost, its look-up failing: in doubt",
      (c) => shifts.createCashMovement(c, movement),
      [{ body: [] }, lost, DOWN],
      [MOVEMENTS_LIKE, MOVEMENT_INSERT, MOVEMENTS_LIKE],
      { failure: lookUpFailed(CHECK_MOVEMENTS) },
    ],
    [
      "a movement whose read before fails is not sent",
      (c) => shifts.createCashMovement(c, movement),
      [DOWN],
      [MOVEMENTS_LIKE],
      { failure: { message: "down" } },
    ],
    // The opening: the terminal's open shifts before, the shift, its fund before, the fund.
    [
      "an opening refused",
      (c) => shifts.createShift(c, open),
      [{ body: [] }, REFUSED],
      [OPEN_BEFORE, SHIFT_INSERT],
      { failure: { code: "P0001" } },
    ],
    [
      "the terminal's open shift, its fund held: taken over, nothing sent",
      (c) => shifts.createShift(c, open),
      [{ body: [opened(8)] }, fundOf(480000)],
      [OPEN_BEFORE, FUND],
      { value: { ...opened(8), takenOver: true } },
    ],
    [
      "the terminal's open shift without a fund: taken over, the fund sent",
      (c) => shifts.createShift(c, open),
      [{ body: [opened(8)] }, { body: [] }, { status: 201 }],
      [OPEN_BEFORE, FUND, BALANCES],
      { value: { ...opened(8), takenOver: true } },
    ],
    [
      "an opening lost and found, then its fund",
      (c) => shifts.createShift(c, open),
      [{ body: [] }, lost, { body: [opened(8)] }, { body: [] }, { status: 201 }],
      [OPEN_BEFORE, SHIFT_INSERT, OPENED_LOOKUP, FUND, BALANCES],
      { value: { ...opened(8), takenOver: false } },
    ],
    [
      "an opening lost and not found: not found yet",
      (c) => shifts.createShift(c, open),
      [{ body: [] }, GATEWAY, { body: [] }],
      [OPEN_BEFORE, SHIFT_INSERT, OPENED_LOOKUP],
      { failure: notFoundYet(CHECK_SHIFTS) },
    ],
    [
      "an opening lost, its look-up failing: in doubt",
      (c) => shifts.createShift(c, open),
      [{ body: [] }, lost, DOWN],
      [OPEN_BEFORE, SHIFT_INSERT, OPENED_LOOKUP],
      { failure: lookUpFailed(CHECK_SHIFTS) },
    ],
    [
      "a fund lost and found",
      (c) => shifts.createShift(c, open),
      [{ body: [] }, { body: opened(8) }, { body: [] }, lost, fundOf(500000)],
      [OPEN_BEFORE, SHIFT_INSERT, FUND, BALANCES, FUND],
      { value: { ...opened(8), takenOver: false } },
    ],
    [
      "a fund of 0 lost and read back empty: found",
      (c) => shifts.createShift(c, { ...open, openingCash: 0 }),
      [{ body: [] }, { body: opened(8) }, { body: [] }, lost, fundOf(null)],
      [OPEN_BEFORE, SHIFT_INSERT, FUND, BALANCES, FUND],
      { value: { ...opened(8), takenOver: false } },
    ],
    [
      "a fund lost and not found: not found yet, the shift kept",
      (c) => shifts.createShift(c, open),
      [{ body: [] }, { body: opened(8) }, { body: [] }, lost, { body: [] }],
      [OPEN_BEFORE, SHIFT_INSERT, FUND, BALANCES, FUND],
      { failure: notFoundYet(CHECK_SHIFTS) },
    ],
    [
      "a fund lost, its look-up failing: in doubt, the shift kept",
      (c) => shifts.createShift(c, open),
      [{ body: [] }, { body: opened(8) }, { body: [] }, lost, DOWN],
      [OPEN_BEFORE, SHIFT_INSERT, FUND, BALANCES, FUND],
      { failure: lookUpFailed(CHECK_SHIFTS) },
    ],
    [
      "a fund lost, found with another amount: in doubt, the shift kept",
      (c) => shifts.createShift(c, open),
      [{ body: [] }, { body: opened(8) }, { body: [] }, lost, fundOf(400000)],
      [OPEN_BEFORE, SHIFT_INSERT, FUND, BALANCES, FUND],
      { failure: lookUpFailed(CHECK_SHIFTS) },
    ],
    [
      "a fund refused: the shift just opened is removed again",
      (c) => shifts.createShift(c, open),
      [{ body: [] }, { body: opened(8) }, { body: [] }, refused("balances refused"), {}],
      [OPEN_BEFORE, SHIFT_INSERT, FUND, BALANCES, "DELETE PosShift?id=eq.8"],
      { failure: { message: "balances refused" } },
    ],
    [
      "a fund refused on a shift taken over: the shift kept",
      (c) => shifts.createShift(c, open),
      [{ body: [opened(8)] }, { body: [] }, refused("balances refused")],
      [OPEN_BEFORE, FUND, BALANCES],
      { failure: { message: "balances refused" } },
    ],
    // The close: read back only after a lost answer.
    [
      "a close refused as already closed: the refusal",
      (c) => shifts.closeShift(c, count),
      [refused("El turno ya está cerrado")],
      [CLOSE],
      { failure: "El turno ya está cerrado" },
    ],
    [
      "a close lost, read closed with this count by this operator: closed",
      (c) => shifts.closeShift(c, count),
      [GATEWAY, closedWith(2, 520000)],
      [CLOSE, CLOSED_READ],
      { value: undefined },
    ],
    [
      "a close counting 0 lost, read closed with its counts empty: closed",
      (c) => shifts.closeShift(c, { ...count, countedBalances: [] }),
      [lost, closedWith(2, null)],
      [CLOSE, CLOSED_READ],
      { value: undefined },
    ],
    [
      "a close lost, read open: not found yet",
      (c) => shifts.closeShift(c, count),
      [lost, closedWith(null, null, "OPEN")],
      [CLOSE, CLOSED_READ],
      { failure: notFoundYet(CHECK_SHIFTS) },
    ],
    [
      "a close lost while the shift was force-closed: closed elsewhere",
      (c) => shifts.closeShift(c, count),
      [lost, closedWith(null, 0)],
      [CLOSE, CLOSED_READ],
      { failure: "La caja ya fue cerrada desde otro lugar." },
    ],
    [
      "a close lost, read closed with this count by another operator: closed elsewhere",
      (c) => shifts.closeShift(c, count),
      [lost, closedWith(3, 520000)],
      [CLOSE, CLOSED_READ],
      { failure: "La caja ya fue cerrada desde otro lugar." },
    ],
    [
      "a close lost, its read-back failing: in doubt",
      (c) => shifts.closeShift(c, count),
      [lost, DOWN],
      [CLOSE, CLOSED_READ],
      { failure: lookUpFailed(CHECK_SHIFTS) },
    ],
  ]);

  // The next press of a write in doubt looks for it again and sends nothing while it is not
  // found; only the person's "not recorded" lets it go out again.
  const quiet = () => {
    for (const kind of ["error", "warn", "info"] as const) {
      vi.spyOn(console, kind).mockImplementation(() => {});
    }
  };
  const calls = () => {
    const sent = summarizeRequests(fake.requests).map((request) => request.call);
    fake.requests.length = 0;
    return sent;
  };
  const doubtOf = async (write: Promise<unknown>) => {
    const failure: unknown = await write.catch((error: unknown) => error);
    expect(failure).toBeInstanceOf(UnconfirmedWriteError);
    return (failure as UnconfirmedWriteError).doubtId ?? "";
  };

  it("looks a movement in doubt up on every later press: recorded late, it is told so, sent once", async () => {
    quiet();
    fake.respond({ body: [] }, lost, { body: [] });
    await doubtOf(shifts.createCashMovement(client, movement));
    expect(calls()).toEqual([MOVEMENTS_LIKE, MOVEMENT_INSERT, MOVEMENTS_LIKE]);

    fake.respond({ body: [] });
    await expect(shifts.createCashMovement(client, movement)).rejects.toMatchObject(
      notFoundYet(CHECK_MOVEMENTS),
    );
    expect(calls()).toEqual([MOVEMENTS_LIKE]);

    fake.respond({ body: [made(71)] });
    await expect(shifts.createCashMovement(client, movement)).resolves.toEqual({ id: 71 });
    expect(calls()).toEqual([MOVEMENTS_LIKE]);

    // Settled: the same movement again is a new one.
    fake.respond({ body: [made(71)] }, { body: { id: 72 } });
    await expect(shifts.createCashMovement(client, movement)).resolves.toEqual({ id: 72 });
    expect(calls()).toEqual([MOVEMENTS_LIKE, MOVEMENT_INSERT]);
  });

  it("sends a movement in doubt again only once the person says it was not recorded", async () => {
    quiet();
    fake.respond({ body: [] }, lost, DOWN);
    const doubt = await doubtOf(shifts.createCashMovement(client, movement));
    expect(calls()).toEqual([MOVEMENTS_LIKE, MOVEMENT_INSERT, MOVEMENTS_LIKE]);

    // Another movement is no repeat of it.
    fake.respond({ body: [] }, { body: { id: 73 } });
    await shifts.createCashMovement(client, { ...movement, amount: 2000 });
    calls();

    useWritesInDoubt.getState().decide(doubt, "not-recorded");
    fake.respond({ body: [] }, { body: { id: 74 } });
    await expect(shifts.createCashMovement(client, movement)).resolves.toEqual({ id: 74 });
    expect(calls()).toEqual([MOVEMENTS_LIKE, MOVEMENT_INSERT]);
    expect(useWritesInDoubt.getState().sends).toEqual([]);
  });

  it("reads a movement made since that can't be read as a doubt, never as not found", async () => {
    quiet();
    allowAnswerShapeFailures();
    fake.respond({ body: [] }, lost, { body: [{ id: 71, shift_id: 8, amount: "mil" }] });
    await expect(shifts.createCashMovement(client, movement)).rejects.toMatchObject(
      lookUpFailed(CHECK_MOVEMENTS),
    );
  });

  it("takes the open shift of an opening whose fund is in doubt on only once the fund is found", async () => {
    quiet();
    fake.respond({ body: [] }, { body: opened(8) }, { body: [] }, lost, { body: [] });
    await doubtOf(shifts.createShift(client, open));
    calls();

    // Pressed again, with another amount typed: the shift is taken over, the fund sent before
    // looked for, nothing sent.
    fake.respond({ body: [opened(8)] }, { body: [] });
    await expect(
      shifts.createShift(client, { ...open, openingCash: 450000 }),
    ).rejects.toMatchObject(notFoundYet(CHECK_SHIFTS));
    expect(calls()).toEqual([OPEN_BEFORE, FUND]);

    fake.respond({ body: [opened(8)] }, fundOf(500000));
    await expect(shifts.createShift(client, open)).resolves.toEqual({
      ...opened(8),
      takenOver: true,
    });
    expect(calls()).toEqual([OPEN_BEFORE, FUND]);
  });

  it("finds a lost opening on the next press, and records its fund", async () => {
    quiet();
    fake.respond({ body: [] }, lost, { body: [] });
    await doubtOf(shifts.createShift(client, open));
    calls();

    fake.respond({ body: [opened(8)] }, { body: [] }, { status: 201 });
    await expect(shifts.createShift(client, open)).resolves.toEqual({
      ...opened(8),
      takenOver: false,
    });
    expect(calls()).toEqual([OPENED_LOOKUP, FUND, BALANCES]);
  });

  // Refused as already closed, the repeat may have been refused by the close said not recorded,
  // recorded after all: that close is read back. A lapsed session or a denied right made
  // nothing, and is that failure.
  const ALREADY_CLOSED = refused("El turno ya está cerrado");
  it.each<[string, Answer[], string[], { value: undefined } | { failure: object | string }]>([
    [
      "refused as closed, read closed with this count: closed",
      [ALREADY_CLOSED, closedWith(2, 520000)],
      [CLOSE, CLOSED_READ],
      { value: undefined },
    ],
    [
      "refused as closed, read open: the refusal, which the earlier close does not explain",
      [ALREADY_CLOSED, closedWith(null, null, "OPEN")],
      [CLOSE, CLOSED_READ],
      { failure: "El turno ya está cerrado" },
    ],
    [
      "answered 401: the lapsed session, never read back",
      [{ status: 401, body: { message: "JWT expired", code: "PGRST301" } }],
      [CLOSE],
      { failure: "JWT expired" },
    ],
    [
      "answered 403: the denied right, never read back",
      [{ status: 403, body: { message: "permission denied", code: "42501" } }],
      [CLOSE],
      { failure: "permission denied" },
    ],
  ])(
    "a close in doubt, said not recorded and sent again, %s",
    async (_, answers, sent, outcome) => {
      quiet();
      fake.respond(lost, closedWith(null, null, "OPEN"));
      const doubt = await doubtOf(shifts.closeShift(client, count));
      fake.respond({ body: [] });
      await doubtOf(shifts.closeShift(client, count));
      expect(calls()).toEqual([CLOSE, CLOSED_READ, CLOSED_READ]);

      useWritesInDoubt.getState().decide(doubt, "not-recorded");
      fake.respond(...answers);
      const close = shifts.closeShift(client, count);
      if ("value" in outcome) await expect(close).resolves.toBeUndefined();
      else if (typeof outcome.failure === "string")
        await expect(close).rejects.toThrow(outcome.failure);
      else await expect(close).rejects.toMatchObject(outcome.failure);
      expect(calls()).toEqual(sent);
    },
  );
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
      [{ body: [] }, { body: records.newShift({ id: 8 }) }, { body: [] }, {}],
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
      [{ body: [] }, { body: { id: 1 } }],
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
