import { fireEvent, screen, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { useOperatorStore } from "@/data/stores/operator-store";
import { useTerminalStore } from "@/data/stores/terminal-store";
import { OperatorLoginScreen } from "./operator-login-screen";
import {
  FUNCTIONS,
  installBackend,
  pairTerminal,
  renderWithQueries,
  REST,
} from "@/test/terminal-app";

afterEach(() => vi.unstubAllGlobals());

const press = (...keys: string[]) =>
  keys.forEach((key) => fireEvent.click(screen.getByRole("button", { name: key })));
const filledDots = () =>
  screen.getAllByTestId("pin-dot").filter((dot) => dot.dataset.filled === "true").length;

describe("PIN pad", () => {
  it("signs in on the fourth digit, with no shift, and ignores keys while it runs", async () => {
    const backend = installBackend();
    backend.respond({
      body: { operator: { id: 8, name: "Ana", role: "ADMIN" }, token: "op-token" },
    });
    await pairTerminal();
    useOperatorStore.setState({ shiftId: 77 });
    renderWithQueries(<OperatorLoginScreen />);
    expect(screen.getByText("Iniciar sesion en Caja 1")).toBeInTheDocument();

    press("1", "2", "3");
    expect(filledDots()).toBe(3);
    expect(backend.requests).toEqual([]);
    press("0");
    press("5");

    await waitFor(() =>
      expect(useOperatorStore.getState()).toMatchObject({
        currentOperator: { id: 8, name: "Ana", role: "ADMIN" },
        operatorToken: "op-token",
        shiftId: null,
      }),
    );
    const request = backend.only();
    expect([request.method, request.url, request.body]).toEqual([
      "POST",
      `${FUNCTIONS}/login-operator`,
      { pin: "1230" },
    ]);
    expect(request.headers.authorization).toBe("Bearer device-token");
  });

  it("keeps every key disabled while the login runs", async () => {
    vi.stubGlobal("fetch", () => new Promise<never>(() => {}));
    await pairTerminal();
    renderWithQueries(<OperatorLoginScreen />);

    press("1", "1", "1", "1");
    expect(await screen.findByText("Verificando credenciales...")).toBeInTheDocument();
    for (const key of ["1", "0", "Borrar", "Desvincular Caja"]) {
      expect(screen.getByRole("button", { name: key })).toBeDisabled();
    }
  });

  it.each([
    [
      "the function's text for a wrong PIN",
      { status: 401, body: { error: "PIN incorrecto" } },
      "PIN incorrecto",
    ],
    [
      "no connection for a request that never reached the backend",
      () => {
        throw new TypeError("Failed to fetch");
      },
      "Sin conexión con el servidor.",
    ],
  ])("clears the digits and shows %s in the place kept for it", async (_, answer, text) => {
    const backend = installBackend();
    backend.respond(answer);
    await pairTerminal();
    renderWithQueries(<OperatorLoginScreen />);
    const messagePlace = screen.getByTestId("pin-message");

    press("9", "8", "7", "6");

    const message = await screen.findByRole("alert");
    expect(message).toHaveTextContent(text);
    expect(messagePlace).toContainElement(message);
    expect(filledDots()).toBe(0);
    expect(screen.getByRole("button", { name: "9" })).toBeEnabled();
    expect(useOperatorStore.getState().currentOperator).toBeNull();
  });

  it("removes the last digit with backspace, which is off with no digit", () => {
    renderWithQueries(<OperatorLoginScreen />);
    const backspace = screen.getByRole("button", { name: "Borrar" });
    expect(backspace).toBeDisabled();
    press("4", "2");
    press("Borrar");
    expect(filledDots()).toBe(1);
    expect(screen.getByText("Iniciar sesion en Punto de Venta")).toBeInTheDocument();
  });

  it.each([
    ["the backend answers", { status: 204 }, false],
    ["the backend fails", { status: 500, body: { message: "down" } }, true],
  ])("unpairs after confirmation when %s", async (_, answer, logs) => {
    const backend = installBackend();
    backend.respond(answer);
    await pairTerminal();
    const logged = vi.spyOn(console, "error").mockImplementation(() => {});
    const confirm = vi
      .spyOn(window, "confirm")
      .mockReturnValueOnce(false)
      .mockReturnValueOnce(true);
    renderWithQueries(<OperatorLoginScreen />);

    press("Desvincular Caja");
    expect(backend.requests).toEqual([]);
    press("Desvincular Caja");

    await waitFor(() => expect(useTerminalStore.getState().isPaired).toBe(false));
    expect(confirm).toHaveBeenLastCalledWith(
      "¿Estás seguro de desvincular esta caja del sistema? Tendrás que generar un nuevo código desde el panel web para volver a usarla.",
    );
    const request = backend.only();
    expect([request.method, request.url, request.body]).toEqual([
      "POST",
      `${REST}/rpc/unpair_device`,
      { p_device_token: "device-token" },
    ]);
    expect(logged.mock.calls.some(([text]) => text === "No se pudo desvincular en la nube:")).toBe(
      logs,
    );
  });
});
