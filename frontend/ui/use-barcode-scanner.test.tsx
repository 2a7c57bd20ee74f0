import { createEvent, fireEvent, render, renderHook, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { useState } from "react";
import { keysStandStill } from "@/test/scanner-keys";
import {
  type BarcodeScannerOptions,
  scanReadsFields,
  useBarcodeScanner,
} from "./use-barcode-scanner";

// Each test starts well past the previous one's deliveries, which the listeners share.
let clock = 1_000_000;

beforeEach(() => {
  vi.useFakeTimers();
  clock += 10_000;
  vi.setSystemTime(clock);
});
afterEach(() => {
  vi.useRealTimers();
  document.body.innerHTML = "";
});

// A key pressed at `at` (the faked clock's time unless given), as its event's time stamp says.
function keyAt(key: string, target: Element, init = {}, at = Date.now()) {
  const event = createEvent.keyDown(target, { key, ...init });
  Object.defineProperty(event, "timeStamp", { value: at });
  fireEvent(target, event);
}

function press(key: string, gapMs = 5, target: Element = document.body, init = {}) {
  vi.advanceTimersByTime(gapMs);
  keyAt(key, target, init);
}

function scan(code: string, gapMs = 5, target?: Element) {
  for (const character of code) press(character, gapMs, target);
  press("Enter", gapMs, target);
}

function listen() {
  const onScan = vi.fn();
  renderHook(() => useBarcodeScanner({ onScan, enabled: true }));
  return { onScan };
}

describe("useBarcodeScanner", () => {
  it("delivers a fast burst once and drops the same code within 300 ms, not after", () => {
    const { onScan } = listen();
    scan("7790895");
    expect(onScan.mock.calls).toEqual([["7790895"]]);

    scan("7790895"); // about 40 ms later
    expect(onScan).toHaveBeenCalledTimes(1);

    vi.advanceTimersByTime(300);
    scan("7790895");
    expect(onScan).toHaveBeenCalledTimes(2);

    scan("1234567");
    expect(onScan.mock.calls.at(-1)).toEqual(["1234567"]);
  });

  it("shares the repeat drop between two screens' listeners", () => {
    const first = listen();
    const second = listen();
    scan("5550001");
    expect(first.onScan.mock.calls.length + second.onScan.mock.calls.length).toBe(1);
  });

  it.each([
    ["a person typing slowly", () => scan("123", 80)],
    ["fewer than three characters", () => scan("12")],
    [
      "a scan into a text field",
      () => {
        const field = document.body.appendChild(document.createElement("input"));
        scan("7790895", 5, field);
      },
    ],
    [
      "a scan into a text area",
      () => {
        const area = document.body.appendChild(document.createElement("textarea"));
        scan("7790895", 5, area);
      },
    ],
    [
      "a scan while a modal prompt is open",
      () => {
        const prompt = document.body.appendChild(document.createElement("div"));
        prompt.setAttribute("aria-modal", "true");
        scan("7790895");
      },
    ],
    [
      "keys with Ctrl held",
      () => {
        for (const character of "7790895") press(character, 5, document.body, { ctrlKey: true });
        press("Enter");
      },
    ],
  ])("delivers nothing for %s", (_, act) => {
    const { onScan } = listen();
    act();
    expect(onScan).not.toHaveBeenCalled();
  });

  it("keeps a scan's Enter from pressing the focused button, and lets a person's Enter press it", async () => {
    vi.useRealTimers();
    keysStandStill(clock);
    const { onScan } = listen();
    const pressed = vi.fn();
    const button = document.body.appendChild(document.createElement("button"));
    button.addEventListener("click", pressed);
    button.focus();
    const user = userEvent.setup({ delay: null });

    await user.keyboard("7790895{Enter}");
    expect(onScan.mock.calls).toEqual([["7790895"]]);
    await user.keyboard("7790895{Enter}"); // the scanner reporting it twice: dropped, still kept
    expect(onScan).toHaveBeenCalledOnce();
    expect(pressed).not.toHaveBeenCalled();

    await user.keyboard("{Enter}");
    expect(pressed).toHaveBeenCalledOnce();
  });

  // A money field holding "1500", all of it selected, in a guarded region whose form records
  // each time it is sent.
  async function moneyField() {
    vi.useRealTimers();
    const sent = vi.fn((event: { preventDefault(): void }) => event.preventDefault());
    function Tender() {
      const [text, setText] = useState("1500");
      return (
        <form {...scanReadsFields} onSubmit={sent}>
          <input
            aria-label="Monto"
            value={text}
            onChange={(event) => setText(event.target.value)}
          />
        </form>
      );
    }
    render(<Tender />);
    const field = screen.getByRole<HTMLInputElement>("textbox", { name: "Monto" });
    const user = userEvent.setup({ delay: null });
    await user.click(field);
    await user.keyboard("{Control>}a{/Control}");
    return { field, sent, user };
  }

  it("reads a burst in a guarded field as a scan: the field gets its text back and its form is not sent", async () => {
    const { onScan } = listen();
    const { field, sent, user } = await moneyField();
    keysStandStill(clock);

    await user.keyboard("7798113300010{Enter}");
    expect(onScan.mock.calls).toEqual([["7798113300010"]]);
    expect(field.value).toBe("1500");
    expect([field.selectionStart, field.selectionEnd]).toEqual([0, 4]);
    expect(sent).not.toHaveBeenCalled();

    // A person's Enter is the field's own.
    await user.keyboard("{Enter}");
    expect(sent).toHaveBeenCalledOnce();
  });

  // Each key typed into a money field as [key, when it was pressed in ms from the first key].
  const typedEvery = (text: string, gapMs: number, from = 0) =>
    [...text].map((key, index): [string, number] => [key, from + index * gapMs]);

  // A scanner's code, 5 ms a key, with its Enter at once or lagging the last key, as a wireless
  // link or a suffix delay set in the scanner sends it: a scan every time.
  const scannedWithEnterAfter = (lagMs: number) => [
    `a scanner's code and its Enter ${String(lagMs)} ms after the last key is a scan`,
    [...typedEvery("7798113300010", 5), ["Enter", 60 + lagMs]],
    { scanned: ["7798113300010"], text: "1500", sent: false },
  ];

  it.each([
    ...[0, 50, 80, 300].map(scannedWithEnterAfter),
    [
      "a seven-character burst whose Enter comes 80 ms later stays typed",
      [...typedEvery("7790895", 5), ["Enter", 110]],
      { scanned: [], text: "7790895", sent: true },
    ],
    [
      "a person's Enter 400 ms after \"2000\" typed 40 ms a key is the field's",
      [...typedEvery("2000", 40), ["Enter", 520]],
      { scanned: [], text: "2000", sent: true },
    ],
    [
      'a slow "5", a keypad\'s "000" key and a later Enter stay typed',
      [["5", 0], ...typedEvery("000", 2, 600), ["Enter", 1000]],
      { scanned: [], text: "5000", sent: true },
    ],
    [
      "keys 60 ms apart and Enter are typed",
      [...typedEvery("2000", 60), ["Enter", 240]],
      { scanned: [], text: "2000", sent: true },
    ],
  ] as [string, [string, number][], { scanned: string[]; text: string; sent: boolean }][])(
    "in a money field, %s",
    async (_, keys, { scanned, text, sent: isSent }) => {
      const { onScan } = listen();
      const { field, sent, user } = await moneyField();
      let pressedAt = clock;
      vi.spyOn(Event.prototype, "timeStamp", "get").mockImplementation(() => pressedAt);
      for (const [key, at] of keys) {
        pressedAt = clock + at;
        await user.keyboard(key === "Enter" ? "{Enter}" : key);
      }
      expect(onScan.mock.calls).toEqual(scanned.map((code) => [code]));
      expect(field.value).toBe(text);
      expect(sent).toHaveBeenCalledTimes(isSent ? 1 : 0);
    },
  );

  // Each key as [character, when it was pressed, when the page got round to handling it], in ms
  // from the start of the row. A page busy for a moment handles the keys pressed meanwhile late
  // and all together.
  const evenly = (code: string, gapMs: number) =>
    [...code, "Enter"].map((key, index): [string, number] => [key, index * gapMs]);
  const handled = (keys: [string, number][], stall: { from: number; until: number }) =>
    keys.map(([key, pressedAt]): [string, number, number] => [
      key,
      pressedAt,
      pressedAt >= stall.from && pressedAt < stall.until ? stall.until : pressedAt,
    ]);

  it.each([
    [
      "a stall mid-scan still gives the whole code",
      handled(evenly("7790387000017", 5), { from: 20, until: 400 }),
      ["7790387000017"],
    ],
    [
      "a stall before the Enter still gives the code",
      handled(evenly("7790387000017", 5), { from: 65, until: 400 }),
      ["7790387000017"],
    ],
    [
      "a person's keys handled together after a stall are still a person's",
      handled(evenly("123", 120), { from: 0, until: 600 }),
      [],
    ],
    [
      "a real pause mid-code starts the code over",
      [...evenly("123", 5).slice(0, 3), ...evenly("4567", 5).map(([key, at]) => [key, 200 + at])],
      ["4567"],
    ],
  ] as [string, [string, number, number?][], string[]][])("%s", (_, keys, delivered) => {
    const { onScan } = listen();
    for (const [key, pressedAt, handledAt = pressedAt] of keys) {
      vi.setSystemTime(clock + handledAt);
      keyAt(key, document.body, {}, clock + pressedAt);
    }
    expect(onScan.mock.calls).toEqual(delivered.map((code) => [code]));
  });

  it("starts over after a slow key, and counts a Shift press as a key for the gap", () => {
    const { onScan } = listen();
    press("9");
    press("1", 200); // slow: the buffer restarts with "1"
    press("2");
    press("Shift", 40);
    press("3", 40); // 40 ms after the Shift press: still one burst
    press("Enter");
    expect(onScan.mock.calls).toEqual([["123"]]);
  });

  it("uses the latest callback without setting the listener up again, and stops when disabled", () => {
    const added = vi.spyOn(window, "addEventListener");
    const first = vi.fn();
    const second = vi.fn();
    const hook = renderHook((props: BarcodeScannerOptions) => useBarcodeScanner(props), {
      initialProps: { onScan: first, enabled: true },
    });
    hook.rerender({ onScan: second, enabled: true });
    scan("4445556");
    expect(first).not.toHaveBeenCalled();
    expect(second.mock.calls).toEqual([["4445556"]]);
    expect(added.mock.calls.filter(([type]) => type === "keydown")).toHaveLength(1);

    hook.rerender({ onScan: second, enabled: false });
    scan("4445557");
    expect(second).toHaveBeenCalledTimes(1);
  });
});
