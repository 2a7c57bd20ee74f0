// A success toast that follows a change on screen (a scanned line, the success screen) waits
// until the frame that shows the change is on screen: mounting it (the toaster measures
// every toast, forcing a layout of the page) costs more than the change itself, and the
// operator looks at the change first. It goes in the frame after that one, so that no work
// queued behind the change's paint waits for it either.
import { toast } from "@/ui/toast";

export function toastAfterPaint(text: string): void {
  requestAnimationFrame(() =>
    requestAnimationFrame(() => setTimeout(() => toast.success(text), 0)),
  );
}
