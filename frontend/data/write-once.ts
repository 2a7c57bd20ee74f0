// A write whose answer is lost may have been recorded all the same. Sent again blindly, it is
// recorded twice: two cash movements, two stock adjustments, two payments of one order. So a
// write that records money, stock or a record nobody wants twice goes through `writeOnce`: sent
// once, within a time limit; on a lost answer, the record it would have made is looked for.
// Found, the write is done as if answered. Not found is not "not made": the backend may still
// be recording it. The send stays in doubt, kept beside the cart, until a look-up finds it or
// the person says what became of it, and every later send of the same write looks for it first
// instead of sending again.
import { ANSWER_TIME_LIMIT_MS, answerField, isConnectionFailure } from "./connection";
import { z } from "zod/mini";
import { AnswerShapeError, orElse, rowOf } from "./rows";
import { sendsInDoubt, useWritesInDoubt, type SendInDoubt } from "./stores/writes-in-doubt";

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
// A lost answer whose record is not there yet: the backend may still be recording it.
export const NOT_FOUND_YET_MESSAGE =
  "El servidor no respondió y todavía no aparece registrado: puede registrarse en unos instantes.";

// Why a write is in doubt: its look-up could not be made or could not tell
// ("look-up-failed"), or it found nothing yet ("not-found-yet").
export type DoubtReason = "look-up-failed" | "not-found-yet";

// Thrown by a look-up that found part of what a write sent (some lines of a batch, one side of
// a transfer). Whether the backend records a batch whole is its own affair: the rest may be
// recorded where the look-up can't see it, or may not, so the write is neither done nor safe to
// repeat whole. The parts found are named to the person, and kept for a form that sends again
// only the others.
export class FoundInPartError<Part = unknown> extends Error {
  constructor(
    readonly found: readonly Part[],
    nameOf: (part: Part) => string = String,
  ) {
    super(`Aparece registrada solo una parte de lo enviado: ${found.map(nameOf).join(", ")}.`);
    this.name = "FoundInPartError";
  }
}

// What is known of a write in doubt, the part of it found when only a part was, and where the
// person checks.
function doubtText(reason: DoubtReason, lookUpFailure: unknown, whereToCheck: string): string {
  const known = reason === "not-found-yet" ? NOT_FOUND_YET_MESSAGE : UNCONFIRMED_WRITE_MESSAGE;
  const part = lookUpFailure instanceof FoundInPartError ? ` ${lookUpFailure.message}` : "";
  return `${known}${part} ${whereToCheck}`;
}

// A write that may have been recorded, though neither its answer nor its look-up said so. It
// stays in doubt (`useWritesInDoubt`) under `doubtId`; the form it came from stays filled and
// the text says where to look. The person then says whether it was recorded
// (`useWritesInDoubt.getState().decide`), or sends again, which looks for it first.
export class UnconfirmedWriteError extends Error {
  constructor(
    readonly failure: unknown,
    readonly lookUpFailure: unknown,
    whereToCheck: string,
    readonly reason: DoubtReason = "look-up-failed",
    readonly doubtId: string | null = null,
  ) {
    super(doubtText(reason, lookUpFailure, whereToCheck));
    this.name = "UnconfirmedWriteError";
  }

  // The same text for a person who checks elsewhere than the write names (a cashier, who can't
  // open the screen an administrator checks on).
  checkingAt(whereToCheck: string): string {
    return doubtText(this.reason, this.lookUpFailure, whereToCheck);
  }
}

// A write with no answer within the time limit: in doubt, as if its answer had been lost.
export class WriteTimeLimitError extends Error {
  constructor() {
    super(`Sin respuesta del servidor en ${String(ANSWER_TIME_LIMIT_MS / 1000)} segundos.`);
    this.name = "WriteTimeLimitError";
  }
}

