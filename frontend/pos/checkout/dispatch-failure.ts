// What the backend's refusal of a sale means for the operator: the message to show and whether
// the cart is emptied. After three refusals in a row the cart is emptied whatever the refusal;
// a failure to reach the backend is never one, so an outage never costs a scanned cart.
export const MAX_DISPATCH_FAILURES = 3;

export interface DispatchFailure {
  message: string;
  clearCart: boolean;
}

export function dispatchFailure(errorMessage: string, failureCount: number): DispatchFailure {
  if (failureCount >= MAX_DISPATCH_FAILURES) {
    return {
      message: "Demasiados errores. El carrito ha sido vaciado por seguridad.",
      clearCart: true,
    };
  }
  if (errorMessage.includes("STOCK_INSUFFICIENT")) {
    const detail = errorMessage.split("STOCK_INSUFFICIENT:")[1]?.trim();
    return { message: `Stock Insuficiente: ${detail || errorMessage}`, clearCart: false };
  }
  if (errorMessage.includes("PRICE_MISMATCH")) {
    return {
      message:
        "Los precios cambiaron mientras armabas la orden. El carrito ha sido vaciado por seguridad.",
      clearCart: true,
    };
  }
  if (errorMessage.includes("ITEM_INVALID")) {
    return {
      message:
        "Uno de los productos seleccionados ya no está disponible. El carrito ha sido vaciado.",
      clearCart: true,
    };
  }
  return { message: `Error al procesar el pago: ${errorMessage}`, clearCart: false };
}
