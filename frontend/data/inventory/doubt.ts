// How a stock write whose outcome is unknown is told on the screen that sent it: what is known
// of it, the part of it found recorded when only a part was, and where the person can check.
import {
  NOT_FOUND_YET_MESSAGE,
  UNCONFIRMED_WRITE_MESSAGE,
  type UnconfirmedWriteError,
} from "@/data/write-once";

// Where the inventory screen lists what a stock write records: the place to look before
// repeating one whose outcome is unknown.
export const CHECK_STOCK_HISTORY = "Revisá Movimientos y Auditorías antes de repetir.";

// A look-up found a record holding only some of the lines a write sent. Whether the backend
// records a batch whole is its own affair, so the write is neither done nor safe to repeat;
// the person is told which lines are there.
export class PartlyRecordedError extends Error {
  constructor(readonly found: readonly string[]) {
    super(`Aparece registrada solo una parte de lo enviado: ${found.join(", ")}.`);
    this.name = "PartlyRecordedError";
  }
}

export function stockDoubtText(
  doubt: UnconfirmedWriteError,
  whereToCheck: string = CHECK_STOCK_HISTORY,
): string {
  const known =
    doubt.reason === "not-found-yet" ? NOT_FOUND_YET_MESSAGE : UNCONFIRMED_WRITE_MESSAGE;
  const part =
    doubt.lookUpFailure instanceof PartlyRecordedError ? ` ${doubt.lookUpFailure.message}` : "";
  return `${known}${part} ${whereToCheck}`;
}
