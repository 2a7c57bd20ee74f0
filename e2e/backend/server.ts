import { createServer, type IncomingMessage, type ServerResponse } from "node:http";
import type { AddressInfo } from "node:net";
import { accessFor, checkTableRequest } from "./access";
import { ANON_KEY, type Principal, requireLevel, Tokens } from "./auth";
import { Database } from "./dialect/database";
import { ApiError } from "./dialect/errors";
import { handleTable, parsePrefer, type RestResponse, rpcResponse } from "./dialect/rest";
import type { Row } from "./dialect/schema";
import { edgeFunctions, Uploads } from "./functions";
import { STAND_IN_PORT } from "./port";
import { Realtime } from "./realtime";
import { functions } from "./rpc";
import { callRpc, type RpcContext } from "./rpc/registry";
import { sparseAnswer, sparseRead, sparseSeed } from "./rpc/sparse";
import { schema } from "./schema";
import { DEMO, seed } from "./seed";
import { afterWrite } from "./triggers";

export interface RecordedRequest {
  method: string;
  path: string;
  search: string;
  headers: Record<string, string>;
  body: unknown;
  status: number;
}

export interface Backend {
  /** The base address to give the backend client, e.g. http://127.0.0.1:54321. */
  url: string;
  port: number;
  anonKey: string;
  /** The seeded demo data's pairing codes and PINs. */
  demo: typeof DEMO;
  db: Database;
  /** Every request answered since the start or the last reset, oldest first. */
  requests: RecordedRequest[];
  /** A copy of a table's rows. */
  rows: (table: string) => Row[];
  /**
   * Puts the data back to the seeded state and forgets tokens, uploads, requests, the clock
   * offset and the writes held.
   */
  reset: () => void;
  /** Fixes the time the backend's functions stamp rows with; null returns to the real clock. */
  setNow: (now: (() => string) | null) => void;
  /** Runs the backend's clock this far ahead of the real one (behind when negative). */
  setClockOffset: (offsetMs: number) => void;
  /**
   * The next request that `matches` picks is answered at once with a gateway's time-out (504)
   * and carried out only when `land` is called: a write the backend records after its answer
   * was given up, as when the gateway stops waiting while the database goes on.
   */
  holdPastTimeout: (matches: (method: string, path: string) => boolean) => HeldWrite;
  close: () => Promise<void>;
}

export interface HeldWrite {
  /** Settles once the request has come and been answered 504. */
  answered: Promise<void>;
  /** Carries the held request out now, as the backend would have. */
  land: () => void;
}

export interface BackendOptions {
  /** The loopback port to listen on; 0 picks a free one. Default STAND_IN_PORT. */
  port?: number;
  /**
   * Answers in the leanest forms the backend allows (nulls for aggregates over no rows, keys
   * left out of functions' answers, and nulls or keys left out in the rows of table reads and
   * writes where the client has a fallback) instead of the full ones. Default false.
   */
  sparse?: boolean;
}

const CORS_HEADERS = {
  "Access-Control-Allow-Origin": "*",
  "Access-Control-Allow-Methods": "GET, HEAD, POST, PATCH, PUT, DELETE, OPTIONS",
  "Access-Control-Expose-Headers": "Content-Range, Content-Location, Location",
  "Access-Control-Max-Age": "600",
};

const RECORDED_HEADERS = [
  "apikey",
  "authorization",
  "prefer",
  "accept",
  "range",
  "content-type",
  "content-length",
];

function readBody(request: IncomingMessage): Promise<Buffer> {
  return new Promise((resolve, reject) => {
    const chunks: Buffer[] = [];
    request.on("data", (chunk: Buffer) => chunks.push(chunk));
    request.on("end", () => resolve(Buffer.concat(chunks)));
    request.on("error", reject);
  });
}

function parseJson(bytes: Buffer): unknown {
  const text = bytes.toString("utf8");
  if (text.trim() === "") return undefined;
  try {
    return JSON.parse(text);
  } catch {
    throw new ApiError(400, "PGRST102", "Empty or invalid json");
  }
}

function headersOf(request: IncomingMessage): Headers {
  const headers = new Headers();
  for (const [name, value] of Object.entries(request.headers)) {
    if (value === undefined) continue;
    for (const item of Array.isArray(value) ? value : [value]) headers.append(name, item);
  }
  return headers;
}

