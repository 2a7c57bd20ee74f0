// The updater against a release server on 127.0.0.1: a self-signed certificate and a signing
// key made here, at test time, that only the test build trusts (it reads them from its fixtures
// folder). Each started program names its data folder in the update request, so the server
// answers every instance with the release this test chose for it, and 204 to any other.
import { execFileSync } from "node:child_process";
import { createHash } from "node:crypto";
import { copyFileSync, mkdirSync, mkdtempSync, readFileSync, writeFileSync } from "node:fs";
import { createServer, type Server } from "node:https";
import { tmpdir } from "node:os";
import path from "node:path";
import { afterAll, afterEach, beforeAll, describe, expect, it } from "vitest";
import { invokeInPage, waitForBridge } from "./bridge-page";
import { automationBinary, type ShellSession, startShell } from "./shell-session";

const buildDir = process.env.QV_BUILD_DIR ?? path.resolve(import.meta.dirname, "../../build");
const fixtures = path.join(buildDir, "automation-fixtures");
// The test build's QV_AUTOMATION_UPDATER_PORT.
const port = 47651;
const origin = `https://127.0.0.1:${port}`;

const releases = new Map<string, object>();
let server: Server;
let signature = "";
let tamperedPackage = Buffer.alloc(0);
// A genuine old package, signed as 0.2.0, that a hostile release description announces as new.
const oldPackage = Buffer.from("#!/bin/sh\necho an old version\n");
let oldSignature = "";

function description(version: string) {
  return {
    version,
    notes: "",
    pub_date: "2026-12-01T10:00:00Z",
    platforms: {
      "linux-x86_64": {
        url: `${origin}/quelvora-ventas-${version}`,
        signature: version === "9.9.9" ? oldSignature : signature,
      },
    },
  };
}

function sha256(file: string): string {
  return createHash("sha256").update(readFileSync(file)).digest("hex");
}

async function startWithRelease(version: string): Promise<ShellSession> {
  const dataHome = mkdtempSync(path.join(tmpdir(), "qv-updater-"));
  releases.set(path.join(dataHome, "com.quelvora.pos"), description(version));
  return startShell({ dataHome });
}

beforeAll(async () => {
  const work = mkdtempSync(path.join(tmpdir(), "qv-release-"));
  mkdirSync(fixtures, { recursive: true });
  execFileSync(
    "openssl",
    [
      "req",
      "-x509",
      "-newkey",
      "rsa:2048",
      "-nodes",
      "-days",
      "2",
      "-subj",
      "/CN=127.0.0.1",
      "-addext",
      "subjectAltName=IP:127.0.0.1",
      "-keyout",
      path.join(work, "server.key"),
      "-out",
      path.join(work, "server.pem"),
    ],
    { stdio: "ignore" },
  );
  copyFileSync(path.join(work, "server.pem"), path.join(fixtures, "updater-ca.pem"));

  execFileSync(
    "minisign",
    [
      "-G",
      "-W",
      "-f",
      "-p",
      path.join(fixtures, "updater-key.pub"),
      "-s",
      path.join(work, "key.sec"),
    ],
    { stdio: "ignore" },
  );
  const packageFile = path.join(work, "package");
  const contents = Buffer.from("#!/bin/sh\necho the next version\n".repeat(4096));
  writeFileSync(packageFile, contents);
  execFileSync("minisign", ["-S", "-s", path.join(work, "key.sec"), "-m", packageFile], {
    stdio: "ignore",
  });
  signature = readFileSync(`${packageFile}.minisig`).toString("base64");
  const oldFile = path.join(work, "old-package");
  writeFileSync(oldFile, oldPackage);
  execFileSync(
    "minisign",
    ["-S", "-s", path.join(work, "key.sec"), "-m", oldFile, "-t", "version:0.2.0"],
    { stdio: "ignore" },
  );
  oldSignature = readFileSync(`${oldFile}.minisig`).toString("base64");
  tamperedPackage = Buffer.from(contents);
  tamperedPackage.writeUInt8(tamperedPackage.readUInt8(100) ^ 0x01, 100);

  server = createServer(
    {
      key: readFileSync(path.join(work, "server.key")),
      cert: readFileSync(path.join(work, "server.pem")),
    },
    (request, response) => {
      const url = new URL(request.url ?? "/", origin);
      if (url.pathname === "/updater.json") {
        const release = releases.get(url.searchParams.get("data") ?? "");
        if (!release) {
          response.writeHead(204).end();
          return;
        }
        response
          .writeHead(200, { "Content-Type": "application/json" })
          .end(JSON.stringify(release));
        return;
      }
      if (url.pathname === "/quelvora-ventas-9.9.9") {
        response.writeHead(200, { "Content-Type": "application/octet-stream" }).end(oldPackage);
        return;
      }
      // Every other package this server hands out has been tampered with after signing.
      response
        .writeHead(200, {
          "Content-Type": "application/octet-stream",
          "Content-Length": tamperedPackage.length,
        })
        .end(tamperedPackage);
    },
  );
  await new Promise<void>((resolve) => server.listen(port, "127.0.0.1", resolve));
});

