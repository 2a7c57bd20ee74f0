import { describe, expect, it, vi } from "vitest";
import { asRead, records } from "@/test/backend-records";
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
  branchStockPageQuery,
  branchStockQuery,
  inventoryActivityQuery,
  itemStockByBranchQuery,
  pendingStockTasksQuery,
  useAdjustStockBatch,
  useApproveStockAudit,
  useCreateAdjustmentAudit,
  useCreateStockAudit,
  useCreateStockMovement,
  useCreateStockTransfer,
  useRejectStockAudit,
  useSetAllowNegativeStock,
  useSetBranchItemActive,
  useStartStockAudit,
  useSubmitStockCount,
  useTransferStockBatch,
  useUpdateAuditItemCount,
} from "./hooks";
import { sendsInDoubt, useWritesInDoubt } from "@/data/stores/writes-in-doubt";
import {
  NOT_FOUND_YET_MESSAGE,
  UNCONFIRMED_WRITE_MESSAGE,
  UnconfirmedWriteError,
  WriteTimeLimitError,
} from "@/data/write-once";
import { ANSWER_TIME_LIMIT_MS } from "@/data/connection";
import { allowAnswerShapeFailures } from "@/test/answer-shapes";
import { inventoryKeys, taskKeys } from "./keys";
import { CHECK_STOCK_HISTORY } from "./look-ups";
import * as inventory from "./service";

const BRANCH_STOCK = "*,item:Item!inner(id,name,base_unit,category:ItemCategory(id,name))";
const STOCK_ITEM = "item:Item!inner(id,name,base_unit)";
const RETURNING = "return=representation";
const NOW = "2025-06-01T12:00:00.000Z";
// Before a stock write leaves, where the backend stood: the newest records its look-up would
// read, with when the backend made them.
const transactionsBefore = (branches: string, type: string) =>
  `GET StockTransaction?select=id,created_at&branch_id=in.(${branches})&type=eq.${type}` +
  "&order=created_at.desc&limit=100";
const AUDITS_BEFORE =
  "GET StockAudit?select=id,created_at&branch_id=eq.5&order=created_at.desc&limit=100";
const statusBefore = (auditId: number) => `GET StockAudit?select=id,status&id=eq.${auditId}`;
const AUDITS =
  "*,assigned_operator:PosOperator(id,name)," +
  "created_by_user:SafeUserProfiles(id,full_name)," +
  `items:StockAuditItem(audit_id,item_id,expected_qty,counted_qty,variance,${STOCK_ITEM}),` +
  "transaction:StockTransaction(id,note,operator:PosOperator(id,name)," +
  "user:SafeUserProfiles(id,full_name))";
const TRANSACTIONS =
  "*," +
  `movements:StockMovement(id,quantity,item_id,transaction_id,${STOCK_ITEM}),` +
  "operator:PosOperator(id,name),user:SafeUserProfiles(id,full_name)";
const NOTHING_BEFORE = { body: [] };

const backend = createServiceBackend({ now: NOW });
const { fake, client } = backend;

const acting = { operator_id: 2, user_id: "u1" };
const pan = { id: 9, name: "Pan", base_unit: "GRAM" };
const branchItem = { allow_negative_stock: false, is_active: true };

