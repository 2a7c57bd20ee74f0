import { afterEach, describe, expect, it, vi } from "vitest";
import { asRead, records } from "@/test/backend-records";
import { useOperatorStore } from "@/data/stores/operator-store";
import { useTerminalStore } from "@/data/stores/terminal-store";
import { terminalContextKeys } from "@/data/terminal/keys";
import { TEST_BACKEND_URL } from "@/test/fetch-fake";
import { createServiceBackend, itRefreshes } from "@/test/service-cases";
import { useUpdateBusiness } from "./hooks";
import { businessKeys } from "./keys";
import { getBusinessById, getBusinessTypes, updateBusiness, uploadBusinessImage } from "./service";

const REST = `${TEST_BACKEND_URL}/rest/v1`;
const UPLOAD_FUNCTION = `${TEST_BACKEND_URL}/functions/v1/cloudflare-image-upload`;
const PRESIGNED = "http://127.0.0.1:9000/upload/abc?sig=1";

const backend = createServiceBackend();
const { fake, client } = backend;

afterEach(() => {
  vi.unstubAllGlobals();
  vi.useRealTimers();
});

describe("business services", () => {
  it("reads the active business types in id order", async () => {
    // A type is named by its Spanish text, else by its code.
    fake.respond({
      body: [
        records.businessType({ id: 1, code: "SHOP" }),
        records.businessType({ id: 2, code: "CAFE", display_name: { es: "Cafetería" } }),
        records.businessType({ id: 3, code: "BAR", display_name: "Bar" }),
      ],
    });
    expect((await getBusinessTypes(client)).map((type) => type.display_name)).toEqual([
      "SHOP",
      "Cafetería",
      "Bar",
    ]);
    expect(fake.only().url).toBe(`${REST}/BusinessType?select=*&is_active=eq.true&order=id.asc`);
  });

  it("reads a business with its modules apart and its active branches", async () => {
    const business = records.business({ id: 5, name: "Kiosco" });
    const tables = records.businessModule({ business_id: 5, plugin_code: "TABLE_MANAGEMENT" });
    const branch = records.branch({ id: 8, name: "Centro" });
    fake.respond({ body: { ...business, BusinessModule: [tables] } }, { body: [branch] });

    const detail = await getBusinessById(client, 5);

    expect(detail).toEqual({
      business: asRead(business),
      branches: [asRead(branch)],
      modules: [asRead(tables)],
    });
    expect(fake.requests.map((r) => [r.url, r.headers.accept])).toEqual([
      [
        `${REST}/Business?select=*%2CBusinessModule%28*%29&id=eq.5`,
        "application/vnd.pgrst.object+json",
      ],
      [`${REST}/Branch?select=*&business_id=eq.5&is_active=eq.true`, undefined],
    ]);
  });

  const noBusiness = { business: null, branches: [], modules: [] };
  it.each([
    [
      "the business",
      [{ status: 406, body: { code: "PGRST116", message: "no rows" } }],
      noBusiness,
      "🔥 Error de Supabase al buscar Business por ID:",
    ],
    ["the business's row", [{ body: { id: 5 } }], noBusiness, "🔥 Business con otra forma:"],
    [
      "the branches",
      [{ body: records.business({ id: 5 }) }, { status: 500, body: { message: "down" } }],
      { business: asRead(records.business({ id: 5 })), branches: [], modules: [] },
      "🔥 Error de Supabase al cargar Branches:",
    ],
  ])("logs and goes on when %s cannot be read", async (_, responses, expected, line) => {
    fake.respond(...responses);
    const logged = vi.spyOn(console, "error").mockImplementation(() => {});

    expect(await getBusinessById(client, 5)).toEqual(expected);
    expect(logged).toHaveBeenCalledOnce();
    expect(logged.mock.calls[0]?.[0]).toBe(line);
  });

  it("updates the business with the time of the change and returns the row", async () => {
    vi.useFakeTimers({ toFake: ["Date"] });
    vi.setSystemTime(new Date("2025-03-04T05:06:07.000Z"));
    fake.respond({ body: records.business({ id: 5, name: "Nuevo" }) });

    const row = await updateBusiness(client, 5, { name: "Nuevo", logo: null });

    expect(row).toEqual(asRead(records.business({ id: 5, name: "Nuevo" })));
    expect(fake.only()).toMatchObject({
      method: "PATCH",
      url: `${REST}/Business?id=eq.5&select=*`,
      body: { name: "Nuevo", logo: null, updated_at: "2025-03-04T05:06:07.000Z" },
    });
  });
});

