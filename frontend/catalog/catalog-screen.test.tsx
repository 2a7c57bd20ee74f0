import { act, fireEvent, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { records } from "@/test/backend-records";
import { toast } from "@/ui/toast";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { AdminItem } from "@/data/catalog/types";
import { createFetchFake, createTestClient } from "@/test/fetch-fake";
import type { ReadState } from "@/ui/query-state";
import { CatalogItemsTable } from "./catalog-items-table";
import { CatalogToolbar, SEARCH_DEBOUNCE_MS } from "./catalog-toolbar";
import { handleCatalogScan } from "./use-catalog-scan";

afterEach(() => {
  vi.restoreAllMocks();
  vi.useRealTimers();
});

describe("the scan on the catalog screen", () => {
  const categories = [{ id: 7, business_id: 1, name: "Bebidas", is_active: true }];

  function scanWith(local: unknown, lookup: { status?: number; body: unknown }) {
    const fake = createFetchFake();
    fake.route("GET", /\/rest\/v1\/Item\?/, { body: local });
    fake.route("POST", /\/rpc\/search_barcode/, lookup);
    const onLocalItem = vi.fn();
    const onNewItem = vi.fn();
    const targets = {
      client: createTestClient(fake),
      businessId: 1,
      categories,
      onLocalItem,
      onNewItem,
    };
    vi.spyOn(console, "log").mockImplementation(() => {});
    vi.spyOn(console, "error").mockImplementation(() => {});
    const toasts = {
      success: vi.spyOn(toast, "success").mockImplementation(() => ""),
      info: vi.spyOn(toast, "info").mockImplementation(() => ""),
      error: vi.spyOn(toast, "error").mockImplementation(() => ""),
    };
    return { run: () => handleCatalogScan("7790", targets), onLocalItem, onNewItem, toasts, fake };
  }

  it("opens the business's active item with that code", async () => {
    const scan = scanWith(records.adminItem({ id: 3, name: "Coca-Cola" }), { body: null });
    await scan.run();
    expect(scan.onLocalItem).toHaveBeenCalledWith(expect.objectContaining({ id: 3 }));
    expect(scan.toasts.success).toHaveBeenCalledWith("Artículo local encontrado: Coca-Cola");
    expect(scan.fake.requests).toHaveLength(1);
  });

  it.each<[string, number | null]>([
    ["with its suggested price", 300000],
    ["without a price, never as if 0 were suggested", null],
  ])("prefills a new item from the global catalog, %s", async (_, price) => {
    const global = {
      is_global: true,
      id: 4,
      name: "Yerba",
      price,
      global_item_id: 4,
      base_unit: null,
    };
    const scan = scanWith(null, { body: global });
    await scan.run();
    expect(scan.onNewItem).toHaveBeenCalledWith(
      expect.objectContaining({
        id: null,
        name: "Yerba",
        barcode: "7790",
        price,
        cost_price: 0,
        base_unit: "UNIT",
        global_item_id: 4,
        category_id: 7,
        kind_id: 1,
        enabled: true,
      }),
    );
    expect(scan.toasts.success).toHaveBeenCalledWith("Producto global encontrado: Yerba");
  });

  it("starts a new item with an unknown code", async () => {
    const scan = scanWith(null, { body: null });
    await scan.run();
    expect(scan.onNewItem).toHaveBeenCalledWith(
      expect.objectContaining({ name: "", barcode: "7790", price: 0 }),
    );
    expect(scan.toasts.info).toHaveBeenCalledWith("Nuevo código de barras detectado: 7790");
  });

  it("tells of a failed lookup and opens nothing", async () => {
    const scan = scanWith(null, { status: 500, body: { message: "down" } });
    await scan.run();
    expect(scan.toasts.error).toHaveBeenCalledWith("Error al buscar el código de barras");
    expect(scan.onNewItem).not.toHaveBeenCalled();
  });
});

describe("the search box", () => {
  function renderToolbar(search: string) {
    const handleFilterChange = vi.fn();
    const view = render(
      <CatalogToolbar
        search={search}
        categoryFilter=""
        kindFilter=""
        handleFilterChange={handleFilterChange}
        categories={[]}
        kinds={[]}
        onNewProduct={() => {}}
        onBatchInsert={() => {}}
      />,
    );
    return { handleFilterChange, view };
  }

  it("changes the address once, after typing stops", () => {
    vi.useFakeTimers();
    const { handleFilterChange } = renderToolbar("");
    const box = screen.getByRole("textbox", { name: "Buscar artículo" });
    fireEvent.change(box, { target: { value: "co" } });
    act(() => vi.advanceTimersByTime(300));
    fireEvent.change(box, { target: { value: "coca" } });
    act(() => vi.advanceTimersByTime(SEARCH_DEBOUNCE_MS - 1));
    expect(handleFilterChange).not.toHaveBeenCalled();
    act(() => vi.advanceTimersByTime(1));
    expect(handleFilterChange).toHaveBeenCalledExactlyOnceWith("search", "coca");
  });

  it("typing back the address's text changes nothing", () => {
    vi.useFakeTimers();
    const { handleFilterChange } = renderToolbar("coca");
    const box = screen.getByRole("textbox", { name: "Buscar artículo" });
    fireEvent.change(box, { target: { value: "coc" } });
    fireEvent.change(box, { target: { value: "coca" } });
    act(() => vi.advanceTimersByTime(SEARCH_DEBOUNCE_MS * 2));
    expect(handleFilterChange).not.toHaveBeenCalled();
  });
});

describe("the item table", () => {
  const row = (patch: Partial<AdminItem>) =>
    ({
      id: 1,
      name: "Vino",
      price: 150000,
      allow_open_price: false,
      is_active: true,
      kind: null,
      category: null,
      ...patch,
    }) as AdminItem;

  function renderTable(
    rows: AdminItem[],
    patch: { filtered?: boolean; totalPages?: number; read?: Partial<ReadState> } = {},
  ) {
    const handleFilterChange = vi.fn();
    render(
      <CatalogItemsTable
        rows={rows}
        read={{
          isLoading: false,
          isError: false,
          isFetching: false,
          isRefetching: false,
          isRefetchError: false,
          refetch: () => {},
          ...patch.read,
        }}
        filtered={patch.filtered ?? false}
        page={2}
        totalPages={patch.totalPages ?? 1}
        onSortChange={() => {}}
        handleFilterChange={handleFilterChange}
        clearFilters={() => {}}
        handleEdit={() => {}}
        handleDelete={() => {}}
        handleActivate={() => {}}
      />,
    );
    return handleFilterChange;
  }

  it("shows a variable price as such, a missing kind as simple and a paused item", () => {
    renderTable([row({ allow_open_price: true, is_active: false })]);
    const cells = screen.getAllByRole("cell").map((cell) => cell.textContent);
    expect(cells.slice(0, 5)).toEqual(["Vino", "Simple", "—", "Variable", "Pausado"]);
  });

  it("shows an item without a price as one without, never as priced $ 0", () => {
    renderTable([row({ price: null })]);
    const cells = screen.getAllByRole("cell").map((cell) => cell.textContent);
    expect(cells.slice(3, 5)).toEqual(["—", "Activo"]);
  });

  it.each([
    [true, "No se encontraron artículos"],
    [false, "El catálogo está vacío"],
  ])("an empty page with filters %s says %s", (filtered, title) => {
    renderTable([], { filtered });
    expect(screen.getByText(title)).toBeInTheDocument();
    expect(!!screen.queryByRole("button", { name: "Limpiar filtros" })).toBe(filtered);
  });

  it("says a failed read failed, not that the catalog is empty, and reads again", async () => {
    const user = userEvent.setup();
    const refetch = vi.fn();
    renderTable([], { read: { isError: true, refetch } });
    expect(screen.getByRole("alert")).toHaveTextContent("No se pudo cargar el catálogo.");
    expect(screen.queryByText("El catálogo está vacío")).not.toBeInTheDocument();
    await user.click(screen.getByRole("button", { name: "Reintentar" }));
    expect(refetch).toHaveBeenCalled();
  });

  it.each(["0", "6", "dos"])("puts the page back after %j is typed", async (typed) => {
    const user = userEvent.setup();
    const handleFilterChange = renderTable([row({})], { totalPages: 5 });
    const box = screen.getByRole("spinbutton", { name: "Número de página" });
    await user.clear(box);
    await user.type(box, `${typed}{Enter}`);
    expect(handleFilterChange).not.toHaveBeenCalled();
    expect(box).toHaveValue(2);
  });

  it("goes to a typed page within range", async () => {
    const user = userEvent.setup();
    const handleFilterChange = renderTable([row({})], { totalPages: 5 });
    const box = screen.getByRole("spinbutton", { name: "Número de página" });
    await user.clear(box);
    await user.type(box, "4");
    await user.tab();
    expect(handleFilterChange).toHaveBeenCalledWith("page", 4);
  });
});
