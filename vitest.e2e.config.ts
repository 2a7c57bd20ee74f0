import { fileURLToPath } from "node:url";
import { defineConfig } from "vitest/config";

// End-to-end journeys: the front end in Chromium and the real program through WebDriver. They
// start processes and windows, so they get generous time. One file runs at a time: the real
// windows share one X display, where a close request finds its window by title, and their
// backend holds the port the front end is built with. The browser journeys share neither, so
// scripts/test.sh runs them as a second set beside the real-window one.
export default defineConfig({
  resolve: { alias: { "@": fileURLToPath(new URL("./frontend", import.meta.url)) } },
  test: {
    include: ["e2e/**/*.e2e.ts"],
    environment: "node",
    testTimeout: 90_000,
    hookTimeout: 90_000,
    fileParallelism: false,
  },
});
