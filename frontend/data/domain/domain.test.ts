import { describe, expect, it, vi } from "vitest";
import {
  calculateLineTotal,
  currencyDisplayName,
  formatAverageQuantity,
  formatCurrency,
  formatDayAverageQuantity,
  formatPesos,
  formatQuantity,
  formatSoldQuantity,
  formatStock,
  getErrorMessage,
  getMovementTypeLabel,
  getOrderStatusBadgeClass,
  getOrderStatusLabel,
  getUnitAbbreviation,
  getUnitLabel,
  parseTstzRange,
  paymentMethodLabels,
} from ".";

const NBSP = "\u00a0";
const GENERIC = "Ocurrió un error inesperado. Por favor, intenta nuevamente.";

describe("getErrorMessage", () => {
  it.each([
    ["an Error", new Error("falló"), "falló"],
    ["a backend error object", { message: "x", code: "PGRST116" }, "x"],
    ["an object whose message is not text", { message: 42 }, "42"],
    ["a bridge rejection text", "No sections to print", "No sections to print"],
    ["a number", 5, GENERIC],
    ["null", null, GENERIC],
    ["an object without message", { code: "1" }, GENERIC],
  ])("%s", (_, error, expected) => {
    expect(getErrorMessage(error)).toBe(expected);
  });
});

describe("money", () => {
  // An amount with cents shows both decimals, a whole one none unless asked, and a zero never
  // carries a sign: after 10 % off, "$ 10.921,10", not "$ 10.921,1"; an exact mixed payment's
  // change "$ 0", not "-$ 0"; a 25-cent gap "$ 0,25", not "$ 0".
  it.each([
    [1092110, undefined, `$${NBSP}10.921,10`, "$10.921,10"],
    [907890, undefined, `$${NBSP}9.078,90`, "$9.078,90"],
    [150050, undefined, `$${NBSP}1.500,50`, "$1.500,50"],
    [25, undefined, `$${NBSP}0,25`, "$0,25"],
    [150000, undefined, `$${NBSP}1.500`, "$1.500"],
    [0, undefined, `$${NBSP}0`, "$0"],
    [-0, undefined, `$${NBSP}0`, "$0"],
    [-15000, undefined, `-$${NBSP}150`, "-$150"],
    [-2510, undefined, `-$${NBSP}25,10`, "-$25,10"],
    [150000, 2, `$${NBSP}1.500,00`, null],
    [123456789, 2, `$${NBSP}1.234.567,89`, null],
    [-150050, 2, `-$${NBSP}1.500,50`, null],
    [-0, 2, `$${NBSP}0,00`, null],
    [150050, 0, `$${NBSP}1.501`, null],
  ])("formatCurrency(%s, %s) and formatPesos", (cents, digits, currency, pesos) => {
    expect(formatCurrency(cents, digits)).toBe(currency);
    if (pesos !== null) expect(formatPesos(cents)).toBe(pesos);
  });

  it.each([
    ["USD", "Dólar estadounidense"],
    ["ARS", "Peso argentino"],
    ["XYZ", "XYZ"],
    ["not a code", "not a code"],
  ])("currencyDisplayName(%s)", (code, expected) => {
    expect(currencyDisplayName(code)).toBe(expected);
  });
});

describe("labels", () => {
  it.each([
    ["PENDING", "Pendiente"],
    ["IN_PROGRESS", "En Progreso"],
    ["READY", "Listo para entrega"],
    ["FAILED", "Fallido"],
    ["REVIEW", "REVIEW"],
  ])("getOrderStatusLabel(%s)", (status, expected) => {
    expect(getOrderStatusLabel(status)).toBe(expected);
  });

  it("gives unknown statuses the PENDING badge", () => {
    expect(getOrderStatusBadgeClass("REVIEW")).toBe(
      "bg-amber-100 text-amber-800 dark:bg-amber-900/50 dark:text-amber-400 border-amber-200 dark:border-amber-800",
    );
    expect(getOrderStatusBadgeClass("CANCELLED")).toBe(
      "bg-destructive/10 text-destructive border-destructive/20",
    );
  });

  it.each([
    [undefined, "Unidades", "u"],
    ["", "Unidades", "u"],
    ["GRAM", "Gramos", "gr"],
    ["LITER", "Litros", "ml"],
    ["METER", "Metros", "mts"],
    ["BOX", "BOX", "BOX"],
    ["toString", "toString", "toString"],
  ])("unit %j", (unit, label, abbreviation) => {
    expect(getUnitLabel(unit)).toBe(label);
    expect(getUnitAbbreviation(unit)).toBe(abbreviation);
  });

  it.each([
    [null, "Desconocido"],
    ["WASTE", "Merma / Desperdicio"],
    ["RETURN", "Devolución"],
    ["LOST", "LOST"],
  ])("getMovementTypeLabel(%j)", (type, expected) => {
    expect(getMovementTypeLabel(type)).toBe(expected);
  });

  it("labels only the shared payment methods", () => {
    expect(paymentMethodLabels).toEqual({
      CASH: "Efectivo",
      TRANSFER: "Transferencia",
      CARD: "Tarjeta",
      MERCADO_PAGO: "Mercado Pago",
      VIRTUAL_WALLET: "Billetera Virtual",
    });
  });
});