const cases: ServiceCase[] = [
  [
    "a branch's stock, most first, each item with one category",
    (c) => inventory.getBranchStock(c, 5),
    [
      {
        body: [
          records.branchStock({
            item_id: 9,
            item: { ...pan, category: [{ id: 1, name: "B" }] },
          }),
        ],
      },
    ],
    [{ call: `GET BranchItem?select=${BRANCH_STOCK}&branch_id=eq.5&order=current_stock.desc` }],
    [asRead(records.branchStock({ item_id: 9, item: { ...pan, category: { id: 1, name: "B" } } }))],
  ],
  [
    "a stock page: search, both flags, by item name Z to A, the second page",
    (c) =>
      inventory.getBranchStockPage(c, {
        branchId: 5,
        page: 2,
        pageSize: 50,
        search: "pan",
        sortBy: "name",
        sortDirection: "desc",
        isActive: false,
        allowNegativeStock: true,
      }),
    [{ headers: { "content-range": "50-50/51" }, body: [] }],
    [
      {
        call:
          `GET BranchItem?select=${BRANCH_STOCK}&branch_id=eq.5&item.name=ilike.%pan%` +
          "&is_active=eq.false&allow_negative_stock=eq.true&order=item(name).desc" +
          "&offset=50&limit=50",
        prefer: "count=exact",
      },
    ],
    { items: [], sent: 0, count: 51 },
  ],
  [
    "a stock page by a column, ascending",
    (c) =>
      inventory.getBranchStockPage(c, {
        branchId: 5,
        page: 1,
        pageSize: 50,
        sortBy: "reorder_level",
        sortDirection: "asc",
        isActive: null,
      }),
    [{ body: [] }],
    [
      {
        call: `GET BranchItem?select=${BRANCH_STOCK}&branch_id=eq.5&order=reorder_level.asc&offset=0&limit=50`,
        prefer: "count=exact",
      },
    ],
    { items: [], sent: 0, count: 0 },
  ],
  [
    "a stock page without a sort: most stock first",
    (c) => inventory.getBranchStockPage(c, { branchId: 5, page: 1, pageSize: 10 }),
    [{ body: [] }],
    [
      {
        call: `GET BranchItem?select=${BRANCH_STOCK}&branch_id=eq.5&order=current_stock.desc&offset=0&limit=10`,
        prefer: "count=exact",
      },
    ],
  ],
  [
    "allowing negative stock",
    (c) => inventory.setAllowNegativeStock(c, 5, 9, true),
    [{}],
    [
      {
        call: "PATCH BranchItem?branch_id=eq.5&item_id=eq.9",
        body: { allow_negative_stock: true },
      },
    ],
  ],
  [
    "switching a branch item off",
    (c) => inventory.setBranchItemActive(c, 5, 9, false),
    [{}],
    [{ call: "PATCH BranchItem?branch_id=eq.5&item_id=eq.9", body: { is_active: false } }],
  ],
  [
    "activity: audits and the other transactions, newest first by completion",
    (c) => inventory.getInventoryActivity(c, 5),
    [
      {
        body: [
          records.stockAuditWithDetails({
            id: 1,
            transaction_id: 70,
            created_at: "2025-01-01",
            completed_at: "2025-01-05",
          }),
          records.stockAuditWithDetails({ id: 2, created_at: "2025-01-03" }),
        ],
      },
      { body: [records.stockTransaction({ id: 71, created_at: "2025-01-04" })] },
    ],
    [
      { call: `GET StockAudit?select=${AUDITS}&branch_id=eq.5&order=created_at.desc&limit=50` },
      {
        call:
          `GET StockTransaction?select=${TRANSACTIONS}` +
          "&branch_id=eq.5&id=not.in.(70)&order=created_at.desc&limit=50",
      },
    ],
    [
      expect.objectContaining({ id: 1, activity_type: "AUDIT" }),
      expect.objectContaining({ id: 71, activity_type: "TRANSACTION" }),
      expect.objectContaining({ id: 2, activity_type: "AUDIT" }),
    ],
  ],
  [
    "activity without audit transactions excludes nothing",
    (c) => inventory.getInventoryActivity(c, 5),
    [{ body: [] }, { body: [] }],
    [
      expect.anything(),
      expect.objectContaining({
        call: expect.stringMatching(/&branch_id=eq\.5&order=created_at\.desc&limit=50$/),
      }),
    ],
    [],
  ],
  [
    "an item's stock per branch, an unnamed branch named by its id",
    (c) => inventory.getItemStockByBranch(c, 9),
    [
      {
        body: [
          { ...branchItem, branch_id: 5, current_stock: 3, branch: { name: "Centro" } },
          { ...branchItem, branch_id: 6, current_stock: 0, branch: { name: null } },
        ],
      },
    ],
    [
      {
        call:
          "GET BranchItem?select=branch_id,current_stock,allow_negative_stock,is_active," +
          "branch:Branch!inner(name)&item_id=eq.9",
      },
    ],
    [
      { ...branchItem, branch_id: 5, current_stock: 3, branch_name: "Centro" },
      { ...branchItem, branch_id: 6, current_stock: 0, branch_name: "Sucursal #6" },
    ],
  ],
  [
    "one movement as a batch of one line; an empty note is none",
    (c) =>
      inventory.createStockMovement(c, {
        branch_id: 5,
        type: "WASTE",
        note: "",
        item_id: 9,
        quantity: -3,
        ...acting,
      }),
    [NOTHING_BEFORE, { body: null }],
    [
      { call: transactionsBefore("5", "WASTE") },
      {
        call: "POST rpc/adjust_stock_batch",
        body: {
          p_branch_id: 5,
          p_type: "WASTE",
          p_items: [{ item_id: 9, quantity: -3 }],
          p_operator_id: 2,
          p_user_id: "u1",
          p_note: null,
        },
      },
    ],
  ],
  [
    "one transfer as a batch of one line",
    (c) =>
      inventory.createStockTransfer(c, {
        source_branch_id: 5,
        destination_branch_id: 6,
        note: "reparto",
        item_id: 9,
        quantity: 4,
        operator_id: null,
        user_id: "u1",
      }),
    [NOTHING_BEFORE, { body: null }],
    [
      { call: transactionsBefore("5,6", "TRANSFER") },
      {
        call: "POST rpc/transfer_stock_batch",
        body: {
          p_source_branch_id: 5,
          p_destination_branch_id: 6,
          p_items: [{ item_id: 9, quantity: 4 }],
          p_operator_id: null,
          p_user_id: "u1",
          p_note: "reparto",
        },
      },
    ],
  ],
  [
    "an adjustment audit sends only the changed lines",
    (c) =>
      inventory.createAdjustmentAudit(c, {
        branch_id: 5,
        user_id: "u1",
        note: "conteo",
        items: [
          { item_id: 9, current_qty: 3, new_qty: 3 },
          { item_id: 10, current_qty: 3, new_qty: 1 },
        ],
      }),
    [NOTHING_BEFORE, { body: null }],
    [
      { call: AUDITS_BEFORE },
      {
        call: "POST rpc/create_adjustment_audit",
        body: {
          p_branch_id: 5,
          p_user_id: "u1",
          p_note: "conteo",
          p_items: [{ item_id: 10, current_qty: 3, new_qty: 1 }],
        },
      },
    ],
  ],
  [
    "a stock audit and its lines; the task type defaults to AUDIT",
    (c) =>
      inventory.createStockAudit(
        c,
        {
          branch_id: 5,
          assigned_to: null,
          admin_notes: "mensual",
          items: [
            { item_id: 9, expected_qty: null },
            { item_id: 10, expected_qty: 12 },
          ],
        },
        "u1",
      ),
    [NOTHING_BEFORE, { body: records.stockAudit({ id: 3 }) }, { status: 201 }],
    [
      { call: AUDITS_BEFORE },
      {
        call: "POST StockAudit?select=*",
        body: {
          branch_id: 5,
          assigned_to: null,
          status: "PENDING",
          created_by: "u1",
          admin_notes: "mensual",
          task_type: "AUDIT",
        },
        prefer: RETURNING,
        single: true,
      },
      {
        call: 'POST StockAuditItem?columns="audit_id","item_id","expected_qty"',
        body: [
          { audit_id: 3, item_id: 9, expected_qty: null },
          { audit_id: 3, item_id: 10, expected_qty: 12 },
        ],
      },
    ],
    asRead(records.stockAudit({ id: 3 })),
  ],
  [
    "a counted line, then the audit marked started while it was pending",
    (c) => inventory.updateAuditItemCount(c, { audit_id: 3, item_id: 9, counted_qty: 7 }),
    [{}, {}],
    [
      { call: "PATCH StockAuditItem?audit_id=eq.3&item_id=eq.9", body: { counted_qty: 7 } },
      { call: "PATCH StockAudit?id=eq.3&status=eq.PENDING", body: { status: "IN_PROGRESS" } },
    ],
  ],
  [
    "rejecting an audit",
    (c) => inventory.rejectStockAudit(c, 3),
    [{ body: null }],
    [{ call: "POST rpc/reject_stock_audit", body: { p_audit_id: 3 } }],
  ],
  [
    "an operator's open tasks: theirs and nobody's",
    (c) => inventory.getPendingStockTasks(c, 5, 2),
    [{ body: [] }],
    [
      {
        call:
          `GET StockAudit?select=*,items:StockAuditItem(audit_id,item_id,counted_qty,${STOCK_ITEM})` +
          "&branch_id=eq.5&status=in.(PENDING,IN_PROGRESS)&or=(assigned_to.eq.2,assigned_to.is.null)" +
          "&order=created_at.desc",
      },
    ],
    [],
  ],
  [
    "starting an audit",
    (c) => inventory.startStockAudit(c, 3, 2),
    [{ body: null }],
    [{ call: "POST rpc/start_stock_audit", body: { p_audit_id: 3, p_operator_id: 2 } }],
  ],
  [
    "submitting a count: each line, then the audit to review",
    (c) =>
      inventory.submitStockCount(
        c,
        3,
        [
          { item_id: 9, counted_qty: 7 },
          { item_id: 10, counted_qty: 0 },
        ],
        "",
      ),
    [{}, {}, {}],
    [
      { call: "PATCH StockAuditItem?audit_id=eq.3&item_id=eq.9", body: { counted_qty: 7 } },
      { call: "PATCH StockAuditItem?audit_id=eq.3&item_id=eq.10", body: { counted_qty: 0 } },
      {
        call: "PATCH StockAudit?id=eq.3",
        body: { status: "REVIEW", operator_notes: null, completed_at: NOW },
      },
    ],
  ],
];

