import { describe, expect, it, vi } from "vitest";
import type { AdminItem, SentItemCreate } from "@/data/catalog/types";
import { UNCONFIRMED_WRITE_MESSAGE, UnconfirmedWriteError } from "@/data/write-once";
import { itemFormDefaults, openingState, type ItemFormValues } from "./item-form";
import {
  CATEGORY_REQUIRED,
  COMBO_NEEDS_COMPONENTS,
  saveItem,
  versionedImageUrl,
  type SaveRequest,
  type SaveSteps,
} from "./save-item";

type Call = [step: string, argument: unknown];

// Steps that record each call in order; a step named in `failing` throws.
function recordingSteps(failing: string[] = []) {
  const calls: Call[] = [];
  let nextId = 100;
  const step =
    <A, R>(name: string, result: (argument: A) => R) =>
    async (argument: A): Promise<R> => {
      calls.push([name, argument]);
      if (failing.includes(name)) throw new Error(`${name} failed`);
      return result(argument);
    };
  const steps: SaveSteps = {
    createCategory: step("createCategory", () => ({ id: 55 })),
    upsertItem: step("upsertItem", (input: { id?: number | null }) => ({ id: input.id ?? 9 })),
    itemsBeforeCreate: step("itemsBeforeCreate", () => [5]),
    findCreatedItem: step("findCreatedItem", () => null),
    deleteVariantGroup: step("deleteVariantGroup", () => true),
    updateVariantGroup: step("updateVariantGroup", (input: { id: number }) => ({ id: input.id })),
    createVariantGroup: step("createVariantGroup", () => ({ id: nextId++ })),
    uploadImage: step("uploadImage", () => ({ url: "https://img.test/a.jpg" })),
    now: () => 1700000000000,
  };
  return { steps, calls, names: () => calls.map(([name]) => name) };
}

const values = (patch: Partial<ItemFormValues> = {}): ItemFormValues => ({
  ...itemFormDefaults,
  name: "Empanada",
  price: "1500",
  cost_price: "800",
  categoryId: 3,
  kindId: 1,
  shopIds: [1, 2],
  ...patch,
});

const request = (patch: Partial<SaveRequest> = {}): SaveRequest => ({
  values: values(),
  pendingImage: null,
  categoryCreation: false,
  newCategoryName: "",
  isCombo: false,
  businessId: 1,
  itemId: null,
  storedImageUrl: null,
  openingGroupIds: [],
  createdItemId: null,
  lostCreates: [],
  onCreated: () => {},
  onCreateLost: () => {},
  ...patch,
});

const tamaño = {
  name: "Tamaño",
  selection_type: "single",
  min_selections: 1,
  max_selections: 1,
  is_required: true,
  affects_price: true,
};

