// The bridge contract: every shell command the front end sends, with its arguments and its
// reply, and every shell event it listens to. `invoke`, `listen` and the test fake are typed
// by it, and a native test reads the command names below to check that the shell grants and
// registers each one, so the two sides cannot drift apart. A command the front end starts
// to use is added here first.
//
// A reply that callers rely on has a schema, and `invoke` parses it; the others only say
// what the shell sends.
import { z } from "zod/mini";
import type { Channel } from "./channel";

// What crosses the bridge for a command: its arguments as callers pass them and its reply
// as callers get it (after the schema, where there is one). `wire` is the reply as the shell
// sends it.
export interface CommandSpec<Args extends object, Reply, Wire = Reply> {
  readonly reply?: z.ZodMiniType<Reply, Wire>;
  // Types only: never set.
  readonly types?: { args: Args; reply: Reply; wire: Wire };
}

type NoArgs = Record<string, never>;

// A command whose reply nobody reads beyond its arrival.
const sends = <Args extends object = NoArgs, Reply = null>(): CommandSpec<Args, Reply> => ({});

// A command whose reply is parsed before the caller sees it.
const replies =
  <Args extends object = NoArgs>() =>
  <Reply, Wire>(reply: z.ZodMiniType<Reply, Wire>): CommandSpec<Args, Reply, Wire> => ({ reply });

// The updater's answer to "is there a newer version": null when there is none.
export const updateSchema = z.object({
  rid: z.number(),
  version: z.string(),
  currentVersion: z.nullish(z.string()),
  date: z.nullish(z.string()),
  body: z.nullish(z.string()),
});
export type Update = z.output<typeof updateSchema>;

// What the updater's download channel carries, in order: one Started, Progress per chunk,
// one Finished.
export const updateProgressSchema = z.discriminatedUnion("event", [
  z.object({
    event: z.literal("Started"),
    data: z.object({ contentLength: z.nullish(z.number()) }),
  }),
  z.object({ event: z.literal("Progress"), data: z.object({ chunkLength: z.number() }) }),
  z.object({ event: z.literal("Finished") }),
]);
export type UpdateProgress = z.output<typeof updateProgressSchema>;

// One printer as the printer service lists it.
export const printerInfoSchema = z.object({
  name: z.string(),
  interface_type: z.string(),
  identifier: z.string(),
  status: z.string(),
});
export type PrinterInfo = z.output<typeof printerInfoSchema>;

export const CLOSE_REQUESTED_EVENT = "window://close-requested";

// Every event the front end listens to, with its payload.
export interface BridgeEvents {
  // The operator asked to close the window; it stays open while anyone listens.
  [CLOSE_REQUESTED_EVENT]: null;
}
export type EventName = keyof BridgeEvents;

export const bridgeCommands = {
  "plugin:event|listen": replies<{
    event: EventName;
    target: { kind: "Window"; label: string };
    handler: number;
  }>()(z.int()),
  "plugin:event|unlisten": sends<{ event: EventName; eventId: number }>(),
  "plugin:window|destroy": sends<{ label: string }>(),
  // The key-value store: a file opened by path gives a resource id for the other calls.
  "plugin:store|load": replies<{ path: string; options?: Record<string, unknown> }>()(z.int()),
  // [value, exists]
  "plugin:store|get": replies<{ rid: number; key: string }>()(z.tuple([z.unknown(), z.boolean()])),
  "plugin:store|set": sends<{ rid: number; key: string; value: unknown }>(),
  "plugin:store|save": sends<{ rid: number }>(),
  // Whether the key was there.
  "plugin:store|delete": sends<{ rid: number; key: string }, boolean>(),
  "plugin:updater|check": replies()(z.nullable(updateSchema)),
  "plugin:updater|download_and_install": sends<{ onEvent: Channel<unknown>; rid: number }>(),
  "plugin:process|restart": sends(),
  "plugin:opener|open_url": sends<{ url: string }>(),
  // The receipt printer service: a job resolves once it is spooled (the job's shape is the
  // printing subsystem's); the printers are parsed.
  "plugin:thermal-printer|print_thermal_printer": sends<{ printJobRequest: object }>(),
  "plugin:thermal-printer|list_thermal_printers": replies()(z.array(printerInfoSchema)),
} as const;

export type CommandName = keyof typeof bridgeCommands;

type Types<C extends CommandName> = NonNullable<(typeof bridgeCommands)[C]["types"]>;
export type CommandArgs<C extends CommandName> = Types<C>["args"];
export type CommandReply<C extends CommandName> = Types<C>["reply"];
// The reply as the shell sends it, before any schema.
export type WireReply<C extends CommandName> = Types<C>["wire"];
// The arguments as the shell receives them: a channel is its wire text.
export type WireArgs<C extends CommandName> = {
  [K in keyof CommandArgs<C>]: CommandArgs<C>[K] extends Channel<unknown>
    ? string
    : CommandArgs<C>[K];
};
