import { act, renderHook } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { useSingleFlight } from "./use-single-flight";

describe("useSingleFlight", () => {
  it("drops a second call made in the same tick and takes calls again once the first ends, even when it failed", async () => {
    const { result } = renderHook(() => useSingleFlight());
    let finish: () => void = () => undefined;
    const slow = vi.fn(() => new Promise<void>((resolve) => (finish = resolve)));

    let first: Promise<void> = Promise.resolve();
    act(() => {
      first = result.current.run(slow);
      void result.current.run(slow);
    });
    expect(slow).toHaveBeenCalledTimes(1);
    expect(result.current.busy).toBe(true);
    await act(async () => {
      finish();
      await first;
    });
    expect(result.current.busy).toBe(false);

    const failing = vi.fn(() => Promise.reject(new Error("sin conexión")));
    await act(() => expect(result.current.run(failing)).rejects.toThrow("sin conexión"));
    await act(() => result.current.run(slow.mockResolvedValueOnce()));
    expect(slow).toHaveBeenCalledTimes(2);
    expect(result.current.busy).toBe(false);
  });
});
