import "@testing-library/jest-dom/vitest";
import { cleanup } from "@testing-library/react";
import { afterEach } from "vitest";
import { uninstallBridgeFake } from "@/bridge/fake";
import { useOperatorStore } from "@/data/stores/operator-store";
import { useTerminalStore } from "@/data/stores/terminal-store";

// Every test starts with empty stores, empty browser storage and no shell bridge.
afterEach(() => {
  cleanup();
  useTerminalStore.setState(useTerminalStore.getInitialState(), true);
  useOperatorStore.setState(useOperatorStore.getInitialState(), true);
  localStorage.clear();
  uninstallBridgeFake();
});
