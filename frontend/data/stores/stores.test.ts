import { describe, expect, it, vi } from "vitest";
import { installBridgeFake } from "@/bridge/fake";
import { useOperatorStore } from "./operator-store";
import { useTerminalStore, type TerminalData } from "./terminal-store";

const terminal: TerminalData = {
  id: 4,
  name: "Caja 1",
  businessId: 10,
  branchId: 20,
  shopId: 30,
  settings: {
    receiptPrinterName: "EPSON",
    receiptPrinterSize: "58mm",
    kitchenPrinterName: "queue",
    kitchenPrinterSize: "80mm",
  },
};

function terminalState() {
  const { isInitializing, isPaired, deviceToken, terminalData } = useTerminalStore.getState();
  return { isInitializing, isPaired, deviceToken, terminalData };
}

describe("terminal store", () => {
  it.each([
    ["both keys", { deviceToken: "tok", terminalData: terminal }, true],
    ["only the token", { deviceToken: "tok" }, false],
    ["only the record", { terminalData: terminal }, false],
    ["nothing", {}, false],
  ])("init with %s in the settings file", async (_, contents, paired) => {
    installBridgeFake().settingsFile(contents);
    expect(useTerminalStore.getState().isInitializing).toBe(true);

    await useTerminalStore.getState().init();

    expect(terminalState()).toEqual(
      paired
        ? { isInitializing: false, isPaired: true, deviceToken: "tok", terminalData: terminal }
        : { isInitializing: false, isPaired: false, deviceToken: null, terminalData: null },
    );
  });

  it.each([
    ["the file cannot be read", "unreadable", { deviceToken: "tok", terminalData: terminal }],
    ["the record is damaged", "ok", { deviceToken: "tok", terminalData: { id: "x" } }],
  ])("init ends unpaired and logs when %s", async (_, mode, contents) => {
    const bridge = installBridgeFake();
    bridge.settingsFile(contents);
    if (mode === "unreadable") {
      bridge.handle("plugin:store|load", () => {
        throw "permission denied";
      });
    }
    const logged = vi.spyOn(console, "error").mockImplementation(() => {});

    await expect(useTerminalStore.getState().init()).resolves.toBeUndefined();

    expect(terminalState()).toEqual({
      isInitializing: false,
      isPaired: false,
      deviceToken: null,
      terminalData: null,
    });
    expect(logged).toHaveBeenCalledOnce();
  });

  it("init keeps the pairing when only a printer choice is damaged", async () => {
    const damaged = {
      ...terminal,
      settings: { receiptPrinterName: "EPSON", receiptPrinterSize: "76mm" },
    };
    installBridgeFake().settingsFile({ deviceToken: "tok", terminalData: damaged });

    await useTerminalStore.getState().init();

    expect(useTerminalStore.getState().isPaired).toBe(true);
    expect(useTerminalStore.getState().terminalData?.settings).toEqual({
      receiptPrinterName: "EPSON",
    });
  });

  it("pairs and unpairs, writing the token first, and a restart reads the pairing back", async () => {
    const bridge = installBridgeFake();
    const file = bridge.settingsFile();

    await useTerminalStore.getState().setPairedInfo("tok", terminal);
    expect(terminalState()).toMatchObject({ isPaired: true, deviceToken: "tok" });
    expect(Object.fromEntries(file.saved)).toEqual({ deviceToken: "tok", terminalData: terminal });
    expect(
      bridge.calls.filter((c) => c.command === "plugin:store|set").map((c) => c.args.key),
    ).toEqual(["deviceToken", "terminalData"]);

    useTerminalStore.setState(useTerminalStore.getInitialState(), true);
    await useTerminalStore.getState().init();
    expect(terminalState()).toMatchObject({ isPaired: true, terminalData: terminal });

    await useTerminalStore.getState().clearPairedInfo();
    expect(terminalState()).toMatchObject({
      isPaired: false,
      deviceToken: null,
      terminalData: null,
    });
    expect(file.saved.size).toBe(0);
  });

  it("keeps the state when a pairing write fails", async () => {
    const bridge = installBridgeFake();
    bridge.settingsFile();
    bridge.handle("plugin:store|set", () => {
      throw "disk full";
    });

    await expect(useTerminalStore.getState().setPairedInfo("tok", terminal)).rejects.toBe(
      "disk full",
    );
    expect(terminalState()).toMatchObject({ isPaired: false, deviceToken: null });
  });

  it("updateSettings lays fields over the record and removes one given as absent", async () => {
    const file = installBridgeFake().settingsFile({
      deviceToken: "tok",
      terminalData: terminal,
    });
    await useTerminalStore.getState().init();

    await useTerminalStore.getState().updateSettings({ receiptPrinterName: undefined });
    await useTerminalStore.getState().updateSettings({ kitchenPrinterSize: "58mm" });

    const expected = {
      ...terminal,
      settings: {
        receiptPrinterSize: "58mm",
        kitchenPrinterName: "queue",
        kitchenPrinterSize: "58mm",
      },
    };
    expect(useTerminalStore.getState().terminalData).toEqual(expected);
    expect(file.saved.get("terminalData")).toEqual(expected);
  });

  it("updateSettings adds the first choice and does nothing before pairing", async () => {
    const bridge = installBridgeFake();
    const file = bridge.settingsFile();

    await useTerminalStore.getState().updateSettings({ receiptPrinterName: "EPSON" });
    expect(bridge.calls).toEqual([]);

    const { settings: _, ...bare } = terminal;
    await useTerminalStore.getState().setPairedInfo("tok", bare);
    await useTerminalStore.getState().updateSettings({ receiptPrinterName: "EPSON" });
    expect(file.saved.get("terminalData")).toEqual({
      ...bare,
      settings: { receiptPrinterName: "EPSON" },
    });
  });

  it("updateSettings keeps the new settings in the state when the write fails", async () => {
    const bridge = installBridgeFake();
    bridge.settingsFile({ deviceToken: "tok", terminalData: terminal });
    await useTerminalStore.getState().init();
    bridge.handle("plugin:store|save", () => {
      throw "disk full";
    });

    await expect(
      useTerminalStore.getState().updateSettings({ receiptPrinterSize: "80mm" }),
    ).rejects.toBe("disk full");
    expect(useTerminalStore.getState().terminalData?.settings?.receiptPrinterSize).toBe("80mm");
  });
});

describe("operator store", () => {
  it("signs in without a shift, follows the shift and clears everything", () => {
    const store = useOperatorStore;
    store.getState().setOperator({ id: 1, name: "Ana", role: "ADMIN" }, "op-token");
    expect(store.getState()).toMatchObject({
      currentOperator: { id: 1, name: "Ana", role: "ADMIN" },
      operatorToken: "op-token",
      shiftId: null,
    });

    store.getState().setShiftId(55);
    expect(store.getState().shiftId).toBe(55);

    store.getState().clearOperator();
    expect(store.getState()).toMatchObject({
      currentOperator: null,
      operatorToken: null,
      shiftId: null,
    });
  });
});
