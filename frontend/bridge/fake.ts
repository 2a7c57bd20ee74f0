// A fake shell bridge for tests: installs a `__SHELL_INTERNALS__` whose commands are answered
// from a scriptable table and records every call. It behaves as the shell does where callers
// rely on it: replies are JSON copies, failures reject with plain strings, unknown commands
// reject with "Command NAME not found", events reach listeners as { event, id, payload }.
import type { ShellInternals } from "./index";

export interface BridgeCall {
  command: string;
  args: Record<string, unknown>;
}

// A handler's return value is the reply; what it throws is the rejection (an Error is turned
// into its message, as the shell only ever rejects with text).
export type CommandHandler = (args: Record<string, unknown>) => unknown;

export interface BridgeFake {
  readonly calls: BridgeCall[];
  // The commands called so far, in order.
  commands(): string[];
  handle(command: string, handler: CommandHandler): void;
  // Calls a page callback as the shell would (channels, events).
  callback(id: number, message: unknown): void;
  // Sends an event to the listeners of this window.
  emit(event: string, payload?: unknown): void;
  listenerCount(event: string): number;
  registeredCallbacks(): number[];
  uninstall(): void;
}

export interface SettingsFileFake {
  // What a restart would read back: the contents as of the last save.
  readonly saved: Map<string, unknown>;
  // The open store's contents, saved or not.
  readonly memory: Map<string, unknown>;
}

function jsonCopy(value: unknown): unknown {
  return value === undefined ? null : (JSON.parse(JSON.stringify(value)) as unknown);
}

function rejectionText(failure: unknown): string {
  return failure instanceof Error ? failure.message : String(failure);
}

export function installBridgeFake(windowLabel = "main"): BridgeFake {
  const calls: BridgeCall[] = [];
  const handlers = new Map<string, CommandHandler>();
  const callbacks = new Map<number, (message: unknown) => void>();
  const listeners = new Map<number, { event: string; handler: number }>();
  let nextCallbackId = 1;
  let nextEventId = 1;

  handlers.set("plugin:event|listen", (args) => {
    const eventId = nextEventId++;
    listeners.set(eventId, { event: String(args.event), handler: Number(args.handler) });
    return eventId;
  });
  handlers.set("plugin:event|unlisten", (args) => {
    listeners.delete(Number(args.eventId));
    return null;
  });
  handlers.set("plugin:window|destroy", () => null);

  const internals: ShellInternals = {
    invoke: async (command, args) => {
      // The real bridge serialises the arguments; so does the fake (channels become text).
      const sent = (jsonCopy(args) ?? {}) as Record<string, unknown>;
      calls.push({ command, args: sent });
      const handler = handlers.get(command);
      if (!handler) throw `Command ${command} not found`;
      try {
        return jsonCopy(await handler(sent));
      } catch (failure) {
        throw rejectionText(failure);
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
    metadata: { currentWindow: { label: windowLabel } },
  };
  window.__SHELL_INTERNALS__ = internals;

  const callback = (id: number, message: unknown) => {
    const target = callbacks.get(id);
    if (!target) throw new Error(`bridge fake: no callback ${id}`);
    target(message);
  };

  return {
    calls,
    commands: () => calls.map((call) => call.command),
    handle: (command, handler) => {
      handlers.set(command, handler);
    },
    callback,
    emit: (event, payload = null) => {
      for (const [id, listener] of listeners) {
        if (listener.event === event) callback(listener.handler, { event, id, payload });
      }
    },
    listenerCount: (event) => [...listeners.values()].filter((l) => l.event === event).length,
    registeredCallbacks: () => [...callbacks.keys()],
    uninstall: uninstallBridgeFake,
  };
}

// Leaves the page as outside the shell.
export function uninstallBridgeFake(): void {
  delete window.__SHELL_INTERNALS__;
}

// Answers the key-value store commands for ".settings.dat" as the shell does: one store
// whatever the number of loads, values held in memory at once, written to "disk" on save.
export function fakeSettingsFile(
  bridge: BridgeFake,
  initial: Record<string, unknown> = {},
): SettingsFileFake {
  const saved = new Map(Object.entries(initial));
  const memory = new Map(saved);
  const rid = 7;
  const checkRid = (args: Record<string, unknown>) => {
    if (args.rid !== rid) throw `invalid resource id ${String(args.rid)}`;
  };
  bridge.handle("plugin:store|load", (args) => {
    if (args.path !== ".settings.dat") throw `unexpected store path ${String(args.path)}`;
    return rid;
  });
  bridge.handle("plugin:store|get", (args) => {
    checkRid(args);
    const key = String(args.key);
    return memory.has(key) ? [memory.get(key), true] : [null, false];
  });
  bridge.handle("plugin:store|set", (args) => {
    checkRid(args);
    memory.set(String(args.key), args.value);
    return null;
  });
  bridge.handle("plugin:store|delete", (args) => {
    checkRid(args);
    return memory.delete(String(args.key));
  });
  bridge.handle("plugin:store|save", (args) => {
    checkRid(args);
    saved.clear();
    for (const [key, value] of memory) saved.set(key, value);
    return null;
  });
  return { saved, memory };
}
