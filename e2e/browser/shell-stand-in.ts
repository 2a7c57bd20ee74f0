// A stand-in of the shell's bridge for the browser journeys, installed into every page before
// its scripts run. It answers the commands the front end sends as the shell does where the
// front end relies on it: one settings file whatever the number of loads, values in memory
// at once and on "disk" at save, replies as JSON copies, failures as plain strings. The
// journeys read what it recorded through `window.__QV_SHELL_STAND_IN__`.
//
// `installShellStandIn` is sent to the page as source text, so it must stand alone: no
// imports, no names from this module.
import type { Page } from "playwright-core";

export interface ShellStandInState {
  /** The settings file's contents as of the last save: what a restart would read. */
  saved: Record<string, unknown>;
  /** The open store's contents, saved or not. */
  memory: Record<string, unknown>;
  /** The commands sent, in order. */
  commands: string[];
}

declare global {
  interface Window {
    __QV_SHELL_STAND_IN__?: ShellStandInState;
  }
}

export function installShellStandIn(initialSettings: Record<string, unknown>): void {
  const state: ShellStandInState = {
    saved: structuredClone(initialSettings),
    memory: structuredClone(initialSettings),
    commands: [],
  };
  const storeRid = 7;
  const callbacks = new Map<number, (message: unknown) => void>();
  let nextCallbackId = 1;
  let nextEventId = 1;
  const storeKey = (args: Record<string, unknown>): string => {
    if (args.rid !== storeRid) throw `invalid resource id ${String(args.rid)}`;
    return String(args.key);
  };
  const handlers: Record<string, (args: Record<string, unknown>) => unknown> = {
    "plugin:store|load": (args) => {
      if (args.path !== ".settings.dat") throw `unexpected store path ${String(args.path)}`;
      return storeRid;
    },
    "plugin:store|get": (args) => {
      const key = storeKey(args);
      return key in state.memory ? [state.memory[key], true] : [null, false];
    },
    "plugin:store|set": (args) => {
      state.memory[storeKey(args)] = args.value;
      return null;
    },
    "plugin:store|delete": (args) => {
      const key = storeKey(args);
      const existed = key in state.memory;
      Reflect.deleteProperty(state.memory, key);
      return existed;
    },
    "plugin:store|save": (args) => {
      if (args.rid !== storeRid) throw `invalid resource id ${String(args.rid)}`;
      state.saved = structuredClone(state.memory);
      return null;
    },
    // No newer version: the update prompt shows nothing.
    "plugin:updater|check": () => null,
    "plugin:event|listen": () => nextEventId++,
    "plugin:event|unlisten": () => null,
  };
  const copy = (value: unknown): unknown =>
    value === undefined ? null : (JSON.parse(JSON.stringify(value)) as unknown);

  window.__QV_SHELL_STAND_IN__ = state;
  window.__SHELL_INTERNALS__ = {
    invoke: async (command, args) => {
      state.commands.push(command);
      const handler = handlers[command];
      if (!handler) throw `Command ${command} not found`;
      try {
        return copy(handler((copy(args) ?? {}) as Record<string, unknown>));
      } catch (failure) {
        throw failure instanceof Error ? failure.message : String(failure);
      }
    },
    transformCallback: (callback, once) => {
      const id = nextCallbackId++;
      callbacks.set(id, (message) => {
        if (once) callbacks.delete(id);
        callback(message);
      });
      return id;
    },
    unregisterCallback: (id) => {
      callbacks.delete(id);
    },
    metadata: { currentWindow: { label: "main" } },
  };
}

/** What the stand-in in the page has recorded so far. */
export async function shellStandIn(page: Page): Promise<ShellStandInState> {
  const state = await page.evaluate(() => window.__QV_SHELL_STAND_IN__);
  if (!state) throw new Error("the page has no shell stand-in");
  return state;
}
