import { describe, expect, it } from "vitest";
import { installBridgeFake } from "@/bridge/fake";
import { settingsStorage } from "./settings-storage";

describe("settingsStorage inside the shell", () => {
  it("opens the settings file for each operation and saves after every write", async () => {
    const bridge = installBridgeFake();
    const file = bridge.settingsFile({ deviceToken: "tok" });

    expect(await settingsStorage.get("deviceToken")).toBe("tok");
    expect(await settingsStorage.get("terminalData")).toBeNull();
    await settingsStorage.set("terminalData", { id: 3, settings: { a: "b" } });
    await settingsStorage.remove("deviceToken");

    expect(bridge.calls).toEqual([
      { command: "plugin:store|load", args: { path: ".settings.dat" } },
      { command: "plugin:store|get", args: { rid: 7, key: "deviceToken" } },
      { command: "plugin:store|load", args: { path: ".settings.dat" } },
      { command: "plugin:store|get", args: { rid: 7, key: "terminalData" } },
      { command: "plugin:store|load", args: { path: ".settings.dat" } },
      {
        command: "plugin:store|set",
        args: { rid: 7, key: "terminalData", value: { id: 3, settings: { a: "b" } } },
      },
      { command: "plugin:store|save", args: { rid: 7 } },
      { command: "plugin:store|load", args: { path: ".settings.dat" } },
      { command: "plugin:store|delete", args: { rid: 7, key: "deviceToken" } },
      { command: "plugin:store|save", args: { rid: 7 } },
    ]);
    expect(Object.fromEntries(file.saved)).toEqual({
      terminalData: { id: 3, settings: { a: "b" } },
    });
  });

  it("lets a bridge failure rise as the shell's plain text", async () => {
    const bridge = installBridgeFake();
    bridge.settingsFile();
    bridge.handle("plugin:store|save", () => {
      throw "disk full";
    });

    await expect(settingsStorage.set("deviceToken", "t")).rejects.toBe("disk full");
  });
});

describe("settingsStorage outside the shell", () => {
  it("keeps the same keys in browser storage as JSON text", async () => {
    await settingsStorage.set("terminalData", { id: 3 });
    await settingsStorage.set("deviceToken", "tok");

    expect(localStorage.getItem("terminalData")).toBe('{"id":3}');
    expect(localStorage.getItem("deviceToken")).toBe('"tok"');
    expect(await settingsStorage.get("terminalData")).toEqual({ id: 3 });
    await settingsStorage.remove("terminalData");
    expect(await settingsStorage.get("terminalData")).toBeNull();
  });

  it("fails to get a value that is not JSON", async () => {
    localStorage.setItem("deviceToken", "not json");
    await expect(settingsStorage.get("deviceToken")).rejects.toThrow(SyntaxError);
  });
});
