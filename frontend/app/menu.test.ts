import { describe, expect, it } from "vitest";
import { menuGroups } from "./menu";

// Each group as its label and its entries' labels; a locked entry is marked with a lock.
function outline(groups: ReturnType<typeof menuGroups>) {
  return groups.map((group) => [
    group.label,
    group.entries.map((entry) => (entry.to ? `${entry.label} → ${entry.to}` : `🔒 ${entry.label}`)),
  ]);
}

const tables = { plugin_code: "TABLE_MANAGEMENT", is_active: true };

describe("sidebar menu", () => {
  it("offers an admin every group, with the panel-only entries locked", () => {
    expect(outline(menuGroups("ADMIN", [], 0))).toEqual([
      [
        "Operaciones",
        [
          "Panel Principal → /dashboard",
          "Punto de Venta → /dashboard/pos",
          "Historial de Órdenes → /dashboard/orders",
          "Tareas → /dashboard/tasks",
        ],
      ],
      [
        "Catálogo e Inventario",
        [
          "Catálogo → /dashboard/catalog",
          "Inventario / Stock → /dashboard/inventory",
          "Catálogos Globales → /dashboard/integrations",
        ],
      ],
      ["Estrategia", ["Analíticas → /dashboard/profit"]],
      [
        "Administración",
        [
          "🔒 Control de Turnos",
          "🔒 Cajas registradoras",
          "🔒 Equipo",
          "🔒 Sucursales",
          "Plugins → /dashboard/plugins",
        ],
      ],
    ]);
    expect(menuGroups("ADMIN", [], 0)[0]?.entries[0]?.exact).toBe(true);
  });

  it.each([
    ["no module", [], []],
    ["the tables module on", [tables], [["Integraciones", ["Mesas → /dashboard/tables"]]]],
    ["the tables module off", [{ ...tables, is_active: false }], []],
    ["a module the terminal does not know", [{ plugin_code: "LOYALTY", is_active: true }], []],
  ])("offers any other operator the daily work, with %s", (_, modules, integrations) => {
    expect(outline(menuGroups("CASHIER", modules, 0))).toEqual([
      ...integrations,
      [
        "Operaciones",
        [
          "Punto de Venta → /dashboard/pos",
          "Historial de Órdenes → /dashboard/orders",
          "Tareas → /dashboard/tasks",
        ],
      ],
    ]);
  });

  it.each([
    [3, 3],
    [0, undefined],
  ])("marks %i pending tasks on the tasks entry", (pending, badge) => {
    const tasks = menuGroups(undefined, [], pending)
      .flatMap((group) => group.entries)
      .find((entry) => entry.label === "Tareas");
    expect(tasks?.badge).toBe(badge);
  });
});
