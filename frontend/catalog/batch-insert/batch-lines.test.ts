import { describe, expect, it } from "vitest";
import { MoneyInputError } from "@/data/domain";
import {
  batchItems,
  batchProblem,
  linesLeft,
  savedBatchMessage,
  scannedLine,
  typedLine,
  type BatchInsertLine,
} from "./batch-lines";

const line = (patch: Partial<BatchInsertLine>): BatchInsertLine => ({
  key: "k",
  barcode: null,
  name: "Pan",
  priceText: "",
  global_item_id: null,
  base_unit: "UNIT",
  ...patch,
});

describe("batch lines", () => {
  it("prefills a global item and sends its price back in the same cents", () => {
    const scanned = scannedLine("7790", {
      is_global: true,
      id: 3,
      name: "Yerba",
      price: 150000,
      global_item_id: 3,
      base_unit: "GRAM",
    });
    expect(scanned).toEqual({
      key: "scan-7790",
      barcode: "7790",
      name: "Yerba",
      priceText: "1500",
      global_item_id: 3,
      base_unit: "GRAM",
    });
    expect(batchItems([scanned])).toEqual([
      { barcode: "7790", name: "Yerba", price: 150000, global_item_id: 3, base_unit: "GRAM" },
    ]);
  });

  it("starts an unknown code with an empty name and price", () => {
    expect(scannedLine("123", null)).toMatchObject({ key: "scan-123", name: "", priceText: "" });
  });

  it.each([
    ["  Alfajor ", "19,99", { name: "Alfajor", priceText: "19,99", barcode: null }],
    ["Alfajor", "", { name: "Alfajor", priceText: "" }],
  ])("adds a typed line %j at %j", (name, price, expected) => {
    const typed = typedLine(name, price, 1700000000000);
    expect(typed).toMatchObject({ line: expected });
    expect("line" in typed && typed.line.key).toMatch(/^manual-1700000000000-[0-9a-z]{7}$/);
  });

  it.each([
    ["  ", "10", "El nombre del producto no puede estar vacío"],
    ["Pan", "-5", "El precio no puede ser negativo"],
    ["Pan", "19.9.9", MoneyInputError.AMBIGUOUS_POINT],
  ])("refuses a typed line %j at %j", (name, price, error) => {
    expect(typedLine(name, price, 1)).toEqual({ error });
  });

  it("sends each line's price in cents, typed lines without a code", () => {
    expect(
      batchItems([
        line({ name: "A", priceText: "19,99" }),
        line({ name: "A", priceText: "19.99" }),
        line({ name: "A", priceText: "" }),
      ]),
    ).toEqual([
      { barcode: null, name: "A", price: 1999, global_item_id: null, base_unit: "UNIT" },
      { barcode: null, name: "A", price: 1999, global_item_id: null, base_unit: "UNIT" },
      { barcode: null, name: "A", price: 0, global_item_id: null, base_unit: "UNIT" },
    ]);
  });

  it.each([
    [[line({})], "", [1], "Debes seleccionar una categoría"],
    [[], "3", [1], "No hay artículos para guardar"],
    [[line({ name: " " })], "3", [1], "Todos los artículos deben tener nombre y un precio válido"],
    [
      [line({ priceText: "1,2,3" })],
      "3",
      [1],
      "Todos los artículos deben tener nombre y un precio válido",
    ],
    [[line({})], "3", [], "No hay tiendas disponibles para asignar los productos"],
    [[line({})], "3", [1], null],
  ])("checks the batch %#", (lines, category, shops, problem) => {
    expect(batchProblem(lines, category, shops)).toBe(problem);
  });

  // A batch found only in part: what is left to send once the lines found are taken out.
  const found = (name: string, price: number, barcode: string | null = null) => ({
    barcode,
    name,
    price,
    global_item_id: null,
    base_unit: "UNIT" as const,
  });
  it.each([
    ["one of two alike: the other stays", [found("Pan", 100)], ["b", "c"]],
    ["one found twice: both go", [found("Pan", 100), found("Pan", 100)], ["c"]],
    ["by its code", [found("Leche", 90, " 778 ")], ["a", "b"]],
    ["at another price: nothing goes", [found("Pan", 90)], ["a", "b", "c"]],
  ])("leaves the lines not found: %s", (_, items, left) => {
    const lines = [
      line({ key: "a", priceText: "1" }),
      line({ key: "b", priceText: "1" }),
      line({ key: "c", barcode: "778", name: "Leche", priceText: "0,90" }),
    ];
    expect(linesLeft(lines, items).map((kept) => kept.key)).toEqual(left);
  });

  it.each([
    [
      { insertedCount: 3, skippedBarcodes: [] },
      "success",
      "Se guardaron 3 artículos correctamente",
    ],
    [
      { insertedCount: 2, skippedBarcodes: ["1", "2"] },
      "info",
      "Se guardaron 2 artículos. Se omitieron 2 porque ya existían.",
    ],
  ])("reports %j", (result, kind, text) => {
    expect(savedBatchMessage(result)).toEqual({ kind, text });
  });
});
