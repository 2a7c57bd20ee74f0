import { fireEvent, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { records } from "@/test/backend-records";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { FetchFake } from "@/test/fetch-fake";
import { installBackend, REST, renderWithQueries, terminal } from "@/test/terminal-app";
import { useTerminalStore } from "@/data/stores/terminal-store";
import { useCartStore, type CartLine } from "@/pos";
import { BusinessPluginsView, CLEAR_CART_EVENT } from "./plugins-page";

let backend: FetchFake;
let active: boolean;

beforeEach(() => {
  active = false;
  backend = installBackend();
  useTerminalStore.setState({ terminalData: terminal, deviceToken: "device-token" });
  backend.route("GET", `${REST}/BusinessModule`, () => ({
    body: [records.businessModule({ business_id: 42, is_active: active })],
  }));
});
afterEach(() => {
  vi.unstubAllGlobals();
  useCartStore.setState({ cart: {} });
});

const upserts = () =>
  backend.requests.filter(
    (request) => request.method === "POST" && request.url.startsWith(`${REST}/BusinessModule`),
  );

describe("the plugins page", () => {
  it("switches a module on from its details and empties the sales screen's cart", async () => {
    backend.route("POST", `${REST}/BusinessModule`, () => {
      active = true;
      return { status: 201, body: records.businessModule({ business_id: 42 }) };
    });
    const cleared = vi.fn();
    window.addEventListener(CLEAR_CART_EVENT, cleared);
    renderWithQueries(<BusinessPluginsView businessId={42} />);

    expect(await screen.findByRole("tab", { name: "Instalados (0)" })).toBeInTheDocument();
    expect(screen.getByRole("tab", { name: "Todos (1)" })).toBeInTheDocument();
    fireEvent.click(screen.getByRole("button", { name: "Leer más" }));
    const dialog = within(await screen.findByRole("dialog"));
    expect(dialog.getByText("Módulo Desactivado")).toBeInTheDocument();
    fireEvent.click(dialog.getByRole("switch"));

    expect(await dialog.findByText("Módulo Activado")).toBeInTheDocument();
    expect(cleared).toHaveBeenCalledTimes(1);
    expect(upserts()[0]?.body).toEqual({
      business_id: 42,
      plugin_code: "TABLE_MANAGEMENT",
      is_active: true,
      settings: {},
    });
    fireEvent.click(dialog.getByRole("button", { name: "Cerrar" }));
    await userEvent.click(screen.getByRole("tab", { name: "Instalados (1)" }));
    expect(screen.getByText("Instalado")).toBeInTheDocument();
    window.removeEventListener(CLEAR_CART_EVENT, cleared);
  });

  it("leaves the cart and the switch alone when the backend refuses", async () => {
    backend.route("POST", `${REST}/BusinessModule`, { status: 500, body: { message: "down" } });
    const cleared = vi.fn();
    window.addEventListener(CLEAR_CART_EVENT, cleared);
    renderWithQueries(<BusinessPluginsView businessId={42} />);
    await userEvent.click(await screen.findByRole("tab", { name: "Instalados (0)" }));
    expect(screen.getByText("No tienes ningún módulo instalado.")).toBeInTheDocument();
    await userEvent.click(screen.getByRole("tab", { name: "Todos (1)" }));
    fireEvent.click(screen.getByRole("button", { name: "Leer más" }));
    fireEvent.click(within(await screen.findByRole("dialog")).getByRole("switch"));

    await waitFor(() => expect(upserts()).toHaveLength(1));
    expect(screen.getByText("Módulo Desactivado")).toBeInTheDocument();
    expect(cleared).not.toHaveBeenCalled();
    window.removeEventListener(CLEAR_CART_EVENT, cleared);
  });

  it("asks before a switch empties a cart that holds lines", async () => {
    backend.route("POST", `${REST}/BusinessModule`, () => {
      active = true;
      return { status: 201, body: records.businessModule({ business_id: 42 }) };
    });
    const cleared = vi.fn();
    window.addEventListener(CLEAR_CART_EVENT, cleared);
    // Only whether the cart holds a line matters here, not what the line is.
    useCartStore.setState({ cart: { "item-1": {} as CartLine } });
    renderWithQueries(<BusinessPluginsView businessId={42} />);

    fireEvent.click(await screen.findByRole("button", { name: "Leer más" }));
    fireEvent.click(within(await screen.findByRole("dialog")).getByRole("switch"));
    fireEvent.click(await screen.findByRole("button", { name: "Cancelar" }));
    expect(upserts()).toHaveLength(0);

    fireEvent.click(screen.getByRole("switch"));
    fireEvent.click(await screen.findByRole("button", { name: "Vaciar y continuar" }));
    expect(await screen.findByText("Módulo Activado")).toBeInTheDocument();
    expect(upserts()).toHaveLength(1);
    expect(cleared).toHaveBeenCalledTimes(1);
    window.removeEventListener(CLEAR_CART_EVENT, cleared);
  });
});