afterAll(() => new Promise<void>((resolve) => server.close(() => resolve())));

describe("the updater in the real window", () => {
  let session: ShellSession | undefined;
  afterEach(async () => {
    await session?.stop();
    session = undefined;
  });

  it("offers 0.3.2 and refuses its tampered package, leaving the program as it was", async () => {
    const before = sha256(automationBinary);
    session = await startWithRelease("0.3.2");
    const { driver } = session;
    await driver.waitFor("return document.body.innerText.includes('¡Nueva versión disponible!')");
    expect(await driver.execute("return document.body.innerText")).toContain("0.3.2");

    await waitForBridge(driver);
    const check = await invokeInPage(driver, "plugin:updater|check");
    expect(check).toMatchObject({
      resolved: { version: "0.3.2", currentVersion: "0.3.1", date: "2026-12-01T10:00:00Z" },
    });
    const rid = (check as { resolved: { rid: number } }).resolved.rid;

    const install = await driver.executeAsync<{ rejected?: unknown; type?: string }>(
      `const [rid, done] = arguments;
       const internals = window.__SHELL_INTERNALS__;
       window.updateMessages = [];
       const channel = internals.transformCallback((message) => window.updateMessages.push(message), false);
       internals.invoke("plugin:updater|download_and_install", { onEvent: "__CHANNEL__:" + channel, rid })
         .then((value) => done({ resolved: value }), (failure) => done({ rejected: failure, type: typeof failure }));`,
      rid,
    );
    expect(install).toEqual({
      rejected: "invalid signature: the package does not match its signature",
      type: "string",
    });
    const messages = await driver.waitFor<
      { index: number; message?: { event: string; data?: Record<string, number> } }[]
    >("return window.updateMessages.some((m) => m.end) && window.updateMessages");
    const ordered = [...messages].sort((a, b) => a.index - b.index);
    const events = ordered.flatMap((m) => (m.message ? [m.message] : []));
    expect(events[0]).toEqual({
      event: "Started",
      data: { contentLength: tamperedPackage.length },
    });
    expect(events.at(-1)).toEqual({ event: "Finished" });
    const received = events
      .filter((event) => event.event === "Progress")
      .reduce((sum, event) => sum + (event.data?.chunkLength ?? 0), 0);
    expect(received).toBe(tamperedPackage.length);
    expect(ordered.at(-1)).toEqual({ index: events.length, end: true });

    // The prompt's own install shows the generic failure and lets the terminal go on.
    await driver.execute(
      "[...document.querySelectorAll('button')].find((b) => b.textContent.includes('Actualizar Ahora')).click()",
    );
    await driver.waitFor("return document.body.innerText.includes('Ocurrió un problema')");
    expect(await driver.execute("return document.body.innerText")).toContain(
      "Error desconocido al actualizar.",
    );
    expect(sha256(automationBinary)).toBe(before);
  });

  it("refuses an old package with a good signature announced as a newer version", async () => {
    const before = sha256(automationBinary);
    session = await startWithRelease("9.9.9");
    const { driver } = session;
    await waitForBridge(driver);
    const check = await invokeInPage(driver, "plugin:updater|check");
    expect(check).toMatchObject({ resolved: { version: "9.9.9" } });
    const rid = (check as { resolved: { rid: number } }).resolved.rid;
    const install = await driver.executeAsync<{ rejected?: unknown }>(
      `const [rid, done] = arguments;
       const internals = window.__SHELL_INTERNALS__;
       const channel = internals.transformCallback(() => {}, false);
       internals.invoke("plugin:updater|download_and_install", { onEvent: "__CHANNEL__:" + channel, rid })
         .then((value) => done({ resolved: value }), (failure) => done({ rejected: failure }));`,
      rid,
    );
    expect(install).toEqual({
      rejected: "the package is signed as version 0.2.0, not the announced 9.9.9",
    });
    expect(sha256(automationBinary)).toBe(before);
  });

  it("ignores a release that is not newer than 0.3.1", async () => {
    session = await startWithRelease("0.3.1");
    const { driver } = session;
    await waitForBridge(driver);
    expect(await invokeInPage(driver, "plugin:updater|check")).toEqual({ resolved: null });
    expect(await driver.execute("return document.body.innerText")).not.toContain("Nueva versión");
  });
});