describe("saveItem", () => {
  it("saves a new item twice, the second time with its groups, prices with their cents", async () => {
    const { steps, calls } = recordingSteps();
    const outcome = await saveItem(
      steps,
      request({
        values: values({
          price: "1500.75",
          cost_price: "800,5",
          modifierGroups: [4],
          customModifiers: [{ ...tamaño, options: [{ name: "Grande", price_delta: 250 }] }],
        }),
      }),
    );
    expect(outcome).toEqual({ kind: "saved", id: 9, image: "none" });
    const [before, first, created, second] = calls;
    // The items of its name already there are read with what the create sends, before it.
    expect(before).toEqual(["itemsBeforeCreate", first?.[1]]);
    expect(first).toEqual([
      "upsertItem",
      expect.objectContaining({
        id: null,
        business_id: 1,
        category_id: 3,
        price: 150075,
        cost_price: 80050,
        is_active: true,
        modifierGroups: [4],
        components: undefined,
      }),
    ]);
    expect(created).toEqual([
      "createVariantGroup",
      {
        ...tamaño,
        business_id: 1,
        custom_item_id: 9,
        options: [{ name: "Grande", price_delta: 250 }],
      },
    ]);
    expect(second).toEqual([
      "upsertItem",
      expect.objectContaining({ id: 9, modifierGroups: [4, 100] }),
    ]);
  });

  it("sends an edited item's kept groups on the first save and deletes the removed ones", async () => {
    const { steps, calls, names } = recordingSteps();
    const kept = { ...tamaño, id: 21, options: [{ id: 5, name: "Chica", price_delta: -100 }] };
    await saveItem(
      steps,
      request({
        itemId: 9,
        values: values({ modifierGroups: [4], customModifiers: [kept] }),
        openingGroupIds: [21, 22],
      }),
    );
    expect(names()).toEqual([
      "upsertItem",
      "deleteVariantGroup",
      "updateVariantGroup",
      "upsertItem",
    ]);
    expect(calls[0]?.[1]).toMatchObject({ id: 9, modifierGroups: [4, 21] });
    expect(calls[1]?.[1]).toEqual({ id: 22, businessId: 1 });
    expect(calls[2]?.[1]).toMatchObject({
      id: 21,
      custom_item_id: 9,
      options: [{ id: 5, name: "Chica", price_delta: -100 }],
    });
    expect(calls[3]?.[1]).toMatchObject({ modifierGroups: [4, 21] });
  });

  it("keeps a paused item paused", async () => {
    const paused = {
      id: 9,
      name: "Vino",
      price: 500000,
      kind_id: 1,
      is_active: false,
    } as AdminItem;
    const opened = openingState(paused, { kinds: [], categories: [], branches: [] });
    const { steps, calls } = recordingSteps();
    await saveItem(steps, request({ itemId: 9, values: { ...opened.values, categoryId: 3 } }));
    expect(calls.map(([, input]) => (input as { is_active: boolean }).is_active)).toEqual([
      false,
      false,
    ]);
  });

  it("creates the typed category first and uses its id", async () => {
    const { steps, calls } = recordingSteps();
    await saveItem(
      steps,
      request({
        values: values({ categoryId: null }),
        categoryCreation: true,
        newCategoryName: "Panadería",
      }),
    );
    expect(calls[0]).toEqual(["createCategory", { businessId: 1, name: "Panadería" }]);
    expect(calls[1]?.[1]).toMatchObject({ category_id: 55 });
  });

  it("reports the category, item and group it creates, which a retry must not create again", async () => {
    const { steps } = recordingSteps();
    const onCreated = vi.fn();
    await saveItem(
      steps,
      request({
        values: values({ categoryId: null, customModifiers: [{ ...tamaño, options: [] }] }),
        categoryCreation: true,
        newCategoryName: "Panadería",
        onCreated,
      }),
    );
    expect(onCreated.mock.calls).toEqual([
      [{ kind: "category", id: 55 }],
      [{ kind: "item", id: 9 }],
      [{ kind: "group", index: 0, id: 100 }],
    ]);
  });

  // The first create fails, and the editor keeps what the save tells it for the retry. Only a
  // create that got no answer may have made the item; the look-up says whether it did.
  const refused = Object.assign(new Error("Ya existe un producto con el código de barras 779"), {
    status: 400,
    code: "P0001",
  });
  const gateway = Object.assign(new Error("Bad Gateway"), { status: 502 });
  const connectionLost = { message: "TypeError: Failed to fetch", status: 0, code: "" };
  it.each([
    ["refused: the retry creates afresh without looking", refused, null, 10],
    ["lost at a gateway, having made the item: the retry saves it", gateway, 9, 9],
    ["lost with the connection, having made nothing: the retry creates", connectionLost, null, 10],
  ])("a first create %s", async (_, failure, made, savedId) => {
    const { steps, calls, names } = recordingSteps();
    const save = steps.upsertItem;
    let failed = false;
    steps.upsertItem = async (input) => {
      const answer = await save(input);
      if (input.id) return answer;
      if (!failed) {
        failed = true;
        throw failure;
      }
      return { id: 10 };
    };
    steps.findCreatedItem = async (sent) => {
      calls.push(["findCreatedItem", sent]);
      return made;
    };
    const lostCreates: SentItemCreate[] = [];
    const onCreated = vi.fn();
    const attempt = () =>
      saveItem(
        steps,
        request({
          values: values({ barcode: "7790000000022" }),
          lostCreates: [...lostCreates],
          onCreateLost: (sent) => lostCreates.push(sent),
          onCreated,
        }),
      );

    await expect(attempt()).rejects.toBe(failure);
    const outcome = await attempt();

    expect(outcome).toMatchObject({ kind: "saved", id: savedId });
    expect(onCreated.mock.calls).toEqual([[{ kind: "item", id: savedId }]]);
    const firstCreate = calls[1]?.[1];
    expect(calls[0]).toEqual(["itemsBeforeCreate", firstCreate]);
    if (failure === refused) {
      expect(lostCreates).toEqual([]);
      expect(names()).toEqual([
        "itemsBeforeCreate",
        "upsertItem",
        "itemsBeforeCreate",
        "upsertItem",
        "upsertItem",
      ]);
      expect(calls[3]?.[1]).toMatchObject({ id: null });
    } else {
      // Looked for with what the lost create sent, when it left and the items of its name there
      // before it; then saved as the item it made, or created afresh.
      expect(lostCreates).toEqual([{ input: firstCreate, sentAt: 1700000000000, before: [5] }]);
      expect(calls.slice(2)).toEqual([
        ["findCreatedItem", lostCreates[0]],
        ...(made === null ? [["itemsBeforeCreate", expect.objectContaining({ id: null })]] : []),
        ["upsertItem", expect.objectContaining({ id: made })],
        ["upsertItem", expect.objectContaining({ id: savedId })],
      ]);
    }
  });

  it("writes nothing while the item a lost create may have made can't be looked for, and says where to check", async () => {
    const { steps, calls } = recordingSteps(["findCreatedItem"]);
    const lost = { input: { business_id: 1, kind_id: 1, name: "Empanada" }, sentAt: 1, before: [] };
    const failure: unknown = await saveItem(steps, request({ lostCreates: [lost] })).catch(
      (error: unknown) => error,
    );
    expect(failure).toBeInstanceOf(UnconfirmedWriteError);
    expect((failure as Error).message).toBe(
      `${UNCONFIRMED_WRITE_MESSAGE} Revisá el Catálogo antes de repetir.`,
    );
    expect(calls).toEqual([["findCreatedItem", lost]]);
  });

  it("sends no create while the items already of its name can't be read", async () => {
    const { steps, names } = recordingSteps(["itemsBeforeCreate"]);
    const onCreateLost = vi.fn();
    await expect(saveItem(steps, request({ onCreateLost }))).rejects.toThrow(
      "itemsBeforeCreate failed",
    );
    expect(names()).toEqual(["itemsBeforeCreate"]);
    expect(onCreateLost).not.toHaveBeenCalled();
  });

  it.each([
    [
      "a product without category",
      request({ values: values({ categoryId: null }) }),
      CATEGORY_REQUIRED,
    ],
    ["a combo without parts", request({ isCombo: true }), COMBO_NEEDS_COMPONENTS],
  ])("refuses %s before writing anything", async (_name, saved, message) => {
    const { steps, calls } = recordingSteps();
    expect(await saveItem(steps, saved)).toEqual({ kind: "refused", message });
    expect(calls).toEqual([]);
  });

  it("saves a combo with its parts, quantities as typed, and no category", async () => {
    const { steps, calls } = recordingSteps();
    const components = [
      { itemId: 1, quantity: "2" },
      { itemId: 2, quantity: "1.5" },
    ];
    await saveItem(steps, request({ isCombo: true, values: values({ components }) }));
    expect(calls[0]?.[1]).toMatchObject({
      category_id: null,
      components: [
        { itemId: 1, quantity: 2 },
        { itemId: 2, quantity: 1.5 },
      ],
    });
  });

  it.each([
    ["createCategory", ["createCategory"]],
    ["upsertItem", ["upsertItem"]],
    ["deleteVariantGroup", ["upsertItem", "deleteVariantGroup"]],
    ["createVariantGroup", ["upsertItem", "deleteVariantGroup", "createVariantGroup"]],
  ])("stops at a failing %s and throws its error", async (failing, reached) => {
    const { steps, names } = recordingSteps([failing]);
    const saving = saveItem(
      steps,
      request({
        itemId: 9,
        categoryCreation: true,
        newCategoryName: "Panadería",
        openingGroupIds: [22],
        values: values({
          customModifiers: [{ ...tamaño, options: [{ name: "A", price_delta: 1 }] }],
        }),
      }),
    );
    await expect(saving).rejects.toThrow(`${failing} failed`);
    expect(names()).toEqual(
      failing === "createCategory" ? reached : ["createCategory", ...reached],
    );
  });

  it("uploads a pending picture after the item and saves its versioned address", async () => {
    const { steps, calls } = recordingSteps();
    const picture = new Blob(["jpeg"], { type: "image/jpeg" });
    const outcome = await saveItem(steps, request({ pendingImage: picture }));
    expect(outcome).toEqual({ kind: "saved", id: 9, image: "saved" });
    expect(calls.at(-2)).toEqual([
      "uploadImage",
      { file: picture, trace: { businessId: 1, itemId: 9 } },
    ]);
    expect(calls.at(-1)?.[1]).toMatchObject({
      image_url: "https://img.test/a.jpg?v=1700000000000",
    });
  });

  it("keeps the saved item when the picture fails", async () => {
    const { steps, names } = recordingSteps(["uploadImage"]);
    const outcome = await saveItem(steps, request({ pendingImage: new Blob(["x"]) }));
    expect(outcome).toMatchObject({ kind: "saved", id: 9, image: "failed" });
    expect(names()).toEqual(["itemsBeforeCreate", "upsertItem", "upsertItem", "uploadImage"]);
  });

  it("without a new picture an edited item keeps its stored address", async () => {
    const { steps, calls } = recordingSteps();
    await saveItem(steps, request({ itemId: 9, storedImageUrl: "https://img.test/old.jpg?v=1" }));
    expect(calls.map(([, input]) => (input as { image_url: string }).image_url)).toEqual([
      "https://img.test/old.jpg?v=1",
      "https://img.test/old.jpg?v=1",
    ]);
  });

  it.each([
    ["https://img.test/a.jpg", "https://img.test/a.jpg?v=5"],
    ["https://img.test/a.jpg?w=100", "https://img.test/a.jpg?w=100&v=5"],
  ])("versions %s", (url, versioned) => {
    expect(versionedImageUrl(url, 5)).toBe(versioned);
  });
});
