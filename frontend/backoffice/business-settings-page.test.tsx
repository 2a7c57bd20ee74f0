import { fireEvent, screen, waitFor, within } from "@testing-library/react";
import userEvent, { type UserEvent } from "@testing-library/user-event";
import { toast } from "@/ui/toast";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { useTerminalStore } from "@/data/stores/terminal-store";
import { records } from "@/test/backend-records";
import type { FetchFake, FakeResponse } from "@/test/fetch-fake";
import { installBackend, REST, renderWithQueries, terminal } from "@/test/terminal-app";
import {
  BusinessSettingsForm,
  businessSettingsSchema,
  businessSettingsDefaults,
  saveErrorText,
  withVersion,
} from "./business-settings-page";

const stored = {
  id: 42,
  name: "Kiosco Sol",
  description: null,
  slug: "kiosco-sol",
  logo: "https://img.example/logo.jpg",
  banner: null,
  is_active: false,
  address_id: 5,
  business_type_id: 2,
  updated_at: null,
};

// The crop dialog needs a real picture and canvas; choosing a logo hands over its crop at once.
vi.mock("@/ui/image-crop/picture-chooser", () => ({
  usePictureChooser: ({
    fileName,
    onCropped,
  }: {
    fileName: string;
    onCropped: (file: File, aspect: number) => void;
  }) => ({
    choose: () => onCropped(new File(["jpeg"], fileName, { type: "image/jpeg" }), 1),
    chooser: null,
  }),
}));

async function choosePicture(user: UserEvent) {
  URL.createObjectURL = () => "blob:logo-recortado";
  await user.click(screen.getByRole("button", { name: "Logo del Negocio" }));
}

let backend: FetchFake;
// The type select's popup asks jsdom for pointer capture, which it lacks.
Element.prototype.hasPointerCapture ??= () => false;
Element.prototype.scrollIntoView ??= () => undefined;

function serve(update: FakeResponse = { body: stored }, business: object = stored) {
  backend.route("GET", `${REST}/Business`, { body: { ...business, BusinessModule: [] } });
  backend.route("GET", `${REST}/Branch`, { body: [] });
  backend.route("GET", `${REST}/BusinessType`, {
    body: [
      // Named in Spanish, and named only by its code.
      records.businessType({ id: 1, code: "RETAIL", display_name: { es: "Almacén" } }),
      records.businessType({ id: 2, code: "RESTAURANT" }),
    ],
  });
  backend.route("PATCH", `${REST}/Business`, update);
}

const updates = () => backend.requests.filter((request) => request.method === "PATCH");
const save = () => fireEvent.click(screen.getByRole("button", { name: "Guardar Cambios" }));

beforeEach(() => {
  backend = installBackend();
  useTerminalStore.setState({ terminalData: terminal, deviceToken: "device-token" });
  vi.spyOn(toast, "error").mockImplementation(() => "");
  vi.spyOn(toast, "success").mockImplementation(() => "");
});
afterEach(() => vi.unstubAllGlobals());

describe("the business settings' rules", () => {
  it.each([
    ["mi-tienda_2", true],
    ["Mi-Tienda", false],
    ["mi tienda", false],
    ["mi.tienda", false],
    ["", false],
  ])("slug %j is accepted: %s", (slug, accepted) => {
    const values = { ...businessSettingsDefaults, name: "x", business_type_id: 1, slug };
    expect(businessSettingsSchema.safeParse(values).success).toBe(accepted);
  });

  it("versions every upload's address and names a slug already in use", () => {
    expect(withVersion("https://img/a.jpg", 7)).toBe("https://img/a.jpg?v=7");
    expect(withVersion("https://img/a.jpg?w=1", 7)).toBe("https://img/a.jpg?w=1&v=7");
    expect(saveErrorText(new Error('duplicate key value violates "Business_slug_key"'))).toBe(
      "El slug/enlace de la tienda ya está en uso por otro negocio. Por favor, elige uno diferente.",
    );
    expect(saveErrorText(new Error(""))).toBe("Error al guardar la configuración");
  });
});

