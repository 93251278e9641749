// A small static file server for the built site on 127.0.0.1, on a free port.
import { createServer } from "node:http";
import { readFile } from "node:fs/promises";
import { extname, join, normalize, sep } from "node:path";

const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript",
  ".mjs": "text/javascript",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".png": "image/png",
  ".dat": "text/plain",
};

// Serves root; each of mounts maps a URL prefix ("/fixtures/") to another folder.
export async function serveSite(root, mounts = {}) {
  const server = createServer(async (request, response) => {
    // A path that is not percent-encoded UTF-8 ("%E0%A4%A") is a bad request, not the server's end.
    let path;
    try {
      path = decodeURIComponent(new URL(request.url, "http://x").pathname);
    } catch {
      response.writeHead(400, { "content-type": "text/plain" }).end("bad request");
      return;
    }
    let folder = root;
    let rest = path;
    for (const [prefix, target] of Object.entries(mounts)) {
      if (path.startsWith(prefix)) {
        folder = target;
        rest = path.slice(prefix.length);
      }
    }
    const file = normalize(join(folder, rest.endsWith("/") ? rest + "index.html" : rest));
    if (!file.startsWith(normalize(folder) + sep) && file !== normalize(folder)) {
      response.writeHead(403).end();
      return;
    }
    try {
      const body = await readFile(file);
      response.writeHead(200, {
        "content-type": types[extname(file)] || "application/octet-stream",
        "cache-control": "no-store",
      });
      response.end(body);
    } catch {
      response.writeHead(404, { "content-type": "text/plain" }).end("not found");
    }
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  const { port } = server.address();
  return {
    url: `http://127.0.0.1:${port}/`,
    close: () => new Promise((resolve) => server.close(resolve)),
  };
}