// An approval's failure is looked into before it is told: below, with the other writes.
const approvals: ServiceCase[] = [
  [
    "approving an audit",
    (c) => inventory.approveStockAudit(c, 3, "u1"),
    [NOTHING_BEFORE, { body: null }],
    [
      { call: statusBefore(3) },
      { call: "POST rpc/approve_stock_audit", body: { p_audit_id: 3, p_user_id: "u1" } },
    ],
  ],
  [
    "approving an audit without a linked user sends no user, never an empty id",
    (c) => inventory.approveStockAudit(c, 3, ""),
    [NOTHING_BEFORE, { body: null }],
    [
      { call: statusBefore(3) },
      { call: "POST rpc/approve_stock_audit", body: { p_audit_id: 3, p_user_id: null } },
    ],
  ],
];

describe("inventory services", () => {
  itSendsEachCase(backend, [...cases, ...approvals]);

  itFailsWithTheBackendError(backend, cases);

  it("sends nothing for an adjustment audit whose lines all keep their quantity", async () => {
    await inventory.createAdjustmentAudit(client, {
      branch_id: 5,
      user_id: null,
      items: [{ item_id: 9, current_qty: 2, new_qty: 2 }],
    });
    expect(fake.requests).toEqual([]);
  });

  it("keeps a saved count when marking the audit started fails", async () => {
    fake.respond({}, { status: 500, body: { message: "down" } });
    await inventory.updateAuditItemCount(client, { audit_id: 3, item_id: 9, counted_qty: 7 });
    expect(fake.requests).toHaveLength(2);
  });

  describe("a new audit whose lines are not stored, or not known to be", () => {
    const lost = () => {
      throw new TypeError("Failed to fetch");
    };
    const withoutLines = { body: [records.stockAuditWithDetails({ id: 3, items: [] })] };
    const withLines = {
      body: [
        records.stockAuditWithDetails({
          id: 3,
          items: [{ audit_id: 3, item_id: 9, expected_qty: 1, item: pan }],
        }),
      ],
    };
    const INSERT_AUDIT = "POST StockAudit?select=*";
    const INSERT_LINES = 'POST StockAuditItem?columns="audit_id","item_id","expected_qty"';
    const LOOK_UP = `GET StockAudit?select=${AUDITS}&id=eq.3`;
    const REMOVE = "DELETE StockAudit?id=eq.3";
    const create = () =>
      inventory.createStockAudit(
        client,
        { branch_id: 5, items: [{ item_id: 9, expected_qty: 1 }] },
        null,
      );
    const calls = () => summarizeRequests(fake.requests).map((request) => request.call);
    const quiet = () => {
      for (const kind of ["warn", "info", "error"] as const) {
        vi.spyOn(console, kind).mockImplementation(() => {});
      }
    };

    it.each([
      ["refused: the audit goes again", [{ status: 400, body: { code: "P0001" } }, {}], [REMOVE]],
      ["lost and not on the audit yet: the audit stays", [lost, withoutLines], [LOOK_UP]],
      ["lost, and the look-up failed: the audit stays, maybe with them", [lost, lost], [LOOK_UP]],
    ] as const)("%s", async (_, answers, after) => {
      quiet();
      fake.respond(NOTHING_BEFORE, { body: records.stockAudit({ id: 3 }) }, ...answers);
      await expect(create()).rejects.toBeDefined();
      expect(calls()).toEqual([AUDITS_BEFORE, INSERT_AUDIT, INSERT_LINES, ...after]);
    });

    it("lost and found on the audit: the audit is made", async () => {
      quiet();
      fake.respond(NOTHING_BEFORE, { body: records.stockAudit({ id: 3 }) }, lost, withLines);
      await expect(create()).resolves.toMatchObject({ id: 3 });
      expect(fake.requests).toHaveLength(4);
    });

    it("lines in doubt: the same audit again looks for them on the first task and makes no second one; said not recorded, they go to that task, and refused as already there, they are found", async () => {
      quiet();
      fake.respond(NOTHING_BEFORE, { body: records.stockAudit({ id: 3 }) }, lost, withoutLines);
      const first = await create().catch((error: unknown) => error);
      expect(first).toMatchObject({ reason: "not-found-yet" });

      fake.reset();
      fake.respond(withoutLines);
      await expect(create()).rejects.toMatchObject({ reason: "not-found-yet" });
      expect(calls()).toEqual([LOOK_UP]);

      useWritesInDoubt
        .getState()
        .decide((first as UnconfirmedWriteError).doubtId ?? "", "not-recorded");
      fake.reset();
      fake.respond({ status: 409, body: { code: "23505", message: "duplicate key" } }, withLines);
      await expect(create()).resolves.toMatchObject({ id: 3 });
      expect(calls()).toEqual([INSERT_LINES, LOOK_UP]);
      expect(sendsInDoubt("stock-count-task-lines")).toEqual([]);
    });
  });
});

