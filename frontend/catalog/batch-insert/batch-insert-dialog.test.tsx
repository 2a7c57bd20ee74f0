import { render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { toast } from "@/ui/toast";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { records } from "@/test/backend-records";
import { createFetchFake, createTestClient, TEST_BACKEND_URL } from "@/test/fetch-fake";
import { createQueryWrapper } from "@/test/query-wrapper";
import { keysStandStill } from "@/test/scanner-keys";
import { BatchInsertDialog } from "./batch-insert-dialog";

const REST = `${TEST_BACKEND_URL}/rest/v1`;

beforeEach(() => {
  vi.spyOn(toast, "success").mockImplementation(() => "");
  vi.spyOn(toast, "info").mockImplementation(() => "");
  vi.spyOn(toast, "error").mockImplementation(() => "");
});

function renderDialog() {
  const fake = createFetchFake();
  fake.route("GET", `${REST}/ItemCategory`, {
    body: [records.category({ id: 3, name: "Kiosco" })],
  });
  fake.route("GET", `${REST}/Branch`, { body: [] });
  fake.route("GET", `${REST}/Item`, { body: [] });
  fake.route("POST", `${REST}/rpc/search_barcode`, { body: null });
  render(
    <BatchInsertDialog
      client={createTestClient(fake)}
      businessId={1}
      isOpen
      onOpenChange={() => {}}
    />,
    { wrapper: createQueryWrapper().wrapper },
  );
}

describe("the batch insert", () => {
  it("says beside the new line's price why it can't be read, before it is added", async () => {
    renderDialog();
    const user = userEvent.setup();
    const price = screen.getByLabelText("Precio ($)");

    await user.type(price, "1234.567");
    expect(price).toHaveAccessibleDescription("Como máximo dos decimales");
    await user.type(price, "{Backspace}");
    expect(price).toBeValid();
  });

  it("takes the next scan as a code after a line typed and added with Enter", async () => {
    renderDialog();
    // No pause between keys: a scanner's burst.
    keysStandStill();
    const user = userEvent.setup({ delay: null });

    await user.type(screen.getByLabelText("Nombre del Producto"), "Alfajor{Enter}");
    await user.keyboard("7791234567890{Enter}");

    const codes = await screen.findAllByRole("textbox", { name: "Código de barras" });
    expect(codes.map((box) => (box as HTMLInputElement).value)).toEqual([
      "7791234567890",
      "Sin Código",
    ]);
    const names = screen.getAllByRole("textbox", { name: "Nombre" });
    expect(names.map((box) => (box as HTMLInputElement).value)).toEqual(["", "Alfajor"]);
    expect(screen.getByLabelText("Nombre del Producto")).toHaveValue("");
    expect(within(screen.getByRole("dialog")).getByText("Guardar Lote (2)")).toBeVisible();
  });
});
