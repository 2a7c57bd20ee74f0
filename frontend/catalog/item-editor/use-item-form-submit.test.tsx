import { act, renderHook } from "@testing-library/react";
import { toast } from "@/ui/toast";
import { afterEach, describe, expect, it, vi } from "vitest";
import { ANSWER_TIME_LIMIT_MS } from "@/data/connection";
import { useWritesInDoubt } from "@/data/stores/writes-in-doubt";
import { NOT_FOUND_YET_MESSAGE } from "@/data/write-once";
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
        onCreated: () => {},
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

  it("keeps a create that may have made the item in doubt beside the form, told not found yet, and sends it again only when told it was not made", async () => {
    const { submit, toasts, onSuccess, fake, result } = setup(null);
    vi.spyOn(console, "warn").mockImplementation(() => {});
    vi.spyOn(console, "info").mockImplementation(() => {});
    fake.route("GET", /\/rest\/v1\/Item\?/, { body: [] });
    let creates = 0;
    fake.route("POST", /\/rpc\/upsert_item/, () => {
      creates += 1;
      if (creates === 1) throw new TypeError("Failed to fetch");
      return { body: 9 };
    });

    await submit();
    expect(result.current.inDoubt?.message).toBe(
      `${NOT_FOUND_YET_MESSAGE} Revisá el Catálogo antes de repetir.`,
    );
    expect(toasts.error).not.toHaveBeenCalled();
    expect(result.current.isSubmittingForm).toBe(false);
    // Pressed again, it is looked for and not sent.
    await submit();
    expect([creates, onSuccess.mock.calls.length]).toEqual([1, 0]);
    expect(result.current.inDoubt).not.toBeNull();

    act(() => result.current.saidNotRecorded());
    expect(result.current.inDoubt).toBeNull();
    await submit();
    expect(creates).toBe(3);
    expect(toasts.success).toHaveBeenCalledWith("Artículo creado con éxito");
    expect(useWritesInDoubt.getState().sends).toEqual([]);
  });

  it("takes the operator's word that an item in doubt was made: the editor is done, the doubt dropped", async () => {
    const { submit, onSuccess, fake, result } = setup(null);
    vi.spyOn(console, "warn").mockImplementation(() => {});
    fake.route("GET", /\/rest\/v1\/Item\?/, { body: [] });
    fake.route("POST", /\/rpc\/upsert_item/, { status: 504, body: { message: "timeout" } });
    await submit();
    expect(result.current.inDoubt).not.toBeNull();

    act(() => result.current.saidRecorded());
    expect(onSuccess).toHaveBeenCalledOnce();
    expect(result.current.inDoubt).toBeNull();
    expect(useWritesInDoubt.getState().sends).toEqual([]);
  });

  it("stops saving once a write goes unanswered past the time limit, and says so", async () => {
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
    try {
      const { submit, toasts, result, fake } = setup(9);
      fake.route("POST", /\/rpc\/upsert_item/, () => new Promise(() => {}));
      const saving = submit();
      await act(() => vi.advanceTimersByTimeAsync(ANSWER_TIME_LIMIT_MS));
      await saving;
      expect(result.current.isSubmittingForm).toBe(false);
      expect(toasts.error).toHaveBeenCalledWith("Sin respuesta del servidor en 30 segundos.");
    } finally {
      vi.useRealTimers();
    }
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
