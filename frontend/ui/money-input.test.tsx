import { render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { useState } from "react";
import { describe, expect, it } from "vitest";
import { MoneyInput } from "./money-input";

function Field({ check }: { check: (text: string) => string | null }) {
  const [text, setText] = useState("");
  return <MoneyInput aria-label="Monto" value={text} onValueChange={setText} error={check(text)} />;
}

describe("MoneyInput", () => {
  it("asks for the decimal keypad, keeps the typed text and shows the caller's refusal", async () => {
    render(<Field check={(text) => (text.includes("x") ? "Solo números" : null)} />);
    const field = screen.getByRole("textbox", { name: "Monto" });
    expect(field).toHaveAttribute("inputmode", "decimal");

    await userEvent.type(field, "1.234,5");
    expect(field).toHaveValue("1.234,5");
    expect(field).not.toHaveAttribute("aria-invalid");
    expect(screen.queryByRole("alert")).toBeNull();

    await userEvent.type(field, "x");
    expect(field).toHaveAttribute("aria-invalid", "true");
    expect(screen.getByRole("alert")).toHaveTextContent("Solo números");
    expect(field).toHaveAccessibleDescription("Solo números");
  });

  it("masks the amount and holds a control on its right", async () => {
    render(
      <MoneyInput
        aria-label="Monto"
        value="12,50"
        onValueChange={() => {}}
        masked
        end={<button type="button">Mostrar monto</button>}
      />,
    );
    expect(screen.getByLabelText("Monto")).toHaveAttribute("type", "password");
    expect(screen.getByRole("button", { name: "Mostrar monto" })).toBeInTheDocument();
  });
});
