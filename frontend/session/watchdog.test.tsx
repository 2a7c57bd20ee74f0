import { renderHook } from "@testing-library/react";
import { toast } from "@/ui/toast";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { NO_CONNECTION_MESSAGE } from "@/data/connection";
import { useOperatorStore } from "@/data/stores/operator-store";
import { useTerminalStore, type TerminalData } from "@/data/stores/terminal-store";
import type { FakeResponse } from "@/test/fetch-fake";
import { admin, installBackend, pairTerminal, REST } from "@/test/terminal-app";
import { checkTerminal, useTerminalWatchdog } from "./watchdog";

const GONE = "Terminal no encontrada o sin acceso. Desvinculando localmente...";
const DISCONNECTED =
  "La terminal se ha desconectado o desactivado en el servidor. Desvinculando localmente...";
const usable = { is_active: true, status: "ONLINE", device_token: "device-token" };
const backendError = (status: number, code: string, message = "denied"): FakeResponse => ({
  status,
  body: { code, message, details: null, hint: null },
});

afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

describe("terminal check", () => {
  let errorToast: ReturnType<typeof vi.spyOn>;
  beforeEach(() => {
    errorToast = vi.spyOn(toast, "error").mockImplementation(() => "");
  });

  it("reads its own terminal row with the operator's bearer", async () => {
    const backend = installBackend();
    backend.respond({ body: usable });
    await pairTerminal({ operator: admin });

    await checkTerminal();

    const request = backend.only();
    const url = new URL(request.url);
    expect(`${url.origin}${url.pathname}`).toBe(`${REST}/Terminal`);
    expect(Object.fromEntries(url.searchParams)).toEqual({
      select: "is_active,status,device_token",
      id: "eq.4",
    });
    expect(request.headers.authorization).toBe("Bearer op-token");
    expect(request.headers.accept).toBe("application/vnd.pgrst.object+json");
    expect(errorToast).not.toHaveBeenCalled();
    expect(useTerminalStore.getState().isPaired).toBe(true);
  });

  it.each<[string, FakeResponse, string]>([
    ["the row is gone", backendError(406, "PGRST116", "0 rows"), GONE],
    // The backend names an expired or revoked token with codes of its own: the status tells.
    ["the token expired (401)", backendError(401, "PGRST303", "JWT expired"), GONE],
    ["access is refused (403)", backendError(403, "42501", "permission denied"), GONE],
    ["the code says 401", backendError(400, "401"), GONE],
    ["the code says 403", backendError(400, "403"), GONE],
    ["the terminal is inactive", { body: { ...usable, is_active: false } }, DISCONNECTED],
    ["the status is not ONLINE", { body: { ...usable, status: "OFFLINE" } }, DISCONNECTED],
    ["the token was revoked", { body: { ...usable, device_token: null } }, DISCONNECTED],
    ["the token is empty", { body: { ...usable, device_token: "" } }, DISCONNECTED],
  ])("unpairs locally when %s", async (_, answer, message) => {
    const backend = installBackend();
    backend.respond(answer);
    const bridge = await pairTerminal({ operator: admin });

    await checkTerminal();

    expect(errorToast.mock.calls).toEqual([[message]]);
    expect(useOperatorStore.getState().currentOperator).toBeNull();
    expect(useTerminalStore.getState()).toMatchObject({ isPaired: false, terminalData: null });
    expect(bridge.calls.filter((call) => call.command === "plugin:store|delete")).toHaveLength(2);
    // Local only: nothing is sent to the backend to unpair.
    expect(backend.requests).toHaveLength(1);
  });

  it.each<[string, FakeResponse | (() => never), string]>([
    ["a server error", backendError(500, "XX000", "boom"), "boom"],
    ...["Failed to fetch", "Load failed"].map((text): [string, () => never, string] => [
      `the network (${text})`,
      () => {
        throw new TypeError(text);
      },
      NO_CONNECTION_MESSAGE,
    ]),
  ])("only reports %s and stays paired", async (_, answer, detail) => {
    const backend = installBackend();
    backend.respond(answer);
    await pairTerminal({ operator: admin });

    await checkTerminal();

    expect(errorToast.mock.calls).toEqual([[`Error temporal al verificar terminal: ${detail}`]]);
    expect(useTerminalStore.getState().isPaired).toBe(true);
    expect(useOperatorStore.getState().currentOperator).toEqual(admin);
  });

  it("reports a failure to forget the pairing as critical, after clearing the operator", async () => {
    const backend = installBackend();
    backend.respond({ body: { ...usable, is_active: false } });
    const bridge = await pairTerminal({ operator: admin });
    bridge.handle("plugin:store|delete", () => {
      throw "disk full";
    });

    await checkTerminal();

    expect(errorToast.mock.calls).toEqual([
      [DISCONNECTED],
      ["Error crítico al verificar el estado de la terminal: disk full"],
    ]);
    expect(useOperatorStore.getState().currentOperator).toBeNull();
  });
});

describe("watchdog timer", () => {
  it("checks at once and every minute while paired, and stops when unpaired", async () => {
    vi.spyOn(toast, "error").mockImplementation(() => "");
    vi.useFakeTimers();
    const backend = installBackend();
    backend.route("GET", `${REST}/Terminal`, { body: usable });
    await pairTerminal();

    renderHook(() => useTerminalWatchdog());
    await vi.advanceTimersByTimeAsync(0);
    expect(backend.requests).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(59_999);
    expect(backend.requests).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(backend.requests).toHaveLength(2);

    await useTerminalStore.getState().clearPairedInfo();
    await vi.advanceTimersByTimeAsync(180_000);
    expect(backend.requests).toHaveLength(2);
  });

  it.each([
    ["its id", { id: undefined }],
    ["its business", { businessId: 0 }],
    ["its branch", { branchId: undefined }],
  ])("makes no check, and says nothing, while the record lacks %s", async (_, lacking) => {
    const errorToast = vi.spyOn(toast, "error").mockImplementation(() => "");
    vi.useFakeTimers();
    const backend = installBackend();
    await pairTerminal();
    const record = { ...useTerminalStore.getState().terminalData, ...lacking } as TerminalData;
    await useTerminalStore.getState().setPairedInfo("device-token", record);

    renderHook(() => useTerminalWatchdog());
    await vi.advanceTimersByTimeAsync(120_000);
    expect(backend.requests).toEqual([]);
    expect(errorToast).not.toHaveBeenCalled();
  });

  it("makes no check while unpaired", async () => {
    vi.useFakeTimers();
    const backend = installBackend();
    await pairTerminal();
    await useTerminalStore.getState().clearPairedInfo();

    renderHook(() => useTerminalWatchdog());
    await vi.advanceTimersByTimeAsync(120_000);
    expect(backend.requests).toEqual([]);
  });
});
