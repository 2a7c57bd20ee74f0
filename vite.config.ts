/// <reference types="vitest/config" />
import { fileURLToPath } from "node:url";
import tailwindcss from "@tailwindcss/vite";
import react from "@vitejs/plugin-react";
import { defineConfig, type Plugin } from "vite";
import { STAND_IN_ORIGIN } from "./e2e/backend/port";

// @supabase/postgrest-js is CommonJS (its ESM entry re-exports that build), and a require()
// takes a module whole: tslib, all of it, for its one helper `__importDefault` around the
// requires of the library's own files. Those are compiled ES modules, for which the helper
// returns its argument, so the call is dropped and tslib stays out of the start-up script.
function postgrestWithoutTslib(): Plugin {
  return {
    name: "postgrest-without-tslib",
    transform(code, id) {
      if (!/[\\/]@supabase[\\/]postgrest-js[\\/]dist[\\/]cjs[\\/]/.test(id)) return null;
      const stripped = code
        .replace(/^const tslib_1 = require\("tslib"\);$/m, "")
        .replace(/tslib_1\.__importDefault\((require\("\.\/\w+"\))\)/g, "$1");
      // A newer release that uses the helper differently is left alone, and said so.
      if (stripped.includes("tslib")) {
        this.warn(`${id} uses tslib beyond __importDefault of its own files; left as it is`);
        return null;
      }
      return { code: stripped, map: null };
    },
  };
}

const frontendRoot = fileURLToPath(new URL("./frontend", import.meta.url));

export default defineConfig({
  root: frontendRoot,
  // Fonts, brand images and pictures are served by the shell from the same table as the
  // build output, so they are copied into dist/ verbatim.
  publicDir: fileURLToPath(new URL("./assets", import.meta.url)),
  envDir: fileURLToPath(new URL(".", import.meta.url)),
  plugins: [react(), tailwindcss(), postgrestWithoutTslib()],
  resolve: { alias: { "@": frontendRoot } },
  build: {
    outDir: fileURLToPath(new URL("./dist", import.meta.url)),
    emptyOutDir: true,
    chunkSizeWarningLimit: 4096,
    rolldownOptions: {
      treeshake: {
        // Our modules do nothing when imported but define what they export (styles aside).
        // Said so, a subsystem's public entry re-exports its parts without pulling every one
        // into each chunk that imports the entry: the sales screen's chunk does not carry the
        // order screens' code because both import "@/orders" for a dialog.
        moduleSideEffects: [{ test: /\/frontend\/.*\.tsx?$/, sideEffects: false }],
      },
    },
  },
  test: {
    root: fileURLToPath(new URL(".", import.meta.url)),
    restoreMocks: true,
    // Rendering whole screens in jsdom is slow on a loaded two-core machine: a test and a hook
    // get room for several waits of frontend/test/setup.ts's limit. No test file or test sets a
    // limit of its own.
    testTimeout: 180_000,
    hookTimeout: 180_000,
    // Each test file still gets fresh globals, DOM and modules, but in a VM context of a
    // long-lived worker rather than a process of its own: jsdom and the libraries are loaded
    // once per worker, which more than halves the suite's CPU time.
    pool: "vmThreads",
    // Build-time settings for tests: the backend is the loopback address the fetch fake
    // answers for; nothing real is ever reached.
    env: {
      VITE_SUPABASE_URL: STAND_IN_ORIGIN,
      VITE_SUPABASE_ANON_KEY: "test-anon-key",
    },
    // The front end runs in a DOM; the test backend is a Node server and gets no DOM set-up.
    projects: [
      {
        extends: true,
        test: {
          name: "frontend",
          include: ["frontend/**/*.test.{ts,tsx}"],
          environment: "jsdom",
          // The charts' ES module build, the one the app bundles; its CommonJS build
          // requires the ES module build of its state library, which a VM context refuses.
          alias: [{ find: /^recharts$/, replacement: "recharts/es6/index.js" }],
          setupFiles: ["frontend/test/setup.ts"],
        },
      },
      {
        extends: true,
        test: { name: "backend", include: ["e2e/backend/**/*.test.ts"], environment: "node" },
      },
    ],
  },
});
