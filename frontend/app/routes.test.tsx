import { fireEvent, screen, waitFor } from "@testing-library/react";
import { toast } from "@/ui/toast";
import { afterEach, describe, expect, it, vi } from "vitest";
import { useOperatorStore, type CurrentOperator } from "@/data/stores/operator-store";
import {
  admin,
  cashier,
  serveTerminal,
  startApp as start,
  type TerminalBackend,
} from "@/test/terminal-app";

afterEach(() => vi.unstubAllGlobals());

const UNEXPECTED = "Ocurrió un error inesperado";

const heading = (name: string) => screen.findByRole("heading", { level: 1, name });

describe("routes and guards", () => {
  it.each<[string, string, CurrentOperator, TerminalBackend, string, string]>([
    ["an admin signing in", "/", admin, {}, "/dashboard", "Resumen del Negocio"],
    ["any other operator signing in", "/", cashier, {}, "/dashboard/pos", "Punto de Venta"],
    [
      "an admin on a back-office screen",
      "/dashboard/catalog",
      admin,
      {},
      "/dashboard/catalog",
      "Catálogo Maestro",
    ],
    [
      "another operator on a back-office screen",
      "/dashboard/catalog",
      cashier,
      {},
      "/dashboard/pos",
      "Punto de Venta",
    ],
    [
      "another operator on the business home",
      "/dashboard",
      cashier,
      {},
      "/dashboard/pos",
      "Punto de Venta",
    ],
    [
      "the sales screen, with no shift where one is required",
      "/dashboard/pos",
      cashier,
      { requireCashSession: { body: { require_cash_session: true } } },
      "/dashboard/open-shift",
      "Apertura de Caja",
    ],
    [
      "the sales screen, when the requirement cannot be read",
      "/dashboard/pos",
      cashier,
      { requireCashSession: { status: 500, body: { message: "down" } } },
      "/dashboard/pos",
      "Punto de Venta",
    ],
    ["an open screen", "/dashboard/orders", cashier, {}, "/dashboard/orders", "Órdenes"],
  ])("%s", async (_, path, operator, backendState, landing, title) => {
    serveTerminal(backendState);
    const { router } = await start(path, operator);

    expect(await heading(title)).toBeInTheDocument();
    expect(router.state.location.pathname).toBe(landing);
  });

  it.each([
    ["the open shift's id", 55, 55],
    ["no shift id without a required shift", undefined, null],
  ])("entering the sales screen keeps %s", async (_, openShift, shiftId) => {
    serveTerminal({ openShift });
    useOperatorStore.setState({ shiftId: 3 });
    await start("/dashboard/pos", cashier);

    await heading("Punto de Venta");
    expect(useOperatorStore.getState().shiftId).toBe(shiftId);
  });

  it("tells an operator who is not an admin why business settings are closed", async () => {
    const errorToast = vi.spyOn(toast, "error");
    serveTerminal({});
    const { router } = await start("/dashboard/business-settings", cashier);

    expect(await heading("Punto de Venta")).toBeInTheDocument();
    expect(router.state.location.pathname).toBe("/dashboard/pos");
    expect(errorToast).toHaveBeenCalledWith(
      "No tienes permisos de Administrador para configurar el negocio.",
      { id: "admin-only" },
    );
  });

  it.each([
    ["branch", { branchId: 0 }],
    ["business", { businessId: 0 }],
    ["terminal id", { id: 0 }],
  ])("a terminal record without its %s shows the pairing screen", async (_, record) => {
    serveTerminal({});
    const { router } = await start("/dashboard/pos", cashier, record);

    expect(await screen.findByText("Vincular Caja")).toBeInTheDocument();
    await waitFor(() => expect(router.state.status).toBe("idle"));
  });

  it.each([
    ["/dashboard/pos?tableId=%22x%22", { tableId: undefined }],
    ["/dashboard/pos?tableId=12", { tableId: 12 }],
    ["/dashboard/feedback", { tab: "bug" }],
    ["/dashboard/feedback?tab=%22%22", { tab: "bug" }],
    ["/dashboard/feedback?tab=%22suggestion%22", { tab: "suggestion" }],
    ["/dashboard/cash-management?shiftId=9", { shiftId: 9 }],
  ])("search parameters of %s", async (path, search) => {
    serveTerminal({});
    const { router } = await start(path, admin);

    await waitFor(() => expect(router.state.status).toBe("idle"));
    await waitFor(() => expect(router.state.matches.at(-1)?.search).toEqual(search));
  });

  it.each<[string, string, TerminalBackend]>([
    ["/dashboard/orders?orderId=%22abc%22", UNEXPECTED, {}],
    ["/dashboard/cash-management?shiftId=%22x%22", UNEXPECTED, {}],
    ["/dashboard/pos", UNEXPECTED, { shiftLookup: { status: 500, body: {} } }],
    ["/dashboard/nowhere", "Página no encontrada", {}],
  ])("%s says what failed inside the frame", async (path, text, state) => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    vi.spyOn(console, "warn").mockImplementation(() => {});
    serveTerminal(state);
    await start(path, admin);

    expect(await screen.findByText(text)).toBeInTheDocument();
    expect(screen.getByText("Operador Activo")).toBeInTheDocument();
    expect(screen.queryByRole("heading", { level: 1 })).toBeNull();
  });

  it("a screen that cannot reach the server says so, keeps the raw error, and retries", async () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    vi.spyOn(console, "warn").mockImplementation(() => {});
    let reachable = false;
    serveTerminal({
      shiftLookup: () => {
        if (!reachable) throw new TypeError("Load failed");
        return { body: [] };
      },
    });
    await start("/dashboard/pos", admin);

    expect(await screen.findByText("No hay conexión con el servidor")).toBeInTheDocument();
    expect(screen.queryByText(UNEXPECTED)).toBeNull();
    expect(screen.getByText("Detalle técnico para soporte")).toBeInTheDocument();
    expect(screen.getByText(/Load failed/, { selector: "pre" })).toBeInTheDocument();

    reachable = true;
    fireEvent.click(screen.getByRole("button", { name: "Reintentar" }));
    expect(await heading("Punto de Venta")).toBeInTheDocument();
    expect(screen.queryByText("No hay conexión con el servidor")).toBeNull();
  });
});
