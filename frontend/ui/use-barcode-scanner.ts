// Barcode scanners type like a keyboard, only much faster, and end with Enter. This listener
// tells such a burst apart from a person typing and hands each complete code to the one
// screen that enabled it. Typing into a field never feeds it, except in the fields of a
// region marked with `scanReadsFields` (where money is typed: a code there would be taken for an
// amount), and neither does anything typed while a modal prompt (the update prompt) covers the
// window. The Enter that ends a scan belongs to the scanner: the button that happens to have
// focus (a tile just tapped, "Sumar", "Vaciar orden") must not be pressed by it, nor the form
// of a field it typed into be sent. In such a field a person's fast keys (a keypad's "000" key,
// rolled digits) can look like a scan, but a scanner also sends its Enter at once, and a person
// does not: a short burst whose Enter comes later stays typed, and that Enter is the field's. A
// long burst is past any person's keys, and a scanner's Enter may lag it (a wireless link, a
// suffix delay set in the scanner): its Enter is the scan's for a while after.
import { useEffect, useRef } from "react";

export interface BarcodeScannerOptions {
  onScan: (code: string) => void;
  enabled: boolean;
  // Longest gap between two characters of one code, in milliseconds.
  timeThreshold?: number;
  minCharacters?: number;
}

// A scanner that reports one code twice, or two screens that both listened to one scan,
// deliver it once: the last delivery is shared by every listener for the whole run.
export const REPEAT_WINDOW_MS = 300;
const lastDelivery = { code: "", at: 0 };

// In a guarded field, a burst of this many characters is a scan whose Enter may come up to
// LAGGING_ENTER_MS after its last key: a wireless scanner's link or a configured suffix delay
// holds it back by a few hundred ms, and nobody types eight characters at a scanner's pace,
// so a second still leaves that Enter to the scan.
const LONG_BURST_CHARACTERS = 8;
const LAGGING_ENTER_MS = 1000;

// Spread on a region whose fields a scan must never type into: a burst there is read as a scan
// and the field gets back the text it had before it.
export const scanReadsFields = { "data-scan-reads-fields": "" };

type TextField = HTMLInputElement | HTMLTextAreaElement;

function isTypingTarget(target: EventTarget | null): boolean {
  if (!(target instanceof HTMLElement)) return true;
  return (
    target instanceof HTMLInputElement ||
    target instanceof HTMLTextAreaElement ||
    target.isContentEditable
  );
}

function guardedField(target: EventTarget | null): TextField | null {
  const isField = target instanceof HTMLInputElement || target instanceof HTMLTextAreaElement;
  return isField && target.closest("[data-scan-reads-fields]") ? target : null;
}

// A field's text and caret as they were before a burst's first key reached it.
interface FieldText {
  field: TextField;
  value: string;
  selection: [number, number] | null;
}

function fieldText(field: TextField): FieldText {
  // Fields without a caret (a number input) answer null.
  const { selectionStart: start, selectionEnd: end } = field;
  return { field, value: field.value, selection: start === null ? null : [start, end ?? start] };
}

// Put through the element's own value setter and announced as typing, so a field whose text the
// page holds (a controlled input) takes it back too.
function putBack({ field, value, selection }: FieldText): void {
  if (field.value !== value) {
    const setter = Object.getOwnPropertyDescriptor(Object.getPrototypeOf(field), "value")?.set;
    setter?.call(field, value);
    field.dispatchEvent(new Event("input", { bubbles: true }));
  }
  if (selection) field.setSelectionRange(...selection);
}

function modalPromptIsOpen(): boolean {
  return document.querySelector('[aria-modal="true"]') !== null;
}

export function useBarcodeScanner({
  onScan,
  enabled,
  timeThreshold = 50,
  minCharacters = 3,
}: BarcodeScannerOptions): void {
  const onScanRef = useRef(onScan);
  useEffect(() => {
    onScanRef.current = onScan;
  }, [onScan]);

  useEffect(() => {
    if (!enabled) return;
    let buffer = "";
    let lastKeyAt = 0;
    // The guarded field the current burst types into, with its text from before the burst.
    let before: FieldText | null = null;

    const handleKeyDown = (event: KeyboardEvent) => {
      if (event.ctrlKey || event.altKey || event.metaKey) return;
      const field = guardedField(event.target);
      if ((!field && isTypingTarget(event.target)) || modalPromptIsOpen()) return;
      // When the key was pressed, not when the page got round to it: a page busy for a moment
      // mid-scan handles the rest of the code late, but its keys still came a few ms apart.
      const now = event.timeStamp;
      const gap = now - lastKeyAt;
      lastKeyAt = now;

      if (event.key === "Enter") {
        const code = buffer;
        const typedInto = before;
        buffer = "";
        before = null;
        if (code.length < minCharacters) return;
        const enterWithin = code.length >= LONG_BURST_CHARACTERS ? LAGGING_ENTER_MS : timeThreshold;
        if (field && gap > enterWithin) return;
        // Heard before the page and kept from it, so neither the browser's click on a focused
        // button, nor a field's form, nor any handler of the page acts on it. A repeat dropped
        // below is the same scanner's Enter and is kept from the page as well.
        event.preventDefault();
        event.stopPropagation();
        if (typedInto?.field === field) putBack(typedInto);
        const isRepeat = code === lastDelivery.code && now - lastDelivery.at <= REPEAT_WINDOW_MS;
        if (isRepeat) return;
        lastDelivery.code = code;
        lastDelivery.at = now;
        onScanRef.current(code);
        return;
      }
      if (event.key.length !== 1) return;
      if (buffer === "" || gap > timeThreshold) {
        buffer = "";
        before = field && fieldText(field);
      }
      buffer += event.key;
    };

    window.addEventListener("keydown", handleKeyDown, { capture: true });
    return () => window.removeEventListener("keydown", handleKeyDown, { capture: true });
  }, [enabled, timeThreshold, minCharacters]);
}
