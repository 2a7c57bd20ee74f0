import { readFileSync } from "node:fs";
import { createServer, type Server } from "node:http";
import path from "node:path";
import { afterAll, afterEach, beforeAll, describe, expect, it } from "vitest";
import { invokeInPage, waitForBridge } from "./bridge-page";
import { type ShellSession, startShell } from "./shell-session";
import type { WebDriver } from "./webdriver";

const buildDir = process.env.QV_BUILD_DIR ?? path.resolve(import.meta.dirname, "../../build");
const openedUrlsFile = path.join(buildDir, "automation-fixtures/opened-urls.txt");

// A real pointer click through WebDriver.
async function clickElement(driver: WebDriver, selector: string): Promise<void> {
  await driver.click(await driver.findElement(selector));
}

function openedUrls(): string[] {
  try {
    return readFileSync(openedUrlsFile, "utf8").split("\n");
  } catch {
    return [];
  }
}

describe("the bridge in the real window", () => {
  let session: ShellSession | undefined;
  let remotePage: Server;
  let remoteOrigin = "";

  beforeAll(async () => {
    remotePage = createServer((_, response) => {
      response.writeHead(200, { "Content-Type": "text/html" });
      response.end("<!doctype html><title>remote</title><p>a page from elsewhere</p>");
    });
    await new Promise<void>((resolve) => remotePage.listen(0, "127.0.0.1", resolve));
    const address = remotePage.address();
    remoteOrigin = `http://127.0.0.1:${typeof address === "object" && address ? address.port : 0}`;
  });
  afterAll(() => new Promise<void>((resolve) => remotePage.close(() => resolve())));
  afterEach(async () => {
    await session?.stop();
    session = undefined;
  });

  it("rejects with plain strings and answers the application's own command", async () => {
    session = await startShell();
    const { driver } = session;
    await waitForBridge(driver);

    expect(await invokeInPage(driver, "plugin:window|set_title", { title: "x" })).toEqual({
      rejected: "Command plugin:window|set_title not allowed by ACL",
      rejectionType: "string",
      hasMessage: false,
    });
    expect(await invokeInPage(driver, "plugin:menu|new")).toMatchObject({
      rejected: "Command plugin:menu|new not found",
      rejectionType: "string",
    });
    expect(
      await invokeInPage(driver, "plugin:store|load", { path: "../escape.dat" }),
    ).toMatchObject({
      rejected:
        "store path must be a plain file name inside the application-data folder: ../escape.dat",
      rejectionType: "string",
    });
    expect(await invokeInPage(driver, "plugin:app|version")).toEqual({ resolved: "0.3.1" });
    const greeting = await invokeInPage(driver, "greet", { name: "Ana" });
    expect(greeting).toMatchObject({ resolved: expect.stringMatching(/^Hello, Ana!/) as unknown });
  });

  it("keeps its key to itself: frames, bare messages and other pages get nothing", async () => {
    session = await startShell();
    const { driver } = session;
    await waitForBridge(driver);

    // A frame of the page, even of its own origin, posts a call the way the page's bridge
    // object does: it is not the main frame, so nothing answers and nothing opens.
    const marker = `https://example.com/from-a-frame?run=${Date.now()}`;
    const framed = await driver.executeAsync<unknown>(
      `const [marker, done] = arguments;
       const replies = [];
       window.addEventListener("message", (event) => {
         if (event.data && event.data.qvBridgeReply === 424242) replies.push(event.data);
       });
       const call = { qvBridgeCall: 424242, cmd: "plugin:opener|open_url", args: JSON.stringify({ url: marker }) };
       const frame = document.createElement("iframe");
       frame.srcdoc = "<p>frame</p><script>parent.frameRan = true; parent.postMessage(" + JSON.stringify(call) + ", '*')<" + "/script>";
       frame.onload = () => setTimeout(() => done({
         replies,
         frameRan: window.frameRan === true,
         frameHasBridge: "__SHELL_INTERNALS__" in frame.contentWindow,
         pageHandler: typeof (window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.qvBridge),
         frameHandler: typeof (frame.contentWindow.webkit && frame.contentWindow.webkit.messageHandlers && frame.contentWindow.webkit.messageHandlers.qvBridge),
       }), 1500);
       document.body.appendChild(frame);`,
      marker,
    );
    expect(framed).toEqual({
      replies: [],
      frameRan: true,
      frameHasBridge: false,
      pageHandler: "undefined",
      frameHandler: "undefined",
    });
    expect(openedUrls()).not.toContain(marker);

    const replaced = await driver.execute<unknown>(
      `try { window.__SHELL_INTERNALS__ = {}; } catch {}
       return { invoke: typeof window.__SHELL_INTERNALS__.invoke, visible: Object.keys(window.__SHELL_INTERNALS__).sort() };`,
    );
    expect(replaced).toEqual({
      invoke: "function",
      visible: ["deliver", "invoke", "metadata", "transformCallback", "unregisterCallback"],
    });

    // A hook on Object.prototype sees every object serialised in the page: never the key.
    const hooked = await driver.executeAsync<unknown>(
      `const done = arguments[0];
       const seen = [];
       Object.defineProperty(Object.prototype, "toJSON", {
         configurable: true,
         get() { seen.push(Object.keys(this).join(",")); return undefined; },
       });
       window.__SHELL_INTERNALS__.invoke("plugin:app|version", { probe: 1 }).then((version) => {
         delete Object.prototype.toJSON;
         done({
           version,
           sawArgs: seen.includes("probe"),
           sawKey: seen.some((keys) => keys.split(",").includes("key")),
         });
       });`,
    );
    expect(hooked).toEqual({ version: "0.3.1", sawArgs: true, sawKey: false });

    // Other pages in the window get no bridge at all.
    for (const page of [`${remoteOrigin}/`, "data:text/html,<p>data</p>", "about:blank"]) {
      await driver.navigate(page);
      await driver.waitFor("return document.readyState === 'complete'");
      expect(await driver.execute("return typeof window.__SHELL_INTERNALS__"), page).toBe(
        "undefined",
      );
    }
  });

  it("refuses a value nested without bound and keeps running", async () => {
    session = await startShell();
    const { driver } = session;
    await waitForBridge(driver);
    const loaded = await invokeInPage(driver, "plugin:store|load", { path: ".settings.dat" });
    const rid = (loaded as { resolved: number }).resolved;
    const tooDeep = "Bridge message nested too deeply: at most 128 levels of arrays and objects";
    // As deep as the page's own JSON.stringify goes; the shell's unit tests go far deeper.
    const deep = await driver.executeAsync<unknown>(
      `const [rid, done] = arguments;
       let value = [];
       for (let i = 0; i < 5000; i += 1) value = [value];
       window.__SHELL_INTERNALS__.invoke("plugin:store|set", { rid, key: "deep", value })
         .then((v) => done({ resolved: v }), (failure) => done({ rejected: failure }));`,
      rid,
    );
    expect(deep).toEqual({ rejected: tooDeep });
    expect(await invokeInPage(driver, "plugin:store|get", { rid, key: "deep" })).toEqual({
      resolved: [null, false],
    });
    expect(await invokeInPage(driver, "plugin:store|save", { rid })).toEqual({ resolved: null });
  });

  it("carries hostile values through unchanged", async () => {
    session = await startShell();
    const { driver } = session;
    await waitForBridge(driver);
    const hostile = `</script><script>alert(1)</script>\u2028\u2029"'\\\`; window.pwned = true; //\u0001ñ`;

    const loaded = await invokeInPage(driver, "plugin:store|load", { path: ".settings.dat" });
    expect(loaded).toMatchObject({ resolved: expect.any(Number) as unknown });
    const rid = (loaded as { resolved: number }).resolved;
    expect(
      await invokeInPage(driver, "plugin:store|set", { rid, key: hostile, value: { hostile } }),
    ).toEqual({
      resolved: null,
    });
    expect(await invokeInPage(driver, "plugin:store|get", { rid, key: hostile })).toEqual({
      resolved: [{ hostile }, true],
    });
    expect(await driver.execute("return window.pwned === undefined")).toBe(true);
  });

  it("opens new-tab web links outside the program and leaves other links to the page", async () => {
    session = await startShell();
    const { driver } = session;
    await waitForBridge(driver);
    const marker = `https://example.com/help?run=${Date.now()}`;

    await driver.execute(
      `const [web, file] = arguments;
       for (const [id, href] of [["web-link", web], ["file-link", file]]) {
         const link = document.createElement("a");
         link.id = id;
         link.href = href;
         link.target = "_blank";
         link.textContent = id;
         link.style = "position:fixed;top:" + (id === "web-link" ? 10 : 60) + "px;left:10px;z-index:99999;font-size:30px";
         document.body.appendChild(link);
       }`,
      marker,
      `file:///tmp/quelvora-${Date.now()}`,
    );
    const before = await driver.url();
    await clickElement(driver, "#web-link");
    await clickElement(driver, "#file-link");

    expect(openedUrls()).toContain(marker);
    expect(openedUrls().filter((url) => url.startsWith("file:"))).toEqual([]);
    expect(await driver.url()).toBe(before);
  });
});
