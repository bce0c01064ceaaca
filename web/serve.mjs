// A static server for the site folder on 127.0.0.1 (make serve-web, and the browser test).
// Any static host serves the site as well; this one only needs Node.
//   node web/serve.mjs SITE_DIR [PORT]
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript',
  '.wasm': 'application/wasm', '.png': 'image/png', '.txt': 'text/plain; charset=utf-8',
};

// Serves siteDir; extra maps URL paths to further files (the test's own fixtures).
// Resolves to the listening server.
export function serveSite(siteDir, port = 0, extra = {}) {
  const root = path.resolve(siteDir);
  const server = createServer(async (request, response) => {
    const url = new URL(request.url, 'http://127.0.0.1');
    const name = decodeURIComponent(url.pathname === '/' ? '/index.html' : url.pathname);
    const file = extra[name] ?? path.join(root, path.normalize(name));
    if (!extra[name] && !file.startsWith(root + path.sep)) {
      response.writeHead(403).end();
      return;
    }
    try {
      const body = await readFile(file);
      response.writeHead(200, { 'Content-Type': types[path.extname(file)] ?? 'application/octet-stream' });
      response.end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolve(server));
  });
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [siteDir, port = '8000'] = process.argv.slice(2);
  if (!siteDir) {
    console.error('usage: node serve.mjs SITE_DIR [PORT]');
    process.exit(2);
  }
  const server = await serveSite(siteDir, Number(port));
  console.log(`Tessary is served at http://127.0.0.1:${server.address().port}/ (Ctrl+C stops)`);
}
