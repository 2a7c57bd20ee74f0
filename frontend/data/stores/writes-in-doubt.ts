// The sends whose answer was lost and whose record no look-up has found yet. Each stays here,
// in the web view's storage beside the cart, until a look-up finds its record or the person
// says what became of it, so that closing the form, reloading the page or restarting the
// program never turns a send in doubt into one that may be sent again blindly.
import { z } from "zod/mini";
import { create } from "zustand";
import { createJSONStorage, persist } from "zustand/middleware";

export interface SendInDoubt {
  id: string;
  // The kind of write ("cash-movement", "stock-batch", …): every later send of that kind looks
  // for it first.
  kind: string;
  // What was sent and what was read before it, as the write's look-up reads them back.
  sent: unknown;
  before: unknown;
  // The terminal's clock when it left: shown to the person, never compared with the backend's.
  sentAt: number;
  // The person said it was not recorded and asked for it to be sent again: the next send of
  // the same write goes out, and a refusal of that send as already done is looked up here.
  sendAgain: boolean;
}

// How a send in doubt stopped being one; each is logged.
export type DoubtSettled =
  "found-recorded" | "answered" | "said-recorded" | "said-not-recorded" | "superseded";

interface WritesInDoubtStore {
  sends: SendInDoubt[];
  keep: (send: SendInDoubt) => void;
  settle: (id: string, how: DoubtSettled) => void;
  // "Quedó registrado" drops the doubt; "No se registró" lets the same write be sent again.
  decide: (id: string, decision: "recorded" | "not-recorded") => void;
}

const storedSendSchema = z.object({
  id: z.string(),
  kind: z.string(),
  sent: z.unknown(),
  before: z.unknown(),
  sentAt: z.number(),
  sendAgain: z._default(z.boolean(), false),
});

// A damaged entry is dropped, never the others: each may be money recorded twice.
export function readStoredSends(stored: unknown): SendInDoubt[] {
  const sends = typeof stored === "object" && stored !== null && Reflect.get(stored, "sends");
  if (!Array.isArray(sends)) return [];
  return sends.flatMap((entry: unknown) => {
    const read = storedSendSchema.safeParse(entry);
    if (read.success) return [read.data];
    console.error("Se descartó un envío en duda guardado que no se pudo leer:", entry);
    return [];
  });
}

export const useWritesInDoubt = create<WritesInDoubtStore>()(
  persist(
    (set, get) => ({
      sends: [],
      // Every send is kept while it is under way; only one whose answer is lost is worth a word,
      // and `writeOnce` says it then.
      keep: (send) => {
        set((state) => ({ sends: [...state.sends.filter(({ id }) => id !== send.id), send] }));
      },
      settle: (id, how) => {
        const send = get().sends.find((entry) => entry.id === id);
        if (!send) return;
        if (how !== "answered") console.info(`Envío en duda resuelto (${how}):`, send);
        set((state) => ({ sends: state.sends.filter((entry) => entry.id !== id) }));
      },
      decide: (id, decision) => {
        const send = get().sends.find((entry) => entry.id === id);
        if (!send) return;
        if (decision === "recorded") {
          get().settle(id, "said-recorded");
          return;
        }
        console.info("La persona indicó que el envío en duda no se registró:", send);
        set((state) => ({
          sends: state.sends.map((entry) =>
            entry.id === id ? { ...entry, sendAgain: true } : entry,
          ),
        }));
      },
    }),
    {
      name: "quelvora-writes-in-doubt",
      version: 1,
      storage: createJSONStorage(() => localStorage),
      partialize: (state) => ({ sends: state.sends }),
      merge: (stored, current) => ({ ...current, sends: readStoredSends(stored) }),
    },
  ),
);

// The sends of one kind still in doubt, oldest first.
export function sendsInDoubt(kind: string): SendInDoubt[] {
  return useWritesInDoubt.getState().sends.filter((send) => send.kind === kind);
}
