// The typed client of the shell's bridge. This module (with its test fake) is the only code
// that touches `__SHELL_INTERNALS__`, the object the shell injects into the window's pages
// before any script runs. Outside the shell (an ordinary browser, the unit tests) the object
// is missing: `isInShell` tells callers so, and every command rejects.
//
// A failing command rejects with the shell's error text as a plain string, never with an
// object carrying `message`; callers must use the rejection value itself.
import { z } from "zod";

export interface ShellInternals {
  invoke(command: string, args: Record<string, unknown>, options?: InvokeOptions): Promise<unknown>;
  transformCallback(callback: (message: unknown) => void, once: boolean): number;
  unregisterCallback(id: number): void;
  metadata: { currentWindow: { label: string } };
}

export interface InvokeOptions {
  headers?: Record<string, string>;
}

declare global {
  interface Window {
    __SHELL_INTERNALS__?: ShellInternals;
  }
}

const NOT_IN_SHELL = "The shell bridge is not available";

function shellInternals(): ShellInternals | undefined {
  return typeof window === "undefined" ? undefined : window.__SHELL_INTERNALS__;
}

function requireShellInternals(): ShellInternals {
  const internals = shellInternals();
  if (!internals) throw NOT_IN_SHELL;
  return internals;
}

export function isInShell(): boolean {
  return shellInternals() !== undefined;
}

// The label of the window this page lives in ("main").
export function currentWindowLabel(): string {
  return requireShellInternals().metadata.currentWindow.label;
}

// Sends a command and resolves with its JSON reply; callers that rely on the reply's shape
// parse it. Arguments that are undefined are dropped on the way, as JSON drops them.
export async function invoke(
  command: string,
  args: Record<string, unknown> = {},
  options?: InvokeOptions,
): Promise<unknown> {
  return requireShellInternals().invoke(command, args, options);
}

// Channel wire form. A channel crosses the bridge inside a command's arguments as the text
// "__CHANNEL__:" followed by its callback id. The shell calls that callback with
// { index, message } for each message, index counting from 0, and finally with
// { index, end: true }, where index is the number of messages it sent. Calls may arrive in
// any order: messages reach `onmessage` strictly by index, an early one is held until the
// gap before it is filled, a repeated index is dropped, and the callback is released once
// every message before the end marker has been delivered.
const channelMessageSchema = z.union([
  z.object({ index: z.number().int().nonnegative(), end: z.literal(true) }),
  z.object({ index: z.number().int().nonnegative(), message: z.unknown() }),
]);

export class Channel<T = unknown> {
  readonly id: number;
  onmessage: (message: T) => void;
  #nextIndex = 0;
  #endIndex: number | undefined;
  #held = new Map<number, T>();
  #released = false;

  constructor(onmessage: (message: T) => void = () => {}) {
    this.onmessage = onmessage;
    this.id = requireShellInternals().transformCallback((raw) => this.#receive(raw), false);
  }

  #receive(raw: unknown): void {
    const parsed = channelMessageSchema.safeParse(raw);
    if (!parsed.success) {
      console.error("Malformed channel message:", raw);
      return;
    }
    const { index } = parsed.data;
    if ("end" in parsed.data) {
      this.#endIndex = index;
    } else if (index >= this.#nextIndex && !this.#held.has(index)) {
      // The shell sends `message` as the channel's payload type; it is handed on as is.
      this.#held.set(index, parsed.data.message as T);
    }
    this.#deliverInOrder();
  }

  #deliverInOrder(): void {
    for (;;) {
      if (!this.#held.has(this.#nextIndex)) break;
      const message = this.#held.get(this.#nextIndex) as T;
      this.#held.delete(this.#nextIndex);
      this.#nextIndex += 1;
      this.onmessage(message);
    }
    if (!this.#released && this.#endIndex !== undefined && this.#nextIndex >= this.#endIndex) {
      this.#released = true;
      this.#held.clear();
      shellInternals()?.unregisterCallback(this.id);
    }
  }

  toJSON(): string {
    return `__CHANNEL__:${this.id}`;
  }
}

export interface ShellEvent<T> {
  event: string;
  id: number;
  payload: T;
}

export type UnlistenFn = () => Promise<void>;

// Subscribes the handler to an event sent to this page's window. The returned function
// unsubscribes and forgets the handler.
export async function listen<T = unknown>(
  event: string,
  handler: (event: ShellEvent<T>) => void,
): Promise<UnlistenFn> {
  const internals = requireShellInternals();
  const label = internals.metadata.currentWindow.label;
  // The shell calls the handler with { event, id, payload }, payload typed by the event.
  const callbackId = internals.transformCallback(
    (message) => handler(message as ShellEvent<T>),
    false,
  );
  let eventId: number;
  try {
    eventId = z
      .number()
      .int()
      .parse(
        await internals.invoke("plugin:event|listen", {
          event,
          target: { kind: "Window", label },
          handler: callbackId,
        }),
      );
  } catch (failure) {
    internals.unregisterCallback(callbackId);
    throw failure;
  }
  return async () => {
    await unlisten(event, eventId);
    internals.unregisterCallback(callbackId);
  };
}

export async function unlisten(event: string, eventId: number): Promise<void> {
  await invoke("plugin:event|unlisten", { event, eventId });
}

// Closes this page's window at once, without a close request. With its last window gone the
// shell ends the process.
export async function destroyWindow(): Promise<void> {
  await invoke("plugin:window|destroy", { label: currentWindowLabel() });
}

export interface CloseRequestedEvent {
  preventDefault(): void;
  isDefaultPrevented(): boolean;
}

export const CLOSE_REQUESTED_EVENT = "window://close-requested";

// While anyone listens to the close request, the shell keeps the window open and only sends
// the event; so the decision is the front end's. The handler runs to completion (it may ask
// the operator something first) and the window is destroyed unless it called
// preventDefault(). A handler that fails keeps the window open: closing it then could lose
// what the handler was protecting.
export async function onCloseRequested(
  handler: (event: CloseRequestedEvent) => void | Promise<void>,
): Promise<UnlistenFn> {
  return listen(CLOSE_REQUESTED_EVENT, () => {
    void (async () => {
      let prevented = false;
      const event: CloseRequestedEvent = {
        preventDefault: () => {
          prevented = true;
        },
        isDefaultPrevented: () => prevented,
      };
      try {
        await handler(event);
      } catch (failure) {
        console.error("Close-request handler failed; the window stays open:", failure);
        return;
      }
      if (!prevented) await destroyWindow();
    })().catch((failure: unknown) => console.error("Could not close the window:", failure));
  });
}