describe("quantities", () => {
  it.each([
    [1500, "GRAM", "1,5 Kg"],
    [1234567, "GRAM", "1.234,6 Kg"],
    [750, "LITER", "0,8 L"],
    [20000, "LITER", "20,0 L"],
    [12345, "UNIT", "12.345 U"],
    [2.5, undefined, "2,5 U"],
  ])("formatStock(%s, %s)", (quantity, unit, expected) => {
    expect(formatStock(quantity, unit)).toBe(expected);
  });

  it.each([
    [-1500, "GRAM", "-1,5 kg"],
    [1000, "GRAM", "1 kg"],
    [1234567, "GRAM", "1.234,567 kg"],
    [999, "GRAM", "999 Gramos"],
    [3, "UNIT", "3 Unidades"],
    [1.5, "METER", "1.5 Metros"],
    [20000, "LITER", "20 L"],
    [2500, "LITER", "2,5 L"],
    [750, "LITER", "750 Mililitros"],
  ])("formatQuantity(%s, %s)", (quantity, unit, expected) => {
    expect(formatQuantity(quantity, unit)).toBe(expected);
  });

  it.each([
    [350, "GRAM", "350 Gramos"],
    [5350, "GRAM", "5,35 kg"],
    [500, "LITER", "500 Mililitros"],
    [298.5, "GRAM", "298,5 Gramos"],
    [7, "UNIT", "7 un."],
    [1234, "UNIT", "1.234 un."],
    [2, null, "2 un."],
    [1.5, "METER", "1,5 Metros"],
  ])("formatSoldQuantity(%s, %s)", (quantity, unit, expected) => {
    expect(formatSoldQuantity(quantity, unit)).toBe(expected);
  });

  // One product's figures stay in one unit: never "0,3 Kg" beside "250 Gramos", nor "0,0 Kg".
  it.each([
    [250, "GRAM", "250 Gramos", "250,0 Gramos"],
    [1250, "GRAM", "1.250 Gramos", "1.250,0 Gramos"],
    [40, "GRAM", "40 Gramos", "40,0 Gramos"],
    [500, "LITER", "500 Mililitros", "500,0 Mililitros"],
    [1.5, "UNIT", "1,5 un.", "1,5 Unidades"],
    [1.25, "METER", "1,3 Metros", "1,3 Metros"],
  ])("a product's average of %s %s reads %j, a day's %j", (quantity, unit, average, day) => {
    expect(formatAverageQuantity(quantity, unit)).toBe(average);
    expect(formatDayAverageQuantity(quantity, unit)).toBe(day);
  });

  it.each([
    [250000, 375, "GRAM", 93750],
    [1999, 3, "GRAM", 6],
    [1000, 500, "LITER", 500],
    [1000, 3, "METER", 3000],
    [1999, 1.5, "METER", 2999],
    [333, 0.5, "UNIT", 167],
    [1050, 2, undefined, 2100],
    [1, 500, "GRAM", 1],
    [1, 499, "GRAM", 0],
  ])("calculateLineTotal(%s, %s, %s)", (price, quantity, unit, expected) => {
    expect(calculateLineTotal(price, quantity, unit)).toBe(expected);
  });
});

describe("parseTstzRange", () => {
  it("reads two quoted UTC bounds with hour-only offsets", () => {
    expect(parseTstzRange('["2024-05-01 10:00:00+00","2024-05-01 12:30:00+00")')).toEqual({
      start: new Date(Date.UTC(2024, 4, 1, 10, 0, 0)),
      end: new Date(Date.UTC(2024, 4, 1, 12, 30, 0)),
    });
  });

  it.each([null, undefined, ""])("gives null for %j without logging", (text) => {
    const logged = vi.spyOn(console, "error").mockImplementation(() => {});
    expect(parseTstzRange(text)).toBeNull();
    expect(logged).not.toHaveBeenCalled();
  });

  it.each([
    ['["2024-05-01 10:00:00+00")', "Invalid tstzrange format:"],
    ['["2024-05-01 10:00:00+05:30","2024-05-01 12:00:00+05:30")', "Invalid dates in tstzrange:"],
  ])("gives null and logs once for %s", (text, line) => {
    const logged = vi.spyOn(console, "error").mockImplementation(() => {});
    expect(parseTstzRange(text)).toBeNull();
    expect(logged).toHaveBeenCalledOnce();
    expect(logged.mock.calls[0]?.[0]).toBe(line);
  });
});
