import { act, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { installBridgeFake, type BridgeFake } from "@/bridge/fake";
import { UpdateDialog } from "./update-dialog";

const release = {
  rid: 3,
  currentVersion: "0.3.1",
  version: "0.4.0",
  date: "2025-01-01",
  body: "Arreglos varios\n<b>Nuevo</b> informe",
  rawJson: {},
};

afterEach(() => vi.useRealTimers());

// Holds the install open until the test settles it, and streams progress to its channel.
function pendingInstall(bridge: BridgeFake) {
  let settle: { resolve(): void; reject(reason: string): void } | undefined;
  let channel = 0;
  let index = 0;
  bridge.handle("plugin:updater|download_and_install", (args) => {
    channel = Number(String(args.onEvent).replace("__CHANNEL__:", ""));
    return new Promise<null>((resolve, reject) => {
      settle = { resolve: () => resolve(null), reject };
    });
  });
  return {
    send: (event: unknown) =>
      act(() => bridge.callback(channel, { index: index++, message: event })),
    resolve: () => act(async () => settle?.resolve()),
    reject: (reason: string) => act(async () => settle?.reject(reason)),
  };
}

async function showRelease(notes = release.body) {
  const bridge = installBridgeFake();
  bridge.handle("plugin:updater|check", () => ({ ...release, body: notes }));
  render(<UpdateDialog />);
  await screen.findByText("¡Nueva versión disponible!");
  return bridge;
}

const progress = () => screen.getByRole("progressbar").getAttribute("aria-valuenow");

describe("update prompt", () => {
  it("shows nothing when no update is published or the check fails", async () => {
    const logged = vi.spyOn(console, "error").mockImplementation(() => {});
    for (const answer of [() => null, () => Promise.reject("offline")]) {
      const bridge = installBridgeFake();
      bridge.handle("plugin:updater|check", answer);
      const { container, unmount } = render(<UpdateDialog />);
      await act(async () => {});
      expect(container).toBeEmptyDOMElement();
      expect(bridge.commands()).toEqual(["plugin:updater|check"]);
      unmount();
    }
    expect(logged).toHaveBeenCalledWith("Error al buscar actualizaciones:", "offline");
  });

  it("shows the release notes as text, or the standard line without notes", async () => {
    await showRelease();
    expect(screen.getByText(/está lista para instalarse/)).toHaveTextContent(
      "La versión 0.4.0 está lista para instalarse.",
    );
    expect(screen.getByText(/Arreglos varios/)).toHaveTextContent(
      "Arreglos varios <b>Nuevo</b> informe",
    );
    expect(document.querySelector("b")).toBeNull();
    expect(screen.queryByRole("button", { name: /cerrar/i })).toBeNull();

    await showRelease("");
    expect(
      await screen.findByText("Incluye mejoras de rendimiento y seguridad."),
    ).toBeInTheDocument();
  });

  it("downloads with progress, then restarts one second after the install", async () => {
    const bridge = await showRelease();
    const install = pendingInstall(bridge);
    bridge.handle("plugin:process|restart", () => null);
    vi.useFakeTimers();

    fireEvent.click(screen.getByRole("button", { name: "Actualizar Ahora" }));
    expect(screen.getByText("Descargando actualización...")).toBeInTheDocument();
    expect(bridge.calls.at(-1)?.args).toMatchObject({ rid: 3 });
    install.send({ event: "Started", data: { contentLength: 300 } });
    expect(progress()).toBe("0");
    install.send({ event: "Progress", data: { chunkLength: 100 } });
    expect(progress()).toBe("33");
    expect(screen.getByText("33%")).toBeInTheDocument();
    install.send({ event: "Progress", data: { chunkLength: 200 } });
    expect(progress()).toBe("100");
    install.send({ event: "Finished" });
    await install.resolve();

    expect(screen.getByText("¡Actualización completada!")).toBeInTheDocument();
    await act(() => vi.advanceTimersByTimeAsync(999));
    expect(bridge.commands()).not.toContain("plugin:process|restart");
    await act(() => vi.advanceTimersByTimeAsync(1));
    expect(bridge.commands().at(-1)).toBe("plugin:process|restart");
  });

  it("keeps the bar at 0 % without a known size until the download finishes", async () => {
    const install = pendingInstall(await showRelease());
    fireEvent.click(screen.getByRole("button", { name: "Actualizar Ahora" }));
    install.send({ event: "Started", data: {} });
    install.send({ event: "Progress", data: { chunkLength: 5000 } });
    expect(progress()).toBe("0");
    install.send({ event: "Finished" });
    expect(progress()).toBe("100");
  });

  it("shows the generic failure for a shell rejection and lets the terminal go on", async () => {
    const logged = vi.spyOn(console, "error").mockImplementation(() => {});
    const install = pendingInstall(await showRelease());
    fireEvent.click(screen.getByRole("button", { name: "Actualizar Ahora" }));
    await install.reject("signature verification failed");

    expect(screen.getByText("Ocurrió un problema")).toBeInTheDocument();
    expect(screen.getByText("Error desconocido al actualizar.")).toBeInTheDocument();
    expect(logged).toHaveBeenCalledWith("Error actualizando:", "signature verification failed");

    fireEvent.click(screen.getByRole("button", { name: "Cerrar y continuar" }));
    expect(screen.queryByRole("alertdialog")).toBeNull();
  });

  it("leaves the page under it inert and deaf to shortcuts until it closes", async () => {
    const shortcut = vi.fn();
    window.addEventListener("keydown", shortcut);
    const bridge = installBridgeFake();
    bridge.handle("plugin:updater|check", () => release);
    render(
      <>
        <input aria-label="Código PIN" />
        <UpdateDialog />
      </>,
    );
    const pageField = screen.getByLabelText("Código PIN");
    const pressCtrlB = () => fireEvent.keyDown(document.body, { key: "b", ctrlKey: true });
    await screen.findByText("¡Nueva versión disponible!");

    expect(pageField.closest("[inert]")).not.toBeNull();
    expect(screen.getByRole("alertdialog")).toHaveFocus();
    pressCtrlB();
    expect(shortcut).not.toHaveBeenCalled();

    const install = pendingInstall(bridge);
    vi.spyOn(console, "error").mockImplementation(() => {});
    fireEvent.click(screen.getByRole("button", { name: "Actualizar Ahora" }));
    await install.reject("sin espacio");
    fireEvent.click(screen.getByRole("button", { name: "Cerrar y continuar" }));

    expect(pageField.closest("[inert]")).toBeNull();
    pressCtrlB();
    expect(shortcut).toHaveBeenCalledTimes(1);
    window.removeEventListener("keydown", shortcut);
  });
});