// What a backend may leave out of the audit and stock rows, or send in its own forms: a state
// it chose, a to-one relation as a list of one, no lines at all.
describe("sparse inventory answers", () => {
  it("reads audits and transactions with their fallbacks", async () => {
    const operator = { id: 2, name: "Carlos" };
    fake.respond(
      {
        body: [
          records.stockAuditWithDetails({
            id: 1,
            status: "RECOUNT",
            assigned_operator: [operator],
            items: [{ audit_id: 1, item_id: 9, item: [pan] }],
            transaction: [{ id: 70, operator: [operator] }],
          }),
          records.stockAuditWithDetails({ id: 2, items: null }),
        ],
      },
      { body: [records.stockTransaction({ id: 71, movements: null, user: [] })] },
    );
    const activity = await inventory.getInventoryActivity(client, 5);
    const entry = (id: number) => activity.find((read) => read.id === id);
    const [audit, transaction] = [entry(1), entry(71)];
    expect(audit).toMatchObject({
      id: 1,
      status: "RECOUNT",
      task_type: "AUDIT",
      assigned_operator: operator,
      items: [{ expected_qty: null, counted_qty: null, variance: 0, item: { ...pan } }],
      transaction: { id: 70, note: null, operator, user: null },
    });
    expect(transaction).toMatchObject({ id: 71, movements: [], operator: null, user: null });
  });
});

describe("isAuditActivity", () => {
  it.each([
    ["AUDIT", true],
    ["TRANSACTION", false],
  ] as const)("%s: %s", (activityType, expected) => {
    const entry = { activity_type: activityType } as Parameters<
      typeof inventory.isAuditActivity
    >[0];
    expect(inventory.isAuditActivity(entry)).toBe(expected);
  });
});

describe("a batch of mixed movements", () => {
  const movements = [
    { branch_id: 5, type: "INBOUND" as const, note: "", item_id: 1, quantity: 2 },
    { branch_id: 6, type: "INBOUND" as const, note: null, item_id: 2, quantity: 3 },
    { branch_id: 5, type: "WASTE" as const, note: "", item_id: 3, quantity: -1 },
    { branch_id: 5, type: "INBOUND" as const, item_id: 4, quantity: 5 },
    { branch_id: 5, type: "INBOUND" as const, note: "compra", item_id: 5, quantity: 1 },
  ];

  it("goes as one call per branch, type and note, in first-seen order", async () => {
    fake.route("GET", () => true, NOTHING_BEFORE);
    fake.route("POST", () => true, { body: null });
    const sent = await inventory.adjustStockMovements(client, movements, acting);

    expect(sent).toBe(4);
    const posted = fake.requests.filter((request) => request.method === "POST");
    expect(posted.map((request) => request.body)).toEqual([
      {
        p_branch_id: 5,
        p_type: "INBOUND",
        p_items: [
          { item_id: 1, quantity: 2 },
          { item_id: 4, quantity: 5 },
        ],
        p_operator_id: 2,
        p_user_id: "u1",
        p_note: null,
      },
      {
        p_branch_id: 6,
        p_type: "INBOUND",
        p_items: [{ item_id: 2, quantity: 3 }],
        p_operator_id: 2,
        p_user_id: "u1",
        p_note: null,
      },
      {
        p_branch_id: 5,
        p_type: "WASTE",
        p_items: [{ item_id: 3, quantity: -1 }],
        p_operator_id: 2,
        p_user_id: "u1",
        p_note: null,
      },
      {
        p_branch_id: 5,
        p_type: "INBOUND",
        p_items: [{ item_id: 5, quantity: 1 }],
        p_operator_id: 2,
        p_user_id: "u1",
        p_note: "compra",
      },
    ]);
  });

  it("of none sends nothing and counts 0", async () => {
    expect(await inventory.adjustStockMovements(client, [], acting)).toBe(0);
    expect(fake.requests).toEqual([]);
  });
});

describe("inventory keys and queries", () => {
  const page = { branchId: 5, page: 1, pageSize: 50 };
  itMakesKeys([
    [inventoryKeys.all, ["inventory"]],
    [inventoryKeys.branch(5), ["inventory", "branch", 5]],
    [inventoryKeys.branchPage(page), ["inventory", "branch", 5, "paginated", page]],
    [inventoryKeys.activities, ["inventory", "activity"]],
    [inventoryKeys.activity(5), ["inventory", "activity", 5]],
    [inventoryKeys.itemStock(9), ["inventory", "itemStock", 9]],
    [taskKeys.all, ["tasks"]],
    [taskKeys.pending(5, 2), ["tasks", "pending", 5, 2]],
  ]);

  itMakesQueries([
    [branchStockQuery(client, 5), ["inventory", "branch", 5], true],
    [branchStockQuery(client, null), ["inventory", "branch", 0], false],
    [branchStockPageQuery(client, page), ["inventory", "branch", 5, "paginated", page], true],
    [inventoryActivityQuery(client, 5), ["inventory", "activity", 5], true],
    [itemStockByBranchQuery(client, 0), ["inventory", "itemStock", 0], false],
    [pendingStockTasksQuery(client, 5, 2), ["tasks", "pending", 5, 2], true],
    [pendingStockTasksQuery(client, 5, null), ["tasks", "pending", 5, 0], false],
  ]);
});

