import { describe, expect, it } from "vitest";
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
import { inventoryKeys, taskKeys } from "./keys";
import * as inventory from "./service";

const BRANCH_STOCK = "*,item:Item!inner(id,name,base_unit,category:ItemCategory(id,name))";
const STOCK_ITEM = "item:Item!inner(id,name,base_unit)";
const RETURNING = "return=representation";
const NOW = "2025-06-01T12:00:00.000Z";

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
      {
        call:
          "GET StockAudit?select=*,assigned_operator:PosOperator(id,name)," +
          "created_by_user:SafeUserProfiles(id,full_name)," +
          `items:StockAuditItem(audit_id,item_id,expected_qty,counted_qty,variance,${STOCK_ITEM}),` +
          "transaction:StockTransaction(id,note,operator:PosOperator(id,name)," +
          "user:SafeUserProfiles(id,full_name))&branch_id=eq.5&order=created_at.desc&limit=50",
      },
      {
        call:
          "GET StockTransaction?select=*," +
          `movements:StockMovement(id,quantity,item_id,transaction_id,${STOCK_ITEM}),` +
          "operator:PosOperator(id,name),user:SafeUserProfiles(id,full_name)" +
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
    [{ body: null }],
    [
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
    [{ body: null }],
    [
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
    [{ body: null }],
    [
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
    [{ body: records.stockAudit({ id: 3 }) }, { status: 201 }],
    [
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

describe("inventory services", () => {
  itSendsEachCase(backend, cases);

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

  it("removes a new audit again when its lines cannot be stored", async () => {
    fake.respond(
      { body: records.stockAudit({ id: 3 }) },
      { status: 500, body: { message: "lines down" } },
      {},
    );
    await expect(
      inventory.createStockAudit(
        client,
        { branch_id: 5, items: [{ item_id: 9, expected_qty: 1 }] },
        null,
      ),
    ).rejects.toMatchObject({ message: "lines down" });
    expect(summarizeRequests(fake.requests).map((request) => request.call)).toEqual([
      "POST StockAudit?select=*",
      'POST StockAuditItem?columns="audit_id","item_id","expected_qty"',
      "DELETE StockAudit?id=eq.3",
    ]);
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
    fake.route("POST", () => true, { body: null });
    const sent = await inventory.adjustStockMovements(client, movements, acting);

    expect(sent).toBe(4);
    expect(fake.requests.map((request) => request.body)).toEqual([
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

  itRefreshes(backend, seeded, [
    ["a movement", () => useCreateStockMovement(client, "u1", 2), movement, ok, stock5],
    [
      "a batch over two branches",
      () => useAdjustStockBatch(client, "u1", 2),
      [movement, { ...movement, branch_id: 6 }],
      [...ok, ...ok],
      [...stock5, branch6, activity6],
    ],
    [
      "a batch whose second branch fails, after the first was booked",
      () => useAdjustStockBatch(client, "u1", 2),
      [movement, { ...movement, branch_id: 6 }],
      [...ok, { status: 500, body: { message: "x" } }],
      [...stock5, branch6, activity6],
    ],
    [
      "a transfer",
      () => useCreateStockTransfer(client, "u1", 2),
      { ...transfer, item_id: 1, quantity: 1 },
      ok,
      [...stock5, branch6, activity6],
    ],
    [
      "a batch transfer",
      () => useTransferStockBatch(client, "u1", 2),
      { ...transfer, items: [] },
      ok,
      [...stock5, branch6, activity6],
    ],
    [
      "an adjustment audit",
      () => useCreateAdjustmentAudit(client),
      { branch_id: 5, user_id: null, items: [{ item_id: 1, current_qty: 1, new_qty: 2 }] },
      ok,
      stock5,
    ],
    [
      "a new audit",
      () => useCreateStockAudit(client, "u1"),
      { branch_id: 5, items: [] },
      [{ body: records.stockAudit({ id: 3 }) }],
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
      [{ status: 500, body: { message: "x" } }],
      [],
    ],
  ]);
});
