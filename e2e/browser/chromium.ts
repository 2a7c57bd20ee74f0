// Debian's Chromium driven by Playwright for the browser journeys. The page comes from our own
// server of dist/. The backend address compiled into the build (the demo stand-in's port) is
// answered, plain requests and websockets alike, by the journey's own test backend on a free
// port, so journeys never share a backend or its one-time pairing codes. Every other request
// or socket that leaves loopback (the style sheet's web font, for one) is refused.
import {
  type Browser,
  type BrowserContext,
  chromium,
  type Page,
  type WebSocketRoute,
} from "playwright-core";
import { afterAll, afterEach, beforeAll, beforeEach } from "vitest";
import WebSocket from "ws";
import { type Backend, startBackend } from "../backend/server";
import { STAND_IN_ORIGIN } from "../frontend-build";
import { CONDITION_LIMIT_MS } from "../limits";
import { type FrontendServer, serveFrontend } from "./frontend-server";
import { installShellStandIn } from "./shell-stand-in";

const LOOPBACK_HOSTS = new Set(["127.0.0.1", "localhost", "[::1]"]);

export function launchChromium(): Promise<Browser> {
  return chromium.launch({
    executablePath: "/usr/bin/chromium",
    headless: true,
    args: [
      "--no-sandbox",
      "--disable-gpu",
      "--disable-quic",
      "--no-first-run",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
    ],
  });
}

export interface JourneyOptions {
  backend: Backend;
  /**
   * The settings file the shell stand-in starts with; without it the page has no bridge and
   * keeps its settings in browser storage, as outside the shell.
   */
  shellSettings?: Record<string, unknown>;
}

/** A fresh browser context (its own storage) wired to the journey's backend. */
export async function newJourneyContext(
  browser: Browser,
  { backend, shellSettings }: JourneyOptions,
): Promise<BrowserContext> {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  context.setDefaultTimeout(CONDITION_LIMIT_MS);
  await context.route("**/*", async (route) => {
    const url = new URL(route.request().url());
    if (url.origin === STAND_IN_ORIGIN) {
      // A request still under way when the journey closes its context has no one to answer.
      await route
        .fetch({ url: backend.url + url.pathname + url.search })
        .then((response) => route.fulfill({ response }))
        .catch(() => route.abort("failed").catch(() => undefined));
    } else if (LOOPBACK_HOSTS.has(url.hostname)) {
      await route.continue();
    } else {
      await route.abort("blockedbyclient");
    }
  });
  await context.routeWebSocket(/.*/, (socket) => {
    const url = new URL(socket.url());
    if (url.origin === STAND_IN_ORIGIN.replace(/^http/, "ws")) {
      relaySocket(socket, backend.url.replace(/^http/, "ws") + url.pathname + url.search);
    } else if (LOOPBACK_HOSTS.has(url.hostname)) {
      socket.connectToServer();
    } else {
      void socket.close({ code: 1008, reason: "not loopback" });
    }
  });
  if (shellSettings) await installShellStandIn(context, shellSettings);
  return context;
}

export interface BrowserJourney {
  /** The test backend, seeded afresh before each test. */
  readonly backend: Backend;
  /** The server of the built front end. */
  readonly frontend: FrontendServer;
  /** A page in a fresh context (see `newJourneyContext`), closed after the test. */
  openPage(shellSettings?: Record<string, unknown>): Promise<Page>;
}

/**
 * Sets up the describe block it is called in: Chromium, the front-end server and a test
 * backend are started once for the block and closed after it, the backend is seeded afresh
 * before each test, and the context a test opened is closed after it. A sparse backend answers
 * in its leanest forms (see `BackendOptions.sparse`).
 */
export function useBrowserJourney({ sparse = false }: { sparse?: boolean } = {}): BrowserJourney {
  let browser: Browser | undefined;
  let frontend: FrontendServer | undefined;
  let backend: Backend | undefined;
  let context: BrowserContext | undefined;
  const started = <T>(value: T | undefined, name: string): T => {
    if (value === undefined) throw new Error(`the journey's ${name} has not started`);
    return value;
  };

  beforeAll(async () => {
    [browser, frontend, backend] = await Promise.all([
      launchChromium(),
      serveFrontend(),
      startBackend({ port: 0, sparse }),
    ]);
  });
  afterAll(async () => {
    await Promise.all([browser?.close(), frontend?.close(), backend?.close()]);
  });
  beforeEach(() => backend?.reset());
  afterEach(async () => {
    await context?.close();
    context = undefined;
  });

  return {
    get backend() {
      return started(backend, "backend");
    },
    get frontend() {
      return started(frontend, "front-end server");
    },
    async openPage(shellSettings) {
      await context?.close();
      context = await newJourneyContext(started(browser, "browser"), {
        backend: started(backend, "backend"),
        shellSettings,
      });
      return context.newPage();
    },
  };
}

// Playwright connects a routed socket only to its own address, so the socket to the journey's
// backend is opened here and the messages are carried across both ways.
function relaySocket(page: WebSocketRoute, serverUrl: string): void {
  const server = new WebSocket(serverUrl, page.protocols());
  const waiting: (string | Buffer)[] = [];
  server.on("open", () => waiting.splice(0).forEach((message) => server.send(message)));
  server.on("message", (data, isBinary) => page.send(isBinary ? (data as Buffer) : String(data)));
  server.on("close", () => void page.close());
  server.on("error", () => void page.close({ code: 1011, reason: "backend socket failed" }));
  page.onMessage((message) => {
    if (server.readyState === WebSocket.OPEN) server.send(message);
    else waiting.push(message);
  });
  page.onClose(() => server.close());
}
