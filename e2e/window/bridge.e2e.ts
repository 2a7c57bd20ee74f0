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

    await driver.executeAsync(
      `const done = arguments[0];
       const frame = document.createElement("iframe");
       frame.id = "probe-frame";
       frame.srcdoc = "<p>frame</p>";
       frame.onload = () => done();
       document.body.appendChild(frame);`,
    );
    const bare = await driver.executeAsync<unknown>(
      `const done = arguments[0];
       const frame = document.getElementById("probe-frame");
       const message = JSON.stringify({ key: "guess", cmd: "plugin:app|name", args: {} });
       try { window.__SHELL_INTERNALS__ = {}; } catch {}
       Promise.all([
         window.webkit.messageHandlers.qvBridge.postMessage(message),
         frame.contentWindow.webkit.messageHandlers.qvBridge.postMessage(message),
       ]).then((replies) => done({
         replies: replies.map((reply) => JSON.parse(reply)),
         frameHasBridge: "__SHELL_INTERNALS__" in frame.contentWindow,
         replaced: typeof window.__SHELL_INTERNALS__.invoke,
         visible: Object.keys(window.__SHELL_INTERNALS__).sort(),
       }), (failure) => done({ failure: String(failure) }));`,
    );
    const denied = { ok: false, error: "Command plugin:app|name not allowed by ACL" };
    expect(bare).toEqual({
      replies: [denied, denied],
      frameHasBridge: false,
      replaced: "function",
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
    // As deep as the page's own JSON.stringify goes, through the bridge object…
    const deep = await driver.executeAsync<unknown>(
      `const [rid, done] = arguments;
       let value = [];
       for (let i = 0; i < 5000; i += 1) value = [value];
       window.__SHELL_INTERNALS__.invoke("plugin:store|set", { rid, key: "deep", value })
         .then((v) => done({ resolved: v }), (failure) => done({ rejected: failure }));`,
      rid,
    );
    expect(deep).toEqual({ rejected: tooDeep });
    // …and far deeper as a message written by hand.
    const handWritten = await driver.executeAsync<unknown>(
      `const done = arguments[0];
       const depth = 100000;
       const message = '{"key":"k","cmd":"plugin:store|set","args":{"rid":1,"key":"deep","value":' +
         "[".repeat(depth) + "]".repeat(depth) + "}}";
       window.webkit.messageHandlers.qvBridge.postMessage(message).then((reply) => done(JSON.parse(reply)));`,
    );
    expect(handWritten).toEqual({ ok: false, error: tooDeep });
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
