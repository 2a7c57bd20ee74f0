import { fireEvent, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { toast } from "@/ui/toast";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { FetchFake } from "@/test/fetch-fake";
import { cashier, REST, serveTerminal, startApp } from "@/test/terminal-app";

let backend: FetchFake;

// The select menus track the pointer and scroll their chosen option into view; jsdom has
// neither.
Element.prototype.hasPointerCapture = () => false;
Element.prototype.releasePointerCapture = () => {};
Element.prototype.scrollIntoView = () => {};

beforeEach(() => {
  backend = serveTerminal();
  backend.route("POST", `${REST}/Report`, { status: 201, body: { id: 1 } });
  backend.route("POST", `${REST}/Suggestion`, { status: 201, body: { id: 1 } });
  vi.spyOn(toast, "error").mockImplementation(() => "");
  vi.spyOn(toast, "success").mockImplementation(() => "");
});
afterEach(() => vi.unstubAllGlobals());

const written = (table: string) =>
  backend.requests.filter((request) => request.url.split("?")[0] === `${REST}/${table}`);
const type = (label: string, text: string) =>
  fireEvent.change(screen.getByLabelText(label), { target: { value: text } });

describe("the feedback page", () => {
  it.each(["/dashboard/feedback", "/dashboard/feedback?tab=%22otro%22"])(
    "shows the bug report at %s",
    async (path) => {
      await startApp(path, cashier);
      expect(await screen.findByText("Reportar un Problema")).toBeInTheDocument();
    },
  );

  it("sends a report with its steps below the fixed first line, then starts afresh", async () => {
    await startApp("/dashboard/feedback?tab=%22bug%22", cashier);
    await screen.findByText("Reportar un Problema");
    fireEvent.click(screen.getByRole("button", { name: "Enviar Reporte" }));
    expect(toast.error).toHaveBeenCalledWith("Por favor completa todos los campos requeridos.");

    type("Título del problema", "No imprime");
    await userEvent.click(screen.getByRole("combobox", { name: "Severidad" }));
    await userEvent.click(await screen.findByRole("option", { name: /^Alta/ }));
    await userEvent.click(screen.getByRole("combobox", { name: "Módulo afectado" }));
    await userEvent.click(await screen.findByRole("option", { name: "Venta / Checkout" }));
    type("Pasos para reproducirlo", "1. Cobré\n2. No salió el ticket");
    fireEvent.click(screen.getByRole("button", { name: "Enviar Reporte" }));

    await waitFor(() =>
      expect(toast.success).toHaveBeenCalledWith(
        "Problema reportado exitosamente. Revisaremos el caso pronto.",
      ),
    );
    expect(written("Report")[0]?.body).toEqual({
      status: "OPEN",
      title: "No imprime",
      description: "**Pasos para reproducir:**\n1. Cobré\n2. No salió el ticket",
      severity: "HIGH",
      type: "SYSTEM_REPORT",
      module: "CHECKOUT",
      business_affected_id: 42,
      author_operator_id: 2,
    });
    expect(screen.getByLabelText("Título del problema")).toHaveValue("");
    expect(screen.getByRole("combobox", { name: "Severidad" })).toHaveTextContent("Media");
    expect(screen.getByRole("combobox", { name: "Módulo afectado" })).toHaveTextContent("Negocio");
  });

  it("sends a suggestion from its tab and keeps it when the backend refuses", async () => {
    const { router } = await startApp("/dashboard/feedback", cashier);
    await userEvent.click(await screen.findByRole("tab", { name: "Sugerir Mejora" }));
    await waitFor(() => expect(router.state.location.search).toEqual({ tab: "suggestion" }));
    fireEvent.click(screen.getByRole("button", { name: "Enviar Sugerencia" }));
    expect(toast.error).toHaveBeenCalledWith("Por favor completa los detalles de tu idea.");

    backend.reset();
    backend.route("POST", `${REST}/Suggestion`, { status: 500, body: { message: "down" } });
    vi.spyOn(console, "error").mockImplementation(() => {});
    type("¿Qué te gustaría ver en el sistema?", "Atajos");
    type("¿Cómo te ayudaría esto?", "Más rápido");
    fireEvent.click(screen.getByRole("button", { name: "Enviar Sugerencia" }));
    await waitFor(() =>
      expect(toast.error).toHaveBeenCalledWith("Ocurrió un error al enviar la sugerencia."),
    );
    expect(written("Suggestion")[0]?.body).toEqual({
      status: "PENDING",
      votes: 1,
      title: "Atajos",
      description: "Más rápido",
      author_operator_id: 2,
    });
    expect(screen.getByLabelText("¿Qué te gustaría ver en el sistema?")).toHaveValue("Atajos");
  });
});
