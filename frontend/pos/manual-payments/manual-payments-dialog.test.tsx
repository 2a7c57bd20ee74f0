import { screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { beforeAll, describe, expect, it, vi } from "vitest";
import { createFetchFake, createTestClient } from "@/test/fetch-fake";
import { renderWithQueries } from "@/test/terminal-app";
import { ManualPaymentsDialog } from "./manual-payments-dialog";

beforeAll(() => {
  Element.prototype.hasPointerCapture ??= () => false;
  Element.prototype.releasePointerCapture ??= () => undefined;
  Element.prototype.scrollIntoView ??= () => undefined;
});

describe("the manual payments' currencies", () => {
  it("says when they could not be read, and lists them once a retry succeeds", async () => {
    const fake = createFetchFake();
    fake.respond({ status: 503, body: { message: "down" } }, { body: [{ id: 2, name: "USD" }] });
    const user = userEvent.setup();
    renderWithQueries(
      <ManualPaymentsDialog
        open
        onOpenChange={() => {}}
        supabase={createTestClient(fake)}
        totalAmount={150_000}
        onSubmit={vi.fn()}
      />,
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
