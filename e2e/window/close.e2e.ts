import { afterEach, describe, expect, it } from "vitest";
import { CLOSE_REQUESTED_EVENT as CLOSE_REQUESTED } from "@/bridge/contract";
import { invokeInPage, waitForBridge } from "./bridge-page";
import { requestWindowClose, type ShellSession, startShell } from "./shell-session";
import type { WebDriver } from "./webdriver";

// A page of the app's own origin that runs none of the front end, whose window-close guard
// would otherwise answer the close request as well.
const PAGE_WITHOUT_FRONT_END = "quelvora://app/brand/icon-blue.svg";

// Listens to the close request from the page; each event is kept in window.closeEvents, and
// with `destroyOnClose` the listener destroys the window as the front end's guard does.
async function listenForClose(driver: WebDriver, destroyOnClose = false): Promise<number> {
  if ((await driver.url()) !== PAGE_WITHOUT_FRONT_END)
    await driver.navigate(PAGE_WITHOUT_FRONT_END);
  await waitForBridge(driver);
  return driver.executeAsync<number>(
    `const [event, destroyOnClose, done] = arguments;
     const internals = window.__SHELL_INTERNALS__;
     window.closeEvents = [];
     const handler = internals.transformCallback((message) => {
       window.closeEvents.push(message);
       if (destroyOnClose) internals.invoke("plugin:window|destroy", { label: "main" });
     }, false);
     internals.invoke("plugin:event|listen", {
       event, target: { kind: "Window", label: "main" }, handler,
     }).then(done, (failure) => done(String(failure)));`,
    CLOSE_REQUESTED,
    destroyOnClose,
  );
}

describe("the close request in the real window", () => {
  let session: ShellSession | undefined;
  afterEach(async () => {
    await session?.stop();
    session = undefined;
  });

  it("is held and sent to the page while it listens, and closes the window once nobody does", async () => {
    session = await startShell();
    const { driver } = session;
    const eventId = await listenForClose(driver);
    expect(typeof eventId).toBe("number");

    await requestWindowClose();
    const events = await driver.waitFor<unknown[]>(
      "return window.closeEvents.length > 0 && window.closeEvents",
    );
    expect(events).toEqual([{ event: CLOSE_REQUESTED, id: eventId, payload: null }]);
    // Still open and answering.
    expect(await driver.execute("return document.readyState")).toBe("complete");

    expect(
      await invokeInPage(driver, "plugin:event|unlisten", { event: CLOSE_REQUESTED, eventId }),
    ).toEqual({
      resolved: null,
    });
    await requestWindowClose();
    expect(await session.exited).toBe(0);
  });

  it("closes when the page's listener destroys the window", async () => {
    session = await startShell();
    await listenForClose(session.driver, true);
    await requestWindowClose();
    expect(await session.exited).toBe(0);
  });

  it("forgets the listeners of a page that was reloaded", async () => {
    session = await startShell();
    const { driver } = session;
    await listenForClose(driver);
    await driver.navigate(await driver.url());
    await waitForBridge(driver);
    await requestWindowClose();
    expect(await session.exited).toBe(0);
  });
});
