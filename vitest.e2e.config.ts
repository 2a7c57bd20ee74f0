import { fileURLToPath } from "node:url";
import { defineConfig } from "vitest/config";

// End-to-end journeys: the front end in Chromium and the real program through WebDriver. They
// start processes and windows, so they get generous time and a few workers only.
export default defineConfig({
  resolve: { alias: { "@": fileURLToPath(new URL("./frontend", import.meta.url)) } },
  test: {
    include: ["e2e/**/*.e2e.ts"],
    environment: "node",
    testTimeout: 90_000,
    hookTimeout: 90_000,
    maxWorkers: 4,
  },
});
