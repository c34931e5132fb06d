// Serves the browser build on 127.0.0.1: node tools/serve-web.mjs [FOLDER] [PORT]
// (PORT 0 picks a free one). Used by `make play-web` and by the browser test. A file with a
// compressed copy beside it (FILE.br, FILE.gz, made by the build) is sent as that copy when the
// browser accepts it, with its Content-Encoding; the server counts the bytes it sent.
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { pathToFileURL } from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};
// Brotli first: a third smaller than gzip on the WebAssembly.
const encodings = [['br', '.br'], ['gzip', '.gz']];

// Starts serving `folder`; resolves to { server, url }.
export function serve(folder, port = 0) {
  const root = resolve(folder);
  const server = createServer(async (req, res) => {
    const path = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
    const file = normalize(join(root, path === '/' ? 'index.html' : path));
    // Only files inside the folder: no way out through '..'.
    if (file !== root && !file.startsWith(root + sep)) {
      res.writeHead(403).end();
      return;
    }
    try {
      const accepted = String(req.headers['accept-encoding'] || '');
      const headers = {
        'Content-Type': types[extname(file)] || 'application/octet-stream',
        'Cache-Control': 'no-cache',
        'Vary': 'Accept-Encoding',
      };
      let body = null;
      for (const [name, suffix] of encodings) {
        if (!new RegExp(`\\b${name}\\b`).test(accepted)) continue;
        body = await readFile(file + suffix).catch(() => null);
        if (body) {
          headers['Content-Encoding'] = name;
          break;
        }
      }
      if (!body) body = await readFile(file);
      headers['Content-Length'] = body.length;
      res.writeHead(200, headers);
      res.end(body);
      server.bytesSent += body.length;
    } catch {
      res.writeHead(404).end();
    }
  });
  server.bytesSent = 0;  // response bodies, as sent
  return new Promise((ok, fail) => {
    server.once('error', fail);
    server.listen(port, '127.0.0.1', () => {
      ok({ server, url: `http://127.0.0.1:${server.address().port}/` });
    });
  });
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const folder = process.argv[2] || 'build-web';
  const port = Number(process.argv[3] || 8080);
  const { url } = await serve(folder, port);
  console.log(`Beastway is served at ${url} (Ctrl-C stops it)`);
}
