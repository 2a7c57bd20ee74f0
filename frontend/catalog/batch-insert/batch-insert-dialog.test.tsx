import { render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { toast } from "@/ui/toast";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { records } from "@/test/backend-records";
import {
  createFetchFake,
  createTestClient,
  TEST_BACKEND_URL,
  type FetchFake,
} from "@/test/fetch-fake";
import { createQueryWrapper } from "@/test/query-wrapper";
import { keysStandStill } from "@/test/scanner-keys";
import { SEND_AGAIN_LABEL } from "@/ui/write-in-doubt-notice";
import { BatchInsertDialog } from "./batch-insert-dialog";

const REST = `${TEST_BACKEND_URL}/rest/v1`;

beforeEach(() => {
  vi.spyOn(toast, "success").mockImplementation(() => "");
  vi.spyOn(toast, "info").mockImplementation(() => "");
  vi.spyOn(toast, "error").mockImplementation(() => "");
});

// `routes` answer before the dialog's usual ones.
function renderDialog(
  branches: unknown[] = [],
  routes: (fake: FetchFake) => void = () => {},
  onOpenChange: (open: boolean) => void = () => {},
) {
  const fake = createFetchFake();
  routes(fake);
  fake.route("GET", `${REST}/ItemCategory`, {
    body: [records.category({ id: 3, name: "Kiosco" })],
  });
  fake.route("GET", `${REST}/Branch`, { body: branches });
  fake.route("GET", `${REST}/Item`, { body: [] });
  fake.route("POST", `${REST}/rpc/search_barcode`, { body: null });
  render(
    <BatchInsertDialog
      client={createTestClient(fake)}
      businessId={1}
      isOpen
      onOpenChange={onOpenChange}
    />,
    { wrapper: createQueryWrapper().wrapper },
  );
  return fake;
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

  const lost = () => {
    throw new TypeError("Failed to fetch");
  };
  const salon = records.branchWithShops({
    shops: [{ id: 4, branch_id: 1, name: "Salón", channel_type: "POS" }],
  });
  const saves = (fake: FetchFake) =>
    fake.requests.filter((request) => request.url.endsWith("/rpc/batch_insert_items"));

  // Types the lines, chooses the only category with the keys and saves.
  async function typeAndSave(fake: FetchFake, lines: [name: string, price: string][]) {
    vi.spyOn(console, "error").mockImplementation(() => {});
    vi.spyOn(console, "warn").mockImplementation(() => {});
    const user = userEvent.setup();
    for (const [name, price] of lines) {
      await user.type(screen.getByLabelText("Nombre del Producto"), name);
      await user.type(screen.getByLabelText("Precio ($)"), `${price}{Enter}`);
    }
    // The list scrolls to the option, which the test page can't.
    Object.defineProperty(Element.prototype, "scrollIntoView", {
      value: () => {},
      configurable: true,
    });
    await waitFor(() =>
      expect(fake.requests.some((request) => request.url.includes("ItemCategory"))).toBe(true),
    );
    screen.getByRole("combobox", { name: "Categoría para el lote" }).focus();
    await user.keyboard("{Enter}");
    await screen.findByRole("option", { name: "Kiosco" });
    await user.keyboard("{Enter}");
    await user.click(
      screen.getByRole("button", { name: `Guardar Lote (${String(lines.length)})` }),
    );
    return user;
  }

  it("says a batch whose answer and look-up were lost may be saved, keeps its lines, and closes with Escape", async () => {
    const onOpenChange = vi.fn();
    const fake = renderDialog(
      [salon],
      (routes) => {
        routes.route("POST", `${REST}/rpc/batch_insert_items`, lost);
        // The look-up of the items the batch would have made gets no answer either.
        routes.route("GET", (url) => url.startsWith(`${REST}/Item?select=*`), lost);
      },
      onOpenChange,
    );
    const user = await typeAndSave(fake, [["Alfajor", "1500"]]);

    const notice = await screen.findByRole("alert");
    expect(notice).toHaveTextContent(
      "No se pudo confirmar si se registró: puede haberse registrado. " +
        "Revisá el Catálogo antes de repetir.",
    );
    expect(screen.getByRole("textbox", { name: "Nombre" })).toHaveValue("Alfajor");
    expect(toast.error).not.toHaveBeenCalled();
    await user.keyboard("{Escape}");
    expect(onOpenChange).toHaveBeenCalledWith(false);
  });

  it("names the lines of a batch found only in part, and sends again only the others", async () => {
    const fake = renderDialog([salon], (routes) => {
      routes.route("POST", `${REST}/rpc/batch_insert_items`, () =>
        saves(routes).length === 1 ? lost() : { body: { insertedCount: 1, skippedBarcodes: [] } },
      );
      routes.route("GET", (url) => url.startsWith(`${REST}/Item?select=*`), {
        body: [
          records.createdItemCandidate({
            id: 21,
            business_id: 1,
            category_id: 3,
            name: "Alfajor",
            price: 150000,
            barcode: null,
            shop_items: [{ shop_id: 4 }],
          }),
        ],
      });
    });
    const user = await typeAndSave(fake, [
      ["Alfajor", "1500"],
      ["Chicle", "100"],
    ]);

    const notice = await screen.findByRole("alert");
    expect(notice).toHaveTextContent(
      "Aparece registrada solo una parte de lo enviado: Alfajor. " +
        "Revisá el Catálogo antes de repetir. Al enviar de nuevo se envían solo los demás.",
    );
    await user.click(within(notice).getByRole("button", { name: SEND_AGAIN_LABEL }));
    await waitFor(() =>
      expect(toast.success).toHaveBeenCalledWith("Se guardaron 1 artículos correctamente"),
    );
    expect(saves(fake).map((request) => request.body)).toMatchObject([
      { p_items: [{ name: "Chicle" }, { name: "Alfajor" }] },
      { p_items: [{ name: "Chicle", price: 10000 }] },
    ]);
  });
});
