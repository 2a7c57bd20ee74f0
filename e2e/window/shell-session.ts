// Starts the test build of the program under the current X display with WebKit automation on,
// and WebKitWebDriver attached to it, so a journey drives the real window and can watch the
// process end.
import { type ChildProcess, spawn } from "node:child_process";
import { mkdtempSync } from "node:fs";
import { createConnection, createServer } from "node:net";
import { tmpdir } from "node:os";
import path from "node:path";
import { afterAll, afterEach, beforeAll, beforeEach } from "vitest";
import { type Backend, startBackend } from "../backend/server";
import { STAND_IN_PORT } from "../frontend-build";
import { CONDITION_LIMIT_MS } from "../limits";
import { WebDriver } from "./webdriver";

const repositoryRoot = path.resolve(import.meta.dirname, "../..");
const buildDir = process.env.QV_BUILD_DIR ?? path.join(repositoryRoot, "build");
export const automationBinary = path.join(buildDir, "shell/quelvora-ventas-automation");
export const requestCloseTool = path.join(buildDir, "e2e/tools/x11-request-close");

export interface ShellSession {
  driver: WebDriver;
  /** The program's process id. */
  pid: number;
  /** Opens another WebDriver session on the same window (the first one ends with its web process). */
  reconnect(): Promise<WebDriver>;
  dataHome: string;
  /** Resolves with the program's exit code once it has ended. */
  exited: Promise<number | null>;
  /** Ends the WebDriver session and the processes that are still running. */
  stop(): Promise<void>;
}

export interface ShellOptions {
  /** The application-data root ($XDG_DATA_HOME); a fresh folder when absent. */
  dataHome?: string;
  /** The test build to start; the one in the build folder when absent. */
  binary?: string;
}

export async function startShell(options: ShellOptions = {}): Promise<ShellSession> {
  if (!process.env.DISPLAY)
    throw new Error("The real-window journeys need an X display (xvfb-run).");
  const dataHome = options.dataHome ?? mkdtempSync(path.join(tmpdir(), "qv-window-"));
  const inspectorPort = await freePort();
  const app = spawn(options.binary ?? automationBinary, ["--automation"], {
    env: {
      ...process.env,
      XDG_DATA_HOME: dataHome,
      WEBKIT_INSPECTOR_SERVER: `127.0.0.1:${inspectorPort}`,
    },
    stdio: ["ignore", "inherit", "inherit"],
  });
  const exited = new Promise<number | null>((resolve) => app.once("exit", (code) => resolve(code)));
  let driverProcess: ChildProcess | undefined;
  try {
    await waitForPort(inspectorPort);
    const driverPort = await freePort();
    driverProcess = spawn(
      "WebKitWebDriver",
      [`--port=${driverPort}`, `--target=127.0.0.1:${inspectorPort}`],
      { stdio: "ignore" },
    );
    await waitForPort(driverPort);
    const driver = await WebDriver.newSession(`http://127.0.0.1:${driverPort}`);
    await driver.waitFor("return document.readyState === 'complete'");
    const driverToStop = driverProcess;
    return {
      driver,
      pid: app.pid ?? 0,
      reconnect: () => WebDriver.newSession(`http://127.0.0.1:${driverPort}`),
      dataHome,
      exited,
      async stop() {
        await driver.deleteSession().catch(() => undefined);
        driverToStop.kill();
        if (app.exitCode === null && app.signalCode === null) app.kill();
        await exited;
      },
    };
  } catch (error) {
    driverProcess?.kill();
    app.kill();
    throw error;
  }
}

export interface WindowJourney {
  /** The test backend on the address the front end is built with, seeded afresh before each test. */
  readonly backend: Backend;
  /** Starts the program, after stopping the test's previous run; the last run is stopped after the test. */
  start(options?: ShellOptions): Promise<ShellSession>;
}

/**
 * Sets up the describe block of a journey through the real window as an operator meets it:
 * the test backend listens on the address the front end is built with for the whole block and
 * is seeded afresh before each test, and the program a test started is stopped after it.
 */
export function useWindowJourney(): WindowJourney {
  let backend: Backend | undefined;
  let session: ShellSession | undefined;

  beforeAll(async () => {
    backend = await startBackend({ port: STAND_IN_PORT });
  });
  afterAll(() => backend?.close());
  beforeEach(() => backend?.reset());
  afterEach(async () => {
    await session?.stop();
    session = undefined;
  });

  return {
    get backend() {
      if (!backend) throw new Error("the journey's backend has not started");
      return backend;
    },
    async start(options) {
      await session?.stop();
      session = await startShell(options);
      return session;
    },
  };
}

/** Asks the window to close the way a window manager's close button does (WM_DELETE_WINDOW). */
export async function requestWindowClose(title = "Quelvora Ventas"): Promise<void> {
  await run(requestCloseTool, [title]);
}

function run(command: string, args: string[]): Promise<void> {
  return new Promise((resolve, reject) => {
    const child = spawn(command, args, { stdio: "inherit" });
    child.once("error", reject);
    child.once("exit", (code) =>
      code === 0 ? resolve() : reject(new Error(`${command} exited ${code}`)),
    );
  });
}

function freePort(): Promise<number> {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.once("error", reject);
    server.listen(0, "127.0.0.1", () => {
      const address = server.address();
      server.close(() => resolve(typeof address === "object" && address ? address.port : 0));
    });
  });
}

async function waitForPort(port: number): Promise<void> {
  const deadline = Date.now() + CONDITION_LIMIT_MS;
  while (Date.now() < deadline) {
    const open = await new Promise<boolean>((resolve) => {
      const socket = createConnection({ port, host: "127.0.0.1" });
      socket.once("connect", () => {
        socket.destroy();
        resolve(true);
      });
      socket.once("error", () => resolve(false));
    });
    if (open) return;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  throw new Error(`nothing listens on 127.0.0.1:${port}`);
}
