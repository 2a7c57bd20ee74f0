// The one fake shell bridge, for the unit tests and the browser journeys alike: it installs a
// `__SHELL_INTERNALS__` whose commands (those of the contract, typed by it) are answered from a
// scriptable table, and records every call. It behaves as the shell does where callers rely
// on it: replies are JSON copies, failures reject with plain strings, a command without an
// answer rejects with "Command NAME not found", events reach listeners as
// { event, id, payload }, and the settings file is one store whatever the number of loads,
// values in memory at once and on "disk" at save.
//
// `installBridgeFake` stands alone, because the browser journeys send its source text into
// the page: it uses no name from outside its own body (type imports only).
import type { CommandName, EventName, WireArgs, WireReply } from "./contract";
import type { ShellInternals } from "./internals";

export interface BridgeCall {
  command: string;
  args: Record<string, unknown>;
}

// A handler's return value is the reply; what it throws is the rejection (an Error is turned
// into its message, as the shell only ever rejects with text).
export type CommandHandler<C extends CommandName> = (
  args: WireArgs<C>,
) => WireReply<C> | Promise<WireReply<C>>;

export interface SettingsFileFake {
  // What a restart would read back: the contents as of the last save.
  readonly saved: Map<string, unknown>;
  // The open store's contents, saved or not.
  readonly memory: Map<string, unknown>;
}

export interface BridgeFake {
  readonly calls: BridgeCall[];
  // The commands called so far, in order.
  commands(): string[];
  handle<C extends CommandName>(command: C, handler: CommandHandler<C>): void;
  // Answers the store commands for ".settings.dat", starting from `initial`.
  settingsFile(initial?: Record<string, unknown>): SettingsFileFake;
  // Calls a page callback as the shell would (channels, events).
  callback(id: number, message: unknown): void;
  // Sends an event to the listeners of this window.
  emit(event: EventName, payload?: unknown): void;
  listenerCount(event: EventName): number;
  registeredCallbacks(): number[];
  uninstall(): void;
}

export function installBridgeFake(windowLabel = "main"): BridgeFake {
  const calls: BridgeCall[] = [];
  const handlers = new Map<string, (args: never) => unknown>();
  const callbacks = new Map<number, (message: unknown) => void>();
  const listeners = new Map<number, { event: string; handler: number }>();
  let nextCallbackId = 1;
  let nextEventId = 1;

  const jsonCopy = (value: unknown): unknown =>
    value === undefined ? null : (JSON.parse(JSON.stringify(value)) as unknown);
  const rejectionText = (failure: unknown) =>
    failure instanceof Error ? failure.message : String(failure);
  const handle = <C extends CommandName>(command: C, handler: CommandHandler<C>) => {
    handlers.set(command, handler);
  };

  handle("plugin:event|listen", (args) => {
    const eventId = nextEventId++;
    listeners.set(eventId, { event: args.event, handler: args.handler });
    return eventId;
  });
  handle("plugin:event|unlisten", (args) => {
    listeners.delete(args.eventId);
    return null;
  });
  handle("plugin:window|destroy", () => null);

  const internals: ShellInternals = {
    invoke: async (command, args) => {
      // The real bridge serialises the arguments; so does the fake (channels become text).
      const sent = (jsonCopy(args) ?? {}) as Record<string, unknown>;
      calls.push({ command, args: sent });
      const handler = handlers.get(command);
      if (!handler) throw `Command ${command} not found`;
      try {
        return jsonCopy(await handler(sent as never));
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

  const settingsFile = (initial: Record<string, unknown> = {}): SettingsFileFake => {
    const saved = new Map(Object.entries(initial));
    const memory = new Map(saved);
    const rid = 7;
    const checkRid = (args: { rid: number }) => {
      if (args.rid !== rid) throw `invalid resource id ${String(args.rid)}`;
    };
    handle("plugin:store|load", (args) => {
      if (args.path !== ".settings.dat") throw `unexpected store path ${String(args.path)}`;
      return rid;
    });
    handle("plugin:store|get", (args) => {
      checkRid(args);
      return memory.has(args.key) ? [memory.get(args.key), true] : [null, false];
    });
    handle("plugin:store|set", (args) => {
      checkRid(args);
      memory.set(args.key, args.value);
      return null;
    });
    handle("plugin:store|delete", (args) => {
      checkRid(args);
      return memory.delete(args.key);
    });
    handle("plugin:store|save", (args) => {
      checkRid(args);
      saved.clear();
      for (const [key, value] of memory) saved.set(key, value);
      return null;
    });
    return { saved, memory };
  };

  return {
    calls,
    commands: () => calls.map((call) => call.command),
    handle,
    settingsFile,
    callback,
    emit: (event, payload = null) => {
      for (const [id, listener] of listeners) {
        if (listener.event === event) callback(listener.handler, { event, id, payload });
      }
    },
    listenerCount: (event) => [...listeners.values()].filter((l) => l.event === event).length,
    registeredCallbacks: () => [...callbacks.keys()],
    uninstall: () => {
      delete window.__SHELL_INTERNALS__;
    },
  };
}

// Leaves the page as outside the shell.
export function uninstallBridgeFake(): void {
  delete window.__SHELL_INTERNALS__;
}
