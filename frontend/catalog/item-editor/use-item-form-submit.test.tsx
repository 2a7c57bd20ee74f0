import { act, renderHook } from "@testing-library/react";
import { toast } from "@/ui/toast";
import { afterEach, describe, expect, it, vi } from "vitest";
import { createFetchFake, createTestClient } from "@/test/fetch-fake";
import { createQueryWrapper } from "@/test/query-wrapper";
import { itemFormDefaults } from "./item-form";
import { CATEGORY_REQUIRED } from "./save-item";
import { useItemFormSubmit } from "./use-item-form-submit";

afterEach(() => {
  vi.restoreAllMocks();
});

function setup(itemId: number | null) {
  const fake = createFetchFake();
  const onSuccess = vi.fn();
  const toasts = {
    success: vi.spyOn(toast, "success").mockImplementation(() => ""),
    error: vi.spyOn(toast, "error").mockImplementation(() => ""),
    loading: vi.spyOn(toast, "loading").mockImplementation(() => ""),
  };
  vi.spyOn(console, "error").mockImplementation(() => {});
  const { result } = renderHook(
    () =>
      useItemFormSubmit(createTestClient(fake), {
        businessId: 1,
        itemId,
        storedImageUrl: null,
        onSuccess,
      }),
    { wrapper: createQueryWrapper().wrapper },
  );
  const submit = (patch: { categoryId?: number | null; pendingImage?: Blob | null } = {}) =>
    act(() =>
      result.current.submitForm({
        values: {
          ...itemFormDefaults,
          name: "Pan",
          price: "100",
          categoryId: patch.categoryId === undefined ? 3 : patch.categoryId,
        },
        pendingImage: patch.pendingImage ?? null,
        categoryCreation: false,
        newCategoryName: "",
        isCombo: false,
        openingGroupIds: [],
        createdItemId: null,
        lostCreates: [],
        onCreated: () => {},
        onCreateLost: () => {},
      }),
    );
  return { fake, onSuccess, toasts, submit, result };
}

describe("useItemFormSubmit", () => {
  it("tells why a save is refused and keeps the editor open", async () => {
    const { submit, toasts, onSuccess, fake } = setup(null);
    await submit({ categoryId: null });
    expect(toasts.error).toHaveBeenCalledWith(CATEGORY_REQUIRED);
    expect(onSuccess).not.toHaveBeenCalled();
    expect(fake.requests).toEqual([]);
  });

  it("reports a failed picture beside the saved item, then closes", async () => {
    const { submit, toasts, onSuccess, fake } = setup(null);
    fake.route("GET", /\/rest\/v1\/Item\?/, { body: [] });
    fake.route("POST", /\/rpc\/upsert_item/, { body: 9 });
    fake.route("POST", /\/functions\/v1\/cloudflare-image-upload/, {
      status: 500,
      body: { message: "sin permisos" },
    });
    await submit({ pendingImage: new Blob(["jpeg"], { type: "image/jpeg" }) });
    expect(toasts.loading).toHaveBeenCalledWith("Guardando imagen...", { id: "image-upload" });
    expect(toasts.error).toHaveBeenCalledWith(
      "El artículo se guardó, pero hubo un error con la imagen",
      { id: "image-upload" },
    );
    expect(toasts.success).toHaveBeenCalledWith("Artículo creado con éxito");
    expect(onSuccess).toHaveBeenCalledOnce();
  });

  it("sends no create while the items already of its name can't be read, and says the save failed", async () => {
    const { submit, toasts, onSuccess, fake } = setup(null);
    fake.route("GET", /\/rest\/v1\/Item\?/, { status: 500, body: { message: "" } });
    await submit();
    expect(toasts.error).toHaveBeenCalledWith("Ocurrió un error al guardar el artículo");
    expect(onSuccess).not.toHaveBeenCalled();
    expect(fake.requests.map((request) => request.method)).toEqual(["GET"]);
  });

  it.each([
    [
      { message: "Ya existe un producto con el código de barras 779" },
      "Ya existe un producto con el código de barras 779",
    ],
    [{ message: "" }, "Ocurrió un error al guardar el artículo"],
  ])("shows the backend's refusal %j and stays open", async (body, shown) => {
    const { submit, toasts, onSuccess, fake, result } = setup(9);
    fake.route("POST", /\/rpc\/upsert_item/, { status: 400, body });
    await submit();
    expect(toasts.error).toHaveBeenCalledWith(shown);
    expect(onSuccess).not.toHaveBeenCalled();
    expect(result.current.isSubmittingForm).toBe(false);
  });
});
