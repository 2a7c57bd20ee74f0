import { vi } from "vitest";

// Every key event reads one time stamp, as a scanner's burst does, however long the user-event
// helpers (which wait on real timers) take between keys on a loaded machine.
export function keysStandStill(at = 1_000): void {
  vi.spyOn(Event.prototype, "timeStamp", "get").mockReturnValue(at);
}
