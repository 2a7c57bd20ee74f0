// Serves the built front end (dist/) on loopback the way the shell serves its embedded copy:
// every file from the build, and the start page for any other path, so each route can be
// loaded directly.
import { existsSync } from "node:fs";
import { readFile } from "node:fs/promises";
import { createServer } from "node:http";
import type { AddressInfo } from "node:net";
import path from "node:path";
import { distDir } from "../frontend-build";

const CONTENT_TYPES: Record<string, string> = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".json": "application/json",
  ".svg": "image/svg+xml",
  ".png": "image/png",
  ".jpg": "image/jpeg",
  ".ico": "image/x-icon",
  ".woff": "font/woff",
  ".woff2": "font/woff2",
  ".ttf": "font/ttf",
};

export interface FrontendServer {
  url: string;
  close: () => Promise<void>;
}

export async function serveFrontend(): Promise<FrontendServer> {
  if (!existsSync(path.join(distDir, "index.html"))) {
    throw new Error("dist/ holds no build of the front end: run scripts/build-frontend.sh first.");
  }
  const startPage = path.join(distDir, "index.html");
  // The build's file for a request path, or the start page for a path outside the build.
  const fileFor = (requestUrl = "/"): string => {
    try {
      const pathname = decodeURIComponent(new URL(requestUrl, "http://x").pathname);
      const file = path.join(distDir, path.normalize(pathname));
      return file.startsWith(distDir + path.sep) ? file : startPage;
    } catch {
      return startPage;
    }
  };
  const server = createServer((request, response) => {
    const served = fileFor(request.url);
    readFile(served)
      .then(
        (bytes) => ({ bytes, type: CONTENT_TYPES[path.extname(served)] }),
        async () => ({ bytes: await readFile(startPage), type: CONTENT_TYPES[".html"] }),
      )
      .then(({ bytes, type }) => {
        response.writeHead(200, { "Content-Type": type ?? "application/octet-stream" });
        response.end(bytes);
      })
      .catch((error: unknown) => {
        response.writeHead(500);
        response.end(String(error));
      });
  });
  await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
  const { port } = server.address() as AddressInfo;
  return {
    url: `http://127.0.0.1:${port}`,
    close: () =>
      new Promise((resolve, reject) => {
        server.closeAllConnections();
        server.close((error) => (error ? reject(error) : resolve()));
      }),
  };
}