describe("inventory mutations refresh", () => {
  const seeded = [
    inventoryKeys.branch(5),
    inventoryKeys.branchPage({ branchId: 5, page: 1, pageSize: 50 }),
    inventoryKeys.activity(5),
    inventoryKeys.branch(6),
    inventoryKeys.activity(6),
    inventoryKeys.itemStock(9),
    taskKeys.pending(5, 2),
    taskKeys.pending(5, 3),
  ];
  const [branch5, page5, activity5, branch6, activity6, itemStock] = seeded;
  const stock5 = [branch5, page5, activity5];
  const everyInventoryKey = [...stock5, branch6, activity6, itemStock];
  const movement = { branch_id: 5, type: "INBOUND" as const, item_id: 1, quantity: 1 };
  const transfer = { source_branch_id: 5, destination_branch_id: 6, note: "" };
  const ok = [{ body: null }];
  // Each stock write reads what its look-up must leave out before it leaves.
  const okAfterBefore = [NOTHING_BEFORE, ...ok];
  const failed = { status: 500, body: { message: "x" } };

  itRefreshes(backend, seeded, [
    ["a movement", () => useCreateStockMovement(client, "u1", 2), movement, okAfterBefore, stock5],
    [
      "a batch over two branches",
      () => useAdjustStockBatch(client, "u1", 2),
      [movement, { ...movement, branch_id: 6 }],
      [...okAfterBefore, ...okAfterBefore],
      [...stock5, branch6, activity6],
    ],
    [
      "a batch whose second branch fails, after the first was booked",
      () => useAdjustStockBatch(client, "u1", 2),
      [movement, { ...movement, branch_id: 6 }],
      [...okAfterBefore, NOTHING_BEFORE, failed, failed],
      [...stock5, branch6, activity6],
    ],
    [
      "a transfer",
      () => useCreateStockTransfer(client, "u1", 2),
      { ...transfer, item_id: 1, quantity: 1 },
      okAfterBefore,
      [...stock5, branch6, activity6],
    ],
    [
      "a batch transfer",
      () => useTransferStockBatch(client, "u1", 2),
      { ...transfer, items: [] },
      okAfterBefore,
      [...stock5, branch6, activity6],
    ],
    [
      "an adjustment audit",
      () => useCreateAdjustmentAudit(client),
      { branch_id: 5, user_id: null, items: [{ item_id: 1, current_qty: 1, new_qty: 2 }] },
      okAfterBefore,
      stock5,
    ],
    [
      "a new audit",
      () => useCreateStockAudit(client, "u1"),
      { branch_id: 5, items: [] },
      [NOTHING_BEFORE, { body: records.stockAudit({ id: 3 }) }],
      [activity5],
    ],
    [
      "a counted line",
      () => useUpdateAuditItemCount(client),
      { audit_id: 3, item_id: 1, counted_qty: 1 },
      [{}, {}],
      [],
    ],
    ["an approval", () => useApproveStockAudit(client, "u1"), 3, okAfterBefore, everyInventoryKey],
    ["a rejection", () => useRejectStockAudit(client), 3, ok, everyInventoryKey],
    [
      "the negative-stock flag",
      () => useSetAllowNegativeStock(client),
      { branchId: 5, itemId: 1, allowNegativeStock: true },
      [{}],
      [branch5, page5],
    ],
    [
      "the active flag",
      () => useSetBranchItemActive(client),
      { branchId: 6, itemId: 1, isActive: false },
      [{}],
      [branch6],
    ],
    ["starting a task", () => useStartStockAudit(client, 5, 2), 3, ok, [seeded[6]]],
    [
      "submitting a count",
      () => useSubmitStockCount(client, 5, 2),
      { auditId: 3, items: [], operatorNotes: null },
      [{}],
      [seeded[6]],
    ],
    [
      "a failed movement: nothing",
      () => useCreateStockMovement(client, "u1", 2),
      movement,
      [NOTHING_BEFORE, { status: 400, body: { message: "x", code: "P0001" } }],
      [],
    ],
  ]);
});

