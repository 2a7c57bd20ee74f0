import { z } from "zod/mini";
import { requireShellInternals, shellInternals } from "./internals";

// Channel wire form. A channel crosses the bridge inside a command's arguments as the text
// "__CHANNEL__:" followed by its callback id. The shell calls that callback with
// { index, message } for each message, index counting from 0, and finally with
// { index, end: true }, where index is the number of messages it sent. Calls may arrive in
// any order: messages reach `onmessage` strictly by index, an early one is held until the
// gap before it is filled, a repeated index is dropped, and the callback is released once
// every message before the end marker has been delivered.
const channelMessageSchema = z.union([
  z.object({ index: z.int().check(z.nonnegative()), end: z.literal(true) }),
  z.object({ index: z.int().check(z.nonnegative()), message: z.unknown() }),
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
