// SPDX-License-Identifier: MIT
// Serves the folder scripts/web-site.mjs makes, as a web host should: only the page's own files,
// each in its brotli or gzip copy when the browser takes one, with its right type; the files
// whose names carry a hash are kept by the browser for a year, the rest (the page, its worker)
// are asked again at each start and answered "unchanged" when they are.
//   node scripts/web-serve.mjs SITE_DIR [--port N] [--settings FILE] [--score URL --score-ca PEM]
// --settings serves FILE as the site's settings.json. --score URL --score-ca PEM passes the
// posts to /score/ on to a local score server at URL, whose certificate PEM is, so the page
// reaches it at its own address. The test imports siteHandler.
import { createHash } from 'node:crypto';
import { existsSync, readFileSync, readdirSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { request as httpsRequest } from 'node:https';
import { extname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

export const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream',
  '.json': 'application/json', '.webmanifest': 'application/manifest+json', '.png': 'image/png',
};
export const HASHED = /\.[0-9a-f]{12}\.[a-z]+$/;
export const FOREVER = 'public, max-age=31536000, immutable';
export const REVALIDATE = 'no-cache';

// The files of the folder, read once: name -> { bytes, etag, br, gz }.
function load(dir) {
  const files = new Map();
  for (const name of readdirSync(dir)) {
    if (name.endsWith('.br') || name.endsWith('.gz') || !TYPES[extname(name)]) continue;
    const path = join(dir, name);
    if (!statSync(path).isFile()) continue;
    const bytes = readFileSync(path);
    const entry = { bytes, etag: `W/"${createHash('sha256').update(bytes).digest('hex').slice(0, 20)}"` };
    for (const enc of ['br', 'gz'])
      if (existsSync(`${path}.${enc}`)) entry[enc] = readFileSync(`${path}.${enc}`);
    files.set(name, entry);
  }
  return files;
}

// Which of the encodings the request takes, brotli first; q=0 refuses one.
function encodingFor(header, entry) {
  const takes = new Map(String(header ?? '').split(',').map((part) => {
    const [name, ...params] = part.trim().toLowerCase().split(';');
    const q = params.map((p) => p.trim()).find((p) => p.startsWith('q='));
    return [name, q ? Number(q.slice(2)) : 1];
  }));
  const ok = (name) => (takes.get(name) ?? takes.get('*') ?? 0) > 0;
  if (entry.br && ok('br')) return 'br';
  if (entry.gz && ok('gzip')) return 'gzip';
  return null;
}

// A request handler for the folder. options.settings() gives the text of settings.json for a
// request (null: there is none); options.reload makes it read the folder again each time.
export function siteHandler(dir, options = {}) {
  let files = load(dir);
  return (req, res) => {
    if (options.reload) files = load(dir);
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      res.writeHead(405, { Allow: 'GET, HEAD' });
      return res.end();
    }
    const path = new URL(req.url, 'http://host').pathname;
    const name = path === '/' ? 'index.html' : decodeURIComponent(path.slice(1));
    if (name === 'settings.json' && options.settings) {
      const text = options.settings(req);
      if (text === null) { res.writeHead(404, { 'Cache-Control': 'no-store' }); return res.end(); }
      res.writeHead(200, { 'Content-Type': TYPES['.json'], 'Cache-Control': 'no-store' });
      return res.end(req.method === 'HEAD' ? undefined : text);
    }
    const entry = files.get(name);
    if (!entry) { res.writeHead(404, { 'Content-Type': 'text/plain; charset=utf-8' }); return res.end('Not found\n'); }
    const headers = {
      'Content-Type': TYPES[extname(name)], 'Cache-Control': HASHED.test(name) ? FOREVER : REVALIDATE,
      ETag: entry.etag, Vary: 'Accept-Encoding', 'X-Content-Type-Options': 'nosniff',
    };
    if (name === 'sw.js') headers['Service-Worker-Allowed'] = '/';
    if (req.headers['if-none-match'] === entry.etag) { res.writeHead(304, headers); return res.end(); }
    const encoding = encodingFor(req.headers['accept-encoding'], entry);
    const body = encoding === 'br' ? entry.br : encoding === 'gzip' ? entry.gz : entry.bytes;
    if (encoding) headers['Content-Encoding'] = encoding;
    headers['Content-Length'] = body.length;
    res.writeHead(200, headers);
    res.end(req.method === 'HEAD' ? undefined : body);
  };
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const args = process.argv.slice(2);
  const dir = args[0];
  const opt = (name) => { const i = args.indexOf(name); return i > 0 ? args[i + 1] : undefined; };
  if (!dir || !existsSync(join(dir, 'index.html'))) {
    console.error('usage: node scripts/web-serve.mjs SITE_DIR [--port N] [--settings FILE] [--score URL --score-ca PEM]');
    process.exit(2);
  }
  const settingsFile = opt('--settings');
  const handler = siteHandler(dir, {
    settings: () => (settingsFile && existsSync(settingsFile) ? readFileSync(settingsFile, 'utf8') : null),
  });
  const port = Number(opt('--port') ?? 8080);
  const score = opt('--score'), ca = opt('--score-ca') && readFileSync(opt('--score-ca'));
  const passOn = (req, res) => {
    const target = new URL(req.url.slice('/score/'.length), score);
    const out = httpsRequest(target, { method: 'POST', ca, headers: {
      'Content-Type': req.headers['content-type'] ?? 'application/x-www-form-urlencoded',
      ...(req.headers['content-length'] ? { 'Content-Length': req.headers['content-length'] } : {}),
    } }, (reply) => {
      res.writeHead(reply.statusCode, { 'Content-Type': reply.headers['content-type'] ?? 'text/plain', 'Cache-Control': 'no-store' });
      reply.pipe(res);
    });
    out.on('error', () => { if (!res.headersSent) res.writeHead(502); res.end(); });
    req.pipe(out);
  };
  createServer((req, res) => (score && req.method === 'POST' && req.url.startsWith('/score/') ? passOn(req, res) : handler(req, res))).listen(port, '127.0.0.1', () => console.log(`Tronkel in the browser: http://127.0.0.1:${port}/`));
}
