// SPDX-License-Identifier: MIT
// The browser build in a real headless Chromium: the site is served as a host should serve it
// (only its own files, compressed, hashed names kept for good, the page asked again), the page
// loads with a progress bar and shows the title and the menu as the desktop draws them, a name
// is typed into the dialog as phone keyboards type (composition, a dead key, autocorrect), a run
// is played by touch, paused by Back, by a hidden tab and by turning the phone upright, and
// lost; the after-game screen reads the table from a loopback score server, a reload keeps the
// name and the coins, a second tab is refused (with the Web Locks API and without it), the page
// plays offline from its service worker with its painter's worker, while the leaderboard says
// "Sin conexión", an update arrives whole, the name dialog stays above a phone's keyboard, and
// a stalled download offers a retry. The save file then opens in the desktop build too. With the
// CPU slowed four times, no main-thread task may reach LONGEST_TASK_MS.
//
//   node tests/web/web_test.mjs --web build-web --native build-asan [--out DIR]
//
// --web is the browser build (its site/ folder is served); --native names a desktop build with
// tronkel and tests/tronkel_test_server. The pictures of each step and the measurements
// (web-report.json) go to --out (default: a fresh temporary folder).
import { execFileSync, spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, writeFileSync, existsSync, mkdirSync, readdirSync, cpSync } from 'node:fs';
import { createServer, get as httpGet } from 'node:http';
import { tmpdir } from 'node:os';
import { join, resolve, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { Browser } from './cdp.mjs';
import { siteHandler, FOREVER, REVALIDATE } from '../../scripts/web-serve.mjs';
import { decodePng, comparePictures } from './png.mjs';

const args = Object.fromEntries(process.argv.slice(2).reduce((pairs, a, i, all) => {
  if (a.startsWith('--')) pairs.push([a.slice(2), all[i + 1]]);
  return pairs;
}, []));
const webDir = resolve(args.web ?? 'build-web');
const nativeDir = resolve(args.native ?? 'build-asan');
const out = resolve(args.out ?? mkdtempSync(join(tmpdir(), 'tronkel-web-')));
mkdirSync(out, { recursive: true });
const work = mkdtempSync(join(tmpdir(), 'tronkel-web-work-'));
const here = dirname(fileURLToPath(import.meta.url));
const NAME = 'Ñandú Veloz';
// Two pictures of the same screen match when the mean channel difference stays under MEAN and
// under FAR of the pixels differ by more than 48 in a channel: the browser draws on WebGL and the
// desktop's shots in software, so edges and gradients differ slightly; a wrong or missing screen
// is far past both.
const MEAN = 6, FAR = 0.03;
// The longest main-thread task allowed with the CPU slowed four times (DevTools' throttling), from
// the navigation to a run's start. Painting and sound-making are off the page's thread; what is
// left is the browser's own WebGL set-up, a first full-screen picture's texture and drawing in
// software on a machine without a GPU: about 150 ms on an idle machine, 570 ms on one loaded
// three times over. Painting on the page's thread, as before, took 1.2 to 1.4 s idle.
const LONGEST_TASK_MS = 800;

let passed = 0, failed = 0;
const report = {};
function check(what, ok, detail = '') {
  if (ok) passed++; else failed++;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${detail ? ` (${detail})` : ''}`);
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const log = (t) => { if (process.env.TRONKEL_WEB_VERBOSE) console.log(`  ${t}`); };

// --- the page, served on loopback with the site's settings.json ---------------------------
// The site's folder is served by the same handler as scripts/web's. The same page under /own/
// has a settings.json of its own, pointing at the game's own server. The test may switch the
// folder (an update), stall the downloads, or take the whole site off the network.
const siteDir = join(webDir, 'site');
let siteSettings = '{}', ownSettings = '{}';
let serving = siteDir, stall = false, slowNetwork = false;
const handlers = new Map();
const handlerFor = (dir) => {
  if (!handlers.has(dir)) handlers.set(dir, siteHandler(dir, { settings: (req) => (req.tronkelOwn ? ownSettings : siteSettings) }));
  return handlers.get(dir);
};
const sockets = new Set();
const site = createServer((req, res) => {
  if (req.url.startsWith('/own/')) { req.url = req.url.slice(4); req.tronkelOwn = true; }
  // A stalled network: the program's files start and never finish.
  if (stall && /\.(wasm|data)$/.test(new URL(req.url, 'http://x').pathname)) {
    res.writeHead(200, { 'Content-Type': 'application/octet-stream' });
    res.write(Buffer.alloc(1000));
    return;
  }
  // A phone's slow 4G, as DevTools has it: 562 ms of round trip, 1.6 Mbit/s down.
  if (slowNetwork) {
    const end = res.end.bind(res), write = res.write.bind(res);
    res.end = (body) => {
      const bytes = body ? Buffer.from(body) : Buffer.alloc(0);
      let at = 0;
      const step = () => {
        if (at >= bytes.length) return end();
        const n = Math.min(16384, bytes.length - at);
        write(bytes.subarray(at, at + n));
        at += n;
        // One line for every request: the bytes of all of them share its rate.
        lineFreeAt = Math.max(lineFreeAt, Date.now()) + (n / SLOW_BYTES_PER_SECOND) * 1000;
        setTimeout(step, lineFreeAt - Date.now());
      };
      setTimeout(step, 562);
      return res;
    };
  }
  handlerFor(serving)(req, res);
});
const SLOW_BYTES_PER_SECOND = 1.6e6 / 8 * 0.9;
let lineFreeAt = 0;
site.on('connection', (s) => { sockets.add(s); s.on('close', () => sockets.delete(s)); });
await new Promise((r) => site.listen(0, '127.0.0.1', r));
const sitePort = site.address().port;
const origin = `http://127.0.0.1:${sitePort}`;
const siteDown = () => new Promise((r) => { site.close(r); for (const s of sockets) s.destroy(); });
const siteUp = () => new Promise((r) => site.listen(sitePort, '127.0.0.1', r));
const fileNamed = (dir, re) => readdirSync(dir).find((f) => re.test(f));

// --- the score server, which lets the page's origin read its answers -----------------------
const serverSettings = join(work, 'server.json');
const server = spawn(join(nativeDir, 'tests', 'tronkel_test_server'),
  ['--allow-origin', origin, serverSettings], { stdio: ['ignore', 'pipe', 'inherit'] });
const served = [];
await new Promise((resolveReady, reject) => {
  let text = '';
  server.stdout.on('data', (chunk) => {
    text += chunk;
    const lines = text.split('\n');
    text = lines.pop();
    for (const line of lines) {
      if (line.startsWith('serving ')) resolveReady(); else if (line) served.push(line);
    }
  });
  server.on('exit', (code) => reject(new Error(`the score server stopped (${code})`)));
});
const s = JSON.parse(readFileSync(serverSettings, 'utf8'));
// The site's settings.json points the game at the server, and names an address of its own.
const INSTAGRAM = 'https://instagram.tronkel.invalid/de-la-prueba';
siteSettings = JSON.stringify({ server_url: s.server_url, server_secret: s.server_secret, instagram_url: INSTAGRAM });
// The browser trusts the server's certificate, made at its start, and nothing else besides.

// --- the game's own score server, tronkel-server, which allows the page's origin by a setting --
const ownDir = join(work, 'own-server');
execFileSync(join(nativeDir, 'server', 'tronkel-server'), ['--make-cert', ownDir],
  { stdio: 'ignore', env: { ...process.env, ASAN_OPTIONS: 'detect_leaks=0' } });
const OWN_SECRET = 'Web7Test0k';
writeFileSync(join(ownDir, 'server.json'), JSON.stringify({
  listen: '127.0.0.1:0', cert_file: join(ownDir, 'cert.pem'), key_file: join(ownDir, 'key.pem'),
  server_secret: OWN_SECRET, db: `sqlite:${join(ownDir, 'scores.sqlite')}`, cors_origin: origin,
}));
const ownServer = spawn(join(nativeDir, 'server', 'tronkel-server'),
  ['--settings', join(ownDir, 'server.json'), '--ready-file', join(ownDir, 'ready')],
  { stdio: 'ignore', env: { ...process.env, ASAN_OPTIONS: 'detect_leaks=0' } });
let ownAddress = '';
for (let i = 0; i < 300 && !ownAddress; i++) {
  await sleep(20);
  if (existsSync(join(ownDir, 'ready'))) ownAddress = readFileSync(join(ownDir, 'ready'), 'utf8').trim();
}
if (!ownAddress) throw new Error('tronkel-server did not start');
ownSettings = JSON.stringify({ server_url: `https://localhost:${ownAddress.slice(ownAddress.lastIndexOf(':') + 1)}/`,
  server_secret: OWN_SECRET });
const spkiOf = (pem) => execFileSync('sh', ['-c', `openssl x509 -in '${pem}' -pubkey -noout | ` +
  'openssl pkey -pubin -outform der | openssl dgst -sha256 -binary | base64']).toString().trim();

// --- what goes over the wire ------------------------------------------------------------------
const ask = (path, headers = {}) => new Promise((done, fail) => {
  httpGet(`${origin}${path}`, { headers }, (res) => {
    const parts = [];
    res.on('data', (c) => parts.push(c));
    res.on('end', () => done({ status: res.statusCode, headers: res.headers, bytes: Buffer.concat(parts) }));
  }).on('error', fail);
});
{
  const wasm = fileNamed(siteDir, /^tronkel\.[0-9a-f]{12}\.wasm$/), js = fileNamed(siteDir, /^tronkel\.[0-9a-f]{12}\.js$/);
  const data = fileNamed(siteDir, /^tronkel\.[0-9a-f]{12}\.data$/);
  check('the program, its code and its data carry a hash in their names', !!(wasm && js && data), [js, wasm, data].join(', '));
  const cases = [  // path, Accept-Encoding, the encoding and type that must come back
    [`/${wasm}`, 'gzip, deflate, br', 'br', 'application/wasm'],
    [`/${wasm}`, 'gzip', 'gzip', 'application/wasm'],
    [`/${wasm}`, 'br;q=0, gzip', 'gzip', 'application/wasm'],
    [`/${wasm}`, '', undefined, 'application/wasm'],
    [`/${js}`, 'br', 'br', 'text/javascript; charset=utf-8'],
    [`/${data}`, 'gzip, br', 'br', 'application/octet-stream'],
    ['/', 'gzip, br', 'br', 'text/html; charset=utf-8'],
    ['/manifest.webmanifest', 'gzip', 'gzip', 'application/manifest+json'],
    ['/sw.js', 'br', 'br', 'text/javascript; charset=utf-8'],
  ];
  for (const [path, enc, want, type] of cases) {
    const r = await ask(path, enc ? { 'Accept-Encoding': enc } : {});
    check(`${path.replace(/\.[0-9a-f]{12}\./, '.HASH.')} for "${enc}" comes ${want ?? 'uncompressed'} as ${type}`,
      r.status === 200 && r.headers['content-encoding'] === want && r.headers['content-type'] === type &&
      r.headers.vary === 'Accept-Encoding', `${r.status} ${r.headers['content-encoding']} ${r.headers['content-type']}`);
  }
  // The page's weight: the page, the program, its data and the painter's worker and program.
  const painterFiles = [/^tronkel_painter\.[0-9a-f]{12}\.js$/, /^tronkel_painter\.[0-9a-f]{12}\.wasm$/].map((re) => fileNamed(siteDir, re));
  check('the painter\'s worker and program carry a hash in their names', painterFiles.every(Boolean), painterFiles.join(', '));
  const weighed = ['/', `/${js}`, `/${wasm}`, `/${data}`, ...painterFiles.filter(Boolean).map((f) => `/${f}`)];
  report.wire = {};
  for (const [name, enc] of [['identity', ''], ['gzip', 'gzip'], ['brotli', 'br']]) {
    let n = 0;
    for (const f of weighed) n += (await ask(f, enc ? { 'Accept-Encoding': enc } : {})).bytes.length;
    report.wire[name] = n;
  }
  const hashed = await ask(`/${wasm}`), page = await ask('/');
  check('hashed files are kept for a year', hashed.headers['cache-control'] === FOREVER, hashed.headers['cache-control']);
  check('the page is asked again each start', page.headers['cache-control'] === REVALIDATE, page.headers['cache-control']);
  const again = await ask('/', { 'If-None-Match': page.headers.etag });
  check('an unchanged page is answered "not modified"', again.status === 304 && again.bytes.length === 0, String(again.status));
  const strays = ['/CMakeCache.txt', '/tronkel.js', '/tronkel.wasm', '/build.ninja', '/../CMakeLists.txt', `/${wasm}.br`, '/.ninja_log'];
  const leaks = [];
  for (const f of strays) if ((await ask(f)).status !== 404) leaks.push(f);
  check('only the page\'s own files are served', leaks.length === 0, leaks.join(', '));
  const manifest = JSON.parse((await ask('/manifest.webmanifest')).bytes);
  const icons = manifest.icons ?? [];
  check('the manifest names the app in Spanish, full screen and sideways',
    manifest.name === 'Tronkel' && manifest.short_name && manifest.lang === 'es' && /[a-z]/.test(manifest.description) &&
    manifest.display === 'fullscreen' && manifest.orientation === 'landscape' && manifest.theme_color && manifest.background_color,
    JSON.stringify({ ...manifest, icons: undefined }));
  const iconOk = [];
  for (const [size, purpose] of [[192, 'any'], [512, 'any'], [512, 'maskable']]) {
    const icon = icons.find((i) => i.sizes === `${size}x${size}` && i.purpose === purpose);
    const picture = icon && decodePng((await ask(`/${icon.src}`)).bytes);
    iconOk.push(!!picture && picture.width === size && picture.height === size);
  }
  check('the manifest\'s icons (192, 512 and a maskable 512) are pictures of their size', iconOk.every(Boolean), iconOk.join(', '));
}

const browser = await Browser.launch({ userDataDir: join(work, 'profile'), log,
  args: [`--ignore-certificate-errors-spki-list=${spkiOf(s.server_ca_file)},${spkiOf(join(ownDir, 'cert.pem'))}`] });
let page = await browser.newPage({ width: 1920, height: 1080 });
const pages = [page];

const state = async () => JSON.parse(await page.evaluate('Module._tronkel_web_state ? Module.UTF8ToString(Module._tronkel_web_state()) : "{}"'));
const where = async (kind) => {
  const t = await page.evaluate(`Module.UTF8ToString(Module.ccall('tronkel_web_where', 'number', ['string'], [${JSON.stringify(kind)}]))`);
  return t ? JSON.parse(t) : null;
};
// A point of the 1920x1080 layout on the page, through the letterbox the canvas shows it in.
const toPage = async ([x, y]) => {
  const [w, h] = await page.evaluate("[document.getElementById('canvas').clientWidth, document.getElementById('canvas').clientHeight]");
  const scale = Math.min(w / 1920, h / 1080);
  return [(w - 1920 * scale) / 2 + x * scale, (h - 1080 * scale) / 2 + y * scale];
};
const waitRoom = (room, timeout = 30000) => page.waitFor(
  `Module._tronkel_web_state && JSON.parse(Module.UTF8ToString(Module._tronkel_web_state())).room === ${JSON.stringify(room)}`,
  { timeout, what: `the room ${room}` });
const frame = async () => (await state()).frame;
// A reload, waited for until the new document is there (the old one answers until then).
const reload = async () => {
  await page.evaluate('window.tronkelBeforeReload = true');
  await page.reload();
  await page.waitFor('!window.tronkelBeforeReload', { timeout: 30000, what: 'the reloaded page' });
};

// The desktop's picture of the same frame, after the same input.
function desktopShot(frameNo, script, file) {
  const input = join(work, 'input.txt');
  writeFileSync(input, script);
  execFileSync(join(nativeDir, 'tronkel'), ['--headless', '--frames', String(frameNo), '--input', input,
    '--data-dir', mkdtempSync(join(work, 'd-')), '--shot', `${frameNo}:${file}`],
  { stdio: 'inherit', env: { ...process.env, ASAN_OPTIONS: 'detect_leaks=0' } });
  return decodePng(readFileSync(file));
}
function compareShots(what, webPng, deskPng) {
  try {
    const c = comparePictures(decodePng(webPng), deskPng);
    report[what] = c;
    check(`${what} looks as on the desktop`, c.mean < MEAN && c.farShare < FAR,
      `mean difference ${c.mean.toFixed(2)}, ${(c.farShare * 100).toFixed(2)}% of pixels far apart`);
  } catch (e) { check(`${what} looks as on the desktop`, false, e.message); }
}

// The desktop's pictures are made after the browser's steps, which they would otherwise slow.
const comparisons = [];
try {
  // --- load: the title, then the menu ------------------------------------------------------
  const t0 = Date.now();
  await page.goto(`${origin}/`);
  await page.waitFor('window.Module && Module._tronkel_web_state && JSON.parse(Module.UTF8ToString(Module._tronkel_web_state())).frame >= 3',
    { timeout: 60000, what: 'the first frames' });
  const titleFrame = await frame();
  const titlePng = await page.screenshot(join(out, 'web-title.png'));
  const titleRoom = (await state()).room;
  check('the start-up title shows first', titleRoom === 'rm_inicio', `frame ${titleFrame}`);
  check('the pictures and sounds are made by the painter in a web worker', await page.evaluate('Module.tronkelPainterUp === true'));
  comparisons.push(() => compareShots('the title', titlePng, desktopShot(titleFrame, '', join(out, 'desktop-title.png'))));
  await waitRoom('rm_menu');
  report.loadToMenuMs = Date.now() - t0;
  // performance.now() counts from the navigation: how much of it was loading, the rest the title.
  report.loadToTitleMs = Math.round(await page.evaluate('Module.tronkelStartedAt'));
  console.log(`     ${report.loadToMenuMs} ms from navigation to the menu, ${report.loadToTitleMs} ms of it to the title`);
  const [got, fillWidth, bar] = await page.evaluate(
    "[Module.tronkelReceived, document.getElementById('fill').style.width, document.getElementById('count').textContent]");
  const programBytes = ['js', 'wasm', 'data'].reduce((n, ext) =>
    n + readFileSync(join(siteDir, fileNamed(siteDir, new RegExp(`^tronkel\\.[0-9a-f]{12}\\.${ext}$`)))).length, 0);
  check('the loading bar counted every byte of the program', got === programBytes && parseFloat(fillWidth) === 100,
    `${got} of ${programBytes} bytes, ${fillWidth}, "${bar}"`);

  // --- the name dialog, typed as a phone's keyboard types -----------------------------------
  await page.waitFor('Module.tronkelWantsText === true', { what: 'the name dialog' });
  check('the name dialog puts the keyboard on its text box',
    await page.evaluate('document.activeElement && document.activeElement.id === "type"'));
  // The box comes filled with a suggestion: the player clears it first.
  await page.key('End', 'End', 35);
  for (let i = 0; i < 20; i++) await page.key('Backspace', 'Backspace', 8);
  // A keyboard with suggestions composes a word in place, then commits it; a dead key composes
  // its accent, then the accented letter; autocorrect replaces a word typed wrong; Backspace.
  for (const step of ['Ñ', 'Ña', 'Ñan', 'Ñand']) await page.send('Input.imeSetComposition', { text: step, selectionStart: step.length, selectionEnd: step.length });
  await page.insertText('Ñand');
  await page.send('Input.imeSetComposition', { text: '´', selectionStart: 1, selectionEnd: 1 });
  await page.insertText('ú');
  await page.insertText(' Velos!');
  await page.key('Backspace', 'Backspace', 8);
  await page.evaluate("document.getElementById('type').setSelectionRange(6, 11), 0");
  await page.insertText('Veloz');
  await sleep(300);
  const composed = await page.evaluate("document.getElementById('type').value");
  check('the text box holds what was typed', composed === NAME, composed);
  await page.key('Enter', 'Enter', 13);
  await page.waitFor(`JSON.parse(Module.UTF8ToString(Module._tronkel_web_state())).globals.nombreusuario === ${JSON.stringify(NAME)}`,
    { what: 'the typed name' }).then(() => check('the typed name is the player\'s name', true),
    (e) => check('the typed name is the player\'s name', false, e.message));
  const nameFrame = await frame();
  await page.waitFor('Module.tronkelStorage.saved > 0', { what: 'the first save' })
    .then(() => check('the save reaches IndexedDB', true), (e) => check('the save reaches IndexedDB', false, e.message));
  await sleep(1000);
  const menuFrame = await frame();
  const menuPng = await page.screenshot(join(out, 'web-menu.png'));
  comparisons.push(() => compareShots('the menu with the name', menuPng,
    desktopShot(menuFrame, `${nameFrame} dialog ${NAME}\n`, join(out, 'desktop-menu.png'))));

  // --- a phone's denser screen, then a run on a screen of another shape: letterboxed, played
  // by touch and lost --------------------------------------------------------------------------
  const backing = async () => page.evaluate("[document.getElementById('canvas').width, document.getElementById('canvas').height]");
  await page.send('Emulation.setDeviceMetricsOverride', { width: 800, height: 400, deviceScaleFactor: 2.5, mobile: true });
  await sleep(500);
  const dense = await backing();
  check('the canvas follows the device pixel ratio', dense[0] === 2000 && dense[1] === 1000, dense.join('x'));
  await page.screenshot(join(out, 'web-phone.png'));
  const turnShown = () => page.evaluate("getComputedStyle(document.getElementById('turn')).display !== 'none'");
  check('a phone held sideways is not asked to turn', !(await turnShown()));
  await page.send('Emulation.setDeviceMetricsOverride', { width: 400, height: 800, deviceScaleFactor: 2, mobile: true });
  await sleep(300);
  check('a phone held upright is asked to turn', await turnShown());
  await page.screenshot(join(out, 'web-upright.png'));
  // The full-screen button: usable above the turn-the-phone note, and off the play field.
  const fullButton = () => page.evaluate(`(() => {
    const b = document.getElementById('full'), r = b.getBoundingClientRect();
    const c = document.getElementById('canvas'), s = Math.min(c.clientWidth / 1920, c.clientHeight / 1080);
    const fx = (c.clientWidth - 1920 * s) / 2, fy = (c.clientHeight - 1080 * s) / 2;
    const shown = getComputedStyle(b).display !== 'none' && r.width > 0;
    const top = shown && document.elementFromPoint(r.x + r.width / 2, r.y + r.height / 2) === b;
    const onField = shown && r.right > fx && r.x < fx + 1920 * s && r.bottom > fy && r.y < fy + 1080 * s;
    return { shown, top, onField };
  })()`);
  const upFull = await fullButton();
  check('held upright, the full-screen button is usable over the note', upFull.shown && upFull.top, JSON.stringify(upFull));
  // A phone's dense screen: the backing store holds no more than the layout's own pixels over
  // the play field, 1920 across.
  for (const dpr of [3.5, 2.625]) {
    await page.send('Emulation.setDeviceMetricsOverride', { width: 915, height: 412, deviceScaleFactor: dpr, mobile: true });
    await sleep(500);
    const [bw, bh] = await backing();
    const fieldPixels = Math.min(bw, bh * 16 / 9);
    check(`at a pixel ratio of ${dpr} the play field's backing store is at most 1920 across`,
      fieldPixels <= 1921 && fieldPixels >= Math.min(1915, 732 * dpr - 4), `${bw}x${bh}`);
  }
  const menuFull = await fullButton();
  check('on the menu the full-screen button can be reached', menuFull.shown && menuFull.top, JSON.stringify(menuFull));
  await page.send('Emulation.setDeviceMetricsOverride', { width: 1280, height: 800, deviceScaleFactor: 1, mobile: false });
  await sleep(500);
  check('the canvas follows the page\'s size', (await backing()).join('x') === '1280x800');
  const play = await where('play');
  check('the play button is on the menu', !!play);
  const [px, py] = await toPage(play);
  await page.tap(px, py);
  await waitRoom('rm_juego', 10000).then(() => check('a tap on JUGAR starts a run', true),
    (e) => check('a tap on JUGAR starts a run', false, e.message));
  // Browsers start sound only from a touch or a click: the tap has started it.
  const audio = await page.evaluate('Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : "none"');
  check('the first touch starts the sound', audio === 'running', audio);
  await sleep(500);
  // The finger goes down, drags the character a little and stays: the enemies win in the end.
  const [fx, fy] = await toPage([960, 900]);
  await page.touch('touchStart', fx, fy);
  for (let i = 1; i <= 10; i++) { await page.touch('touchMove', fx - 6 * i, fy); await sleep(16); }
  await page.waitFor('JSON.parse(Module.UTF8ToString(Module._tronkel_web_state())).entities.personaje',
    { timeout: 5000, what: 'the character' }).then(() => check('the touch turns the instructions into the run', true),
    (e) => check('the touch turns the instructions into the run', false, e.message));
  // The browser's Back (and Escape) is the phone's Back: it pauses the run and resumes it.
  await page.evaluate('history.back(), 0');
  await page.waitFor('JSON.parse(Module.UTF8ToString(Module._tronkel_web_state())).entities.sys_pausa',
    { timeout: 5000, what: 'the pause' }).then(() => check('the browser\'s Back pauses the run', true),
    (e) => check('the browser\'s Back pauses the run', false, e.message));
  await page.key('Escape', 'Escape', 27);
  await page.waitFor('!JSON.parse(Module.UTF8ToString(Module._tronkel_web_state())).entities.sys_pausa',
    { timeout: 5000, what: 'the end of the pause' }).then(() => check('Escape resumes it', true),
    (e) => check('Escape resumes it', false, e.message));
  for (const [w, h, dpr, mobile] of [[1280, 800, 1, false], [915, 412, 2.625, true]]) {
    await page.send('Emulation.setDeviceMetricsOverride', { width: w, height: h, deviceScaleFactor: dpr, mobile });
    await sleep(400);
    const runFull = await fullButton();
    check(`in a run at ${w}x${h} the full-screen button leaves the play field alone`, !runFull.onField, JSON.stringify(runFull));
  }
  await page.send('Emulation.setDeviceMetricsOverride', { width: 1280, height: 800, deviceScaleFactor: 1, mobile: false });
  await sleep(300);
  const paused = async () => !!(await state()).entities.sys_pausa;
  const audioState = () => page.evaluate('Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : "none"');
  // The tab hidden behind another: the run pauses as on Back and the sound stops; back in
  // sight, the pause screen is there and the run has not moved on.
  {
    const { targetId } = await browser.send('Target.createTarget', { url: 'about:blank' });
    await page.waitFor('document.hidden && Module.tronkelAway', { timeout: 5000, what: 'the hidden tab' }).catch(() => {});
    const hiddenAudio = await audioState();
    const before = await state();  // as it stood when the tab went out of sight
    await sleep(1000);
    await browser.send('Target.closeTarget', { targetId });
    await browser.send('Target.activateTarget', { targetId: page.targetId });
    await page.waitFor('!document.hidden && !Module.tronkelAway', { timeout: 5000, what: 'the tab in sight' }).catch(() => {});
    await sleep(500);
    const after = await state();
    check('a hidden tab pauses the run as Back does', !!after.entities.sys_pausa && !after.entities.reanudad_juego,
      JSON.stringify({ sys_pausa: after.entities.sys_pausa, reanudad_juego: after.entities.reanudad_juego }));
    check('a hidden tab silences the sound', hiddenAudio === 'suspended', hiddenAudio);
    check('coming back does not move the run on', after.globals.punaje === before.globals.punaje &&
      JSON.stringify(after.instances.filter((i) => i.kind === 'personaje')) === JSON.stringify(before.instances.filter((i) => i.kind === 'personaje')));
    check('in sight again the sound is back', (await audioState()) === 'running');
    await page.evaluate('history.back(), 0');
    await page.waitFor('!JSON.parse(Module.UTF8ToString(Module._tronkel_web_state())).entities.sys_pausa',
      { timeout: 5000, what: 'the end of the pause' }).catch(() => {});
    check('Back resumes the run paused by the hidden tab', !(await paused()));
  }
  // Turned upright: the run pauses, and stands still while the phone is held so.
  {
    await page.send('Emulation.setDeviceMetricsOverride', { width: 412, height: 915, deviceScaleFactor: 2.625, mobile: true });
    await sleep(500);
    const f0 = await frame();
    await sleep(1000);
    const f1 = await frame();
    check('turning the phone upright pauses the run', await paused());
    check('held upright, the game stands still', f1 === f0, `${f1 - f0} frames in a second`);
    await page.send('Emulation.setDeviceMetricsOverride', { width: 1280, height: 800, deviceScaleFactor: 1, mobile: false });
    await sleep(500);
    check('turned back, the pause screen is still there', await paused());
    await page.evaluate('history.back(), 0');
    await page.waitFor('!JSON.parse(Module.UTF8ToString(Module._tronkel_web_state())).entities.sys_pausa',
      { timeout: 5000, what: 'the end of the pause' }).catch(() => {});
  }
  // Two Backs in quick succession stay on the page: the run is paused and resumed.
  {
    await page.evaluate('window.tronkelStillHere = true, history.back(), history.back(), 0');
    await sleep(1500);
    const here = await page.evaluate('window.tronkelStillHere === true && location.href').catch(() => false);
    check('two quick Backs stay on the page, in the run', here === `${origin}/` && (await state()).room === 'rm_juego', String(here));
    if (await paused()) {  // the browser may have taken both as one
      await page.evaluate('history.back(), 0');
      await page.waitFor('!JSON.parse(Module.UTF8ToString(Module._tronkel_web_state())).entities.sys_pausa', { timeout: 5000 }).catch(() => {});
    }
  }
  // Frames a second while the run is busy: the finger sweeps to and fro, dodging for a while;
  // the game's frames and the browser's animation frames are counted while the run is on.
  await page.evaluate('window.turns = 0; (function count() { window.turns++; requestAnimationFrame(count); })(), 0');
  let runFrames = 0, runTurns = 0, runMs = 0, most = 0, shot = false;
  let last = { ...(await state()), turns: 0, at: Date.now() };
  for (let t = 0; Date.now() - last.at < 60000; t++) {
    const x = fx + Math.sin(t / 8) * 300;
    await page.touch('touchMove', x, fy - 40 + Math.cos(t / 5) * 40);
    await sleep(40);
    if (t % 5) continue;
    const now = { ...(await state()), turns: await page.evaluate('window.turns'), at: Date.now() };
    if (now.room !== 'rm_juego') break;
    const live = Object.values(now.entities).reduce((a, b) => a + b, 0);
    // Under an advert the game stands still; only the stretches of play count.
    if (!now.entities.leer_video_bonificado || now.frame > last.frame) {
      runFrames += now.frame - last.frame;
      runTurns += now.turns - last.turns;
      runMs += now.at - last.at;
    }
    if (live > most) most = live;
    if (!shot && live >= 25) { shot = true; await page.screenshot(join(out, 'web-run.png')); }
    last = now;
  }
  if (!shot) await page.screenshot(join(out, 'web-run.png'));
  report.runFramesPerSecond = +(runFrames / (runMs / 1000)).toFixed(1);
  report.animationFramesPerSecond = +(runTurns / (runMs / 1000)).toFixed(1);
  report.busiestRunEntities = most;
  report.runSeconds = +(runMs / 1000).toFixed(1);
  // Measured and reported, not judged: speed belongs to the benchmarks.
  console.log(`     busy run: ${report.runFramesPerSecond} game frames/s, ${report.animationFramesPerSecond} animation frames/s over ${report.runSeconds} s, up to ${most} entities`);
  check('the run went on under the finger', report.runSeconds > 0 && runFrames > 0, `${runFrames} frames`);
  await waitRoom('rm_replay', 120000).then(() => check('the run is lost', true),
    (e) => check('the run is lost', false, e.message));
  await page.touch('touchEnd', fx, fy);

  // --- the after-game screen and the score server -------------------------------------------
  await page.waitFor('JSON.parse(Module.UTF8ToString(Module._tronkel_web_state())).globals.iduser === 57',
    { timeout: 15000, what: 'the id from the score server' }).then(() => check('the score server\'s answer arrives through fetch', true),
    (e) => check('the score server\'s answer arrives through fetch', false, e.message));
  const tableAsked = () => served.some((p) => p.includes('RecibirDatos'));
  for (let i = 0; i < 100 && !tableAsked(); i++) await sleep(100);
  check('the after-game screen asks the server for the table', tableAsked(), served.join(', '));
  await sleep(2000);
  await page.screenshot(join(out, 'web-aftergame.png'));
  const after = await state();
  report.coinsAfterRun = after.globals.dinerototal;
  // A fresh profile's one run: the balance is what the run scored (a quick death under load may
  // score nothing, which must then pay nothing).
  check('the run paid its score in coins', after.globals.dinerototal === after.globals.punaje,
    `${after.globals.dinerototal} coins for ${after.globals.punaje} points`);
  const savedBefore = await page.evaluate('Module.tronkelStorage.saved');
  await page.waitFor('!Module.tronkelStorage.busy', { what: 'the last save' });

  // --- a reload keeps everything -------------------------------------------------------------
  await reload();
  await waitRoom('rm_menu', 60000);
  await sleep(1500);
  const again = await state();
  check('a reload keeps the name', again.globals.nombreusuario === NAME, again.globals.nombreusuario);
  check('a reload keeps the coins', again.globals.dinerototal === after.globals.dinerototal,
    `${again.globals.dinerototal} of ${after.globals.dinerototal}`);
  check('a reload keeps the id', again.globals.iduser === 57, String(again.globals.iduser));
  check('a known player is not asked for a name again', !(await page.evaluate('Module.tronkelWantsText')));
  report.savesBeforeReload = savedBefore;
  await page.screenshot(join(out, 'web-reloaded.png'));
  const bytes = Buffer.from(await page.evaluate('btoa(String.fromCharCode.apply(null, Module.FS.readFile("/tronkel/control.ini")))'), 'base64');

  // --- a link opens in a new tab ---------------------------------------------------------------
  const opened = new Map();  // new tabs: their id and the address they go to
  browser.listeners.push((m) => {
    const t = m.params?.targetInfo;
    if (!t || t.type !== 'page' || t.targetId === page.targetId) return;
    if (m.method === 'Target.targetCreated' || (m.method === 'Target.targetInfoChanged' && opened.has(t.targetId)))
      opened.set(t.targetId, t);
  });
  await page.tap(...(await toPage(await where('info'))));
  await waitRoom('rm_info', 20000);
  // Under load the screen may take a while to settle: the link is tapped once it is there, and
  // the new tab is given all the time it needs to name its address.
  await page.waitFor("Module.UTF8ToString(Module.ccall('tronkel_web_where', 'number', ['string'], ['instagram']))",
    { timeout: 20000, what: 'the instagram link' }).catch(() => {});
  await sleep(300);
  await page.tap(...(await toPage(await where('instagram'))));
  const reached = () => [...opened.values()].some((t) => t.url === INSTAGRAM);
  for (let i = 0; i < 300 && !reached(); i++) await sleep(100);
  check('a link opens in a new tab, at the address of the site\'s settings.json', opened.size === 1 && reached(),
    [...opened.values()].map((t) => t.url || '(blank)').join(', ') || 'no tab');
  for (const id of opened.keys()) await browser.send('Target.closeTarget', { targetId: id }).catch(() => {});

  // --- a save file carried from the desktop opens in the page --------------------------------
  const madeDir = mkdtempSync(join(work, 'desktop-'));
  const made = join(work, 'made.txt');
  writeFileSync(made, '62 dialog Cóndor Rojo\n');
  execFileSync(join(nativeDir, 'tronkel'), ['--headless', '--frames', '90', '--input', made, '--data-dir', madeDir],
    { stdio: 'inherit', env: { ...process.env, ASAN_OPTIONS: 'detect_leaks=0' } });
  const desktopSave = readFileSync(join(madeDir, 'control.ini')).toString('base64');
  await page.evaluate(`(() => {
    const b = atob('${desktopSave}'), bytes = new Uint8Array(b.length);
    for (let i = 0; i < b.length; i++) bytes[i] = b.charCodeAt(i);
    Module.FS.writeFile('/tronkel/control.ini', bytes);
    Module.tronkelStorage.flush();
  })()`);
  await page.waitFor('!Module.tronkelStorage.busy', { what: 'the carried file in IndexedDB' });
  await reload();
  await waitRoom('rm_menu', 60000);
  await sleep(500);
  const fromDesktop = (await state()).globals;
  check('a save file from the desktop opens in the page', fromDesktop.nombreusuario === 'Cóndor Rojo', fromDesktop.nombreusuario);

  // --- the same save file opens on the desktop -------------------------------------------------
  const deskDir = mkdtempSync(join(work, 'carried-'));
  writeFileSync(join(deskDir, 'control.ini'), bytes);
  const stateFile = join(work, 'carried.json');
  execFileSync(join(nativeDir, 'tronkel'), ['--headless', '--frames', '70', '--data-dir', deskDir, '--state', stateFile],
    { stdio: 'inherit', env: { ...process.env, ASAN_OPTIONS: 'detect_leaks=0' } });
  const carried = JSON.parse(readFileSync(stateFile, 'utf8')).globals;
  check('the page\'s save file opens on the desktop', carried.nombreusuario === NAME && carried.dinerototal === after.globals.dinerototal,
    `${carried.nombreusuario}, ${carried.dinerototal} coins`);

  // --- a second tab of the page is refused, and the first loses nothing ----------------------
  {
    const kept = (await state()).globals;
    const second = await browser.newPage({ width: 915, height: 412 });
    pages.push(second);
    await second.goto(`${origin}/`);
    await second.waitFor("window.Module && Module.tronkelElsewhere === true", { timeout: 20000, what: 'the refusal' }).catch(() => {});
    await sleep(1500);
    const [text, shown, started] = await second.evaluate(
      "[document.getElementById('elsewhere').textContent, !document.getElementById('elsewhere').hidden, !!Module._tronkel_web_state]");
    check('a second tab says the game is open in another', shown && text === 'Tronkel ya está abierto en otra pestaña.', text);
    check('the second tab neither plays nor saves', !started && !(await second.evaluate('!!Module.tronkelStorage')));
    await browser.send('Target.closeTarget', { targetId: second.targetId });
    await browser.send('Target.activateTarget', { targetId: page.targetId });
    pages.pop();
    await sleep(500);
    const still = (await state()).globals;
    check('the first tab loses nothing', still.dinerototal === kept.dinerototal && still.nombreusuario === kept.nombreusuario,
      `${still.dinerototal} of ${kept.dinerototal} coins`);
  }

  // --- offline: after the first visit the page, a run included, needs no network ---------------
  {
    await page.waitFor('navigator.serviceWorker.controller !== null', { timeout: 20000, what: 'the service worker' })
      .then(() => check('the service worker keeps the page', true), (e) => check('the service worker keeps the page', false, e.message));
    await siteDown();
    await page.send('Network.enable');
    await page.send('Network.emulateNetworkConditions', { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
    await reload();
    await waitRoom('rm_menu', 60000).then(() => check('offline, a reload reaches the menu', true),
      (e) => check('offline, a reload reaches the menu', false, e.message));
    await sleep(500);
    check('offline, the save file is there', (await state()).globals.nombreusuario === 'Cóndor Rojo');
    check('offline, the painter\'s worker starts from the kept files too', await page.evaluate('Module.tronkelPainterUp === true'));
    // The menu's buttons may still be settling after the start: tapped again until one takes.
    for (let i = 0; i < 5 && (await state()).room === 'rm_menu'; i++) {
      const playOff = await where('play');
      if (playOff) await page.tap(...(await toPage(playOff)));
      await waitRoom('rm_juego', 3000).catch(() => {});
    }
    await waitRoom('rm_juego', 10000).then(() => check('offline, a run starts', true),
      (e) => check('offline, a run starts', false, e.message));
    await page.screenshot(join(out, 'web-offline.png'));
    // The run is lost offline: the coins are paid and kept, and the leaderboard says it has no
    // connection, as on the desktop.
    const coinsBefore = (await state()).globals.dinerototal, savesBefore = await page.evaluate('Module.tronkelStorage.saved');
    await sleep(300);
    const [ox, oy] = await toPage([960, 900]);
    await page.touch('touchStart', ox, oy);
    await waitRoom('rm_replay', 120000).then(() => check('offline, a run is played to its end', true),
      (e) => check('offline, a run is played to its end', false, e.message));
    await page.touch('touchEnd', ox, oy);
    const said = (text) => page.evaluate(`Module.ccall('tronkel_web_said', 'number', ['string'], [${JSON.stringify(text)}]) === 1`);
    await page.waitFor(`Module.ccall('tronkel_web_said', 'number', ['string'], ['Sin conexión']) === 1`,
      { timeout: 15000, what: '"Sin conexión"' }).then(() => check('offline, the leaderboard says "Sin conexión"', true),
      (e) => check('offline, the leaderboard says "Sin conexión"', false, e.message));
    await page.screenshot(join(out, 'web-offline-leaderboard.png'));
    check('"Sin conexión" is looked for on the screen, not merely anywhere', !(await said('Sin conexi')));
    const offlineRun = (await state()).globals;
    await page.waitFor(`Module.tronkelStorage.saved > ${savesBefore} && !Module.tronkelStorage.busy`, { timeout: 10000, what: 'the save' }).catch(() => {});
    check('offline, the run pays its coins and they are saved', offlineRun.dinerototal === coinsBefore + offlineRun.punaje &&
      (await page.evaluate('Module.tronkelStorage.saved')) > savesBefore,
      `${coinsBefore} + ${offlineRun.punaje} = ${offlineRun.dinerototal}`);
    await page.send('Network.emulateNetworkConditions', { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
    await siteUp();
  }

  // --- an update served while the tab is open arrives whole, at the next start ----------------
  {
    const build = mkdtempSync(join(work, 'build-b-'));
    for (const f of ['tronkel.js', 'tronkel.wasm', 'tronkel.data', 'tronkel_painter.js', 'tronkel_painter.wasm'])
      cpSync(join(webDir, f), join(build, f));
    cpSync(join(webDir, 'locale'), join(build, 'locale'), { recursive: true });
    writeFileSync(join(build, 'tronkel.js'), readFileSync(join(build, 'tronkel.js'), 'utf8') + '\n// the next version\n');
    const siteB = join(work, 'site-b');
    execFileSync('node', [join(here, '..', '..', 'scripts', 'web-site.mjs'), build, join(here, '..', '..'),
      join(webDir, 'tronkel_web_icon.js'), siteB], { stdio: 'ignore' });
    const versionOf = (dir) => /var VERSION = '([0-9a-f]+)'/.exec(readFileSync(join(dir, 'index.html'), 'utf8'))[1];
    const [vA, vB] = [versionOf(siteDir), versionOf(siteB)];
    const filesOf = (dir) => readdirSync(dir).filter((f) => /^tronkel\.[0-9a-f]{12}\./.test(f) && !/\.(br|gz)$/.test(f));
    const loaded = () => page.evaluate("performance.getEntriesByType('resource').map((e) => e.name.split('/').pop()).filter((n) => /^tronkel\\./.test(n))");
    serving = siteB;
    // The browser looks for a new version (as it does at each start and now and then): it keeps
    // the next one aside, whole, while the open tab goes on with its own.
    const frameBefore = await frame();
    await page.evaluate('navigator.serviceWorker.getRegistration().then((r) => r.update()).catch(() => {}), 0');
    const waiting = await page.waitFor("navigator.serviceWorker.getRegistration().then((r) => !!(r && r.waiting))",
      { timeout: 30000, what: 'the next version kept aside' }).catch(() => false);
    check('the open tab plays on', (await frame()) > frameBefore);
    const mid = [await page.evaluate('window.tronkelVersion'), await loaded()];
    check('while the tab is open, the page stays whole at its version', mid[0] === vA && mid[1].every((n) => filesOf(siteDir).includes(n)),
      `${mid[0]}: ${mid[1].join(', ')}`);
    check('the next version is kept whole before it is used', !!waiting);
    await reload();  // the next start takes it
    await page.waitFor(`window.tronkelVersion === '${vB}'`, { timeout: 30000, what: 'the next version' }).catch(() => {});
    await waitRoom('rm_menu', 60000).catch(() => {});
    const now = [await page.evaluate('window.tronkelVersion'), await loaded()];
    check('at the next start the next version arrives whole', now[0] === vB && now[1].length >= 3 && now[1].every((n) => filesOf(siteB).includes(n)),
      `${now[0]}: ${now[1].join(', ')}`);
    check('the update keeps the save file', (await state()).globals.nombreusuario === 'Cóndor Rojo');
    serving = siteDir;
  }

  // --- a new player on the game's own server, in a browser context with storage of its own -----
  const { browserContextId } = await browser.send('Target.createBrowserContext');
  page = await browser.newPage({ width: 1280, height: 720, browserContextId });
  pages.push(page);
  // A phone's keyboard as the Visual Viewport API tells it: the visible part of the page loses
  // the keyboard's height. Headless Chromium has no keyboard to show, so this page's visual
  // viewport reports one when the test says so.
  await page.send('Page.addScriptToEvaluateOnNewDocument', { source: `(() => {
    const real = window.visualViewport, fake = new EventTarget();
    let keyboard = 0;
    for (const k of ['width', 'offsetLeft', 'offsetTop', 'pageLeft', 'pageTop', 'scale'])
      Object.defineProperty(fake, k, { get: () => real[k] });
    Object.defineProperty(fake, 'height', { get: () => real.height - keyboard });
    window.tronkelKeyboard = (h) => { keyboard = h; fake.dispatchEvent(new Event('resize')); };
    Object.defineProperty(window, 'visualViewport', { get: () => fake, configurable: true });
  })()` });
  await page.goto(`${origin}/own/`);
  await waitRoom('rm_menu', 60000);
  await page.waitFor('Module.tronkelWantsText === true', { what: 'the name dialog' });
  check('a new browser context is a new player', (await state()).globals.iduser === -1);
  const canvasBox = () => page.evaluate(`(() => { const c = document.getElementById('canvas'), r = c.getBoundingClientRect();
    return { top: r.top, bottom: r.bottom, page: innerHeight, backing: c.height }; })()`);
  const KEYBOARD = 400;
  await page.evaluate(`tronkelKeyboard(${KEYBOARD}), 0`);
  await sleep(500);
  const up = await canvasBox(), upFrame = await frame();
  await sleep(300);
  check('with a phone\'s keyboard up, the name dialog (the canvas it is drawn on) stays above it',
    up.top >= 0 && Math.abs(up.bottom - (up.page - KEYBOARD)) <= 1 && Math.abs(up.backing - (up.page - KEYBOARD)) <= 1 &&
    (await frame()) > upFrame, JSON.stringify(up));
  await page.key('End', 'End', 35);
  for (let i = 0; i < 20; i++) await page.key('Backspace', 'Backspace', 8);
  await page.insertText('Vicuña');
  await page.key('Enter', 'Enter', 13);
  await sleep(500);
  const done = await canvasBox();
  check('once the name is given the game takes the whole page again', done.top === 0 && done.bottom === done.page, JSON.stringify(done));
  await page.evaluate('tronkelKeyboard(0), 0');
  await sleep(300);
  await page.tap(...(await toPage(await where('play'))));
  await waitRoom('rm_juego', 10000);
  await sleep(300);
  const [ox, oy] = await toPage([960, 900]);
  await page.touch('touchStart', ox, oy);
  await waitRoom('rm_replay', 120000);
  await page.touch('touchEnd', ox, oy);
  await page.waitFor('JSON.parse(Module.UTF8ToString(Module._tronkel_web_state())).globals.iduser > 0',
    { timeout: 15000, what: 'an id from tronkel-server' }).then(() => check('the game\'s own server, allowing the page\'s origin, hands the new player an id', true),
    (e) => check('the game\'s own server, allowing the page\'s origin, hands the new player an id', false, e.message));
  await sleep(2500);
  await page.screenshot(join(out, 'web-own-server.png'));

  // --- a stalled download: after twenty seconds without a byte, a message and a retry ---------
  {
    const { browserContextId } = await browser.send('Target.createBrowserContext');
    const slow = await browser.newPage({ width: 915, height: 412, browserContextId });
    stall = true;
    await slow.goto(`${origin}/`);
    const t = Date.now();
    const said = await slow.waitFor("getComputedStyle(document.getElementById('retry')).display !== 'none' && document.getElementById('what').textContent",
      { timeout: 40000, what: 'the stalled message' }).catch(() => '');
    const waited = Date.now() - t;
    await slow.screenshot(join(out, 'web-stalled.png'));
    check('a stalled download says so in Spanish and offers "Reintentar"', /detenido/.test(said) &&
      (await slow.evaluate("document.getElementById('retry').textContent")) === 'Reintentar', `"${said}" after ${waited} ms`);
    check('the stalled message waits twenty seconds without a byte', waited >= 19000, `${waited} ms`);
    stall = false;
    await slow.evaluate("document.getElementById('retry').click(), 0");
    await slow.waitFor('window.Module && Module._tronkel_web_state && JSON.parse(Module.UTF8ToString(Module._tronkel_web_state())).room === "rm_menu"',
      { timeout: 60000, what: 'the menu after the retry' }).then(() => check('"Reintentar" loads the game', true),
      (e) => check('"Reintentar" loads the game', false, e.message));
    await browser.send('Target.closeTarget', { targetId: slow.targetId });
  }

  // --- the language: the browser's list chooses it, the page's own texts follow the game's ------
  for (const [languages, want] of [[['en-GB', 'en'], 'en'], [['fr-FR', 'de'], 'es']]) {
    const { browserContextId } = await browser.send('Target.createBrowserContext');
    const p = await browser.newPage({ width: 1280, height: 720, browserContextId, languages });
    await p.goto(`${origin}/`);
    const inRoom = 'window.Module && Module._tronkel_web_state && JSON.parse(Module.UTF8ToString(Module._tronkel_web_state()))';
    await p.waitFor(`${inRoom}.room === "rm_menu"`, { timeout: 60000, what: 'the menu' });
    const [spoken, lang, full] = await p.evaluate(`[${inRoom}.language, document.documentElement.lang, document.getElementById('full').textContent]`);
    const fullWant = want === 'en' ? 'Full screen' : 'Pantalla completa';
    check(`a browser that prefers ${languages.join(', ')} gets the game and the page in ${want}`,
      spoken === want && lang === want && full === fullWant, `${spoken}, ${lang}, "${full}"`);
    if (want === 'en') {
      // The switch on the settings panel turns the page's texts with the game's.
      await p.waitFor('Module.tronkelWantsText === true', { timeout: 30000 }).catch(() => {});
      await p.insertText('Puma');
      await p.key('Enter', 'Enter', 13);
      await sleep(500);
      const tapKind = async (kind) => {
        const at = await p.evaluate(`Module.UTF8ToString(Module.ccall('tronkel_web_where', 'number', ['string'], ['${kind}']))`);
        if (!at) return false;
        const [x, y] = JSON.parse(at);
        const [w, h] = await p.evaluate('[innerWidth, innerHeight]');
        const sc = Math.min(w / 1920, h / 1080);
        await p.tap((w - 1920 * sc) / 2 + x * sc, (h - 1080 * sc) / 2 + y * sc);
        await sleep(400);
        return true;
      };
      const tapped = (await tapKind('configuracion')) && (await tapKind('boton_idioma'));
      const [after, fullAfter] = await p.evaluate(`[${inRoom}.language, document.getElementById('full').textContent]`);
      check('the ES / EN switch turns the game and the page to Spanish', tapped && after === 'es' && fullAfter === 'Pantalla completa',
        `${tapped}, ${after}, "${fullAfter}"`);
    }
    await p.send('Page.close').catch(() => {});
    await browser.send('Target.disposeBrowserContext', { browserContextId }).catch(() => {});
  }

  // --- one tab at a time where the browser has no Web Locks API: the tabs ask each other -------
  {
    const { browserContextId } = await browser.send('Target.createBrowserContext');
    const noLocks = { source: "Object.defineProperty(Navigator.prototype, 'locks', { get: () => undefined, configurable: true });" };
    const first = await browser.newPage({ width: 915, height: 412, browserContextId });
    await first.send('Page.addScriptToEvaluateOnNewDocument', noLocks);
    await first.goto(`${origin}/`);
    const started = (p) => p.waitFor('window.Module && Module._tronkel_web_state && JSON.parse(Module.UTF8ToString(Module._tronkel_web_state())).frame > 0',
      { timeout: 60000, what: 'the game' });
    await started(first);
    const second = await browser.newPage({ width: 915, height: 412, browserContextId });
    await second.send('Page.addScriptToEvaluateOnNewDocument', noLocks);
    await second.goto(`${origin}/`);
    await second.waitFor('window.Module && Module.tronkelElsewhere === true', { timeout: 20000, what: 'the refusal' }).catch(() => {});
    await sleep(1000);
    const [locks, shown, playing] = await second.evaluate(
      "[!!navigator.locks, !document.getElementById('elsewhere').hidden, !!Module._tronkel_web_state]");
    check('without Web Locks, a second tab is refused and neither plays nor saves', !locks && shown && !playing &&
      !(await second.evaluate('!!Module.tronkelStorage')), JSON.stringify({ locks, shown, playing }));
    await browser.send('Target.closeTarget', { targetId: first.targetId });
    await started(second).then(() => check('without Web Locks, the waiting tab becomes the game when the first closes', true),
      (e) => check('without Web Locks, the waiting tab becomes the game when the first closes', false, e.message));
    await browser.send('Target.closeTarget', { targetId: second.targetId });
  }

  // --- a phone's slow network, a slowed CPU, frames a second: measured alone -----------------
  // The other tabs' games would share the browser's one software GPU with this one, and a
  // WebGL context made while another tab draws waits for it (seconds, with the CPU slowed).
  for (const p of pages) await browser.send('Target.closeTarget', { targetId: p.targetId }).catch(() => {});
  await sleep(500);
  {
    const { browserContextId } = await browser.send('Target.createBrowserContext');
    const m = await browser.newPage({ width: 915, height: 412, browserContextId });
    await m.send('Page.addScriptToEvaluateOnNewDocument', { source: `window.tronkelLongest = 0; window.tronkelTasks = [];
      new PerformanceObserver((l) => { for (const e of l.getEntries()) {
        window.tronkelLongest = Math.max(window.tronkelLongest, e.duration);
        const room = window.Module && Module._tronkel_web_room && Module.tronkelStartedAt ? Module.UTF8ToString(Module._tronkel_web_room()) : 'loading';
        window.tronkelTasks.push([Math.round(e.startTime), Math.round(e.duration), room]);
      } }).observe({ type: 'longtask', buffered: true });` });
    const toMenu = async (p) => { const t = Date.now(); await p.goto(`${origin}/`);
      await p.waitFor('window.Module && Module._tronkel_web_state && JSON.parse(Module.UTF8ToString(Module._tronkel_web_state())).room === "rm_menu"',
        { timeout: 180000, what: 'the menu' }); return Date.now() - t; };
    slowNetwork = true;
    report.slow4gToMenuMs = await toMenu(m).catch(() => -1);
    slowNetwork = false;
    await m.send('Emulation.setCPUThrottlingRate', { rate: 4 });
    await m.evaluate('navigator.serviceWorker.getRegistrations().then((rs) => Promise.all(rs.map((r) => r.unregister())))');
    report.slowCpuToMenuMs = await toMenu(m).catch(() => -1);
    await m.waitFor('Module.tronkelWantsText === true', { timeout: 30000 }).catch(() => {});
    await m.insertText('Puma');
    await m.key('Enter', 'Enter', 13);
    await sleep(1500);
    const playM = await m.evaluate("Module.UTF8ToString(Module.ccall('tronkel_web_where', 'number', ['string'], ['play']))");
    if (playM) {
      const [x, y] = JSON.parse(playM);
      const [w, h] = await m.evaluate('[innerWidth, innerHeight]');
      const sc = Math.min(w / 1920, h / 1080);
      await m.tap((w - 1920 * sc) / 2 + x * sc, (h - 1080 * sc) / 2 + y * sc);
      await sleep(3000);
    }
    report.longestTaskSlowCpuMs = Math.round(await m.evaluate('window.tronkelLongest'));
    // [start, duration, screen] of each task over 50 ms, from the navigation on.
    report.longTasksSlowCpu = await m.evaluate('window.tronkelTasks');
    report.runStartedSlowCpu = (JSON.parse(await m.evaluate('Module.UTF8ToString(Module._tronkel_web_state())')).room === 'rm_juego');
    await m.send('Emulation.setCPUThrottlingRate', { rate: 1 });
    console.log(`     slow 4G: ${report.slow4gToMenuMs} ms to the menu; CPU slowed 4x: ${report.slowCpuToMenuMs} ms to the menu, longest main-thread task ${report.longestTaskSlowCpuMs} ms (to the menu and a run's start)`);
    // The pictures and sounds are made in the painter's worker; what stays on the page's thread
    // at a start is the browser's own making of the WebGL context (over 200 ms with the CPU
    // slowed 4x and no GPU, drawing in software), and each frame's drawing in software.
    check(`with the CPU slowed 4x no main-thread task reaches ${LONGEST_TASK_MS} ms, to the menu and a run`,
      report.runStartedSlowCpu && report.longestTaskSlowCpuMs > 0 && report.longestTaskSlowCpuMs < LONGEST_TASK_MS,
      `${report.longestTaskSlowCpuMs} ms; ${report.longTasksSlowCpu.map(([at, d, r]) => `${d}@${at} ${r}`).join(', ')}`);
    for (const dpr of [1, 2.625]) {
      await m.send('Emulation.setDeviceMetricsOverride', { width: 915, height: 412, deviceScaleFactor: dpr, mobile: true });
      await sleep(500);
      const f0 = JSON.parse(await m.evaluate('Module.UTF8ToString(Module._tronkel_web_state())')).frame;
      const t0 = Date.now();
      await sleep(3000);
      const f1 = JSON.parse(await m.evaluate('Module.UTF8ToString(Module._tronkel_web_state())')).frame;
      report[`framesPerSecondAtRatio${dpr}`] = +((f1 - f0) / ((Date.now() - t0) / 1000)).toFixed(1);
    }
    console.log(`     frames a second at 915x412 (software drawing, no GPU): ${report.framesPerSecondAtRatio1} at ratio 1, ${report['framesPerSecondAtRatio2.625']} at 2.625`);
    await browser.send('Target.closeTarget', { targetId: m.targetId });
  }

  for (const compare of comparisons) compare();
  const errors = pages.flatMap((p) => p.console.filter((t) => t.startsWith('exception')));
  check('the page threw nothing', errors.length === 0, errors.join(' | '));
} catch (e) {
  check('the browser test ran to its end', false, e.stack);
} finally {
  await browser.close();
  server.kill('SIGTERM');
  ownServer.kill('SIGTERM');
  site.close();
}

// --- the page's weight -------------------------------------------------------------------------
writeFileSync(join(out, 'web-report.json'), JSON.stringify(report, null, 2) + '\n');
if (report.wire) {
  const mib = (n) => (n / 1048576).toFixed(2);
  console.log(`page over the wire: ${mib(report.wire.identity)} MiB uncompressed, ${mib(report.wire.gzip)} MiB gzip, ${mib(report.wire.brotli)} MiB brotli; pictures and web-report.json in ${out}`);
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
