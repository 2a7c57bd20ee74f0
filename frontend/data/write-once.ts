// A write whose answer is lost may have been recorded all the same. Sent again blindly, it is
// recorded twice: two cash movements, two stock adjustments, two payments of one order. So a
// write that records money, stock or a record nobody wants twice goes through `writeOnce`: sent
// once; on a lost answer, the record it would have made is looked for before anyone may repeat
// it. Found, the write is done as if answered; not found, the failure stands and a retry is
// safe; the look-up itself failing leaves the write in doubt, and the person is told where to
// check before repeating.
import { answerField, isConnectionFailure } from "./connection";
import { AnswerShapeError } from "./rows";

// How far ahead of the backend's clock the terminal's may run when the time a write left (the
// terminal's clock) is compared with the time the backend recorded it (its own). A terminal
// whose clock the system keeps in time is off by seconds; two minutes leave room for one that
// missed its syncs for weeks, while a record someone else made with the very same fields must
// fall within those two minutes before the send to be taken for ours. Each look-up also leaves
// out what was there before the send where it can read that, so a twin made earlier is never
// adopted.
export const CLOCK_MARGIN_MS = 2 * 60_000;

// Whether the backend recorded `createdAt` (its clock) after a write sent at `sentAt` (ours).
export function madeAfter(createdAt: string | null | undefined, sentAt: number): boolean {
  if (!createdAt) return false;
  const made = Date.parse(createdAt);
  return !Number.isNaN(made) && made >= sentAt - CLOCK_MARGIN_MS;
}

// The earliest creation time, in the backend's words, of a record made after a write sent at
// `sentAt`: the bound of a look-up's filter.
export function earliestAfter(sentAt: number): string {
  return new Date(sentAt - CLOCK_MARGIN_MS).toISOString();
}

// A failure that says nothing of whether the write ran: no answer (a dropped connection, a
// request that never got a status), a time-out (408, a gateway's 504), any 5xx, or an answer
// that came but could not be read. Every other answer (a database's refusal, a lapsed session,
// a denied right, a rate limit) is the backend saying the write was not made.
export function answerWasLost(failure: unknown): boolean {
  if (failure instanceof AnswerShapeError || isConnectionFailure(failure)) return true;
  const status = answerField(failure, "status");
  if (typeof status !== "number" || status === 0) return true;
  return status === 408 || status >= 500;
}

// Never "intentá de nuevo": a repeat may record the write twice.
export const UNCONFIRMED_WRITE_MESSAGE =
  "No se pudo confirmar si se registró: puede haberse registrado.";

// A write that may have been recorded, though neither its answer nor its look-up said so. The
// form it came from stays filled; the text says where to look before sending it again.
export class UnconfirmedWriteError extends Error {
  constructor(
    readonly failure: unknown,
    readonly lookUpFailure: unknown,
    whereToCheck: string,
  ) {
    super(`${UNCONFIRMED_WRITE_MESSAGE} ${whereToCheck}`);
    this.name = "UnconfirmedWriteError";
  }
}

export interface SentWrite<Before> {
  // The terminal's clock when the write left.
  sentAt: number;
  // What `readBefore` read before the send.
  before: Before;
}

// The records a write whose answer was lost may have made: those made after it left and not
// among the ones read before it. The look-up reads every such row whole: one it can't read
// might be the write's, so it fails instead.
export function newSince<T extends { id: number; created_at?: string | null }>(
  records: readonly T[],
  { sentAt, before }: SentWrite<readonly number[]>,
): T[] {
  return records.filter(
    (record) => madeAfter(record.created_at, sentAt) && !before.includes(record.id),
  );
}

// How the parts a record holds (its lines, its shops) stand to those a write sent: all of them
// and nothing else, only some of them, or none of them (a part the write never sent makes the
// record someone else's). Each part held is matched to one part sent.
export type Held = "whole" | "part" | "none";

export function heldParts<Sent, Part>(
  sent: readonly Sent[],
  held: readonly Part[],
  same: (sent: Sent, held: Part) => boolean,
): Held {
  const left = [...sent];
  for (const part of held) {
    const at = left.findIndex((candidate) => same(candidate, part));
    if (at < 0) return "none";
    left.splice(at, 1);
  }
  if (left.length === 0) return "whole";
  return left.length < sent.length ? "part" : "none";
}

// Thrown by a look-up that found part of what a write sent. Whether the backend records a
// batch whole is its own affair: the rest may be recorded where the look-up can't see it, or
// may not, so the write is neither done nor safe to repeat.
export function partlyFound(): Error {
  return new Error("Se encontró registrada solo una parte de lo enviado.");
}

// The look-up found that the record the write would have made was made by another write first
// (a shift closed from the back office with another count): this write is not recorded, and
// repeating it cannot record it either.
export class OvertakenWriteError extends Error {
  constructor(
    message: string,
    readonly failure: unknown,
    readonly found: unknown,
  ) {
    super(message);
    this.name = "OvertakenWriteError";
  }
}

export interface OnceOnlyWrite<Result, Before> {
  // The records the look-up must not take for this write's, read before it is sent.
  readBefore: () => Promise<Before>;
  send: () => Promise<Result>;
  // The record the lost send made: one that holds every field sent, made after it left and not
  // among those read before it; null when there is none. It throws an `OvertakenWriteError`
  // when what it found rules the write out.
  findSent: (sent: SentWrite<Before>) => Promise<Result | null>;
  // Where the person checks before repeating when the look-up fails ("Revisá Movimientos antes
  // de repetir.").
  whereToCheck: string;
  // The failures after which the record is looked for; `answerWasLost` unless the write knows
  // more (a repeat refused as already done, after an earlier send of it was lost).
  inDoubt?: (failure: unknown) => boolean;
  now?: () => number;
}

export async function writeOnce<Result, Before>(
  write: OnceOnlyWrite<Result, Before>,
): Promise<Result> {
  const now = write.now ?? Date.now;
  const before = await write.readBefore();
  const sentAt = now();
  try {
    return await write.send();
  } catch (failure) {
    if (!(write.inDoubt ?? answerWasLost)(failure)) throw failure;
    console.warn("Escritura sin respuesta: se busca lo enviado antes de repetir.", failure);
    let found: Result | null;
    try {
      found = await write.findSent({ sentAt, before });
    } catch (lookUpFailure) {
      if (lookUpFailure instanceof OvertakenWriteError) throw lookUpFailure;
      console.error("No se pudo buscar la escritura sin respuesta:", lookUpFailure);
      throw new UnconfirmedWriteError(failure, lookUpFailure, write.whereToCheck);
    }
    if (found === null) throw failure;
    console.info("Escritura sin respuesta encontrada registrada:", found);
    return found;
  }
}

// For a write whose look-up needs nothing read before it.
export const nothingBefore = (): Promise<undefined> => Promise.resolve(undefined);
