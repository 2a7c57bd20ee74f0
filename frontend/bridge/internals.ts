// The object the shell injects into the window's pages before any script runs. This folder
// is the only code that touches it. Outside the shell (an ordinary browser, the unit tests)
// it is missing: `isInShell` tells callers so, and every command rejects.
export interface ShellInternals {
  invoke(command: string, args: Record<string, unknown>, options?: InvokeOptions): Promise<unknown>;
  transformCallback(callback: (message: unknown) => void, once: boolean): number;
  unregisterCallback(id: number): void;
  metadata: { currentWindow: { label: string } };
}

export interface InvokeOptions {
  headers?: Record<string, string>;
}

declare global {
  interface Window {
    __SHELL_INTERNALS__?: ShellInternals;
  }
}

const NOT_IN_SHELL = "The shell bridge is not available";

export function shellInternals(): ShellInternals | undefined {
  return typeof window === "undefined" ? undefined : window.__SHELL_INTERNALS__;
}

export function requireShellInternals(): ShellInternals {
  const internals = shellInternals();
  if (!internals) throw NOT_IN_SHELL;
  return internals;
}

export function isInShell(): boolean {
  return shellInternals() !== undefined;
}

// The label of the window this page lives in ("main").
export function currentWindowLabel(): string {
  return requireShellInternals().metadata.currentWindow.label;
}
