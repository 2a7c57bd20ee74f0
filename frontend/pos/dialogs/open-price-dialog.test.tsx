import { render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";
import { MoneyInputError } from "@/data/domain";
import { OpenPriceDialog } from "./open-price-dialog";

const item = { id: 3, name: "Fiambre suelto", price: 0, allow_open_price: true };

function renderDialog() {
  const onConfirm = vi.fn();
  render(
    <OpenPriceDialog modal={{ item, isEditing: false }} onClose={() => {}} onConfirm={onConfirm} />,
  );
  return { onConfirm, field: screen.getByRole("textbox", { name: "Precio" }) };
}

describe("the open price", () => {
  it.each([
    ["0.00", 0],
    ["12.5", 1250],
    ["1.500", 150_000],
    ["1234.567", 123_457],
    ["1234,565", 123_457],
  ])("adds %j as %i cents", async (typed, cents) => {
    const user = userEvent.setup();
    const { onConfirm, field } = renderDialog();
    expect(field).toHaveAttribute("placeholder", "0.00");
    await user.type(field, `${typed}{Enter}`);
    expect(onConfirm).toHaveBeenCalledWith(item, cents, false, undefined);
  });

  it.each([
    ["-5", MoneyInputError.NEGATIVE_NOT_ALLOWED],
    ["1e1", MoneyInputError.INVALID_CHARACTER],
  ])("refuses %j beside the field and adds nothing", async (typed, reason) => {
    const user = userEvent.setup();
    const { onConfirm, field } = renderDialog();
    await user.type(field, `${typed}{Enter}`);
    expect(screen.getByRole("alert")).toHaveTextContent(reason);
    expect(screen.getByRole("button", { name: "Agregar al pedido" })).toBeDisabled();
    expect(onConfirm).not.toHaveBeenCalled();
  });
});
