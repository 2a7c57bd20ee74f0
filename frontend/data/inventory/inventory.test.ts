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
import { UNCONFIRMED_WRITE_MESSAGE, UnconfirmedWriteError } from "@/data/write-once";
import { inventoryKeys, taskKeys } from "./keys";
import * as inventory from "./service";

const BRANCH_STOCK = "*,item:Item!inner(id,name,base_unit,category:ItemCategory(id,name))";
const STOCK_ITEM = "item:Item!inner(id,name,base_unit)";
const RETURNING = "return=representation";
const NOW = "2025-06-01T12:00:00.000Z";
// A write sent at NOW looks at what was made since two minutes before it.
const SINCE = "created_at=gte.2025-06-01T11:58:00.000Z";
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
      { call: `GET StockTransaction?select=id&branch_id=in.(5)&${SINCE}` },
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
      { call: `GET StockTransaction?select=id&branch_id=in.(5,6)&${SINCE}` },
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
      { call: `GET StockAudit?select=id&branch_id=in.(5)&${SINCE}` },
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
      { call: `GET StockAudit?select=id&branch_id=in.(5)&${SINCE}` },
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
    [{ body: null }],
    [{ call: "POST rpc/approve_stock_audit", body: { p_audit_id: 3, p_user_id: "u1" } }],
  ],
  [
    "approving an audit without a linked user sends no user, never an empty id",
    (c) => inventory.approveStockAudit(c, 3, ""),
    [{ body: null }],
    [{ call: "POST rpc/approve_stock_audit", body: { p_audit_id: 3, p_user_id: null } }],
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

  describe("a new audit whose lines are not stored", () => {
    const lost = () => {
      throw new TypeError("Failed to fetch");
    };
    const withoutLines = { body: [records.stockAuditWithDetails({ id: 3, items: [] })] };
    const INSERT_AUDIT = "POST StockAudit?select=*";
    const INSERT_LINES = 'POST StockAuditItem?columns="audit_id","item_id","expected_qty"';
    const LOOK_UP = `GET StockAudit?select=${AUDITS}&id=eq.3`;
    const REMOVE = "DELETE StockAudit?id=eq.3";
    it.each([
      ["refused: the audit goes again", [{ status: 400, body: { code: "P0001" } }, {}], [REMOVE]],
      [
        "lost and not among the audit's: the audit goes again",
        [lost, withoutLines, {}],
        [LOOK_UP, REMOVE],
      ],
      ["lost, and the look-up failed: the audit stays, maybe with them", [lost, lost], [LOOK_UP]],
    ] as const)("%s", async (_, answers, after) => {
      vi.spyOn(console, "error").mockImplementation(() => {});
      vi.spyOn(console, "warn").mockImplementation(() => {});
      fake.respond(NOTHING_BEFORE, { body: records.stockAudit({ id: 3 }) }, ...answers);
      await expect(
        inventory.createStockAudit(
          client,
          { branch_id: 5, items: [{ item_id: 9, expected_qty: 1 }] },
          null,
        ),
      ).rejects.toBeDefined();
      expect(
        summarizeRequests(fake.requests)
          .map((request) => request.call)
          .slice(1),
      ).toEqual([INSERT_AUDIT, INSERT_LINES, ...after]);
    });

    it("lost and found on the audit: the audit is made", async () => {
      vi.spyOn(console, "warn").mockImplementation(() => {});
      vi.spyOn(console, "info").mockImplementation(() => {});
      const withLines = records.stockAuditWithDetails({
        id: 3,
        items: [{ audit_id: 3, item_id: 9, expected_qty: 1, item: pan }],
      });
      fake.respond(NOTHING_BEFORE, { body: records.stockAudit({ id: 3 }) }, lost, {
        body: [withLines],
      });
      await expect(
        inventory.createStockAudit(
          client,
          { branch_id: 5, items: [{ item_id: 9, expected_qty: 1 }] },
          null,
        ),
      ).resolves.toMatchObject({ id: 3 });
      expect(fake.requests).toHaveLength(4);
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
    ["an approval", () => useApproveStockAudit(client, "u1"), 3, ok, everyInventoryKey],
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
// the record it would have made is looked for, and only one holding everything it sent, made
// since and not there before, makes it done.
describe("a stock write whose answer is lost", () => {
  const LATER = "2025-06-01T12:00:01.000Z";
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
  const beforeTransactions = (branches: string) =>
    `GET StockTransaction?select=id&branch_id=in.(${branches})&${SINCE}`;
  const beforeAudits = `GET StockAudit?select=id&branch_id=in.(5)&${SINCE}`;

  interface Write {
    run: (c: typeof client) => Promise<unknown>;
    // The reads before the send and their answers, the send, and the look-up's read.
    before: [call: string, answer: { body: unknown[] }][];
    send: string;
    answered: { body: unknown };
    lookUp: string;
    found: { body: unknown[] };
    // Look-up answers that hold no record of this write, each its own case.
    notFound: { body: unknown[] }[];
    // A look-up answer that holds part of what the write sent; none where there are no parts.
    partly?: { body: unknown[] };
  }

  const adjustment = (lines: [number, number][]) =>
    transaction({}, lines) as ReturnType<typeof transaction>;
  const twoLines: [number, number][] = [
    [9, 2],
    [10, 1],
  ];
  const adjustmentAuditOf = (lines: ReturnType<typeof auditLine>[]) =>
    audit({ status: "COMPLETED", created_by: "u1", admin_notes: "conteo", items: lines });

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
        before: [[beforeTransactions("5"), rows(records.recordId({ id: 40 }))]],
        send: "POST rpc/adjust_stock_batch",
        answered: { body: { transaction_id: 41 } },
        lookUp:
          `GET StockTransaction?select=${TRANSACTIONS}&branch_id=in.(5)&type=eq.INBOUND` +
          `&${SINCE}&order=created_at.desc`,
        found: rows(
          transaction({ id: 42, note: "otra" }, twoLines),
          adjustment([...twoLines].reverse()),
        ),
        notFound: [
          rows(transaction({ id: 40 }, twoLines)),
          rows(transaction({ created_at: "2025-06-01T11:57:59.000Z" }, twoLines)),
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
        partly: rows(adjustment([[10, 1]])),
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
        before: [[beforeTransactions("5,6"), rows()]],
        send: "POST rpc/transfer_stock_batch",
        answered: { body: null },
        lookUp:
          `GET StockTransaction?select=${TRANSACTIONS}&branch_id=in.(5,6)&type=eq.TRANSFER` +
          `&${SINCE}&order=created_at.desc`,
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
        partly: rows(transaction({ id: 42, type: "TRANSFER" }, [[9, -4]])),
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
        before: [[beforeAudits, rows(records.recordId({ id: 50 }))]],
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
        partly: rows(adjustmentAuditOf([auditLine(9, 3, 1)])),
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
        before: [[beforeAudits, rows()]],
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
        before: [],
        send: "POST rpc/approve_stock_audit",
        answered: { body: null },
        lookUp: `GET StockAudit?select=${AUDITS}&id=eq.51`,
        found: rows(
          audit({
            status: "COMPLETED",
            completed_at: LATER,
            transaction: { id: 70, user: { id: "u1", full_name: "Ana" } },
          }),
        ),
        notFound: [
          rows(audit({ status: "REVIEW", completed_at: LATER })),
          rows(
            audit({
              status: "COMPLETED",
              completed_at: LATER,
              transaction: { id: 70, user: { id: "u2", full_name: "Otro" } },
            }),
          ),
          rows(audit({ status: "COMPLETED", completed_at: "2025-06-01T11:50:00.000Z" })),
        ],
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

    it("lost, and nothing made since holds all it sent: the failure, to be retried", async () => {
      quiet();
      for (const answer of write.notFound) {
        fake.reset();
        fake.respond(...answersBefore(write), lost, answer);
        const failure: unknown = await write.run(client).catch((error: unknown) => error);
        expect(failure).not.toBeInstanceOf(UnconfirmedWriteError);
        expect(failure).toMatchObject({ message: expect.stringContaining("Failed to fetch") });
      }
    });

    it("lost, and the look-up failed: maybe recorded, and where to check", async () => {
      quiet();
      fake.respond(...answersBefore(write), lost, { status: 500, body: { message: "down" } });
      const failure: unknown = await write.run(client).catch((error: unknown) => error);
      expect(failure).toBeInstanceOf(UnconfirmedWriteError);
      expect((failure as Error).message).toBe(
        `${UNCONFIRMED_WRITE_MESSAGE} Revisá Movimientos y Auditorías antes de repetir.`,
      );
    });

    it.runIf(write.partly)("lost, and only part of it found: maybe recorded", async () => {
      quiet();
      fake.respond(...answersBefore(write), lost, write.partly ?? rows());
      await expect(write.run(client)).rejects.toBeInstanceOf(UnconfirmedWriteError);
    });
  });
});
