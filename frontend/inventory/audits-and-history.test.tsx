import { screen, within } from "@testing-library/react";
import type { UserEvent } from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";
import { MoneyInputError } from "@/data/domain";
import type {
  InventoryActivity,
  StockAuditWithDetails,
  StockTransactionWithDetails,
} from "@/data/inventory/types";
import { SEND_AGAIN_LABEL } from "@/ui/write-in-doubt-notice";
import { choose, COCA, dialogNamed, QUESO, renderInventory, rpcCalls } from "./test-support";

const item = (id: number, name: string, base_unit = "UNIT") => ({ id, name, base_unit });

function audit(overrides: Partial<StockAuditWithDetails>): InventoryActivity {
  return {
    id: 31,
    branch_id: 7,
    assigned_to: null,
    status: "PENDING",
    created_by: "u-1",
    admin_notes: null,
    operator_notes: null,
    task_type: "AUDIT",
    transaction_id: null,
    created_at: "2025-06-01T10:00:00Z",
    completed_at: null,
    assigned_operator: null,
    created_by_user: { id: "u-1", full_name: "Lucía Dueña" },
    items: [
      {
        audit_id: 31,
        item_id: 1,
        expected_qty: null,
        counted_qty: 12,
        variance: 2,
        item: item(1, "Coca-Cola"),
      },
      {
        audit_id: 31,
        item_id: 4,
        expected_qty: 5000,
        counted_qty: 4500,
        variance: -500,
        item: item(4, "Queso Cremoso", "GRAM"),
      },
    ],
    transaction: null,
    ...overrides,
    activity_type: "AUDIT",
  };
}

function transaction(overrides: Partial<StockTransactionWithDetails>): InventoryActivity {
  return {
    id: 90,
    branch_id: 7,
    type: "RETURN",
    note: null,
    created_at: "2025-06-02T09:30:00Z",
    operator_id: null,
    user_id: null,
    operator: null,
    user: null,
    movements: [{ id: 1, quantity: 3, item_id: 1, transaction_id: 90, item: item(1, "Coca-Cola") }],
    ...overrides,
    activity_type: "TRANSACTION",
  };
}

async function openHistory(user: UserEvent) {
  await user.click(screen.getByRole("tab", { name: "Movimientos y Auditorías" }));
}

async function reviewAudit(user: UserEvent, id: number) {
  const row = (await screen.findByText(new RegExp(`#${id}$`))).closest("tr");
  if (!row) throw new Error(`no audit ${id}`);
  await user.click(within(row).getByRole("button", { name: "Abrir menú" }));
  await user.click(screen.getByRole("menuitem", { name: "Ver detalles de auditoría" }));
}

