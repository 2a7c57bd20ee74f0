import { render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { toast } from "@/ui/toast";
import { afterEach, describe, expect, it, vi } from "vitest";
import { createFetchFake, createTestClient } from "@/test/fetch-fake";
import { createQueryWrapper } from "@/test/query-wrapper";
import { CategoryDialog } from "./categories-tab";

afterEach(() => {
  vi.restoreAllMocks();
});

describe("the category dialog", () => {
  function renderDialog(initialData: { id: number; name: string } | null) {
    const fake = createFetchFake();
    const onOpenChange = vi.fn();
    const toasts = {
      success: vi.spyOn(toast, "success").mockImplementation(() => ""),
      error: vi.spyOn(toast, "error").mockImplementation(() => ""),
    };
    render(
      <CategoryDialog
        client={createTestClient(fake)}
        businessId={1}
        open
        onOpenChange={onOpenChange}
        initialData={initialData ? { ...initialData, business_id: 1, is_active: true } : null}
      />,
      { wrapper: createQueryWrapper().wrapper },
    );
    return { fake, onOpenChange, toasts };
  }

  it("refuses a name of spaces only without a request", async () => {
    const user = userEvent.setup();
    const { fake, toasts } = renderDialog(null);
    await user.type(screen.getByLabelText("Nombre"), "   ");
    await user.click(screen.getByRole("button", { name: "Crear Categoría" }));
    expect(toasts.error).toHaveBeenCalledWith("El nombre de la categoría es requerido");
    expect(fake.requests).toEqual([]);
  });

  it("creates the category with its name trimmed and closes", async () => {
    const user = userEvent.setup();
    const { fake, toasts, onOpenChange } = renderDialog(null);
    fake.respond({
      status: 201,
      body: { id: 8, business_id: 1, name: "Postres", is_active: true },
    });
    await user.type(screen.getByLabelText("Nombre"), "  Postres ");
    await user.click(screen.getByRole("button", { name: "Crear Categoría" }));
    await waitFor(() => expect(onOpenChange).toHaveBeenCalledWith(false));
    expect(fake.only().body).toEqual({ business_id: 1, name: "Postres" });
    expect(toasts.success).toHaveBeenCalledWith("Categoría creada");
  });

  it("renames an entry and stays open with the backend's message when that fails", async () => {
    const user = userEvent.setup();
    const { fake, toasts, onOpenChange } = renderDialog({ id: 3, name: "Bebidas" });
    fake.respond({ status: 409, body: { message: "nombre repetido" } });
    const name = screen.getByLabelText("Nombre");
    expect(name).toHaveValue("Bebidas");
    await user.type(name, " frías");
    await user.click(screen.getByRole("button", { name: "Guardar Cambios" }));
    await waitFor(() => expect(toasts.error).toHaveBeenCalledWith("nombre repetido"));
    expect(fake.only()).toMatchObject({ method: "PATCH", body: { name: "Bebidas frías" } });
    expect(onOpenChange).not.toHaveBeenCalled();
  });
});
