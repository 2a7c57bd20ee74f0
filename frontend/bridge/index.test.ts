import { afterEach, describe, expect, it, vi } from "vitest";
import { installBridgeFake, type BridgeFake } from "./fake";
import { z } from "zod/mini";
import {
  Channel,
  CLOSE_REQUESTED_EVENT,
  invoke,
  isInShell,
  listen,
  onCloseRequested,
  type CloseRequestedEvent,
} from ".";

let bridge: BridgeFake | undefined;

afterEach(() => {
  bridge?.uninstall();
  bridge = undefined;
});

describe("outside the shell", () => {
  it("is not in the shell and every command rejects with a plain string", async () => {
    expect(isInShell()).toBe(false);
    await expect(invoke("plugin:process|restart")).rejects.toBe(
      "The shell bridge is not available",
    );
  });
});

describe("invoke", () => {
  it("passes the arguments and resolves with the reply, or rejects with the plain text", async () => {
    bridge = installBridgeFake();
    bridge.handle("plugin:store|load", () => 7);
    bridge.handle("plugin:store|save", () => {
      throw "disk full";
    });

    expect(isInShell()).toBe(true);
    await expect(invoke("plugin:store|load", { path: "a.dat", options: undefined })).resolves.toBe(
      7,
    );
    expect(bridge.calls[0]?.args).toEqual({ path: "a.dat" });
    await expect(invoke("plugin:store|save", { rid: 7 })).rejects.toBe("disk full");
    await expect(invoke("plugin:process|restart")).rejects.toBe(
      "Command plugin:process|restart not found",
    );
  });

  it("parses a reply the contract gives a schema, and hands the others on as they came", async () => {
    bridge = installBridgeFake();
    bridge.handle("plugin:store|get", () => ["x", "yes"] as never);
    bridge.handle("plugin:store|delete", () => "odd" as never);

    await expect(invoke("plugin:store|get", { rid: 7, key: "k" })).rejects.toBeInstanceOf(
      z.core.$ZodError,
    );
    await expect(invoke("plugin:store|delete", { rid: 7, key: "k" })).resolves.toBe("odd");
  });
});

describe("Channel", () => {
  it.each([
    ["in order", [0, 1, 2]],
    ["reversed", [2, 1, 0]],
    ["gap filled last", [0, 2, 3, 1]],
  ])("delivers messages arriving %s by index and releases after the end", (_, arrival) => {
    bridge = installBridgeFake();
    const received: string[] = [];
    const channel = new Channel<string>((message) => received.push(message));
    const fake = bridge;

    fake.callback(channel.id, { index: arrival.length, end: true });
    for (const index of arrival) {
      expect(fake.registeredCallbacks()).toContain(channel.id);
      fake.callback(channel.id, { index, message: `m${index}` });
    }

    expect(received).toEqual(arrival.map((_, index) => `m${index}`));
    expect(fake.registeredCallbacks()).not.toContain(channel.id);
  });

  it("holds an early message, drops a repeated index and serialises as its wire id", () => {
    bridge = installBridgeFake();
    const received: unknown[] = [];
    const channel = new Channel((message) => received.push(message));

    bridge.callback(channel.id, { index: 1, message: { event: "Progress" } });
    expect(received).toEqual([]);
    bridge.callback(channel.id, { index: 0, message: { event: "Started" } });
    bridge.callback(channel.id, { index: 0, message: { event: "Started" } });
    bridge.callback(channel.id, { index: 2, end: true });

    expect(received).toEqual([{ event: "Started" }, { event: "Progress" }]);
    expect(JSON.stringify({ onEvent: channel })).toBe(`{"onEvent":"__CHANNEL__:${channel.id}"}`);
  });
});

describe("events", () => {
  it("listens on this window and stops after unlisten", async () => {
    bridge = installBridgeFake();
    const payloads: unknown[] = [];
    const stop = await listen(CLOSE_REQUESTED_EVENT, (event) => payloads.push(event.payload));

    bridge.emit(CLOSE_REQUESTED_EVENT, { n: 1 });
    await stop();
    bridge.emit(CLOSE_REQUESTED_EVENT, { n: 2 });

    expect(payloads).toEqual([{ n: 1 }]);
    expect(bridge.calls).toEqual([
      {
        command: "plugin:event|listen",
        args: {
          event: CLOSE_REQUESTED_EVENT,
          target: { kind: "Window", label: "main" },
          handler: 1,
        },
      },
      { command: "plugin:event|unlisten", args: { event: CLOSE_REQUESTED_EVENT, eventId: 1 } },
    ]);
    expect(bridge.registeredCallbacks()).toEqual([]);
  });
});

describe("onCloseRequested", () => {
  async function requestClose(handler: (event: CloseRequestedEvent) => Promise<void> | void) {
    const fake = installBridgeFake();
    bridge = fake;
    await onCloseRequested(handler);
    fake.emit(CLOSE_REQUESTED_EVENT);
    // Let the wrapper's awaits settle.
    await new Promise((resolve) => setTimeout(resolve, 0));
    return fake.commands().filter((command) => command !== "plugin:event|listen");
  }

  it("destroys the window after the handler unless it prevented the default", async () => {
    const order: string[] = [];
    expect(
      await requestClose(async () => {
        await Promise.resolve();
        order.push("handler done");
      }),
    ).toEqual(["plugin:window|destroy"]);
    expect(order).toEqual(["handler done"]);
    expect(bridge?.calls.at(-1)?.args).toEqual({ label: "main" });
  });

  it("keeps the window when the handler prevents the default or fails", async () => {
    expect(await requestClose((event) => event.preventDefault())).toEqual([]);
    bridge?.uninstall();
    const logged = vi.spyOn(console, "error").mockImplementation(() => {});
    expect(
      await requestClose(() => {
        throw new Error("boom");
      }),
    ).toEqual([]);
    expect(logged).toHaveBeenCalledOnce();
  });
});