// Every stock write, sent once: answered or refused it is told as it came; with its answer lost
// the record it would have made is looked for among those the backend made since it stood where
// it was read before the send (its own clock: here five minutes ahead of the terminal's), and
// only one holding everything it sent makes it done. Not found yet, it stays in doubt, and the
// next send of the same write looks again instead of sending.
describe("a stock write whose answer is lost", () => {
  const MARK = "2025-06-01T12:05:00.000Z";
  const LATER = "2025-06-01T12:05:01.000Z";
  const SINCE = `created_at=gte.${MARK}`;
  const lost = () => {
    throw new TypeError("Failed to fetch");
  };
  const movementOf = (transactionId: number, itemId: number, quantity: number) => ({
    id: itemId,
    quantity,
    item_id: itemId,
    transaction_id: transactionId,
    item: { ...pan, id: itemId },
  });
  const transaction = (
    fields: NonNullable<Parameters<typeof records.stockTransaction>[0]>,
    lines: [number, number][],
  ) => {
    const id = fields.id ?? 41;
    return records.stockTransaction({
      id,
      branch_id: 5,
      type: "INBOUND",
      note: "compra",
      operator_id: 2,
      user_id: "u1",
      created_at: LATER,
      movements: lines.map(([itemId, quantity]) => movementOf(id, itemId, quantity)),
      ...fields,
    });
  };
  const auditLine = (itemId: number, expected: number | null, counted: number | null) => ({
    audit_id: 51,
    item_id: itemId,
    expected_qty: expected,
    counted_qty: counted,
    item: { ...pan, id: itemId },
  });
  const audit = (fields: NonNullable<Parameters<typeof records.stockAuditWithDetails>[0]>) =>
    records.stockAuditWithDetails({ id: 51, branch_id: 5, created_at: LATER, ...fields });
  const rows = (...answer: unknown[]) => ({ body: answer });
  const stamped = (id: number) => records.stampedRecord({ id, created_at: MARK });

  interface Write {
    run: (c: typeof client) => Promise<unknown>;
    // The reads before the send and their answers, the send, and the look-up's read.
    before: [call: string, answer: { body: unknown }][];
    send: string;
    answered: { body: unknown };
    lookUp: string;
    found: { body: unknown[] };
    // Look-up answers that hold no record of this write, each its own case.
    notFound: { body: unknown[] }[];
    // A look-up answer that holds part of what the write sent, and the part it names.
    partly?: [answer: { body: unknown[] }, named: string];
  }

  const adjustment = (lines: [number, number][]) => transaction({}, lines);
  const twoLines: [number, number][] = [
    [9, 2],
    [10, 1],
  ];
  const adjustmentAuditOf = (lines: ReturnType<typeof auditLine>[]) =>
    audit({ status: "COMPLETED", created_by: "u1", admin_notes: "conteo", items: lines });
  const readBack = (...answer: unknown[]): [string, { body: unknown }] => [
    statusBefore(51),
    { body: answer },
  ];

  const writes: [string, Write][] = [
    [
      "a batch adjustment",
      {
        run: (c) =>
          inventory.adjustStockBatch(
            c,
            {
              branch_id: 5,
              type: "INBOUND",
              note: "compra",
              items: twoLines.map(([item_id, quantity]) => ({ item_id, quantity })),
            },
            acting,
          ),
        before: [[transactionsBefore("5", "INBOUND"), rows(stamped(40), stamped(39))]],
        send: "POST rpc/adjust_stock_batch",
        answered: { body: { transaction_id: 41 } },
        lookUp:
          `GET StockTransaction?select=${TRANSACTIONS}&branch_id=in.(5)&type=eq.INBOUND` +
          `&${SINCE}&order=created_at.desc`,
        found: rows(
          transaction({ id: 40 }, twoLines),
          transaction({ id: 42, note: "otra" }, twoLines),
          adjustment([...twoLines].reverse()),
        ),
        notFound: [
          rows(transaction({ id: 40 }, twoLines)),
          rows(
            transaction({ note: "otra" }, twoLines),
            transaction({ operator_id: 3 }, twoLines),
            transaction({ user_id: null }, twoLines),
            transaction({ branch_id: 6 }, twoLines),
          ),
          rows(
            adjustment([
              [9, 2],
              [10, 2],
            ]),
            adjustment([...twoLines, [11, 1]]),
          ),
        ],
        partly: [rows(adjustment([[10, 1]])), "Pan +1 Gramos"],
      },
    ],
    [
      "a transfer: taken out of the source, put into the destination",
      {
        run: (c) =>
          inventory.transferStockBatch(
            c,
            {
              source_branch_id: 5,
              destination_branch_id: 6,
              note: "",
              items: [{ item_id: 9, quantity: 4 }],
            },
            acting,
          ),
        before: [[transactionsBefore("5,6", "TRANSFER"), rows()]],
        send: "POST rpc/transfer_stock_batch",
        answered: { body: null },
        // With nothing before, every transfer of both branches is read.
        lookUp:
          `GET StockTransaction?select=${TRANSACTIONS}&branch_id=in.(5,6)&type=eq.TRANSFER` +
          "&order=created_at.desc",
        // Sent without a note, the backend names the transfer itself.
        found: rows(
          transaction({ id: 43, branch_id: 6, type: "TRANSFER", note: "Centro → Norte" }, [[9, 4]]),
          transaction({ id: 42, type: "TRANSFER", note: "Centro → Norte" }, [[9, -4]]),
        ),
        notFound: [
          rows(
            transaction({ id: 43, branch_id: 6, type: "TRANSFER", operator_id: 3 }, [[9, 4]]),
            transaction({ id: 42, type: "TRANSFER", operator_id: 3 }, [[9, -4]]),
            transaction({ id: 44, branch_id: 6, type: "TRANSFER" }, [[9, -4]]),
          ),
        ],
        partly: [rows(transaction({ id: 42, type: "TRANSFER" }, [[9, -4]])), "Pan -4 Gramos"],
      },
    ],
    [
      "an adjustment to absolute values",
      {
        run: (c) =>
          inventory.createAdjustmentAudit(c, {
            branch_id: 5,
            user_id: "u1",
            note: "conteo",
            items: [
              { item_id: 9, current_qty: 3, new_qty: 1 },
              { item_id: 10, current_qty: 0, new_qty: 6 },
            ],
          }),
        before: [[AUDITS_BEFORE, rows(stamped(50))]],
        send: "POST rpc/create_adjustment_audit",
        answered: { body: { audit_id: 51 } },
        lookUp: `GET StockAudit?select=${AUDITS}&branch_id=eq.5&${SINCE}&order=created_at.desc`,
        found: rows(adjustmentAuditOf([auditLine(10, 0, 6), auditLine(9, 3, 1)])),
        notFound: [
          rows({ ...adjustmentAuditOf([auditLine(9, 3, 1), auditLine(10, 0, 6)]), id: 50 }),
          rows(
            { ...adjustmentAuditOf([auditLine(9, 3, 1), auditLine(10, 0, 6)]), created_by: "u2" },
            { ...adjustmentAuditOf([auditLine(9, 3, 1), auditLine(10, 0, 6)]), admin_notes: "x" },
            adjustmentAuditOf([auditLine(9, 3, 2), auditLine(10, 0, 6)]),
          ),
        ],
        partly: [rows(adjustmentAuditOf([auditLine(9, 3, 1)])), "Pan: 1 Gramos"],
      },
    ],
    [
      "a new count task",
      {
        run: (c) =>
          inventory.createStockAudit(
            c,
            {
              branch_id: 5,
              assigned_to: 2,
              admin_notes: "mensual",
              task_type: "RECEIPT",
              items: [],
            },
            "u1",
          ),
        before: [[AUDITS_BEFORE, rows(stamped(50))]],
        send: "POST StockAudit?select=*",
        answered: { body: records.stockAudit({ id: 51 }) },
        lookUp: `GET StockAudit?select=${AUDITS}&branch_id=eq.5&${SINCE}&order=created_at.desc`,
        // Already started by its operator: still the task sent.
        found: rows(
          audit({
            assigned_to: 2,
            created_by: "u1",
            admin_notes: "mensual",
            task_type: "RECEIPT",
            status: "IN_PROGRESS",
          }),
        ),
        notFound: [
          rows(
            audit({
              id: 50,
              assigned_to: 2,
              created_by: "u1",
              admin_notes: "mensual",
              task_type: "RECEIPT",
            }),
            audit({
              assigned_to: null,
              created_by: "u1",
              admin_notes: "mensual",
              task_type: "RECEIPT",
            }),
            audit({ assigned_to: 2, created_by: "u1", admin_notes: "mensual", task_type: "AUDIT" }),
            audit({ assigned_to: 2, created_by: "u1", admin_notes: "", task_type: "RECEIPT" }),
            audit({
              assigned_to: 2,
              created_by: "u1",
              admin_notes: "mensual",
              task_type: "RECEIPT",
              items: [auditLine(9, 1, null)],
            }),
          ),
        ],
      },
    ],
    [
      "an approval",
      {
        run: (c) => inventory.approveStockAudit(c, 51, "u1"),
        before: [readBack({ id: 51, status: "REVIEW" })],
        send: "POST rpc/approve_stock_audit",
        answered: { body: null },
        lookUp: `GET StockAudit?select=${AUDITS}&id=eq.51`,
        found: rows(
          audit({
            status: "COMPLETED",
            completed_at: "2025-06-01T11:00:00.000Z",
            transaction: { id: 70, user: { id: "u1", full_name: "Ana" } },
          }),
        ),
        notFound: [rows(audit({ status: "REVIEW" })), rows()],
      },
    ],
  ];

  const calls = () => summarizeRequests(fake.requests).map((request) => request.call);
  const quiet = () => {
    for (const kind of ["warn", "info", "error"] as const) {
      vi.spyOn(console, kind).mockImplementation(() => {});
    }
  };
  const answersBefore = (write: Write) => write.before.map(([, answer]) => answer);
  const callsBefore = (write: Write) => write.before.map(([call]) => call);
  const failureOf = (run: Promise<unknown>) =>
    run.then(
      () => null,
      (error: unknown) => error,
    );
  const doubtIdOf = (failure: unknown) => (failure as UnconfirmedWriteError).doubtId ?? "";

  describe.each(writes)("%s", (_, write) => {
    it("answered: done, never looked for", async () => {
      fake.respond(...answersBefore(write), write.answered);
      await write.run(client);
      expect(calls()).toEqual([...callsBefore(write), write.send]);
    });

    it("refused: the refusal, never looked for", async () => {
      fake.respond(...answersBefore(write), {
        status: 400,
        body: { message: "no", code: "P0001" },
      });
      await expect(write.run(client)).rejects.toMatchObject({ message: "no", code: "P0001" });
      expect(calls()).toEqual([...callsBefore(write), write.send]);
    });

    it("lost, and found among the records made since: done", async () => {
      quiet();
      fake.respond(...answersBefore(write), lost, write.found);
      await write.run(client);
      expect(calls()).toEqual([...callsBefore(write), write.send, write.lookUp]);
    });

    it("lost, and nothing made since holds all it sent: not found yet, and the next send looks again instead of sending, until it is found", async () => {
      quiet();
      for (const answer of write.notFound) {
        fake.reset();
        useWritesInDoubt.setState({ sends: [] });
        fake.respond(...answersBefore(write), lost, answer);
        const failure = await failureOf(write.run(client));
        expect(failure).toBeInstanceOf(UnconfirmedWriteError);
        expect(failure).toMatchObject({
          reason: "not-found-yet",
          message: `${NOT_FOUND_YET_MESSAGE} ${CHECK_STOCK_HISTORY}`,
        });
      }
      fake.reset();
      fake.respond(write.notFound[0] ?? rows(), write.found);
      await expect(write.run(client)).rejects.toMatchObject({ reason: "not-found-yet" });
      await write.run(client);
      expect(calls()).toEqual([write.lookUp, write.lookUp]);
    });

    it("lost, and the look-up failed: maybe recorded, and where to check; the next send looks again", async () => {
      quiet();
      fake.respond(...answersBefore(write), lost, { status: 500, body: { message: "down" } });
      const failure = await failureOf(write.run(client));
      expect(failure).toBeInstanceOf(UnconfirmedWriteError);
      expect((failure as Error).message).toBe(
        `${UNCONFIRMED_WRITE_MESSAGE} ${CHECK_STOCK_HISTORY}`,
      );
      fake.reset();
      fake.respond(write.found);
      await write.run(client);
      expect(calls()).toEqual([write.lookUp]);
    });

    it("lost, and a record made since can't be read: in doubt, never not found", async () => {
      quiet();
      allowAnswerShapeFailures();
      fake.respond(...answersBefore(write), lost, rows({ id: 77, branch_id: "cinco" }));
      await expect(write.run(client)).rejects.toMatchObject({ reason: "look-up-failed" });
    });

    it("said not recorded, sent again; refused as already done, the earlier send is found", async () => {
      quiet();
      fake.respond(...answersBefore(write), lost, write.notFound[0] ?? rows());
      const failure = await failureOf(write.run(client));
      useWritesInDoubt.getState().decide(doubtIdOf(failure), "not-recorded");
      fake.reset();
      fake.respond(
        ...answersBefore(write),
        { status: 400, body: { message: "ya está hecho", code: "P0001" } },
        write.found,
      );
      await write.run(client);
      expect(calls()).toEqual([...callsBefore(write), write.send, write.lookUp]);
      expect(useWritesInDoubt.getState().sends).toEqual([]);
    });

    it.runIf(write.partly)(
      "lost, and only part of it found: in doubt, naming the part found; the next send sends nothing",
      async () => {
        quiet();
        const [answer, named] = write.partly ?? [rows(), ""];
        fake.respond(...answersBefore(write), lost, answer);
        const failure = await failureOf(write.run(client));
        expect(failure).toBeInstanceOf(UnconfirmedWriteError);
        expect((failure as Error).message).toBe(
          `${UNCONFIRMED_WRITE_MESSAGE} Aparece registrada solo una parte de lo enviado: ` +
            `${named}. ${CHECK_STOCK_HISTORY}`,
        );
        fake.reset();
        fake.respond(answer);
        await expect(write.run(client)).rejects.toBeInstanceOf(UnconfirmedWriteError);
        expect(calls()).toEqual([write.lookUp]);
      },
    );
  });

  it("a batch with the same lines in another order is the same write: looked for, not sent", async () => {
    quiet();
    const batch = (items: [number, number][]) =>
      inventory.adjustStockBatch(
        client,
        {
          branch_id: 5,
          type: "INBOUND",
          note: "compra",
          items: items.map(([item_id, quantity]) => ({ item_id, quantity })),
        },
        acting,
      );
    fake.respond(NOTHING_BEFORE, lost, rows(adjustment([[9, 2]])));
    await expect(batch(twoLines)).rejects.toBeInstanceOf(UnconfirmedWriteError);
    fake.reset();
    fake.respond(rows(adjustment([[9, 2]])));
    await expect(batch([...twoLines].reverse())).rejects.toBeInstanceOf(UnconfirmedWriteError);
    expect(calls().filter((call) => call.startsWith("POST"))).toEqual([]);
  });

  it("an adjustment to the same values is the same write, whatever stock the screen showed beside them the second time", async () => {
    quiet();
    const adjust = (current: number) =>
      inventory.createAdjustmentAudit(client, {
        branch_id: 5,
        user_id: "u1",
        note: "conteo",
        items: [{ item_id: 9, current_qty: current, new_qty: 1 }],
      });
    fake.respond(NOTHING_BEFORE, lost, rows());
    await expect(adjust(3)).rejects.toMatchObject({ reason: "not-found-yet" });
    fake.reset();
    fake.respond(rows(adjustmentAuditOf([auditLine(9, 3, 1)])));
    await adjust(4);
    expect(calls().filter((call) => call.startsWith("POST"))).toEqual([]);
  });

  // Null and a missing field read as the screens read them: a count of 0, the task's type
  // AUDIT, no note, nobody acting.
  it.each<[string, (c: typeof client) => Promise<unknown>, { body: unknown }[], unknown]>([
    [
      "a batch by nobody, read back without its people or a note",
      (c) =>
        inventory.adjustStockBatch(
          c,
          { branch_id: 5, type: "WASTE", items: [{ item_id: 9, quantity: -2 }] },
          {},
        ),
      [NOTHING_BEFORE],
      records.stockTransaction({
        id: 41,
        branch_id: 5,
        type: "WASTE",
        created_at: LATER,
        movements: [movementOf(41, 9, -2)],
      }),
    ],
    [
      "absolute values from a stock of 0 and to 0, read back without those quantities",
      (c) =>
        inventory.createAdjustmentAudit(c, {
          branch_id: 5,
          user_id: "u1",
          items: [
            { item_id: 9, current_qty: 0, new_qty: 0.5 },
            { item_id: 10, current_qty: 2, new_qty: 0 },
          ],
        }),
      [NOTHING_BEFORE],
      audit({
        created_by: "u1",
        items: [
          { audit_id: 51, item_id: 9, counted_qty: 0.5, item: pan },
          { audit_id: 51, item_id: 10, expected_qty: 2, item: { ...pan, id: 10 } },
        ],
      }),
    ],
    [
      "a blind count task unassigned and without notes, read back without them or its type",
      (c) => inventory.createStockAudit(c, { branch_id: 5, items: [] }, null),
      [NOTHING_BEFORE],
      audit({}),
    ],
    [
      "an approval without a linked user, whose transaction has no user",
      (c) => inventory.approveStockAudit(c, 51, null),
      [rows({ id: 51, status: "REVIEW" })],
      audit({ status: "COMPLETED", transaction: { id: 70 } }),
    ],
  ])("lost, and found in the screens' reading: %s", async (_, run, before, candidate) => {
    quiet();
    fake.respond(...before, lost, rows(candidate));
    await run(client);
    expect(fake.requests).toHaveLength(before.length + 2);
  });

  it("a receipt's lines left at 0 and a blind count's lines are found read back without their expected quantity", async () => {
    quiet();
    const lines = (...expected: (number | null)[]) =>
      expected.map((expected_qty, index) => ({ item_id: 9 + index, expected_qty }));
    fake.respond(NOTHING_BEFORE, { body: records.stockAudit({ id: 51 }) }, lost, {
      body: [
        audit({
          items: [
            { audit_id: 51, item_id: 9, item: pan },
            { audit_id: 51, item_id: 10, item: { ...pan, id: 10 } },
          ],
        }),
      ],
    });
    await expect(
      inventory.createStockAudit(client, { branch_id: 5, items: lines(0, null) }, null),
    ).resolves.toMatchObject({ id: 51 });
  });

  describe("an approval found ruled out", () => {
    it.each([
      [
        "sent back for a recount meanwhile",
        "REVIEW",
        audit({ status: "PENDING" }),
        "La auditoría fue devuelta para recuento: la aprobación no quedó registrada.",
      ],
      [
        "approved by someone else",
        "REVIEW",
        audit({
          status: "COMPLETED",
          transaction: { id: 70, user: { id: "u2", full_name: "Otro" } },
        }),
        "La auditoría ya fue aprobada por otra persona: esta aprobación no quedó registrada.",
      ],
      [
        "approved already before it left",
        "COMPLETED",
        audit({ status: "COMPLETED" }),
        "La auditoría ya fue aprobada por otra persona: esta aprobación no quedó registrada.",
      ],
    ])("%s: not recorded, and no doubt kept", async (_, status, found, message) => {
      quiet();
      fake.respond(rows({ id: 51, status }), lost, rows(found));
      await expect(inventory.approveStockAudit(client, 51, "u1")).rejects.toMatchObject({
        name: "OvertakenWriteError",
        message,
      });
      expect(useWritesInDoubt.getState().sends).toEqual([]);
    });
  });
});

describe("a task's writes past the time limit", () => {
  it.each<[string, (c: typeof backend.client) => Promise<void>]>([
    ["starting it", (c) => inventory.startStockAudit(c, 3, 2)],
    [
      "a counted line",
      (c) => inventory.updateAuditItemCount(c, { audit_id: 3, item_id: 9, counted_qty: 7 }),
    ],
    [
      "submitting its count",
      (c) => inventory.submitStockCount(c, 3, [{ item_id: 9, counted_qty: 7 }], ""),
    ],
    ["rejecting it", (c) => inventory.rejectStockAudit(c, 3)],
  ])(
    "%s fails once the time limit passes without an answer, and holds no dialog",
    async (_, write) => {
      vi.useFakeTimers();
      try {
        backend.fake.respond(() => new Promise(() => undefined));
        const outcome = write(backend.client).catch((failure: unknown) => failure);
        await vi.advanceTimersByTimeAsync(ANSWER_TIME_LIMIT_MS);
        expect(await outcome).toBeInstanceOf(WriteTimeLimitError);
      } finally {
        vi.useRealTimers();
      }
    },
  );
});
