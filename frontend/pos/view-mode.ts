// The sales screen's view mode is a preference of the terminal: kept in local storage and
// announced to every part of the screen that follows it.
import { useEffect, useState } from "react";

export type ViewMode = "grid" | "list" | "cart";

const STORAGE_KEY = "pos-view-mode";
const CHANGE_EVENT = "pos-view-mode-changed";

function isViewMode(value: unknown): value is ViewMode {
  return value === "grid" || value === "list" || value === "cart";
}

export function readViewMode(): ViewMode {
  const stored = localStorage.getItem(STORAGE_KEY);
  return isViewMode(stored) ? stored : "grid";
}

export function changeViewMode(mode: ViewMode): void {
  localStorage.setItem(STORAGE_KEY, mode);
  window.dispatchEvent(new CustomEvent(CHANGE_EVENT, { detail: mode }));
}

export function useViewMode(): ViewMode {
  const [mode, setMode] = useState(readViewMode);
  useEffect(() => {
    const follow = (event: Event) => {
      const detail = (event as CustomEvent<unknown>).detail;
      if (isViewMode(detail)) setMode(detail);
    };
    window.addEventListener(CHANGE_EVENT, follow);
    return () => window.removeEventListener(CHANGE_EVENT, follow);
  }, []);
  return mode;
}