export async function startBackend(options: BackendOptions = {}): Promise<Backend> {
  const db = new Database(schema);
  const tokens = new Tokens(db);
  const uploads = new Uploads();
  const requests: RecordedRequest[] = [];
  let clock: (() => string) | null = null;
  let clockOffsetMs = 0;
  const now = () => (clock ? clock() : new Date(Date.now() + clockOffsetMs).toISOString());
  db.now = now;
  // Requests to be answered 504 at once and carried out later (`holdPastTimeout`).
  const held: {
    matches: (method: string, path: string) => boolean;
    arrived: (run: () => void) => void;
  }[] = [];
  seed(db, now, (value) => (clock = value));
  if (options.sparse) sparseSeed(db);
  db.markSeeded();
  const realtime = new Realtime(db, tokens, ANON_KEY);
  let baseUrl = "";

  const authenticate = (headers: Headers, url: URL): Principal => {
    const apikey = headers.get("apikey") ?? url.searchParams.get("apikey");
    if (!apikey) throw new ApiError(401, "401", "No API key found in request");
    if (apikey !== ANON_KEY) throw new ApiError(401, "401", "Invalid API key");
    const authorization = headers.get("authorization");
    const bearer = authorization?.match(/^Bearer\s+(.+)$/i)?.[1] ?? null;
    return tokens.resolve(bearer);
  };

  const access = (principal: Principal) => ({
    ...accessFor(db, principal),
    afterWrite: afterWrite(db),
  });

  const route = (
    method: string,
    url: URL,
    headers: Headers,
    bytes: Buffer,
  ): RestResponse | { raw: Buffer; type: string } => {
    const path = url.pathname;
    const upload = /^\/upload\/([0-9a-f]+)$/.exec(path);
    if (upload && method === "PUT") {
      return {
        status: uploads.put(upload[1] ?? "", headers.get("content-type") ?? undefined, bytes),
        headers: {},
      };
    }
    const image = /^\/images\/([\w.-]+)$/.exec(path);
    if (image && (method === "GET" || method === "HEAD")) {
      const stored = uploads.image(image[1] ?? "");
      if (!stored) return { status: 404, headers: {}, body: { message: "Not found" } };
      return { raw: stored.bytes, type: stored.contentType };
    }
    const rpc = /^\/rest\/v1\/rpc\/([\w]+)$/.exec(path);
    if (rpc) {
      const principal = authenticate(headers, url);
      const args =
        method === "GET"
          ? Object.fromEntries(url.searchParams)
          : ((parseJson(bytes) ?? {}) as Record<string, unknown>);
      const ctx: RpcContext = { db, principal, access: access(principal), tokens, now };
      const name = rpc[1] ?? "";
      const answer = callRpc(functions, name, args, ctx);
      return rpcResponse(options.sparse ? sparseAnswer(name, answer) : answer, headers);
    }
    const table = /^\/rest\/v1\/([^/]+)$/.exec(path);
    if (table) {
      const principal = authenticate(headers, url);
      const name = decodeURIComponent(table[1] ?? "");
      db.table(name);
      checkTableRequest(
        principal,
        name,
        method,
        method === "POST" && parsePrefer(headers).resolution !== null,
      );
      const answer = handleTable(access(principal), {
        method,
        table: name,
        params: url.searchParams,
        headers,
        body: parseJson(bytes),
      });
      // A write that returns its rows sends them as a read would.
      return options.sparse ? { ...answer, body: sparseRead(name, answer.body) } : answer;
    }
    const edge = /^\/functions\/v1\/([\w-]+)$/.exec(path);
    if (edge) {
      const fn = edgeFunctions[edge[1] ?? ""];
      if (!fn)
        return { status: 404, headers: {}, body: { error: `Function ${edge[1]} not found` } };
      try {
        const principal = authenticate(headers, url);
        requireLevel(principal, fn.level);
        const body = (parseJson(bytes) ?? {}) as Row;
        return { headers: {}, ...fn.run(body, { db, tokens, principal, uploads, baseUrl }) };
      } catch (error) {
        if (error instanceof ApiError)
          return {
            status: error.status,
            headers: {},
            body: { error: error.message, code: error.code },
          };
        throw error;
      }
    }
    return { status: 404, headers: {}, body: { message: `No route for ${method} ${path}` } };
  };

  const serve = async (request: IncomingMessage, response: ServerResponse) => {
    const method = request.method ?? "GET";
    const url = new URL(request.url ?? "/", baseUrl);
    const headers = headersOf(request);
    if (method === "OPTIONS") {
      response.writeHead(204, {
        ...CORS_HEADERS,
        "Access-Control-Allow-Headers": headers.get("access-control-request-headers") ?? "*",
      });
      response.end();
      return;
    }
    const bytes = await readBody(request);
    const hold = held.findIndex((entry) => entry.matches(method, url.pathname));
    if (hold >= 0) {
      held.splice(hold, 1)[0]?.arrived(() => route(method, url, headers, bytes));
      requests.push({
        method,
        path: url.pathname,
        search: url.search,
        headers: {},
        body: parseJson(bytes),
        status: 504,
      });
      response.writeHead(504, { ...CORS_HEADERS, "Content-Type": "text/plain" });
      response.end("upstream request timeout");
      return;
    }
    let answer: RestResponse | { raw: Buffer; type: string };
    try {
      answer = route(method, url, headers, bytes);
    } catch (error) {
      if (!(error instanceof ApiError)) console.error("test backend:", error);
      const failure = error instanceof ApiError ? error : new ApiError(500, "XX000", String(error));
      answer = { status: failure.status, headers: {}, body: failure.toBody() };
    }
    let recordedBody: unknown;
    try {
      recordedBody = parseJson(bytes);
    } catch {
      recordedBody = bytes.toString("utf8");
    }
    const status = "raw" in answer ? 200 : answer.status;
    requests.push({
      method,
      path: url.pathname,
      search: url.search,
      headers: Object.fromEntries(
        RECORDED_HEADERS.flatMap((name) => {
          const value = headers.get(name);
          return value === null ? [] : [[name, value]];
        }),
      ),
      body: recordedBody,
      status,
    });
    if ("raw" in answer) {
      response.writeHead(200, {
        ...CORS_HEADERS,
        "Content-Type": answer.type,
        "Content-Length": answer.raw.length,
      });
      response.end(method === "HEAD" ? undefined : answer.raw);
      return;
    }
    const hasBody = answer.body !== undefined && method !== "HEAD";
    response.writeHead(answer.status, {
      ...CORS_HEADERS,
      ...answer.headers,
      ...(hasBody ? { "Content-Type": "application/json; charset=utf-8" } : {}),
    });
    response.end(hasBody ? JSON.stringify(answer.body) : undefined);
  };

  const server = createServer((request, response) => {
    serve(request, response).catch((error: unknown) => {
      console.error("test backend:", error);
      if (!response.headersSent) response.writeHead(500, CORS_HEADERS);
      response.end();
    });
  });
  server.on("upgrade", (request, socket, head) => realtime.upgrade(request, socket, head));
  await new Promise<void>((resolve, reject) => {
    server.once("error", reject);
    server.listen(options.port ?? STAND_IN_PORT, "127.0.0.1", resolve);
  });
  const port = (server.address() as AddressInfo).port;
  baseUrl = `http://127.0.0.1:${port}`;

  return {
    url: baseUrl,
    port,
    anonKey: ANON_KEY,
    demo: DEMO,
    db,
    requests,
    rows: (table) => db.read(table).map((row) => structuredClone(row)),
    reset: () => {
      db.reset();
      tokens.forgetOperatorTokens();
      uploads.clear();
      requests.length = 0;
      // A journey's clock and held writes are its own.
      clockOffsetMs = 0;
      held.length = 0;
    },
    setNow: (value) => {
      clock = value;
    },
    setClockOffset: (offsetMs) => {
      clockOffsetMs = offsetMs;
    },
    holdPastTimeout: (matches) => {
      let run: (() => void) | null = null;
      let arrived: () => void = () => undefined;
      const answered = new Promise<void>((resolve) => (arrived = resolve));
      held.push({
        matches,
        arrived: (carryOut) => {
          run = carryOut;
          arrived();
        },
      });
      return {
        answered,
        land: () => {
          if (!run) throw new Error("The held request has not come yet.");
          run();
        },
      };
    },
    close: () =>
      new Promise((resolve, reject) => {
        realtime.close();
        server.closeAllConnections();
        server.close((error) => (error ? reject(error) : resolve()));
      }),
  };
}
