// SPDX-License-Identifier: MIT
// The browser build in a real headless Chromium: the page loads and shows the title and the menu
// as the desktop draws them, a name is typed into the dialog, a run is played by touch and lost,
// the after-game screen reads the table from a loopback score server, and a reload keeps the
// name and the coins. The save file then opens in the desktop build too.
//
//   node tests/web/web_test.mjs --web build-web --native build-asan [--out DIR]
//
// --native names a desktop build with tronkel and tests/tronkel_test_server. The pictures of each
// step and the measurements (web-report.json) go to --out (default: a fresh temporary folder).
import { execFileSync, spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, writeFileSync, existsSync, statSync, mkdirSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { join, resolve, extname } from 'node:path';
import { gzipSync } from 'node:zlib';
import { Browser } from './cdp.mjs';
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
const NAME = 'Ñandú Veloz';
// Two pictures of the same screen match when the mean channel difference stays under MEAN and
// under FAR of the pixels differ by more than 48 in a channel: the browser draws on WebGL and the
// desktop's shots in software, so edges and gradients differ slightly; a wrong or missing screen
// is far past both.
const MEAN = 6, FAR = 0.03;

let passed = 0, failed = 0;
const report = {};
function check(what, ok, detail = '') {
  if (ok) passed++; else failed++;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${detail ? ` (${detail})` : ''}`);
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const log = (t) => { if (process.env.TRONKEL_WEB_VERBOSE) console.log(`  ${t}`); };

// --- the page, served on loopback with the site's settings.json ---------------------------
const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.json': 'application/json' };
// The same page under /own/ has a settings.json of its own, pointing at the game's own server.
let siteSettings = '{}', ownSettings = '{}';
const site = createServer((req, res) => {
  let path = new URL(req.url, 'http://x').pathname;
  const own = path.startsWith('/own/');
  if (own) path = path.slice(4);
  const name = path === '/' ? 'index.html' : path.slice(1);
  if (name === 'settings.json') {
    res.writeHead(200, { 'Content-Type': types['.json'] });
    return res.end(own ? ownSettings : siteSettings);
  }
  const file = join(webDir, name);
  if (name.includes('/') || name.includes('..') || !existsSync(file)) { res.writeHead(404); return res.end(); }
  res.writeHead(200, { 'Content-Type': types[extname(name)] ?? 'application/octet-stream' });
  res.end(readFileSync(file));
});
await new Promise((r) => site.listen(0, '127.0.0.1', r));
const origin = `http://127.0.0.1:${site.address().port}`;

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
  comparisons.push(() => compareShots('the title', titlePng, desktopShot(titleFrame, '', join(out, 'desktop-title.png'))));
  await waitRoom('rm_menu');
  report.loadToMenuMs = Date.now() - t0;
  // performance.now() counts from the navigation: how much of it was loading, the rest the title.
  report.loadToTitleMs = Math.round(await page.evaluate('Module.tronkelStartedAt'));
  console.log(`     ${report.loadToMenuMs} ms from navigation to the menu, ${report.loadToTitleMs} ms of it to the title`);

  // --- the name dialog, typed as a phone's keyboard types -----------------------------------
  await page.waitFor('Module.tronkelWantsText === true', { what: 'the name dialog' });
  check('the name dialog puts the keyboard on its text box',
    await page.evaluate('document.activeElement && document.activeElement.id === "type"'));
  // The box comes filled with a suggestion: the player clears it first.
  await page.key('End', 'End', 35);
  for (let i = 0; i < 20; i++) await page.key('Backspace', 'Backspace', 8);
  await page.insertText(NAME);
  await sleep(200);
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
  await page.reload();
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
  await waitRoom('rm_info', 5000);
  await sleep(300);
  await page.tap(...(await toPage(await where('instagram'))));
  const reached = () => [...opened.values()].some((t) => t.url === INSTAGRAM);
  for (let i = 0; i < 50 && !reached(); i++) await sleep(100);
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
  await page.reload();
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

  // --- a new player on the game's own server, in a browser context with storage of its own -----
  const { browserContextId } = await browser.send('Target.createBrowserContext');
  page = await browser.newPage({ width: 1280, height: 720, browserContextId });
  pages.push(page);
  await page.goto(`${origin}/own/`);
  await waitRoom('rm_menu', 60000);
  await page.waitFor('Module.tronkelWantsText === true', { what: 'the name dialog' });
  check('a new browser context is a new player', (await state()).globals.iduser === -1);
  await page.key('End', 'End', 35);
  for (let i = 0; i < 20; i++) await page.key('Backspace', 'Backspace', 8);
  await page.insertText('Vicuña');
  await page.key('Enter', 'Enter', 13);
  await sleep(500);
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
const files = ['index.html', 'tronkel.js', 'tronkel.wasm', 'tronkel.data'];
report.unpackedBytes = files.reduce((n, f) => n + statSync(join(webDir, f)).size, 0);
report.gzipBytes = files.reduce((n, f) => n + gzipSync(readFileSync(join(webDir, f)), { level: 9 }).length, 0);
writeFileSync(join(out, 'web-report.json'), JSON.stringify(report, null, 2) + '\n');
console.log(`page: ${(report.unpackedBytes / 1048576).toFixed(2)} MiB unpacked, ${(report.gzipBytes / 1048576).toFixed(2)} MiB gzip-compressed; pictures and web-report.json in ${out}`);
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
