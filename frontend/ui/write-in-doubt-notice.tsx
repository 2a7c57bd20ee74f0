// A write whose outcome is unknown, told where its form is, with the two ways forward that are
// the person's own: it was recorded (the form is done), or it was not and is to be sent again.
// Pressing the form's own button instead looks for it once more before anything is sent.
import { Button } from "./button";

export interface WriteInDoubtNoticeProps {
  // What is known and where to check ("…: puede haberse registrado. Revisá … antes de repetir.").
  message: string;
  onRecorded: () => void;
  onSendAgain: () => void;
  disabled?: boolean;
}

export const SAID_RECORDED_LABEL = "Ya quedó registrado";
export const SEND_AGAIN_LABEL = "No se registró: enviar de nuevo";

export function WriteInDoubtNotice({
  message,
  onRecorded,
  onSendAgain,
  disabled = false,
}: WriteInDoubtNoticeProps) {
  return (
    <div
      role="alert"
      className="grid gap-2 rounded-md border border-amber-400 bg-amber-50 p-3 text-sm text-amber-900"
    >
      <p>{message}</p>
      <div className="flex flex-wrap gap-2">
        <Button type="button" size="sm" variant="outline" disabled={disabled} onClick={onRecorded}>
          {SAID_RECORDED_LABEL}
        </Button>
        <Button type="button" size="sm" variant="outline" disabled={disabled} onClick={onSendAgain}>
          {SEND_AGAIN_LABEL}
        </Button>
      </div>
    </div>
  );
}

// What a form says of its write past the time limit, still without an outcome: that it is being
// checked, and that the form may be left.
export function WriteUnansweredStatus({ message }: { message: string }) {
  return (
    <p role="status" className="text-sm text-amber-900">
      {message}
    </p>
  );
}