// The work's outcome, or a `WriteTimeLimitError` once the time limit passes without one. The
// work itself is not stopped: what it records is found by the look-up.
export function withinTimeLimit<T>(
  work: PromiseLike<T>,
  limitMs = ANSWER_TIME_LIMIT_MS,
): Promise<T> {
  let timer: ReturnType<typeof setTimeout> | undefined;
  const limit = new Promise<never>((_resolve, reject) => {
    timer = setTimeout(() => reject(new WriteTimeLimitError()), limitMs);
  });
  return Promise.race([work, limit]).finally(() => clearTimeout(timer));
}

export interface SentWrite<Before, Sent = unknown> {
  // What the write sent, as kept while it is in doubt.
  sent: Sent;
  // What `readBefore` read before the send.
  before: Before;
  // The terminal's clock when the write left. Never compared with a time the backend stamped:
  // "made since" is measured by what was read before the send (`BackendMark`).
  sentAt: number;
}

// Where the backend stood, on its own clock, just before a send: the newest creation time
// among the records read (null when there were none) and their ids. What a lost send made is
// among the records made since then and not among those read, whatever the terminal's clock
// says: a terminal minutes off neither misses its own record nor adopts one made before it.
export interface BackendMark {
  since: string | null;
  ids: number[];
}

// A record's id and when the backend made it, by its own clock: what a look-up reads of the
// records of its write's kind just before the send, to mark where the backend stood.
export const stampedRecordSchema = z.object({
  id: z.number(),
  created_at: orElse(z.string(), null),
});

// Where the backend stood by the records of a look-up's scope read before the send (newest
// first, as many as it takes to bound the look-up: items made at the newest time must be among
// them).
export function markOf(answer: unknown): BackendMark {
  const records = rowOf(z.array(stampedRecordSchema), answer);
  let since: string | null = null;
  for (const { created_at } of records) {
    if (created_at && (since === null || Date.parse(created_at) > Date.parse(since))) {
      since = created_at;
    }
  }
  return { since, ids: records.map(({ id }) => id) };
}

// A look-up's read narrowed to the records made since the mark, when there were any before.
export function sinceMark<Query extends { gte(column: "created_at", value: string): Query }>(
  query: Query,
  mark: BackendMark,
): Query {
  return mark.since === null ? query : query.gte("created_at", mark.since);
}

const idsOnly = z.array(z.looseObject({ id: z.number() }));

