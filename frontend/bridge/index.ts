// The typed client of the shell's bridge: commands and events as the contract declares them
// (contract.ts), channels, and the window-close request.
//
// A failing command rejects with the shell's error text as a plain string, never with an
// object carrying `message`; callers must use the rejection value itself.
import {
  bridgeCommands,
  CLOSE_REQUESTED_EVENT,
  type BridgeEvents,
  type CommandArgs,
  type CommandName,
  type CommandReply,
  type EventName,
} from "./contract";
import { currentWindowLabel, requireShellInternals, type InvokeOptions } from "./internals";

export { Channel } from "./channel";
export {
  CLOSE_REQUESTED_EVENT,
  updateProgressSchema,
  type BridgeEvents,
  type CommandName,
  type PrinterInfo,
  type Update,
  type UpdateProgress,
} from "./contract";
export {
  currentWindowLabel,
  isInShell,
  type InvokeOptions,
  type ShellInternals,
} from "./internals";

// A command whose arguments are all optional may be sent without them.
type InvokeParameters<C extends CommandName> =
  Record<string, never> extends CommandArgs<C>
    ? [args?: CommandArgs<C>, options?: InvokeOptions]
    : [args: CommandArgs<C>, options?: InvokeOptions];

// Sends a command and resolves with its reply, parsed by the contract's schema where it has
// one. Arguments that are undefined are dropped on the way, as JSON drops them.
export async function invoke<C extends CommandName>(
  command: C,
  ...[args, options]: InvokeParameters<C>
): Promise<CommandReply<C>> {
  const reply = await requireShellInternals().invoke(command, args ?? {}, options);
  const schema = bridgeCommands[command].reply;
  return (schema ? schema.parse(reply) : reply) as CommandReply<C>;
}

export interface ShellEvent<T> {
  event: string;
  id: number;
  payload: T;
}

export type UnlistenFn = () => Promise<void>;

// Subscribes the handler to an event sent to this page's window. The returned function
// unsubscribes and forgets the handler.
export async function listen<E extends EventName>(
  event: E,
  handler: (event: ShellEvent<BridgeEvents[E]>) => void,
): Promise<UnlistenFn> {
  const internals = requireShellInternals();
  const label = internals.metadata.currentWindow.label;
  // The shell calls the handler with { event, id, payload }, payload typed by the event.
  const callbackId = internals.transformCallback(
    (message) => handler(message as ShellEvent<BridgeEvents[E]>),
    false,
  );
  let eventId: number;
  try {
    eventId = await invoke("plugin:event|listen", {
      event,
      target: { kind: "Window", label },
      handler: callbackId,
    });
  } catch (failure) {
    internals.unregisterCallback(callbackId);
    throw failure;
  }
  return async () => {
    await unlisten(event, eventId);
    internals.unregisterCallback(callbackId);
  };
}

export async function unlisten(event: EventName, eventId: number): Promise<void> {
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
