import { describe, expect, it } from "vitest";
import { dispatchFailure } from "./dispatch-failure";

describe("dispatchFailure", () => {
  it.each([
    [
      "STOCK_INSUFFICIENT:  Coca-Cola 500 ml (quedan 2) ",
      1,
      "Stock Insuficiente: Coca-Cola 500 ml (quedan 2)",
      false,
    ],
    ["STOCK_INSUFFICIENT", 1, "Stock Insuficiente: STOCK_INSUFFICIENT", false],
    [
      "PRICE_MISMATCH",
      2,
      "Los precios cambiaron mientras armabas la orden. El carrito ha sido vaciado por seguridad.",
      true,
    ],
    [
      "error: ITEM_INVALID 12",
      1,
      "Uno de los productos seleccionados ya no está disponible. El carrito ha sido vaciado.",
      true,
    ],
    ["Failed to fetch", 1, "Error al procesar el pago: Failed to fetch", false],
    ["", 2, "Error al procesar el pago: ", false],
    [
      "STOCK_INSUFFICIENT: x",
      3,
      "Demasiados errores. El carrito ha sido vaciado por seguridad.",
      true,
    ],
  ])("%j on failure %i", (message, count, text, clears) => {
    expect(dispatchFailure(message, count)).toEqual({ message: text, clearCart: clears });
  });
});
