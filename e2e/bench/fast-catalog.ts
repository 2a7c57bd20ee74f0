// A front door for the benchmark: the test backend's in-memory query engine needs seconds to
// page through a 10,000-item catalog, which would measure the stand-in instead of the front
// end. This server answers the two calls the measured paths make over the big catalog (the
// sales screen's product page and the barcode lookup) from memory, as a hosted database with
// its indexes would, and passes every other request and socket through to the test backend.
import { createServer, request, type IncomingMessage, type ServerResponse } from "node:http";
import { connect } from "node:net";
import type { Row } from "../backend/dialect/schema";

export interface FastCatalog {
  url: string;
  port: number;
  close(): Promise<void>;
}

interface Options {
  backendUrl: string;
  port: number;
  // Shop products as the page query returns them, sorted by name.
  products: Row[];
}

function readBody(incoming: IncomingMessage): Promise<Buffer> {
  return new Promise((resolve, reject) => {
    const chunks: Buffer[] = [];
    incoming.on("data", (chunk: Buffer) => chunks.push(chunk));
    incoming.on("end", () => resolve(Buffer.concat(chunks)));
    incoming.on("error", reject);
  });
}

function forward(backend: URL, incoming: IncomingMessage, body: Buffer, outgoing: ServerResponse) {
  const upstream = request(
    {
      host: backend.hostname,
      port: backend.port,
      method: incoming.method,
      path: incoming.url,
      headers: { ...incoming.headers, host: backend.host },
    },
    (answer) => {
      outgoing.writeHead(answer.statusCode ?? 502, answer.headers);
      answer.pipe(outgoing);
    },
  );
  upstream.on("error", () => outgoing.destroy());
  upstream.end(body);
}

function json(outgoing: ServerResponse, status: number, value: unknown, headers = {}) {
  outgoing.writeHead(status, {
    "Content-Type": "application/json; charset=utf-8",
    "Access-Control-Allow-Origin": "*",
    "Access-Control-Expose-Headers": "Content-Range",
    ...headers,
  });
  outgoing.end(JSON.stringify(value));
}

// Only the unfiltered first-screen page ("ALL", no search) is answered here.
function isPlainProductPage(url: URL): boolean {
  const keys = [...url.searchParams.keys()].sort().join(",");
  return (
    url.pathname === "/rest/v1/Item" &&
    keys === "is_active,limit,offset,order,select,shop_items.shop_id" &&
    url.searchParams.get("order") === "name.asc"
  );
}

export function startFastCatalog({ backendUrl, port, products }: Options): Promise<FastCatalog> {
  const backend = new URL(backendUrl);
  const byBarcode = new Map(products.map((product) => [product.barcode, product]));
  const server = createServer((incoming, outgoing) => {
    void readBody(incoming).then((body) => {
      const url = new URL(incoming.url ?? "/", backendUrl);
      if (incoming.method === "GET" && isPlainProductPage(url)) {
        const offset = Number(url.searchParams.get("offset"));
        const limit = Number(url.searchParams.get("limit"));
        const page = products.slice(offset, offset + limit);
        const last = offset + Math.max(page.length, 1) - 1;
        json(outgoing, 200, page, {
          "Content-Range": `${String(offset)}-${String(last)}/${String(products.length)}`,
        });
        return;
      }
      if (incoming.method === "POST" && url.pathname === "/rest/v1/rpc/search_barcode") {
        const { p_barcode } = JSON.parse(body.toString() || "{}") as { p_barcode?: string };
        const found = byBarcode.get(p_barcode);
        if (found) {
          const { category: _c, kind: _k, shop_items: _s, variant_groups: _v, ...item } = found;
          json(outgoing, 200, { ...item, is_global: false });
          return;
        }
      }
      forward(backend, incoming, body, outgoing);
    });
  });
  // Sockets (the print queue's Realtime channel) go through untouched.
  server.on("upgrade", (incoming: IncomingMessage, socket, head: Buffer) => {
    const upstream = connect(Number(backend.port), backend.hostname, () => {
      const headers = Object.entries(incoming.headers)
        .map(([name, value]) => `${name}: ${String(value)}`)
        .join("\r\n");
      upstream.write(
        `${incoming.method ?? "GET"} ${incoming.url ?? "/"} HTTP/1.1\r\n${headers}\r\n\r\n`,
      );
      upstream.write(head);
      upstream.pipe(socket).pipe(upstream);
    });
    upstream.on("error", () => socket.destroy());
    socket.on("error", () => upstream.destroy());
  });
  return new Promise((resolve) => {
    server.listen(port, "127.0.0.1", () => {
      const address = server.address();
      const actual = typeof address === "object" && address ? address.port : port;
      resolve({
        url: `http://127.0.0.1:${String(actual)}`,
        port: actual,
        close: () =>
          new Promise<void>((done) => {
            server.closeAllConnections();
            server.close(() => done());
          }),
      });
    });
  });
}