describe("the business settings form", () => {
  it("saves the typed values with the stored state, and a removed logo as none", async () => {
    serve();
    renderWithQueries(<BusinessSettingsForm businessId={42} />);
    const name = await screen.findByLabelText("Nombre del Negocio");
    await waitFor(() => expect(name).toHaveValue("Kiosco Sol"));
    fireEvent.change(name, { target: { value: "Kiosco Luna" } });
    fireEvent.click(screen.getByRole("button", { name: "Quitar" }));
    save();

    await waitFor(() =>
      expect(toast.success).toHaveBeenCalledWith("Configuración del negocio guardada con éxito"),
    );
    expect(updates()[0]?.body).toMatchObject({
      name: "Kiosco Luna",
      description: "",
      slug: "kiosco-sol",
      logo: null,
      banner: null,
      is_active: false,
      address_id: 5,
      business_type_id: 2,
    });
  });

  it("refuses a bad slug under its field and sends nothing", async () => {
    serve();
    renderWithQueries(<BusinessSettingsForm businessId={42} />);
    const slug = await screen.findByLabelText("Slug / Identificador URL");
    await waitFor(() => expect(slug).toHaveValue("kiosco-sol"));
    fireEvent.change(slug, { target: { value: "Kiosco Sol" } });
    save();
    expect(
      await screen.findByText(
        "El slug solo puede contener letras minúsculas, números, guiones y guiones bajos",
      ),
    ).toBeInTheDocument();
    expect(updates()).toEqual([]);
  });

  it("publishes the stored business without the form's unsaved edits", async () => {
    serve();
    renderWithQueries(<BusinessSettingsForm businessId={42} />);
    const name = await screen.findByLabelText("Nombre del Negocio");
    await waitFor(() => expect(name).toHaveValue("Kiosco Sol"));
    fireEvent.change(name, { target: { value: "Sin guardar" } });
    fireEvent.click(screen.getByRole("button", { name: "Activar Negocio" }));

    await waitFor(() =>
      expect(toast.success).toHaveBeenCalledWith("Negocio activado correctamente"),
    );
    expect(updates()[0]?.body).toMatchObject({ name: "Kiosco Sol", is_active: true });
  });

  it("keeps the typed slug when another business uses it", async () => {
    serve({
      status: 409,
      body: { message: 'duplicate key value violates "Business_slug_key"', code: "23505" },
    });
    vi.spyOn(console, "error").mockImplementation(() => {});
    renderWithQueries(<BusinessSettingsForm businessId={42} />);
    const slug = await screen.findByLabelText("Slug / Identificador URL");
    await waitFor(() => expect(slug).toHaveValue("kiosco-sol"));
    fireEvent.change(slug, { target: { value: "otro" } });
    save();
    await waitFor(() =>
      expect(toast.error).toHaveBeenCalledWith(
        "El slug/enlace de la tienda ya está en uso por otro negocio. Por favor, elige uno diferente.",
      ),
    );
    expect(slug).toHaveValue("otro");
  });
});

describe("the business settings form when something is missing", () => {
  it("lets a business without a type choose one and save", async () => {
    const user = userEvent.setup();
    serve(undefined, { ...stored, business_type_id: null });
    renderWithQueries(<BusinessSettingsForm businessId={42} />);
    await waitFor(() =>
      expect(screen.getByLabelText("Nombre del Negocio")).toHaveValue("Kiosco Sol"),
    );
    await user.click(await screen.findByRole("combobox", { name: "Categoría / Tipo de Negocio" }));
    await user.click(screen.getByRole("option", { name: "Almacén" }));
    await user.click(screen.getByRole("button", { name: "Guardar Cambios" }));

    await waitFor(() =>
      expect(toast.success).toHaveBeenCalledWith("Configuración del negocio guardada con éxito"),
    );
    expect(updates()[0]?.body).toMatchObject({ name: "Kiosco Sol", business_type_id: 1 });
  });

  it("ends the upload's spinner when the logo cannot be uploaded", async () => {
    const user = userEvent.setup();
    serve();
    const loading = vi.spyOn(toast, "loading").mockImplementation(() => "");
    const dismiss = vi.spyOn(toast, "dismiss").mockImplementation(() => "");
    vi.spyOn(console, "error").mockImplementation(() => {});
    backend.route("POST", /\/functions\/v1\//, { status: 500, body: { error: "Sin espacio" } });
    renderWithQueries(<BusinessSettingsForm businessId={42} />);
    await waitFor(() =>
      expect(screen.getByLabelText("Nombre del Negocio")).toHaveValue("Kiosco Sol"),
    );
    await choosePicture(user);
    await user.click(screen.getByRole("button", { name: "Guardar Cambios" }));

    await waitFor(() => expect(toast.error).toHaveBeenCalled());
    expect(loading).toHaveBeenCalledWith("Subiendo logo...", { id: "upload-logo" });
    expect(dismiss).toHaveBeenCalledWith("upload-logo");
    expect(updates()).toEqual([]);
  });

  it("says why nothing can be saved when the business could not be read, and reads it again", async () => {
    const user = userEvent.setup();
    vi.spyOn(console, "error").mockImplementation(() => {});
    backend.routeOnce("GET", `${REST}/Business`, { status: 500, body: { message: "down" } });
    serve();
    renderWithQueries(<BusinessSettingsForm businessId={42} />);
    const failure = await screen.findByRole("alert");
    expect(failure).toHaveTextContent(
      "No se pudo cargar el negocio, así que los cambios no se pueden guardar todavía.",
    );
    // Nothing was read, so nothing is said about whether the business is published.
    expect(screen.queryByText("Lanzamiento del Negocio")).not.toBeInTheDocument();
    expect(screen.queryByText("prelanzamiento")).not.toBeInTheDocument();
    await user.click(within(failure).getByRole("button", { name: "Reintentar" }));
    await waitFor(() =>
      expect(screen.getByLabelText("Nombre del Negocio")).toHaveValue("Kiosco Sol"),
    );
    expect(screen.queryByRole("alert")).not.toBeInTheDocument();
    expect(screen.getByText("prelanzamiento")).toBeInTheDocument();
  });
});