describe("the audit review", () => {
  it.each([
    ["PENDING", "Pendiente"],
    ["IN_PROGRESS", "En Progreso"],
  ] as const)("hides counts and offers no approval while %s", async (status, label) => {
    const { user } = renderInventory({ activity: [audit({ status })] });
    await openHistory(user);
    await reviewAudit(user, 31);
    const detail = dialogNamed("Detalle de auditoría #31 " + label);
    expect(detail.getAllByText("Esperando...")).toHaveLength(2);
    expect(detail.getByText("Equipo (Sin asignar)")).toBeInTheDocument();
    expect(detail.queryByRole("button", { name: "Aprobar Diferencias" })).not.toBeInTheDocument();
    expect(detail.queryByText("Revisión de Diferencias")).not.toBeInTheDocument();
  });

  it("shows the differences of a count in review and approves without a linked user as nobody", async () => {
    const reviewed = audit({
      status: "REVIEW",
      task_type: "RECEIPT",
      operator_notes: "Dos quesos rotos",
      completed_at: "2025-06-03T18:00:00Z",
      assigned_operator: { id: 2, name: "Carlos" },
    });
    const { fake, user } = renderInventory({ activity: [reviewed] }, { userId: null });
    await openHistory(user);
    await reviewAudit(user, 31);

    const detail = dialogNamed("Detalle de Ingreso #31 REVIEW");
    const lines = detail.getAllByTestId("audit-line").map((line) => line.textContent);
    expect(lines).toEqual(["Coca-ColaUnidades—12+2", "Queso CremosoGramos50004500-500"]);
    expect(detail.getByText("+2")).toHaveClass("text-green-600");
    expect(detail.getByText("-500")).toHaveClass("text-red-600");
    expect(detail.getByText("Operador: Dos quesos rotos")).toBeInTheDocument();
    expect(detail.getByText("Carlos")).toBeInTheDocument();
    expect(detail.getByText("Revisión de Diferencias")).toBeInTheDocument();

    await user.click(detail.getByRole("button", { name: "Aprobar Diferencias" }));
    await screen.findByText("Auditoría aprobada y stock ajustado");
    expect(rpcCalls(fake, "approve_stock_audit")).toEqual([{ p_audit_id: 31, p_user_id: null }]);
    expect(screen.queryByRole("dialog")).not.toBeInTheDocument();
  });

  it("approves once when the approval's answer is lost: not found yet, then sent again and refused as no longer in review, it is the first one, found approved", async () => {
    for (const kind of ["warn", "info", "error"] as const) {
      vi.spyOn(console, kind).mockImplementation(() => {});
    }
    let approvals = 0;
    const { fake, user } = renderInventory({
      activity: [audit({ status: "REVIEW" })],
      answers: [
        [
          "POST",
          /\/rpc\/approve_stock_audit$/,
          () => {
            approvals += 1;
            if (approvals === 1) throw new TypeError("Failed to fetch");
            return {
              status: 400,
              body: { code: "P0001", message: "Solo se pueden aprobar tareas en revisión" },
            };
          },
        ],
        // The first approval lands after its look-up, before it is sent again.
        [
          "GET",
          /\/StockAudit\?select=\*.*&id=eq\.31/,
          () => ({ body: [audit({ status: approvals > 1 ? "COMPLETED" : "REVIEW" })] }),
        ],
      ],
    });
    await openHistory(user);
    await reviewAudit(user, 31);
    const detail = dialogNamed("Detalle de auditoría #31 REVIEW");
    await user.click(detail.getByRole("button", { name: "Aprobar Diferencias" }));
    expect(await detail.findByRole("alert")).toHaveTextContent(
      "El servidor no respondió y todavía no aparece registrado",
    );

    await user.click(detail.getByRole("button", { name: SEND_AGAIN_LABEL }));
    await screen.findByText("Auditoría aprobada y stock ajustado");
    expect(screen.queryByRole("dialog")).not.toBeInTheDocument();
    expect(rpcCalls(fake, "approve_stock_audit")).toHaveLength(2);
    expect(screen.queryByText("Solo se pueden aprobar tareas en revisión")).not.toBeInTheDocument();
  });

  it("sends an audit in review back for a recount", async () => {
    const { fake, user } = renderInventory({ activity: [audit({ status: "REVIEW" })] });
    await openHistory(user);
    await reviewAudit(user, 31);
    await user.click(screen.getByRole("button", { name: "Rechazar / Recontar" }));
    await screen.findByText("Auditoría devuelta al cajero para recuento");
    expect(rpcCalls(fake, "reject_stock_audit")).toEqual([{ p_audit_id: 31 }]);
  });

  it("creates a supplier receipt whose empty expected quantity is 0, never a negative one", async () => {
    const { fake, user } = renderInventory({ rows: [COCA, QUESO] });
    await openHistory(user);
    await user.click(screen.getByRole("button", { name: "Nueva Auditoría" }));
    const dialog = dialogNamed("Nueva Auditoría / Ingreso");
    expect(dialog.getByRole("button", { name: "Crear Auditoría" })).toBeDisabled();
    await choose(user, "Tipo de Tarea", "Ingreso de Proveedor");
    await choose(user, "Asignar a (Operador)", "Carlos");
    for (const name of ["Queso", "Coca"]) {
      await user.type(dialog.getByPlaceholderText("Buscar producto a agregar..."), name);
      await user.click(await screen.findByRole("option", { name: new RegExp(name) }));
    }
    expect(dialog.getByText("Artículos a Auditar (2)")).toBeInTheDocument();
    const queso = dialog.getByRole("textbox", { name: /Queso Cremoso/ });
    await user.type(queso, "-5");
    expect(dialog.getByRole("alert")).toHaveTextContent(MoneyInputError.NEGATIVE_NOT_ALLOWED);
    expect(dialog.getByRole("button", { name: "Crear Ingreso" })).toBeDisabled();
    await user.clear(queso);
    await user.type(queso, "5.000");
    await user.click(dialog.getByRole("button", { name: "Crear Ingreso" }));

    await screen.findByText("Auditoría creada correctamente");
    const created = fake.requests.filter((request) => request.method === "POST");
    expect(created.map((request) => request.body)).toEqual([
      {
        branch_id: 7,
        assigned_to: 2,
        status: "PENDING",
        created_by: "u-1",
        admin_notes: null,
        task_type: "RECEIPT",
      },
      [
        { audit_id: 55, item_id: 4, expected_qty: 5000 },
        { audit_id: 55, item_id: 1, expected_qty: 0 },
      ],
    ]);
  });
});

describe("the history", () => {
  const sale = transaction({
    id: 91,
    type: "SALE",
    created_at: "2025-06-04T12:00:00Z",
    operator_id: 2,
    operator: { id: 2, name: "Carlos" },
    movements: [
      { id: 2, quantity: -250, item_id: 4, transaction_id: 91, item: item(4, "Queso", "GRAM") },
      { id: 3, quantity: -1, item_id: 1, transaction_id: 91, item: item(1, "Coca-Cola") },
    ],
  });
  const activity = [sale, transaction({}), audit({ assigned_to: 5 })];

  it("names who did each entry and filters by operator", async () => {
    const { user } = renderInventory({ activity });
    await openHistory(user);
    const rows = () => screen.getAllByTestId("activity-row").map((row) => row.textContent);
    await screen.findByText("AUDITORÍA PENDIENTE #31");
    expect(rows()).toEqual([
      expect.stringMatching(/Venta2 artículosCarlosTerminal POS \(Cajero\)/),
      expect.stringMatching(/Devolución\+3 Coca-Cola \(Unidades\)Sistema Automático/),
      expect.stringMatching(/2 artículosCreado por: Lucía DueñaAsignado a: Equipo \(Cualquiera\)/),
    ]);

    await choose(user, "Todas las personas", "Carlos");
    expect(rows()).toEqual([expect.stringContaining("Venta")]);
  });

  it("shows a return in purple in its detail, with the system as responsible", async () => {
    const { user } = renderInventory({ activity });
    await openHistory(user);
    const row = (await screen.findByText("Devolución")).closest("tr");
    if (!row) throw new Error("no return");
    expect(within(row).getByText("Devolución").className).toContain("green");
    await user.click(within(row).getByRole("button", { name: "Abrir menú" }));
    await user.click(screen.getByRole("menuitem", { name: "Ver detalles de transacción" }));
    const detail = dialogNamed("Detalles de Movimiento Devolución");
    expect(detail.getByText("Devolución").className).toContain("purple");
    expect(detail.getByText("Sistema")).toBeInTheDocument();
    expect(detail.getByText("+3")).toHaveClass("text-green-600");
  });
});
