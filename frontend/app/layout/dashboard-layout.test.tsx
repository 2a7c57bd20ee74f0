import { fireEvent, screen, waitFor, within } from "@testing-library/react";
import { toast } from "@/ui/toast";
import { afterEach, describe, expect, it, vi } from "vitest";
import { webPanelBaseUrl } from "@/data/env";
import { useOperatorStore } from "@/data/stores/operator-store";
import { admin, cashier, serveTerminal, startApp } from "@/test/terminal-app";

afterEach(() => vi.unstubAllGlobals());

function sidebar() {
  const element = document.querySelector<HTMLElement>("[data-slot=sidebar]");
  if (!element) throw new Error("no sidebar on screen");
  return within(element);
}
// The frame is drawn once the terminal context has arrived.
const frameShown = () => screen.findByText("Operador Activo");

describe("dashboard frame", () => {
  it("shows where the terminal stands and who is signed in", async () => {
    serveTerminal({ pendingTasks: 3 });
    await startApp("/dashboard/orders", admin);
    await frameShown();

    const header = within(await screen.findByRole("banner"));
    // The brand is drawn and set as text, never a picture whose words need a font.
    expect(header.getByRole("img", { name: "Quelvora POS" })).toHaveTextContent("QuelvoraPOS");
    expect(header.queryByText("R")).toBeNull();
    expect(header.getAllByRole("link", { hidden: true }).map((item) => item.textContent)).toEqual([
      "Kiosco Sol",
      "Centro",
      "Caja 1",
    ]);
    expect(sidebar().getByText("Ana Gómez (Admin)")).toBeInTheDocument();
    expect(sidebar().getByText("Configuración")).toBeInTheDocument();
    expect(sidebar().getByRole("link", { name: /Tareas/ })).toHaveTextContent("Tareas3");
    expect(sidebar().getByRole("link", { name: "Historial de Órdenes" })).toHaveAttribute(
      "data-active",
      "true",
    );
    expect(sidebar().getByRole("link", { name: "Sugerencias" })).toHaveAttribute(
      "href",
      "/dashboard/feedback?tab=suggestion",
    );
  });

  it("stops with a message when the business behind the terminal is missing", async () => {
    serveTerminal({ terminalContext: { body: { business: null, branch: null } } });
    await startApp("/dashboard/pos", cashier);

    expect(await screen.findByText("Error al cargar datos del negocio.")).toBeInTheDocument();
    expect(screen.queryByText("Operador Activo")).toBeNull();
  });

  it.each([
    ["through the shell", () => null, false],
    [
      "in a new window when the shell cannot",
      () => {
        throw "no handler";
      },
      true,
    ],
  ])("opens a locked entry's panel page %s", async (_, opener, fallback) => {
    const errorToast = vi.spyOn(toast, "error");
    const opened = vi.spyOn(window, "open").mockImplementation(() => null);
    vi.spyOn(console, "error").mockImplementation(() => {});
    serveTerminal();
    const { bridge } = await startApp("/dashboard/pos", admin);
    bridge.handle("plugin:opener|open_url", opener);
    await frameShown();

    const team = await sidebar().findByRole("button", { name: "Equipo" });
    fireEvent.click(team);
    expect(errorToast).toHaveBeenCalledWith(
      "Por seguridad, esta acción solo está disponible desde el panel web.",
    );
    fireEvent.focus(team);
    fireEvent.click(await screen.findByRole("button", { name: "Ir al panel WEB" }));

    const url = `${webPanelBaseUrl}/dashboard/business/42/operators`;
    await waitFor(() =>
      expect(bridge.calls.find((call) => call.command === "plugin:opener|open_url")?.args).toEqual({
        url,
      }),
    );
    if (fallback) {
      await waitFor(() =>
        expect(opened).toHaveBeenCalledWith(url, "_blank", "noopener,noreferrer"),
      );
    } else {
      expect(opened).not.toHaveBeenCalled();
    }
  });

  it("keeps the settings from operators who are not admins, without a panel link", async () => {
    const errorToast = vi.spyOn(toast, "error");
    serveTerminal();
    await startApp("/dashboard/pos", cashier);
    await frameShown();

    const settings = await sidebar().findByRole("button", { name: "Ajustes" });
    fireEvent.click(settings);
    expect(errorToast).toHaveBeenCalledWith(
      "Solo puede ser modificado por un operador con rol Administrador",
    );
    fireEvent.focus(settings);
    expect(
      await screen.findAllByText("Solo puede ser modificado por un operador con rol Administrador"),
    ).not.toHaveLength(0);
    expect(screen.queryByRole("button", { name: "Ir al panel WEB" })).toBeNull();
    expect(sidebar().getByText("Caja 1")).toBeInTheDocument();
  });

  it("locks the terminal for the next operator", async () => {
    serveTerminal();
    const { router } = await startApp("/dashboard/orders", cashier);

    fireEvent.click(await screen.findByRole("button", { name: "Bloquear Caja" }));

    expect(
      await screen.findByText("Ingresa tu PIN de operador para desbloquear"),
    ).toBeInTheDocument();
    expect(useOperatorStore.getState().currentOperator).toBeNull();
    await waitFor(() => expect(router.state.location.pathname).toBe("/"));
  });

  it("closes the program after the operator confirms", async () => {
    serveTerminal();
    const { bridge } = await startApp("/dashboard/orders", cashier);

    fireEvent.click(await screen.findByRole("button", { name: "Cerrar Caja" }));
    fireEvent.click(await screen.findByRole("button", { name: "Cancelar" }));
    await waitFor(() => expect(screen.queryByText("¿Cerrar el sistema POS?")).toBeNull());
    expect(bridge.commands()).not.toContain("plugin:window|destroy");

    fireEvent.click(screen.getByRole("button", { name: "Cerrar Caja" }));
    expect(
      await screen.findByText("¿Estás seguro de que deseas cerrar la terminal?"),
    ).toBeInTheDocument();
    fireEvent.click(screen.getByRole("button", { name: "Cerrar y Salir" }));

    await waitFor(() =>
      expect(bridge.calls.at(-1)).toEqual({
        command: "plugin:window|destroy",
        args: { label: "main" },
      }),
    );
  });
});
