import { fileURLToPath } from "node:url";
import { defineConfig } from "vitest/config";
import { CONDITION_LIMIT_MS, JOURNEY_LIMIT_MS } from "./e2e/limits";

// End-to-end journeys: the front end in Chromium and the real program through WebDriver. They
// start processes and windows, so they get generous time (e2e/limits.ts). One file runs at a
// time: the real windows share one X display, where a close request finds its window by title,
// and their backend holds the port the front end is built with. The browser journeys share
// neither, so scripts/test.sh runs them as a second set beside the real-window one.
export default defineConfig({
  resolve: { alias: { "@": fileURLToPath(new URL("./frontend", import.meta.url)) } },
  test: {
    include: ["e2e/**/*.e2e.ts"],
    environment: "node",
    testTimeout: JOURNEY_LIMIT_MS,
    hookTimeout: JOURNEY_LIMIT_MS,
    expect: { poll: { timeout: CONDITION_LIMIT_MS } },
    fileParallelism: false,
  },
});
