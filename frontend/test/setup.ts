import "@testing-library/jest-dom/vitest";
import { cleanup, configure } from "@testing-library/react";
import { afterEach, beforeEach, vi } from "vitest";
import { uninstallBridgeFake } from "@/bridge/fake";
import { useOperatorStore } from "@/data/stores/operator-store";
import { useTerminalStore } from "@/data/stores/terminal-store";
import { useWritesInDoubt } from "@/data/stores/writes-in-doubt";
import { onWriteLeftInDoubt } from "@/data/write-left-in-doubt";
import { toast } from "@/ui/toast";
import { takeUnexpectedShapeFailures } from "./answer-shapes";

// Every answer a service takes over goes through its declared shape; a fake that fails it
// fails its test, even where the screen would only show an error the test does not look at.
vi.mock("@/data/rows", async (importOriginal) =>
  (await import("./answer-shapes")).watchAnswerShapes(importOriginal),
);

// The one limit of every wait for something on screen. A test file's first screen imports its
// modules cold (the charts with them), which has taken 15 to 20 s on a loaded machine, where
// every worker's imports queue at the one process that transforms them; a wait that passes ends
// as soon as its condition holds, so only a failing test pays for the margin. The test's own
// limit, in vite.config.ts, leaves room for a few such waits in a row.
configure({ asyncUtilTimeout: 60_000 });

// Screens fetch sonner on their first toast. Loaded here, a toast's call runs at once instead of
// after a module load that may end when the test, and its jsdom window, are already gone.
await import("sonner");

// jsdom has no media queries: answer width queries from window.innerWidth (1024 unless a test
// resizes it) and tell listeners when a test fires "resize".
window.matchMedia = (query: string): MediaQueryList => {
  const maxWidth = /max-width:\s*(\d+)px/.exec(query);
  const matches = () => (maxWidth ? window.innerWidth <= Number(maxWidth[1]) : false);
  const listeners = new Map<unknown, () => void>();
  const list = {
    media: query,
    get matches() {
      return matches();
    },
    onchange: null,
    addEventListener: (_: string, listener: () => void) => {
      const onResize = () => listener();
      listeners.set(listener, onResize);
      window.addEventListener("resize", onResize);
    },
    removeEventListener: (_: string, listener: () => void) => {
      const onResize = listeners.get(listener);
      if (onResize) window.removeEventListener("resize", onResize);
    },
    addListener: () => {},
    removeListener: () => {},
    dispatchEvent: () => false,
  };
  return list as unknown as MediaQueryList;
};

// jsdom has no layout, so nothing is ever resized: what measures itself (tab panels, charts,
// the product grid) gets an observer that never reports.
globalThis.ResizeObserver ??= class {
  observe() {}
  unobserve() {}
  disconnect() {}
};

// As the app's root does: a write whose form was left before it ended in doubt is told in a
// toast.
onWriteLeftInDoubt((message) => toast.warning(message));

// A check that ends after its test ended (a late refetch) belongs to no test.
beforeEach(() => {
  takeUnexpectedShapeFailures();
});

// Every test starts with empty stores, empty browser storage and no shell bridge.
afterEach(() => {
  cleanup();
  useTerminalStore.setState(useTerminalStore.getInitialState(), true);
  useOperatorStore.setState(useOperatorStore.getInitialState(), true);
  useWritesInDoubt.setState({ sends: [] });
  localStorage.clear();
  uninstallBridgeFake();
  const failures = takeUnexpectedShapeFailures();
  if (failures.length > 0) {
    throw new Error(
      `a fake answer differs from its declared shape:\n${failures.join("\n")}\n` +
        "Build it with `records` of test/backend-records.ts.",
    );
  }
});
