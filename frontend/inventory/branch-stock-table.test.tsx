import { screen, waitFor, within } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { ACEITE, COCA, dialogNamed, QUESO, renderInventory, stockRow } from "./test-support";

afterEach(() => {
  vi.restoreAllMocks();
});

const stockCells = () =>
  screen
    .getAllByRole("row")
    .slice(1)
    .map((row) => within(row).getAllByRole("cell")[3]);

describe("the branch stock table", () => {
  it("shows weighed stock in kilograms and warns only where the reorder level means something", async () => {
    renderInventory({
      rows: [
        { ...QUESO, reorder_level: 5000 },
        stockRow(2, "Agua", { current_stock: 800, base_unit: "GRAM", reorder_level: 0 }),
        stockRow(3, "Alfajor", { current_stock: 3, reorder_level: 5, allow_negative_stock: true }),
        stockRow(5, "Yerba", { current_stock: 5, reorder_level: 5, is_active: false }),
      ],
    });
    await screen.findByText("Yerba");
    const cells = stockCells();
    expect(cells.map((cell) => cell?.textContent)).toEqual([
      "4,75 kg",
      "800 Gramos",
      "3 Unidades",
      "5 Unidades",
    ]);
    expect(cells.map((cell) => cell?.className.includes("text-destructive"))).toEqual([
      true,
      false,
      false,
      true,
    ]);
    expect(screen.getByText("Inactivo")).toBeInTheDocument();
  });

  it("reads the page with the filters, sort and search the operator chose", async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    const { fake, user } = renderInventory({ rows: [COCA] });
    await screen.findByText("Coca-Cola");
    await user.click(screen.getByRole("button", { name: /Permitir Sobreventa/ }));
    await user.click(screen.getByRole("menuitem", { name: "Permitir sobreventa: No" }));
    await user.click(screen.getByRole("button", { name: /Stock Actual/ }));
    await user.click(screen.getByRole("menuitem", { name: "Mayor a Menor" }));
    await user.type(screen.getByPlaceholderText("Buscar en inventario..."), "coca");
    await vi.advanceTimersByTimeAsync(500);
    vi.useRealTimers();
    await waitFor(() =>
      expect(fake.requests.at(-1)?.url).toContain(
        "item.name=ilike.%25coca%25&allow_negative_stock=eq.false&order=current_stock.desc",
      ),
    );
    expect(screen.getByRole("button", { name: /Sobreventa: No/ })).toBeInTheDocument();
  });

  it("opens the batch adjustment with the rows ticked on the page", async () => {
    const { user } = renderInventory({ rows: [COCA, ACEITE] });
    await user.click(await screen.findByRole("checkbox", { name: "Select all" }));
    expect(screen.getByText("Seleccionados 2")).toBeInTheDocument();
    await user.click(screen.getByRole("combobox", { name: "Acción masiva" }));
    expect(screen.getByRole("option", { name: "Transferencia Masiva" })).toBeInTheDocument();
    await user.click(screen.getByRole("option", { name: "Ajuste de Stock" }));
    await user.click(screen.getByRole("button", { name: "Continuar" }));
    const batch = dialogNamed("Ajuste de Stock por Lotes");
    expect(batch.getAllByTestId("adjustment-line").map((line) => line.textContent)).toEqual([
      expect.stringContaining("Coca-Cola"),
      expect.stringContaining("Aceite de Oliva"),
    ]);
    expect(batch.queryByPlaceholderText("Buscar producto a agregar...")).not.toBeInTheDocument();
  });

  it("keeps ticks by item across pages and hands all of them to the batch adjustment", async () => {
    const rows = Array.from({ length: 60 }, (_, index) =>
      stockRow(index + 1, `Artículo ${index + 1}`),
    );
    const { user } = renderInventory({ rows });
    const tick = async (name: string) => {
      const row = (await screen.findByText(name)).closest("tr");
      if (!row) throw new Error(`no row ${name}`);
      await user.click(within(row).getByRole("checkbox", { name: "Select row" }));
    };
    await tick("Artículo 2");
    expect(screen.getByText("de 2")).toBeInTheDocument();
    await user.click(screen.getByRole("button", { name: "Página siguiente" }));
    await tick("Artículo 55");
    expect(screen.getByText("Seleccionados 2")).toBeInTheDocument();
    await user.click(screen.getByRole("combobox", { name: "Acción masiva" }));
    await user.click(screen.getByRole("option", { name: "Ajuste de Stock" }));
    await user.click(screen.getByRole("button", { name: "Continuar" }));
    const batch = dialogNamed("Ajuste de Stock por Lotes");
    expect(batch.getAllByTestId("adjustment-line").map((line) => line.textContent)).toEqual([
      expect.stringContaining("Artículo 2"),
      expect.stringContaining("Artículo 55"),
    ]);
  });

  it("offers no transfer when the business has one branch", async () => {
    const { user } = renderInventory({ rows: [COCA], branches: [{ id: 7, name: "Centro" }] });
    await user.click(await screen.findByRole("button", { name: "Acciones de Coca-Cola" }));
    expect(screen.getByRole("menuitem", { name: "Ajuste rápido" })).toBeInTheDocument();
    expect(screen.queryByRole("menuitem", { name: "Transferir stock" })).not.toBeInTheDocument();
    await user.keyboard("{Escape}");
    await user.click(screen.getByRole("checkbox", { name: "Select row" }));
    await user.click(screen.getByRole("combobox", { name: "Acción masiva" }));
    expect(screen.getAllByRole("option").map((option) => option.textContent)).toEqual([
      "Ajuste de Stock",
    ]);
  });

  it("keeps the oversell choice's save off until the other card is chosen", async () => {
    const { fake, user } = renderInventory({ rows: [COCA] });
    await user.click(await screen.findByText("NO"));
    const dialog = dialogNamed("Gestión de Venta: Coca-Cola");
    const save = dialog.getByRole("button", { name: "Guardar Cambios" });
    expect(save).toBeDisabled();
    await user.click(dialog.getByRole("radio", { name: /Permitir ventas sin stock/ }));
    await user.click(save);
    await screen.findByText("Preferencia de venta actualizada");
    const patch = fake.requests.find((request) => request.method === "PATCH");
    expect(patch?.url).toContain("BranchItem?branch_id=eq.7&item_id=eq.1");
    expect(patch?.body).toEqual({ allow_negative_stock: true });
  });

  it("asks before turning stock control off, and not before turning it on", async () => {
    const confirm = vi.spyOn(window, "confirm").mockReturnValue(false);
    const { fake, user } = renderInventory({
      rows: [COCA, stockRow(2, "Agua", { is_active: false })],
    });
    await user.click(await screen.findByRole("button", { name: "Acciones de Coca-Cola" }));
    await user.click(screen.getByRole("menuitem", { name: "Desactivar control" }));
    expect(confirm).toHaveBeenCalledWith(
      '¿Estás seguro de que deseas desactivar "Coca-Cola" del inventario?',
    );
    expect(fake.requests.some((request) => request.method === "PATCH")).toBe(false);

    await user.click(screen.getByRole("button", { name: "Acciones de Agua" }));
    await user.click(screen.getByRole("menuitem", { name: "Activar" }));
    await screen.findByText("Producto activado en el inventario");
    expect(confirm).toHaveBeenCalledTimes(1);
    expect(fake.requests.find((request) => request.method === "PATCH")?.body).toEqual({
      is_active: true,
    });
  });

  it("starts on the business's first branch when the terminal has none", async () => {
    const { fake } = renderInventory({ rows: [COCA] }, { defaultBranchId: null });
    await screen.findByText("Coca-Cola");
    expect(fake.requests.some((request) => request.url.includes("branch_id=eq.7"))).toBe(true);
    expect(
      screen.getAllByRole("combobox", { name: "Seleccione una Sucursal" })[0],
    ).toHaveTextContent("Centro");
  });
});
