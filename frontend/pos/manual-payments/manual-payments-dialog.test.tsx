import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import type { ComponentProps } from "react";
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { createFetchFake, createTestClient, type FetchFake } from "@/test/fetch-fake";
import { keepKeysWithTheirField } from "@/ui/keys-stay-with-their-field";
import { ManualPaymentsDialog } from "./manual-payments-dialog";

// Figures as a reader gets them: Testing Library reads the no-break space after "$" as a space.
beforeAll(() => {
  Element.prototype.hasPointerCapture ??= () => false;
  Element.prototype.releasePointerCapture ??= () => undefined;
  Element.prototype.scrollIntoView ??= () => undefined;
});

describe("the manual payments' currencies", () => {
  it("says when they could not be read, and lists them once a retry succeeds", async () => {
    const { user } = renderDialog(
      {},
      { status: 503, body: { message: "down" } },
      { body: [{ id: 2, name: "USD" }] },
    );

    const alert = await screen.findByRole("alert");
    expect(alert).toHaveTextContent(
      "No se pudieron cargar las monedas. Solo se puede cobrar en pesos.",
    );
    await user.click(screen.getByRole("button", { name: "Reintentar" }));
    await waitFor(() => expect(screen.queryByRole("alert")).not.toBeInTheDocument());
    await user.click(screen.getByRole("combobox", { name: "Moneda" }));
    expect(await screen.findByRole("option", { name: "USD" })).toBeInTheDocument();
  });
});

// The currencies' read answers as given, pesos only by default.
function renderDialog(
  props: Partial<ComponentProps<typeof ManualPaymentsDialog>>,
  ...currencyAnswers: Parameters<FetchFake["respond"]>
) {
  const fake = createFetchFake();
  fake.respond(
    ...(currencyAnswers.length > 0 ? currencyAnswers : [{ body: [{ id: 1, name: "ARS" }] }]),
  );
  const onSubmit = vi.fn(() => Promise.resolve());
  const client = createTestClient(fake);
  const dialog = (totalAmount: number) => (
    <ManualPaymentsDialog
      open
      onOpenChange={() => {}}
      supabase={client}
      totalAmount={totalAmount}
      onSubmit={onSubmit}
      {...props}
    />
  );
  const queries = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  const withQueries = (totalAmount: number) => (
    <QueryClientProvider client={queries}>{dialog(totalAmount)}</QueryClientProvider>
  );
  const { rerender } = render(withQueries(props.totalAmount ?? 150_000));
  const setTotal = (totalAmount: number) => rerender(withQueries(totalAmount));
  return { onSubmit, setTotal, user: userEvent.setup() };
}

const amounts = () => screen.getAllByRole<HTMLInputElement>("textbox", { name: "Monto" });
const amount = (line: number) => amounts()[line] as HTMLInputElement;
const confirm = () => screen.getByRole("button", { name: "Confirmar y Cobrar" });

describe("the manual payments' figures", () => {
  it.each([
    [
      "an order's balance short by 25 cents",
      { totalAmount: 308_625 },
      "3086",
      `Faltante $ 0,25`,
      `Los pagos deben cubrir el total exacto: faltan $ 0,25.`,
    ],
    [
      "a mixed payment that would need change",
      { totalAmount: 150_000, defaultToZero: true, allowPartial: true },
      "1600,5",
      `Vuelto $ 100,50`,
      `Los pagos mixtos no dan vuelto: sobran $ 100,50.`,
    ],
    [
      "an exact mixed payment",
      { totalAmount: 150_000, allowPartial: true },
      "1500",
      `Vuelto $ 0`,
      null,
    ],
  ])("show %s to the cent, and why the charge is refused", async (_, props, typed, gap, reason) => {
    const { user } = renderDialog(props);
    await user.clear(amount(0));
    await user.type(amount(0), typed);

    expect(screen.getByTestId("remainder").parentElement).toHaveTextContent(gap);
    if (reason === null) {
      expect(confirm()).toBeEnabled();
    } else {
      expect(confirm()).toBeDisabled();
      const why = screen.getByText(reason);
      expect(why).toBeVisible();
      expect(confirm()).toHaveAttribute("aria-describedby", why.id);
    }
  });

  it("keeps what was typed when the total grows while open (an item scanned at the sales screen)", async () => {
    const { user, setTotal } = renderDialog({ defaultToZero: true, allowPartial: true });
    await user.clear(amount(0));
    await user.type(amount(0), "1000");
    setTotal(240_000);
    expect(amount(0)).toHaveValue("1000");
    expect(screen.getByTestId("remainder").parentElement).toHaveTextContent("Faltante $ 1.400");
  });

  it("says beside a line why its amount can't be read, instead of counting it as nothing", async () => {
    const { user } = renderDialog({ totalAmount: 308_625, allowPartial: true });
    await user.clear(amount(0));
    await user.type(amount(0), "3086.255");

    expect(amount(0)).toHaveAccessibleDescription("Como máximo dos decimales");
    expect(amount(0)).toBeInvalid();
    await user.type(amount(0), "{Backspace}");
    expect(amount(0)).toBeValid();
    expect(screen.getByTestId("entered")).toHaveTextContent("$ 3.086,25");
  });
});

// A key press that reaches `field` although it was made at `madeAt`.
function deliverLate(field: HTMLElement, key: string, madeAt: number): void {
  const press = new KeyboardEvent("keydown", { key, bubbles: true, cancelable: true });
  Object.defineProperty(press, "timeStamp", { value: madeAt });
  field.dispatchEvent(press);
}

describe("typing the payment lines", () => {
  // As the program does for every screen.
  let stopKeepingKeys = () => {};
  beforeEach(() => (stopKeepingKeys = keepKeysWithTheirField(document)));
  afterEach(() => stopKeepingKeys());

  it("keeps every key in its own line when a tap moves on, and asks before a partial charge", async () => {
    const { onSubmit } = renderDialog({
      totalAmount: 400_000,
      defaultToZero: true,
      allowPartial: true,
    });
    // A cashier's pace: 40 ms a key.
    const user = userEvent.setup({ delay: 40 });
    await user.click(screen.getByRole("button", { name: "Agregar Pago" }));
    await user.clear(amount(0));
    await user.type(amount(0), "100");
    let tappedAt = 0;
    document.addEventListener("pointerdown", (event) => (tappedAt = event.timeStamp), {
      capture: true,
      once: true,
    });
    await user.click(amount(1));
    // On a loaded machine the window's engine delivers the last "0", typed before the tap,
    // only after the tap has moved the focus to the next line.
    deliverLate(amount(1), "0", tappedAt - 40);
    await user.clear(amount(1));
    await user.keyboard("2500");
    await user.click(screen.getAllByText("Monto")[0] as HTMLElement);
    await user.keyboard(",5");
    expect(amounts().map((field) => field.value)).toEqual(["1000,5", "2500"]);

    await user.click(confirm());
    const prompt = await screen.findByRole("alert");
    expect(prompt).toHaveTextContent(
      `Los pagos no cubren el total: faltan $ 499,50. ¿Registrar la venta con un pago parcial?`,
    );
    expect(onSubmit).not.toHaveBeenCalled();
    await user.click(within(prompt).getByRole("button", { name: "Registrar pago parcial" }));
    await waitFor(() =>
      expect(onSubmit).toHaveBeenCalledWith([
        { method: "CASH", currency_id: 1, amount: 100_050, exchange_rate: 1 },
        { method: "CASH", currency_id: 1, amount: 250_000, exchange_rate: 1 },
      ]),
    );
  });
});
