import { describe, expect, it, vi } from "vitest";
import type { AdminItem } from "@/data/catalog/types";
import { UnconfirmedWriteError } from "@/data/write-once";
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
    createItem: step("createItem", () => ({ id: 9 })),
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
  onCreated: () => {},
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
    const [first, created, second] = calls;
    expect(first).toEqual([
      "createItem",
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

  // The first create fails: refused, it made nothing; in doubt, the item may be made, and the
  // create itself looks for it before anything is sent again. Either way nothing else is
  // written, and the retry goes through the create again.
  const refused = Object.assign(new Error("Ya existe un producto con el código de barras 779"), {
    status: 400,
    code: "P0001",
  });
  const inDoubt = new UnconfirmedWriteError(
    new TypeError("Failed to fetch"),
    null,
    "Revisá el Catálogo antes de repetir.",
    "not-found-yet",
    "doubt-1",
  );
  it.each([
    ["refused", refused],
    ["in doubt", inDoubt],
  ])(
    "a first create %s: nothing else written, and the retry creates through the create",
    async (_, failure) => {
      const { steps, names } = recordingSteps();
      const create = steps.createItem;
      let failed = false;
      steps.createItem = async (input) => {
        const answer = await create(input);
        if (failed) return answer;
        failed = true;
        throw failure;
      };
      const onCreated = vi.fn();
      const attempt = () => saveItem(steps, request({ onCreated }));

      await expect(attempt()).rejects.toBe(failure);
      expect(names()).toEqual(["createItem"]);
      expect(await attempt()).toMatchObject({ kind: "saved", id: 9 });
      expect(names()).toEqual(["createItem", "createItem", "upsertItem"]);
      expect(onCreated.mock.calls).toEqual([[{ kind: "item", id: 9 }]]);
    },
  );

  it("saves again, never creates, the item an earlier attempt made", async () => {
    const { steps, calls } = recordingSteps();
    await saveItem(steps, request({ createdItemId: 9 }));
    expect(calls.map(([name, input]) => [name, (input as { id: number }).id])).toEqual([
      ["upsertItem", 9],
      ["upsertItem", 9],
    ]);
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
    expect(names()).toEqual(["createItem", "upsertItem", "uploadImage"]);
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