describe("uploadBusinessImage", () => {
  function image(size: number, type = "image/png") {
    return new File([new Uint8Array(size)], "logo.png", { type });
  }

  function grantUpload() {
    fake.route("POST", UPLOAD_FUNCTION, {
      body: { presignedUrl: PRESIGNED, url: "https://img.example/logo.png" },
    });
  }

  it("asks for an upload address and PUTs the file there without any bearer", async () => {
    // Signed in, so the backend client's own requests carry the operator's bearer.
    useTerminalStore.setState({ deviceToken: "dev" });
    useOperatorStore.setState({ operatorToken: "op" });
    vi.stubGlobal("fetch", fake.fetch);
    grantUpload();
    fake.route("PUT", PRESIGNED, { status: 200 });
    const file = image(5 * 1024 * 1024);
    const { supabase } = await import("@/data/client");

    const result = await uploadBusinessImage(supabase, file, "BUSINESS_LOGO", { businessId: 5 });

    expect(result).toEqual({ url: "https://img.example/logo.png" });
    const [grant, put] = fake.requests;
    expect(grant?.body).toEqual({
      fileExtension: "png",
      contentType: "image/png",
      fileSize: 5242880,
      uploadType: "BUSINESS_LOGO",
      trace: { businessId: 5 },
    });
    expect(grant?.headers.authorization).toBe("Bearer op");
    expect(put).toEqual({
      method: "PUT",
      url: PRESIGNED,
      headers: { "content-type": "image/png" },
      body: file,
    });
  });

  it("sends a file without a type with the extension bin", async () => {
    vi.stubGlobal("fetch", fake.fetch);
    grantUpload();
    fake.route("PUT", PRESIGNED, { status: 200 });

    await uploadBusinessImage(client, image(10, ""), "BUSINESS_BANNER", {
      businessId: 5,
    });

    expect(fake.requests[0]?.body).toMatchObject({ fileExtension: "bin", contentType: "" });
  });

  it("refuses a file over 5 MiB before any request", async () => {
    await expect(
      uploadBusinessImage(client, image(5242881), "BUSINESS_LOGO", {
        businessId: 5,
      }),
    ).rejects.toThrow(new Error("La imagen es demasiado grande (máximo 5MB)"));
    expect(fake.requests).toEqual([]);
  });

  it.each([
    [
      "the grant fails",
      () => fake.route("POST", UPLOAD_FUNCTION, { status: 500, body: { error: "x" } }),
      "Error obteniendo permisos de subida: x",
    ],
    [
      "the PUT answers 201",
      () => {
        grantUpload();
        fake.route("PUT", PRESIGNED, { status: 201 });
      },
      "Error subiendo la imagen a Cloudflare",
    ],
    ["the PUT cannot connect", () => grantUpload(), "Error subiendo la imagen a Cloudflare"],
  ])("fails with a fixed text when %s", async (_, script, message) => {
    vi.stubGlobal("fetch", fake.fetch);
    script();
    await expect(
      uploadBusinessImage(client, image(10), "BUSINESS_LOGO", { businessId: 5 }),
    ).rejects.toThrow(new Error(message));
  });
});

describe("useUpdateBusiness", () => {
  const seeded = [businessKeys.detail(5), terminalContextKeys.detail(5, 8), ["operators", "list"]];
  itRefreshes(backend, seeded, [
    [
      "refreshes the business detail and the header's terminal context, nothing else",
      () => useUpdateBusiness(client),
      { businessId: 5, payload: { name: "N" } },
      [{ body: records.business({ id: 5 }) }],
      [seeded[0], seeded[1]],
    ],
  ]);
});
