import { screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it, vi } from "vitest";
import { cashier, REST, serveTerminal, startApp } from "@/test/terminal-app";

afterEach(() => vi.unstubAllGlobals());

describe("the sales screen's products", () => {
  it("say that they could not be read, with a retry, instead of a shop without products", async () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    const backend = serveTerminal();
    let failing = true;
    backend.route(
      "GET",
      (url) => url.startsWith(`${REST}/Item?`),
      () =>
        failing
          ? { status: 500, body: { message: "server down" } }
          : { body: [], headers: { "content-range": "*/0" } },
    );
    // Everything else answers as a shop with nothing in it.
    backend.route("GET", /\/rest\/v1\//, { body: [] });
    await startApp("/dashboard/pos", cashier);

    // The app's reads try again a few times before they give up.
    const failure = await screen.findByText("No se pudieron cargar los artículos.");
    expect(screen.queryByText("No se encontraron artículos.")).not.toBeInTheDocument();
    failing = false;
    const alert = failure.closest<HTMLElement>("[role=alert]");
    if (!alert) throw new Error("the failure is not an alert");
    await userEvent.click(within(alert).getByRole("button", { name: "Reintentar" }));
    expect(await screen.findByText("No se encontraron artículos.")).toBeInTheDocument();
  });
});
