// Bridge calls made from inside the real window's page, the way the front end makes them, with
// the outcome brought back to the test as data.
import type { WebDriver } from "./webdriver";

export type InvokeOutcome =
  { resolved: unknown } | { rejected: unknown; rejectionType: string; hasMessage: boolean };

/** Calls `__SHELL_INTERNALS__.invoke` in the page and reports how its promise settled. */
export function invokeInPage(
  driver: WebDriver,
  command: string,
  args: Record<string, unknown> = {},
): Promise<InvokeOutcome> {
  return driver.executeAsync<InvokeOutcome>(
    `const [command, args, done] = arguments;
     window.__SHELL_INTERNALS__.invoke(command, args).then(
       (value) => done({ resolved: value === undefined ? null : value }),
       (failure) => done({
         rejected: failure,
         rejectionType: typeof failure,
         hasMessage: typeof failure === "object" && failure !== null && "message" in failure,
       }),
     );`,
    command,
    args,
  );
}

/** Waits until the page has the bridge object (it is there before any page script runs). */
export async function waitForBridge(driver: WebDriver): Promise<void> {
  await driver.waitFor("return typeof window.__SHELL_INTERNALS__ === 'object'");
}
