import { createMemoryHistory, RouterProvider } from "@tanstack/react-router";
import { fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { installBridgeFake } from "@/bridge/fake";
import { createAppRouter } from "./router";
import {
  admin,
  installBackend,
  REST,
  serveTerminal,
  startApp,
  terminal,
} from "@/test/terminal-app";

afterEach(() => vi.unstubAllGlobals());

const watchdogReads = (backend: ReturnType<typeof installBackend>) =>
  backend.requests.filter((request) => request.url.startsWith(`${REST}/Terminal?select=is_active`));

describe("start-up gate", () => {
  it("goes from the spinner to pairing, then to the PIN pad with the first terminal check", async () => {
    const backend = serveTerminal();
    backend.routeOnce("POST", (url) => url.endsWith("/functions/v1/pair-terminal"), {
      body: { accessToken: "device-token", terminal },
    });
    vi.stubGlobal("scrollTo", () => {});
    const bridge = installBridgeFake();
    bridge.settingsFile();
    bridge.handle("plugin:updater|check", () => null);
    // The settings file opens only when the test lets it, so the spinner can be seen.
    let openFile = () => {};
    const fileOpened = new Promise<void>((resolve) => (openFile = resolve));
    bridge.handle("plugin:store|load", async () => {
      await fileOpened;
      return 7;
    });
    render(
      <RouterProvider router={createAppRouter(createMemoryHistory({ initialEntries: ["/"] }))} />,
    );

    expect(await screen.findByText("Iniciando sistema POS...")).toBeInTheDocument();
    openFile();
    const input = await screen.findByLabelText("Código PIN");
    expect(watchdogReads(backend)).toEqual([]);

    fireEvent.change(input, { target: { value: "482913" } });
    fireEvent.click(screen.getByRole("button", { name: "Activar Dispositivo" }));

    expect(await screen.findByText("Iniciar sesion en Caja 1")).toBeInTheDocument();
    await waitFor(() => expect(watchdogReads(backend)).toHaveLength(1));
    expect(bridge.commands().filter((command) => command === "plugin:updater|check")).toHaveLength(
      1,
    );
  });

  it("starts a paired terminal at the PIN pad", async () => {
    serveTerminal();
    await startApp("/", undefined);
    expect(
      await screen.findByText("Ingresa tu PIN de operador para desbloquear"),
    ).toBeInTheDocument();
  });

  it("shows the pairing screen when the backend has disabled the terminal, even mid-sale", async () => {
    const backend = installBackend();
    backend.route("GET", (url) => url.startsWith(`${REST}/Terminal?select=is_active`), {
      body: { is_active: false, status: "ONLINE", device_token: "device-token" },
    });
    // Every other read finds nothing: no rows for a table, none for a backend function.
    backend.route(
      "*",
      () => true,
      (request) => ({ body: request.method === "GET" ? [] : null }),
    );
    const { router } = await startApp("/dashboard/orders", admin);

    expect(await screen.findByText("Vincular Caja")).toBeInTheDocument();
    expect(
      await screen.findByText(
        "La terminal se ha desconectado o desactivado en el servidor. Desvinculando localmente...",
      ),
    ).toBeInTheDocument();
    expect(router.state.location.pathname).toBe("/dashboard/orders");
  });
});
