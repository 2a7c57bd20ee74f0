// What a shift form says of its write once the write stops being plain sending: past the time
// limit, that it is being checked and the form may be left; in doubt, what is known, the
// person's two ways forward and, for a form away from the screen of the shifts, that screen
// open at the write's shift, where a cashier too can check it.
import { Link } from "@tanstack/react-router";
import { UNANSWERED_MESSAGE, type WriteInDoubt } from "@/data/use-write-in-doubt";
import { WriteInDoubtNotice, WriteUnansweredStatus } from "@/ui/write-in-doubt-notice";

export interface ShiftWriteStatusProps {
  write: WriteInDoubt;
  // What follows each decision, once it is taken.
  onRecorded(): void;
  onSendAgain(): void;
  // Where to check, for a form away from the screen of the shifts; `onFollow` leaves the form.
  check?: { shiftId: number | null; onFollow?(): void };
}

export function ShiftWriteStatus({ write, onRecorded, onSendAgain, check }: ShiftWriteStatusProps) {
  if (write.phase === "unanswered") {
    return <WriteUnansweredStatus message={UNANSWERED_MESSAGE} />;
  }
  if (write.doubt === null) return null;
  return (
    <div className="grid gap-2">
      <WriteInDoubtNotice
        message={write.doubt.message}
        disabled={write.busy}
        onRecorded={() => {
          write.decide("recorded");
          onRecorded();
        }}
        onSendAgain={() => {
          write.decide("not-recorded");
          onSendAgain();
        }}
      />
      {check && (
        <Link
          to="/dashboard/cash-management"
          search={check.shiftId === null ? {} : { shiftId: check.shiftId }}
          onClick={check.onFollow}
          className="w-fit text-sm font-medium text-primary underline underline-offset-4"
        >
          Abrir Control de Turnos
        </Link>
      )}
    </div>
  );
}
