// SPDX-License-Identifier: MIT
// Makes the folder a web host serves from the browser build: the page, its program, its data
// and its icons, each under a name with a hash of its contents (so a browser may keep them for
// good and never mixes two versions), the web app manifest, the service worker that keeps them
// for offline play, and a brotli and a gzip copy of every file that shrinks.
//   node scripts/web-site.mjs BUILD_DIR SOURCE_DIR ICON_TOOL OUT_DIR
// BUILD_DIR holds tronkel.js, tronkel.wasm and tronkel.data (and the painter's
// tronkel_painter.js and tronkel_painter.wasm); SOURCE_DIR is the repository;
// ICON_TOOL is the icon painter built for node (tronkel_web_icon.js).
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { chmodSync, existsSync, mkdirSync, readFileSync, readdirSync, rmSync, writeFileSync, renameSync, mkdtempSync } from 'node:fs';
import { join, dirname } from 'node:path';
import { brotliCompressSync, constants, deflateSync, gzipSync } from 'node:zlib';

const [build, source, iconTool, out] = process.argv.slice(2);
if (!out) {
  console.error('usage: node scripts/web-site.mjs BUILD_DIR SOURCE_DIR ICON_TOOL OUT_DIR');
  process.exit(2);
}

const hashOf = (bytes) => createHash('sha256').update(bytes).digest('hex').slice(0, 12);

// --- PNG: the icon painter's RGBA rows, filtered with "none" and deflated --------------------
const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}
function chunk(type, data) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(data.length, 0);
  head.write(type, 4, 'ascii');
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
  return Buffer.concat([head, data, crc]);
}
function png(size, rgba) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
  header[8] = 8;  // bits per channel
  header[9] = 6;  // RGBA
  const rows = Buffer.alloc(size * (size * 4 + 1));
  for (let y = 0; y < size; y++) rgba.copy(rows, y * (size * 4 + 1) + 1, y * size * 4, (y + 1) * size * 4);
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header), chunk('IDAT', deflateSync(rows, { level: 9 })), chunk('IEND', Buffer.alloc(0))]);
}

// --- the folder, made aside and put in place whole ----------------------------------------
const staging = mkdtempSync(join(dirname(out), '.site-'));
chmodSync(staging, 0o755);
const files = {};    // the page's own name of a file -> its name on the host
const sizes = {};    // name on the host -> bytes, for the page's loading bar
function put(name, bytes, hashed = true) {
  const dot = name.lastIndexOf('.');
  const served = hashed ? `${name.slice(0, dot)}.${hashOf(bytes)}${name.slice(dot)}` : name;
  writeFileSync(join(staging, served), bytes);
  files[name] = served;
  sizes[served] = bytes.length;
  return served;
}

for (const name of ['tronkel.js', 'tronkel.wasm', 'tronkel.data']) put(name, readFileSync(join(build, name)));
// The painter's worker and its program; a page without them paints on its own thread.
for (const name of ['tronkel_painter.js', 'tronkel_painter.wasm'])
  if (existsSync(join(build, name))) put(name, readFileSync(join(build, name)));

const icons = [
  { name: 'icon-192.png', size: 192, purpose: 'any' },
  { name: 'icon-512.png', size: 512, purpose: 'any' },
  { name: 'icon-maskable-512.png', size: 512, purpose: 'maskable' },
];
for (const icon of icons) {
  const raw = join(staging, `${icon.name}.rgba`);
  execFileSync('node', [iconTool, String(icon.size), ...(icon.purpose === 'maskable' ? ['maskable'] : []), raw],
    { stdio: 'inherit' });
  put(icon.name, png(icon.size, readFileSync(raw)));
  rmSync(raw);
}

const manifest = {
  name: 'Tronkel',
  short_name: 'Tronkel',
  description: 'Esquiva a los enemigos, dispara y junta monedas para comprar personajes, balas y canciones.',
  lang: 'es',
  dir: 'ltr',
  id: './',
  start_url: './',
  scope: './',
  display: 'fullscreen',
  orientation: 'landscape',
  theme_color: '#1c184a',
  background_color: '#000000',
  categories: ['games'],
  icons: icons.map((i) => ({ src: files[i.name], sizes: `${i.size}x${i.size}`, type: 'image/png', purpose: i.purpose })),
};
put('manifest.webmanifest', Buffer.from(JSON.stringify(manifest, null, 2) + '\n'), false);

// --- the page's own texts in each language of the build's catalogues (locale/LANG/LC_MESSAGES/
// tronkel.mo): only those the page's script marks with _() or _N(), for the page to show
// before the game is there.
function readMo(bytes) {
  const le = bytes.readUInt32LE(0) === 0x950412de;
  if (!le && bytes.readUInt32BE(0) !== 0x950412de) throw new Error('not a .mo file');
  const word = (at) => (le ? bytes.readUInt32LE(at) : bytes.readUInt32BE(at));
  const n = word(8), ids = word(12), strs = word(16), table = new Map();
  const text = (at, i) => bytes.toString('utf8', word(at + 8 * i + 4), word(at + 8 * i + 4) + word(at + 8 * i));
  for (let i = 0; i < n; i++) table.set(text(ids, i), text(strs, i));
  return table;
}
const pageSource = readFileSync(join(source, 'web', 'index.html'), 'utf8');
const pageIds = new Set([...pageSource.matchAll(/\b_N?\('((?:[^'\\]|\\.)*)'\)/g)].map((m) => m[1]));
const pageTexts = {};
let localeDirs = [];
try { localeDirs = readdirSync(join(build, 'locale')); } catch { /* no catalogues: Spanish only */ }
for (const code of localeDirs.sort()) {
  const mo = readMo(readFileSync(join(build, 'locale', code, 'LC_MESSAGES', 'tronkel.mo')));
  pageTexts[code] = {};
  for (const id of pageIds) if (mo.get(id)) pageTexts[code][id] = mo.get(id);
}

// The version is every file's hash together: a change to any of them is a new version.
const version = hashOf(Buffer.from(JSON.stringify(files)));
const fill = (text) => text.replaceAll('@TRONKEL_VERSION@', version)
  .replaceAll('@TRONKEL_FILES@', JSON.stringify(files))
  .replaceAll('@TRONKEL_SIZES@', JSON.stringify(sizes))
  .replaceAll('@ICON_192@', files['icon-192.png'])
  .replaceAll('@TRONKEL_PAGE_TEXTS@', JSON.stringify(pageTexts));
// The page and the worker keep their names: the browser asks for them again each start.
put('index.html', Buffer.from(fill(readFileSync(join(source, 'web', 'index.html'), 'utf8'))), false);
put('sw.js', Buffer.from(fill(readFileSync(join(source, 'web', 'sw.js'), 'utf8'))), false);

// Compressed twins; a PNG is already deflated and stays as it is.
for (const name of readdirSync(staging)) {
  if (name.endsWith('.png')) continue;
  const bytes = readFileSync(join(staging, name));
  writeFileSync(join(staging, `${name}.br`), brotliCompressSync(bytes, {
    params: { [constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length },
  }));
  writeFileSync(join(staging, `${name}.gz`), gzipSync(bytes, { level: 9 }));
}

rmSync(out, { recursive: true, force: true });
renameSync(staging, out);
console.log(`site ${version}: ${Object.values(files).join(' ')}`);
