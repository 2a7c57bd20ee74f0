// Barcode scanners type like a keyboard, only much faster, and end with Enter. This listener
// tells such a burst apart from a person typing and hands each complete code to the one
// screen that enabled it. Typing into a field never feeds it, and neither does anything
// typed while a modal prompt (the update prompt) covers the window. The Enter that ends a
// scan belongs to the scanner: the button that happens to have focus (a tile just tapped,
// "Sumar", "Vaciar orden") must not be pressed by it too.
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

function isTypingTarget(target: EventTarget | null): boolean {
  if (!(target instanceof HTMLElement)) return true;
  return (
    target instanceof HTMLInputElement ||
    target instanceof HTMLTextAreaElement ||
    target.isContentEditable
  );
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

    const handleKeyDown = (event: KeyboardEvent) => {
      if (event.ctrlKey || event.altKey || event.metaKey) return;
      if (isTypingTarget(event.target) || modalPromptIsOpen()) return;
      const now = Date.now();
      const gap = now - lastKeyAt;
      lastKeyAt = now;

      if (event.key === "Enter") {
        const code = buffer;
        buffer = "";
        if (code.length < minCharacters) return;
        // Heard before the page and kept from it, so neither the browser's click on a focused
        // button nor any handler of the page acts on it. A repeat dropped below is the same
        // scanner's Enter and is kept from the page as well.
        event.preventDefault();
        event.stopPropagation();
        const isRepeat = code === lastDelivery.code && now - lastDelivery.at <= REPEAT_WINDOW_MS;
        if (isRepeat) return;
        lastDelivery.code = code;
        lastDelivery.at = now;
        onScanRef.current(code);
        return;
      }
      if (event.key.length !== 1) return;
      if (buffer !== "" && gap > timeThreshold) buffer = "";
      buffer += event.key;
    };

    window.addEventListener("keydown", handleKeyDown, { capture: true });
    return () => window.removeEventListener("keydown", handleKeyDown, { capture: true });
  }, [enabled, timeThreshold, minCharacters]);
}
