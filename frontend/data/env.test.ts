import { afterEach, describe, expect, it, vi } from "vitest";

afterEach(() => {
  vi.unstubAllEnvs();
  vi.resetModules();
});

describe("build-time settings", () => {
  it("are read from the VITE_ variables, with defaults for the outside addresses", async () => {
    const settings = await import("./env");
    expect(settings.env).toEqual({
      supabaseUrl: "http://127.0.0.1:54321",
      supabaseAnonKey: "test-anon-key",
    });
    expect(settings.webPanelBaseUrl).toBe("https://panel.quelvora.com");
  });

  it.each([
    ["a backend URL that is not a URL", "VITE_SUPABASE_URL", "not a url"],
    ["an empty anonymous key", "VITE_SUPABASE_ANON_KEY", ""],
  ])("stop the front end at load on %s", async (_, name, value) => {
    vi.stubEnv(name, value);
    const logged = vi.spyOn(console, "error").mockImplementation(() => {});
    const fetched = vi.spyOn(globalThis, "fetch");

    await expect(import("./client")).rejects.toThrow(new Error("Invalid environment variables"));

    expect(logged).toHaveBeenCalledOnce();
    const [line, tree] = logged.mock.calls[0] ?? [];
    expect(line).toBe("❌ Invalid environment variables:");
    expect(Object.keys(tree as object)).toEqual([name]);
    expect(fetched).not.toHaveBeenCalled();
  });
});
