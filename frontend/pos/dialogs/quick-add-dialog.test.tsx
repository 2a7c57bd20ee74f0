import { render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";
import { QuickAddDialog } from "./quick-add-dialog";

describe("QuickAddDialog", () => {
  it("adds an unknown code as a new local item with a made-up negative id", async () => {
    const onAdd = vi.fn();
    const onOpenChange = vi.fn();
    render(
      <QuickAddDialog pending={{ barcode: "7791111" }} onOpenChange={onOpenChange} onAdd={onAdd} />,
    );
    expect(screen.getByText("Código escaneado no encontrado")).toBeInTheDocument();
    await userEvent.type(screen.getByLabelText("Nombre del artículo *"), "  Galletitas ");
    const price = screen.getByLabelText("Precio de venta *");
    await userEvent.type(price, "1500,5");
    expect(screen.getByRole("alert")).toHaveTextContent("Solo pesos enteros, sin decimales");
    await userEvent.clear(price);
    await userEvent.type(price, "1.500");
    await userEvent.click(screen.getByRole("button", { name: "Agregar al carrito" }));

    const item = onAdd.mock.calls[0]?.[0];
    expect(item).toMatchObject({
      name: "Galletitas",
      price: 150000,
      barcode: "7791111",
      is_global: false,
      is_new_local: true,
      global_item_id: null,
      category: { id: -1, name: "Sin Categorizar" },
    });
    expect(item.id).toBeLessThan(0);
    expect(onOpenChange).toHaveBeenCalledWith(false);
  });

  it("keeps a global catalog's ids and starts from its name and price", async () => {
    const onAdd = vi.fn();
    render(
      <QuickAddDialog
        pending={{
          barcode: "779007",
          name: "Criollitas",
          price: 120050,
          globalId: 9,
          globalItemId: 9,
        }}
        onOpenChange={vi.fn()}
        onAdd={onAdd}
      />,
    );
    expect(screen.getByText("Código global encontrado")).toBeInTheDocument();
    expect(screen.getByLabelText("Precio de venta *")).toHaveValue("1201");
    await userEvent.click(screen.getByRole("button", { name: "Agregar al carrito" }));
    expect(onAdd.mock.calls[0]?.[0]).toMatchObject({
      id: 9,
      price: 120100,
      is_global: true,
      is_new_local: true,
      global_item_id: 9,
    });
  });
});
