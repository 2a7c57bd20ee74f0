// A confirm button that can't be pressed says why. The reason is shown where the screen puts
// it and is the button's description, so a screen reader reads it with the button.
import { useId, type ReactNode } from "react";

export interface BlockedReason {
  // Spread on the button.
  buttonProps: { "aria-describedby"?: string };
  // The reason, for the screen to place beside the button; null while the button can be pressed.
  note: ReactNode;
}

export function useBlockedReason(reason: string | null): BlockedReason {
  const id = useId();
  if (reason === null) return { buttonProps: {}, note: null };
  return {
    buttonProps: { "aria-describedby": id },
    note: (
      <p id={id} className="text-sm text-destructive">
        {reason}
      </p>
    ),
  };
}
