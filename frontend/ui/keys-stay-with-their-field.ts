// The program's web engine hands the page its key presses and its pointer presses in two
// queues, each sending the next event only once the page has handled the one before. When the
// page is slow to take keys (a loaded machine, a dialog that redraws on every key), a tap can
// overtake keys typed before it: "1000" typed in a payment line and a tap on the next field
// left "1" in the line and "000" in the tapped field. Every event keeps the time the key or
// the tap was made at, so a key made before the last tap that took the focus away from a text
// field is written into that field, and the control the tap reached never sees it.
type TextField = HTMLInputElement | HTMLTextAreaElement;

interface Tap {
  at: number;
  from: TextField;
}

// A field whose text a key types into: a text area or an input that has a caret (text,
// search, password…; not number, checkbox or button inputs).
function textField(element: Element | null): TextField | null {
  if (element instanceof HTMLTextAreaElement) return element;
  if (element instanceof HTMLInputElement && element.selectionStart !== null) return element;
  return null;
}

function isCharacterKey(event: KeyboardEvent): boolean {
  return event.key.length === 1 && !event.ctrlKey && !event.metaKey && !event.altKey;
}

export function keepKeysWithTheirField(page: Document): () => void {
  let lastTap: Tap | null = null;

  const onPress = (event: Event) => {
    const from = textField(page.activeElement);
    lastTap = from && event.target !== from ? { at: event.timeStamp, from } : null;
  };

  const onKeyDown = (event: KeyboardEvent) => {
    if (!lastTap || event.timeStamp >= lastTap.at || !isCharacterKey(event)) return;
    const { from } = lastTap;
    if (event.target === from || !from.isConnected || from.disabled || from.readOnly) return;
    event.preventDefault();
    event.stopPropagation();
    const start = from.selectionStart ?? from.value.length;
    from.setRangeText(event.key, start, from.selectionEnd ?? start, "end");
    // As the engine reports typing, so the screen that owns the field reads the new text.
    from.dispatchEvent(
      new InputEvent("input", { bubbles: true, inputType: "insertText", data: event.key }),
    );
  };

  const presses = ["pointerdown", "mousedown", "touchstart"] as const;
  for (const type of presses) page.addEventListener(type, onPress, true);
  page.addEventListener("keydown", onKeyDown, true);
  return () => {
    for (const type of presses) page.removeEventListener(type, onPress, true);
    page.removeEventListener("keydown", onKeyDown, true);
  };
}
