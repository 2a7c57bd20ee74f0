import { fireEvent, screen, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { installBridgeFake } from "@/bridge/fake";
import { useTerminalStore } from "@/data/stores/terminal-store";
import type { FakeResponse } from "@/test/fetch-fake";
import { PairingScreen } from "./pairing-screen";
import { FUNCTIONS, installBackend, renderWithQueries, terminal } from "@/test/terminal-app";

const LENGTH = "El PIN debe tener exactamente 6 dígitos";
const DIGITS = "El PIN solo puede contener números";

afterEach(() => vi.unstubAllGlobals());

function showPairing() {
  const file = installBridgeFake().settingsFile();
  renderWithQueries(<PairingScreen />);
  const input = screen.getByLabelText("Código PIN");
  return {
    file,
    input,
    type: (value: string) => fireEvent.change(input, { target: { value } }),
    submit: () => fireEvent.click(screen.getByRole("button", { name: "Activar Dispositivo" })),
  };
}

const shownMessages = () =>
  [LENGTH, DIGITS].filter((message) => screen.queryByText(message) !== null);

describe("pairing screen", () => {
  it("reports the code's faults from the first submit on, following every change", async () => {
    const backend = installBackend();
    const pairing = showPairing();
    const button = screen.getByRole("button", { name: "Activar Dispositivo" });
    expect(pairing.input).toHaveFocus();

    pairing.submit();
    await waitFor(() => expect(shownMessages()).toEqual([LENGTH, DIGITS]));

    for (const [typed, kept, messages] of [
      ["12345", "12345", [LENGTH]],
      ["1a2b3c4d5", "12345", [LENGTH]],
      ["", "", [LENGTH, DIGITS]],
      ["48-29-13", "482913", []],
    ] as const) {
      pairing.type(typed);
      expect(pairing.input).toHaveValue(kept);
      await waitFor(() => expect(shownMessages()).toEqual(messages));
    }
    expect(button).toBeEnabled();
    expect(backend.requests).toEqual([]);
  });

  it("pairs with a valid code and keeps the token and the record", async () => {
    const backend = installBackend();
    backend.respond({ body: { accessToken: "device-token", terminal } });
    const pairing = showPairing();

    // Before the first attempt a fault only holds the button back.
    pairing.type("48");
    expect(screen.getByRole("button", { name: "Activar Dispositivo" })).toBeDisabled();
    expect(shownMessages()).toEqual([]);
    pairing.type("482913");
    pairing.submit();

    await waitFor(() => expect(useTerminalStore.getState().isPaired).toBe(true));
    const request = backend.only();
    expect([request.method, request.url, request.body]).toEqual([
      "POST",
      `${FUNCTIONS}/pair-terminal`,
      { pairing_code: "482913" },
    ]);
    expect(request.headers.authorization).toBe("Bearer test-anon-key");
    expect(Object.fromEntries(pairing.file.saved)).toEqual({
      deviceToken: "device-token",
      terminalData: terminal,
    });
  });

  it.each<[string, FakeResponse | (() => never), string]>([
    [
      "the body's error",
      { status: 400, body: { error: "Código inválido o vencido" } },
      "Código inválido o vencido",
    ],
    ["the body's message", { status: 500, body: { message: "Servicio caído" } }, "Servicio caído"],
    [
      "a Spanish message for a body that is not JSON",
      { status: 502, body: "<html>Bad Gateway</html>" },
      "El servidor no respondió correctamente. Intenta nuevamente.",
    ],
    [
      "the same for an empty body",
      { status: 500, body: "" },
      "El servidor no respondió correctamente. Intenta nuevamente.",
    ],
    [
      "an error field with a success status",
      { body: { error: "Código ya usado" } },
      "Código ya usado",
    ],
    [
      "no connection when the request never reached the backend",
      () => {
        throw new TypeError("Load failed");
      },
      "Sin conexión con el servidor.",
    ],
  ])("a failed pairing shows %s", async (_, answer, text) => {
    const backend = installBackend();
    backend.respond(answer);
    const pairing = showPairing();

    pairing.type("482913");
    pairing.submit();

    expect(await screen.findByRole("alert")).toHaveTextContent(text);
    expect(pairing.input).toHaveValue("482913");
    expect(useTerminalStore.getState().isPaired).toBe(false);
  });
});
