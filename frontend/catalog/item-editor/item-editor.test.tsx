import { fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { asRead, records } from "@/test/backend-records";
import { toast } from "@/ui/toast";
import { afterEach, describe, expect, it, vi } from "vitest";
import { createFetchFake, createTestClient, type FakeResponse } from "@/test/fetch-fake";
import { createQueryWrapper } from "@/test/query-wrapper";
import { MoneyInputError } from "@/data/domain";
import { SEND_AGAIN_LABEL } from "@/ui/write-in-doubt-notice";
import { ExclusiveVariantEditor } from "./exclusive-variant-editor";
import { ItemFormDialog, type ItemFormDialogProps } from "./item-form-dialog";
import { ItemImagePicker } from "./item-image-picker";
import { croppedPictureProblem, PICTURE_TOO_LARGE, PICTURE_TYPE_REFUSED } from "./picture";

afterEach(() => {
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
});

describe("the item editor's form", () => {
  function catalogBackend(
    itemGroups: FakeResponse = { body: [] },
    variantGroups: ReturnType<typeof records.variantGroupWithOptions>[] = [],
  ) {
    const fake = createFetchFake();
    const answer = (table: string, body: unknown) =>
      fake.route("GET", new RegExp(`/rest/v1/${table}\\?`), { body });
    // Someone adds a category meanwhile: every later read has one more.
    const bebidas = { id: 7, business_id: 1, name: "Bebidas", is_active: true };
    let categoryReads = 0;
    fake.route("GET", /\/rest\/v1\/ItemCategory\?/, () => ({
      body: categoryReads++ === 0 ? [bebidas] : [{ ...bebidas, id: 6, name: "Almacén" }, bebidas],
    }));
    answer("ItemKind", [{ id: 2, name: "PRODUCT" }]);
    answer("Item", []);
    answer("Branch", [records.branchWithShops({ id: 1, business_id: 1, name: "Centro" })]);
    answer("VariantGroup", variantGroups);
    answer("PriceList", []);
    fake.route("GET", /\/rest\/v1\/ItemVariantGroup\?/, itemGroups);
    return { fake, client: createTestClient(fake) };
  }

  function openEditor(
    client: ReturnType<typeof createTestClient>,
    {
      initialData = null,
      onOpenChange = () => {},
      wrapper = createQueryWrapper().wrapper,
    }: {
      initialData?: ItemFormDialogProps["initialData"];
      onOpenChange?: (open: boolean) => void;
      wrapper?: ReturnType<typeof createQueryWrapper>["wrapper"];
    } = {},
  ) {
    render(
      <ItemFormDialog
        client={client}
        isDialogOpen
        onOpenChange={onOpenChange}
        businessId={1}
        initialData={initialData}
      />,
      { wrapper },
    );
  }

  it("is filled once per opening: a background refetch keeps what was typed", async () => {
    const { fake, client } = catalogBackend();
    const { queryClient, wrapper } = createQueryWrapper();
    openEditor(client, { wrapper });
    const name = await screen.findByLabelText("Nombre");
    await waitFor(() =>
      expect(screen.getByRole("combobox", { name: "Categoría" })).toHaveTextContent("Bebidas"),
    );
    fireEvent.change(name, { target: { value: "Empanada" } });
    fireEvent.change(screen.getByLabelText("Precio Base ($ARS)"), { target: { value: "1500" } });

    const before = fake.requests.length;
    await queryClient.invalidateQueries();
    await waitFor(() => expect(fake.requests.length).toBeGreaterThan(before));
    await waitFor(() => expect(queryClient.isFetching()).toBe(0));

    expect(screen.getByLabelText("Nombre")).toHaveValue("Empanada");
    expect(screen.getByLabelText("Precio Base ($ARS)")).toHaveValue("1500");
  });

  it("finishes on a retry the new item that a failed save already wrote, instead of writing a second", async () => {
    const { fake, client } = catalogBackend();
    vi.spyOn(toast, "error").mockImplementation(() => "");
    const created = vi.spyOn(toast, "success").mockImplementation(() => "");
    const saves = () =>
      fake.requests.flatMap((request) =>
        request.url.endsWith("/rpc/upsert_item") ? [(request.body as { p_id: unknown }).p_id] : [],
      );
    let answered = 0;
    fake.route("POST", /\/rpc\/upsert_item$/, () =>
      // The item is written, then the save that follows fails.
      answered++ === 1 ? { status: 503, body: { message: "Sin conexión" } } : { body: 9 },
    );
    const user = userEvent.setup();
    openEditor(client);
    await waitFor(() =>
      expect(screen.getByRole("combobox", { name: "Categoría" })).toHaveTextContent("Bebidas"),
    );
    await user.type(screen.getByLabelText("Nombre"), "Empanada");
    await user.type(screen.getByLabelText("Precio Base ($ARS)"), "1500");
    await user.type(screen.getByLabelText("Código de Barras"), "7791234567890");

    await user.click(screen.getByRole("button", { name: "Crear" }));
    await waitFor(() => expect(toast.error).toHaveBeenCalledWith("Sin conexión"));
    expect(saves()).toEqual([null, 9]);

    await user.click(screen.getByRole("button", { name: "Crear" }));
    await waitFor(() => expect(created).toHaveBeenCalledWith("Artículo creado con éxito"));
    expect(saves()).toEqual([null, 9, 9, 9]);
  });

  it("keeps a new item whose create got no answer in doubt beside its values, sends it again only when told it was not made, and lets Escape close it", async () => {
    const { fake, client } = catalogBackend();
    vi.spyOn(console, "warn").mockImplementation(() => {});
    vi.spyOn(console, "info").mockImplementation(() => {});
    const creates = () =>
      fake.requests.filter((request) => request.url.endsWith("/rpc/upsert_item")).length;
    fake.route("POST", /\/rpc\/upsert_item$/, () => {
      throw new TypeError("Failed to fetch");
    });
    const onOpenChange = vi.fn();
    const user = userEvent.setup();
    openEditor(client, { onOpenChange });
    await waitFor(() =>
      expect(screen.getByRole("combobox", { name: "Categoría" })).toHaveTextContent("Bebidas"),
    );
    await user.type(screen.getByLabelText("Nombre"), "Empanada");
    await user.type(screen.getByLabelText("Precio Base ($ARS)"), "1500");

    await user.click(screen.getByRole("button", { name: "Crear" }));
    expect(await screen.findByRole("alert")).toHaveTextContent(
      "El servidor no respondió y todavía no aparece registrado: puede registrarse en unos " +
        "instantes. Revisá el Catálogo antes de repetir.",
    );
    expect(screen.getByLabelText("Nombre")).toHaveValue("Empanada");
    // Pressed again, it is looked for, not sent.
    const lookUps = () =>
      fake.requests.filter((request) => request.url.includes("component_item_id")).length;
    await user.click(screen.getByRole("button", { name: "Crear" }));
    await waitFor(() => expect(lookUps()).toBe(2));
    await screen.findByRole("alert");
    expect(creates()).toBe(1);

    await user.click(
      within(screen.getByRole("alert")).getByRole("button", { name: SEND_AGAIN_LABEL }),
    );
    await waitFor(() => expect(creates()).toBe(2));
    await screen.findByRole("alert");
    await user.keyboard("{Escape}");
    expect(onOpenChange).toHaveBeenCalledWith(false);
  });

  it("says in Spanish what a required field needs, not the browser's own bubble", async () => {
    const { fake, client } = catalogBackend();
    const user = userEvent.setup();
    openEditor(client);
    await waitFor(() =>
      expect(screen.getByRole("combobox", { name: "Categoría" })).toHaveTextContent("Bebidas"),
    );
    await user.click(screen.getByRole("button", { name: "Crear" }));
    expect(await screen.findByText("El nombre es requerido")).toBeInTheDocument();
    expect(fake.requests.filter((request) => request.method === "POST")).toEqual([]);
  });

  it("opens an edited item with its own values, and they stay once its groups arrive", async () => {
    const { client } = catalogBackend();
    const { queryClient, wrapper } = createQueryWrapper();
    const row = { id: 9, name: "Vino", price: 500000, kind_id: 2, category_id: 7, is_active: true };
    openEditor(client, { initialData: row, wrapper });
    await waitFor(() => expect(screen.getByRole("button", { name: "Actualizar" })).toBeEnabled());
    await waitFor(() => expect(queryClient.isFetching()).toBe(0));
    expect(screen.getByLabelText("Nombre")).toHaveValue("Vino");
    expect(screen.getByLabelText("Precio Base ($ARS)")).toHaveValue("5000");
    expect(screen.getByRole("combobox", { name: "Categoría" })).toHaveTextContent("Bebidas");
  });

  // What an item held never comes back as the editor's fallback for it: an item without a price
  // (sold at a price the cashier types) or a cost keeps none unless one is typed; a box emptied
  // of an amount the item had saves 0.
  it.each<[string, { price: number | null; cost_price?: number }, Record<string, string>, object]>([
    [
      "an item without a price or cost whose name alone is changed keeps none of either",
      { price: null },
      {},
      { p_name: "Vino de la casa", p_price: null, p_cost_price: null },
    ],
    [
      "a price typed for an item without one is saved",
      { price: null },
      { "Precio Base ($ARS)": "1500" },
      { p_price: 150000, p_cost_price: null },
    ],
    [
      "a price emptied of the amount the item had saves 0",
      { price: 500000, cost_price: 300000 },
      { "Precio Base ($ARS)": "" },
      { p_price: 0, p_cost_price: 300000 },
    ],
  ])("%s", async (_, held, typed, sent) => {
    const { fake, client } = catalogBackend();
    fake.route("POST", /\/rpc\/upsert_item$/, { body: 9 });
    vi.spyOn(toast, "success").mockImplementation(() => "");
    const row = asRead(
      records.adminItem({ id: 9, name: "Vino", kind_id: 2, category_id: 7, ...held }),
    );
    const user = userEvent.setup();
    openEditor(client, { initialData: row });
    const save = screen.getByRole("button", { name: "Actualizar" });
    await waitFor(() => expect(save).toBeEnabled());
    expect(screen.getByLabelText("Precio Base ($ARS)")).toHaveValue(
      held.price === null ? "" : "5000",
    );
    expect(screen.getByLabelText("Costo de Compra ($ARS)")).toHaveValue(
      held.cost_price === undefined ? "" : "3000",
    );

    await user.clear(screen.getByLabelText("Nombre"));
    await user.type(screen.getByLabelText("Nombre"), "Vino de la casa");
    for (const [label, text] of Object.entries(typed)) {
      await user.clear(screen.getByLabelText(label));
      if (text) await user.type(screen.getByLabelText(label), text);
    }
    await user.click(save);
    await waitFor(() =>
      expect(toast.success).toHaveBeenCalledWith("Artículo actualizado con éxito"),
    );

    const saves = fake.requests.filter((request) => request.url.endsWith("/rpc/upsert_item"));
    expect(saves).toHaveLength(2);
    for (const request of saves) expect(request.body).toMatchObject({ p_id: 9, ...sent });
  });

  it("links a global variant group from the picker, which leaves the editor open", async () => {
    const extras = records.variantGroupWithOptions({
      id: 2,
      business_id: 1,
      name: "Extras",
      selection_type: "multi",
    });
    const { client } = catalogBackend({ body: [] }, [extras]);
    const onOpenChange = vi.fn();
    const user = userEvent.setup();
    openEditor(client, { onOpenChange });
    await user.click(await screen.findByRole("tab", { name: "Variantes" }));
    await user.type(
      screen.getByPlaceholderText("Buscar variantes globales (Ej. Sabores)..."),
      "Ext",
    );
    await user.click(await screen.findByRole("option", { name: "Extras" }));

    expect(screen.getByRole("button", { name: "Desvincular Extras" })).toBeInTheDocument();
    expect(onOpenChange).not.toHaveBeenCalled();
  });

  it("an edited item whose variant groups cannot be read cannot be saved", async () => {
    const { fake, client } = catalogBackend({ status: 500, body: { message: "down" } });
    const row = { id: 9, name: "Vino", price: 500000, kind_id: 2, category_id: 7, is_active: true };
    openEditor(client, { initialData: row });
    await waitFor(() => expect(screen.getByLabelText("Nombre")).toHaveValue("Vino"));
    await waitFor(() =>
      expect(fake.requests.some((request) => request.url.includes("ItemVariantGroup"))).toBe(true),
    );
    expect(screen.getByRole("button", { name: "Actualizar" })).toBeDisabled();
  });
});

describe("the exclusive variant's extra price", () => {
  it.each([
    ["2.5", 250],
    ["-1.500", -150_000],
  ])("keeps %j as typed and hands the group %i cents", async (typed, cents) => {
    const user = userEvent.setup();
    const onSave = vi.fn();
    render(<ExclusiveVariantEditor initialData={null} onSave={onSave} onCancel={() => {}} />);
    await user.type(screen.getByLabelText("Nombre de la variante"), "Tamaño");
    await user.type(screen.getByLabelText("Nombre de la opción"), "Grande");
    const extra = screen.getByRole("textbox", { name: "$ Extra" });
    await user.clear(extra);
    await user.type(extra, typed);
    expect(extra).toHaveValue(typed);
    await user.click(screen.getByRole("button", { name: "Guardar Modificador" }));
    expect(onSave).toHaveBeenCalledWith(
      expect.objectContaining({ options: [{ name: "Grande", price_delta: cents }] }),
    );
  });

  it("refuses a text that reads more than one way, beside the field and on saving", async () => {
    const user = userEvent.setup();
    const refused = vi.spyOn(toast, "error").mockImplementation(() => "");
    const onSave = vi.fn();
    render(<ExclusiveVariantEditor initialData={null} onSave={onSave} onCancel={() => {}} />);
    await user.type(screen.getByLabelText("Nombre de la variante"), "Tamaño");
    await user.type(screen.getByLabelText("Nombre de la opción"), "Grande");
    const extra = screen.getByRole("textbox", { name: "$ Extra" });
    await user.clear(extra);
    await user.type(extra, "1,234.5");
    expect(screen.getByRole("alert")).toHaveTextContent(MoneyInputError.AMBIGUOUS_POINT);
    await user.click(screen.getByRole("button", { name: "Guardar Modificador" }));
    expect(refused).toHaveBeenCalledWith(MoneyInputError.AMBIGUOUS_POINT);
    expect(onSave).not.toHaveBeenCalled();
  });
});

describe("the item picture", () => {
  it("refuses a file of an unknown type before anything else happens", async () => {
    const refused = vi.spyOn(toast, "error").mockImplementation(() => "");
    const user = userEvent.setup({ applyAccept: false });
    render(
      <ItemImagePicker preview={null} disabled={false} onCropped={() => {}} onRemove={() => {}} />,
    );
    await user.upload(
      screen.getByTestId("item-picture-chooser"),
      new File(["%PDF"], "factura.pdf", { type: "application/pdf" }),
    );
    expect(refused).toHaveBeenCalledWith(PICTURE_TYPE_REFUSED);
    expect(screen.queryByText("Recortar Imagen")).not.toBeInTheDocument();
  });

  it.each([
    [5 * 1024 * 1024, null],
    [5 * 1024 * 1024 + 1, PICTURE_TOO_LARGE],
  ])("checks a cropped picture of %i bytes against the upload limit", (size, problem) => {
    expect(croppedPictureProblem(new Blob([new Uint8Array(size)]))).toBe(problem);
  });
});
