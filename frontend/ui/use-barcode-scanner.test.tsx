import { fireEvent, renderHook } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { type BarcodeScannerOptions, useBarcodeScanner } from "./use-barcode-scanner";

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

function press(key: string, gapMs = 5, target: Element = document.body, init = {}) {
  vi.advanceTimersByTime(gapMs);
  fireEvent.keyDown(target, { key, ...init });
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
    // Only the clock stands still (a burst, and a repeat within 300 ms): the user-event helpers
    // wait on real timers.
    vi.useRealTimers();
    vi.useFakeTimers({ toFake: ["Date"] });
    vi.setSystemTime(clock);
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