// The records a write whose answer was lost may have made: those not among the ones read
// before it, each read whole. One that can't be read may be the write's, so the look-up fails
// instead of saying "not found"; those read before need not be readable again.
export function newRecords<S extends z.ZodMiniType>(
  schema: S,
  answer: unknown,
  before: readonly number[],
): z.output<S>[] {
  return rowOf(idsOnly, answer)
    .filter(({ id }) => !before.includes(id))
    .map((record) => rowOf(schema, record));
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

export interface OnceOnlyWrite<Result, Before, Sent = unknown> {
  // The kind of write: a send of this kind first looks for the earlier ones still in doubt.
  kind: string;
  // What is sent, as plain data: kept with the send while it is in doubt, so that its look-up
  // can be made after a reload.
  sent: Sent;
  // Whether an earlier send in doubt is this same write sent again; equal data by default.
  sameWrite?: (earlier: Sent, now: Sent) => boolean;
  // The records the look-up must not take for this write's, read before it is sent, as plain
  // data.
  readBefore: () => Promise<Before>;
  send: () => Promise<Result>;
  // The record a lost send made: one that holds every field sent (read as the screens read
  // it), made since it left and not among those read before it; null when there is none yet. It throws
  // when a candidate can't be read or only part of the write is found (the write stays in
  // doubt), and an `OvertakenWriteError` when what it found rules the write out.
  findSent: (sent: SentWrite<Before, Sent>) => Promise<Result | null>;
  // Where the person checks ("Revisá Movimientos antes de repetir."): a screen they can open.
  whereToCheck: string;
  // The failures after which the record is looked for; `answerWasLost` unless the write knows
  // more: `repeat` is true when the person sent again a write they said was not recorded, so a
  // refusal as already done may be that earlier send, recorded after all.
  inDoubt?: (failure: unknown, repeat: boolean) => boolean;
  now?: () => number;
}

const sameData = (earlier: unknown, now: unknown) =>
  JSON.stringify(earlier) === JSON.stringify(now);

// Looks one send in doubt up: found, it is settled and its record returned; not found, null; a
// look-up that fails or can't tell leaves it in doubt and throws.
async function lookUp<Result, Before, Sent>(
  write: OnceOnlyWrite<Result, Before, Sent>,
  doubt: SendInDoubt,
  failure: unknown,
): Promise<Result | null> {
  let found: Result | null;
  try {
    found = await withinTimeLimit(
      write.findSent({
        sent: doubt.sent as Sent,
        before: doubt.before as Before,
        sentAt: doubt.sentAt,
      }),
    );
  } catch (lookUpFailure) {
    if (lookUpFailure instanceof OvertakenWriteError) {
      useWritesInDoubt.getState().settle(doubt.id, "found-recorded");
      throw lookUpFailure;
    }
    console.error("No se pudo buscar la escritura en duda:", lookUpFailure);
    throw new UnconfirmedWriteError(
      failure,
      lookUpFailure,
      write.whereToCheck,
      "look-up-failed",
      doubt.id,
    );
  }
  if (found !== null) {
    console.info("Escritura en duda encontrada registrada:", found);
    useWritesInDoubt.getState().settle(doubt.id, "found-recorded");
  }
  return found;
}

export async function writeOnce<Result, Before, Sent>(
  write: OnceOnlyWrite<Result, Before, Sent>,
): Promise<Result> {
  const now = write.now ?? Date.now;
  const sameWrite = write.sameWrite ?? sameData;
  const earlier = sendsInDoubt(write.kind).filter((doubt) =>
    sameWrite(doubt.sent as Sent, write.sent),
  );
  // An earlier send of this same write that may be recorded: found, it is this write, told as
  // recorded and not sent again; not found, it is still in doubt, and nothing is sent until the
  // person says it was not recorded.
  for (const doubt of earlier.filter(({ sendAgain }) => !sendAgain)) {
    const found = await lookUp(write, doubt, null);
    if (found !== null) return found;
    throw new UnconfirmedWriteError(null, null, write.whereToCheck, "not-found-yet", doubt.id);
  }
  const before = await withinTimeLimit(write.readBefore());
  const sentAt = now();
  const doubt: SendInDoubt = {
    id: crypto.randomUUID(),
    kind: write.kind,
    sent: write.sent,
    before,
    sentAt,
    sendAgain: false,
  };
  // Kept before it leaves, so that a reload while it is under way leaves it in doubt too.
  const { keep, settle } = useWritesInDoubt.getState();
  keep(doubt);
  const settleEarlier = () => {
    for (const { id } of earlier) settle(id, "superseded");
  };
  try {
    const result = await withinTimeLimit(write.send());
    settle(doubt.id, "answered");
    settleEarlier();
    return result;
  } catch (failure) {
    if (!(write.inDoubt ?? answerWasLost)(failure, earlier.length > 0)) {
      settle(doubt.id, "answered");
      settleEarlier();
      throw failure;
    }
    console.warn("Escritura sin respuesta: se busca lo enviado antes de repetir.", failure, doubt);
    // A refusal of a repeat as already done is the earlier send, recorded after all.
    for (const earlierDoubt of earlier) {
      const found = await lookUp(write, earlierDoubt, failure);
      if (found !== null) {
        settle(doubt.id, "superseded");
        return found;
      }
    }
    settleEarlier();
    // A refusal that only the repeat put in doubt, which no earlier send explains: the backend
    // said this send made nothing.
    if (!(write.inDoubt ?? answerWasLost)(failure, false)) {
      settle(doubt.id, "answered");
      throw failure;
    }
    const found = await lookUp(write, doubt, failure);
    if (found !== null) return found;
    throw new UnconfirmedWriteError(failure, null, write.whereToCheck, "not-found-yet", doubt.id);
  }
}

// For a write whose look-up needs nothing read before it.
export const nothingBefore = (): Promise<null> => Promise.resolve(null);
