// The browser test of DERRIX's web page, in Debian's headless chromium: the
// page and its layout; a scripted opening on the virtual clock compared pixel
// for pixel with derrix-sim's screenshots of the same moments; the same
// opening in real time, compared where chance and timing play no part; keys,
// pointer and sound; the high score file kept in IndexedDB across a reload;
// quitting; the real-time game's recording downloaded, verified by derrix-sim
// and its picture of one moment compared with derrix-sim's; a replay file and
// the automatic player watched on the page; the page around the game (heading,
// buttons, favicon, manifest) and offline play through its service worker,
// with the server stopped and after a new build. Ends with "N passed, M failed".
//
// Environment: DERRIX_PAGE (the built page), DERRIX_SIM (derrix-sim),
// DERRIX_ROOT (the repository), DERRIX_WORK (scratch folder), CHROMIUM;
// DERRIX_TEST_LINES=1 prints the whole message of a failed check.
import { chromium } from 'playwright-core';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { readIndexedPng, writeIndexedPng } from './png.mjs';

const root = process.env.DERRIX_ROOT || path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
const pageDir = path.resolve(process.env.DERRIX_PAGE || path.join(root, 'build-web'));
const simPath = path.resolve(process.env.DERRIX_SIM || path.join(root, 'build-web-work/native/derrix-sim'));
const work = path.join(process.env.DERRIX_WORK || path.join(root, 'build-web-work'), 'web-test');
const chromiumPath = process.env.CHROMIUM || '/usr/bin/chromium';

const palette = [0x000000, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa, 0xaa5500, 0xaaaaaa,
  0x555555, 0x5555ff, 0x55ff55, 0x55ffff, 0xff5555, 0xff55ff, 0xffff55, 0xffffff];
const S = 1000000;  // micros per second

// Screen regions that show the same in every round of level 1 whatever the
// layout and the clock: the board's frame on the left and at the top, the side
// panel, the labels and numbers under the board (score to reach 220, score 0,
// level 1), and the queue frame's outer edges. The slots, the board and the
// countdown are left out.
const steadyRegions = {
  frameLeft: [0, 0, 18, 350], frameTop: [0, 0, 590, 8], sidePanel: [593, 79, 46, 118],
  labels: [331, 305, 309, 45], queueTop: [18, 309, 263, 1], queueBottom: [18, 347, 263, 1],
  queueLeft: [18, 309, 1, 39],
};

let passed = 0;
let failed = 0;
const pageErrors = [];

function report(ok, name, why) {
  if (ok) passed++;
  else failed++;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${ok || !why ? '' : ': ' + why}`);
}

async function check(name, body) {
  try {
    await body();
    report(true, name);
    return true;
  } catch (e) {
    report(false, name, e && e.message ? e.message.split('\n').slice(0, process.env.DERRIX_TEST_LINES ? 20 : 1).join('\n') : String(e));
    return false;
  }
}

function assert(condition, why) {
  if (!condition) throw new Error(why);
}

// ---- the page's files, served on 127.0.0.1 at a free port

// Options: port (0 for any free one), build (a name that stands in for the
// build's digest in sw.js, as a new build would bring).
function serve(dir, { port = 0, build = null } = {}) {
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
    '.webmanifest': 'application/manifest+json', '.png': 'image/png' };
  const server = http.createServer((req, res) => {
    let file;
    try {
      const name = decodeURIComponent(new URL(req.url, 'http://page').pathname);
      file = path.resolve(dir, '.' + (name === '/' ? '/index.html' : name));
    } catch {
      file = null;
    }
    if (req.method !== 'GET' || !file || !file.startsWith(dir + path.sep)) {
      res.writeHead(404).end();
      return;
    }
    fs.readFile(file, (err, data) => {
      if (err) {
        res.writeHead(404).end();
        return;
      }
      if (build && path.basename(file) === 'sw.js') {
        data = Buffer.from(data.toString('utf8').replace(/const cacheName = 'derrix-[^']*'/, `const cacheName = 'derrix-${build}'`));
      }
      res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
      res.end(data);
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolve(server));
  });
}

// Stops a server at once, open connections included.
function stop(server) {
  return new Promise((resolve) => {
    server.close(() => resolve());
    server.closeAllConnections();
  });
}

// ---- derrix-sim runs of the same steps

// Steps: { t: micros, shot | click: [x, y] | rclick: [x, y] | key: 'c' }, in time order.
function simScript(steps) {
  const lines = [];
  let t = 0;
  for (const step of steps) {
    if (step.t > t) lines.push(`wait ${((step.t - t) / S).toFixed(6)}`);
    t = step.t;
    if (step.shot) lines.push(`shot ${step.shot}.png`);
    if (step.click) lines.push(`click ${step.click[0]} ${step.click[1]}`);
    if (step.rclick) lines.push(`rclick ${step.rclick[0]} ${step.rclick[1]}`);
    if (step.key) lines.push(`key ${step.key}`);
  }
  return lines.join('\n') + '\n';
}

function runSim(name, steps, { seed, time, scores }) {
  const dir = path.join(work, 'sim-' + name);
  fs.rmSync(dir, { recursive: true, force: true });
  fs.mkdirSync(dir, { recursive: true });
  for (const f of ['DERRIX.OV1', 'DERRIX.OV2']) fs.copyFileSync(path.join(root, 'assets', f), path.join(dir, f));
  if (scores) fs.writeFileSync(path.join(dir, 'DERRIX.HSC'), scores);
  fs.writeFileSync(path.join(dir, 'script.txt'), simScript(steps));
  const run = spawnSync(simPath, ['--script', 'script.txt', '--seed', String(seed), '--time', time],
    { cwd: dir, timeout: 60000, encoding: 'utf8' });
  if (run.error || run.status !== 0) {
    throw new Error(`derrix-sim ${name} failed: ${run.error ? run.error.message : run.stderr || 'status ' + run.status}`);
  }
  const shots = {};
  for (const step of steps) {
    if (step.shot) shots[step.shot] = readIndexedPng(fs.readFileSync(path.join(dir, step.shot + '.png')));
  }
  return shots;
}

// ---- pictures

async function canvasPicture(page) {
  const b64 = await page.evaluate((pal) => {
    const canvas = document.getElementById('screen');
    const rgba = canvas.getContext('2d').getImageData(0, 0, 640, 350).data;
    const index = new Map(pal.map((rgb, i) => [rgb, i]));
    const out = new Uint8Array(640 * 350);
    for (let i = 0; i < out.length; i++) {
      const k = index.get((rgba[i * 4] << 16) | (rgba[i * 4 + 1] << 8) | rgba[i * 4 + 2]);
      out[i] = k === undefined ? 255 : k;  // 255: not a colour of the palette
    }
    let text = '';
    for (let i = 0; i < out.length; i += 8192) text += String.fromCharCode.apply(null, out.subarray(i, i + 8192));
    return btoa(text);
  }, palette);
  return { width: 640, height: 350, pixels: new Uint8Array(Buffer.from(b64, 'base64')) };
}

// The canvas and the host's state read together, so the picture is the one
// the state's machine time (shot) belongs to.
async function snapshot(page) {
  const r = await page.evaluate((pal) => {
    const canvas = document.getElementById('screen');
    const rgba = canvas.getContext('2d').getImageData(0, 0, 640, 350).data;
    const index = new Map(pal.map((rgb, i) => [rgb, i]));
    const out = new Uint8Array(640 * 350);
    for (let i = 0; i < out.length; i++) {
      const k = index.get((rgba[i * 4] << 16) | (rgba[i * 4 + 1] << 8) | rgba[i * 4 + 2]);
      out[i] = k === undefined ? 255 : k;
    }
    let text = '';
    for (let i = 0; i < out.length; i += 8192) text += String.fromCharCode.apply(null, out.subarray(i, i + 8192));
    return { b64: btoa(text), state: window.derrixTest.state() };
  }, palette);
  return { picture: { width: 640, height: 350, pixels: new Uint8Array(Buffer.from(r.b64, 'base64')) }, state: r.state };
}

// Differences inside the regions (default: the whole screen), leaving out the
// pointer's 11 by 16 box when one is given.
function differences(actual, expected, { regions = [[0, 0, 640, 350]], pointer = null } = {}) {
  let count = 0, first = null;
  for (const [rx, ry, rw, rh] of regions) {
    for (let y = ry; y < ry + rh; y++) {
      for (let x = rx; x < rx + rw; x++) {
        if (pointer && x >= pointer.x && x < pointer.x + 11 && y >= pointer.y && y < pointer.y + 16) continue;
        const i = y * 640 + x;
        if (actual.pixels[i] === expected.pixels[i]) continue;
        if (!first) first = `(${x}, ${y}) is ${actual.pixels[i]}, not ${expected.pixels[i]}`;
        count++;
      }
    }
  }
  return { count, first };
}

function keepForLook(name, actual, expected) {
  const shown = { ...actual, pixels: actual.pixels.map((c) => (c > 15 ? 13 : c)) };
  fs.writeFileSync(path.join(work, `${name}-page.png`), writeIndexedPng(shown, palette));
  if (expected) fs.writeFileSync(path.join(work, `${name}-sim.png`), writeIndexedPng(expected, palette));
  return path.join(work, `${name}-page.png`);
}

function assertSame(name, actual, expected, options) {
  const d = differences(actual, expected, options);
  if (d.count > 0) {
    const kept = keepForLook(name, actual, expected);
    throw new Error(`${d.count} pixels differ from derrix-sim's, first ${d.first} (pictures: ${kept})`);
  }
}

// ---- the page

async function state(page) {
  return page.evaluate(() => window.derrixTest.state());
}

async function waitFor(page, what, predicate, arg, timeout = 20000) {
  try {
    await page.waitForFunction(predicate, arg, { timeout, polling: 10 });
  } catch (e) {
    let now = 'no state';
    try {
      now = JSON.stringify(await state(page));
    } catch {}
    throw new Error(`timed out waiting for ${what}; page state ${now}`);
  }
}

// The page point whose canvas position the host reads as screen pixel (x, y).
async function pagePoint(page, x, y) {
  const r = await page.evaluate(() => {
    const b = document.getElementById('screen').getBoundingClientRect();
    return { left: b.left, top: b.top, width: b.width, height: b.height };
  });
  const pick = (s, origin, size, pixels) => {
    const centre = Math.round(origin + ((s + 0.5) * size) / pixels);
    for (const c of [centre, centre - 1, centre + 1]) {
      if (Math.floor(((c - origin) * pixels) / size) === s) return c;
    }
    return centre;
  };
  return [pick(x, r.left, r.width, 640), pick(y, r.top, r.height, 350)];
}

async function launch(label) {
  const profile = fs.mkdtempSync(path.join(work, 'profile-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath,
    headless: true,
    timeout: 60000,
    viewport: { width: 1000, height: 900 },
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--autoplay-policy=user-gesture-required'],
  });
  const page = context.pages()[0] || (await context.newPage());
  page.setDefaultTimeout(30000);
  page.on('pageerror', (e) => pageErrors.push(`${label}: ${e.message}`));
  page.on('response', (r) => {
    if (r.status() >= 400) pageErrors.push(`${label}: ${r.url()} answered ${r.status()}`);
  });
  const close = async () => {
    await context.close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return { close, page, context };
}

// Waits for the page's state to satisfy `predicate`, across the page's own
// moves to another address (the watch buttons reload it).
async function waitAcross(page, what, predicate, timeout = 20000) {
  const start = Date.now();
  let last = 'no state';
  while (Date.now() - start < timeout) {
    try {
      const s = await page.evaluate(() => window.derrixTest && window.derrixTest.state());
      if (s) {
        last = JSON.stringify(s);
        if (predicate(s)) return s;
      }
    } catch {}  // the page is between two addresses
    await page.waitForTimeout(100);
  }
  throw new Error(`timed out waiting for ${what}; page state ${last}`);
}

// Saves what the page's "Download last game" button gives; its name and text.
async function downloadLast(page, file) {
  const [download] = await Promise.all([page.waitForEvent('download', { timeout: 10000 }), press(page, '#download')]);
  await download.saveAs(file);
  return { name: download.suggestedFilename(), text: fs.readFileSync(file, 'latin1') };
}

// derrix-sim plays a replay back in a folder with the page's pictures and
// verifies it; with `shotMicros`, it also takes the picture of that moment.
function simVerify(name, replayFile, shotMicros = null) {
  const dir = path.join(work, 'sim-' + name);
  fs.rmSync(dir, { recursive: true, force: true });
  fs.mkdirSync(dir, { recursive: true });
  for (const f of ['DERRIX.OV1', 'DERRIX.OV2']) fs.copyFileSync(path.join(root, 'assets', f), path.join(dir, f));
  const args = ['--replay', replayFile, '--verify'];
  if (shotMicros !== null) args.push('--shot-at', (shotMicros / S).toFixed(6), 'shot.png');
  const run = spawnSync(simPath, args, { cwd: dir, timeout: 60000, encoding: 'utf8' });
  if (run.error || run.status !== 0) {
    throw new Error(`derrix-sim --replay --verify: ${run.error ? run.error.message : (run.stderr || run.stdout || 'status ' + run.status).trim()}`);
  }
  return { out: run.stdout, shot: shotMicros === null ? null : readIndexedPng(fs.readFileSync(path.join(dir, 'shot.png'))) };
}

async function open(page, url, query) {
  await page.goto(url + query, { waitUntil: 'load', timeout: 30000 });
  await waitFor(page, 'the game to start', () => window.derrixTest && window.derrixTest.state().frames > 0);
}

// ---- the virtual clock: the page's machine moves only as far as the test says

async function runSteps(page, steps, shots) {
  for (let i = 0; i < steps.length;) {
    const t = steps[i].t;
    const moment = [];
    while (i < steps.length && steps[i].t === t) moment.push(steps[i++]);
    await page.evaluate((at) => window.derrixTest.advanceTo(at), t);
    await settle(page, t);
    const inputs = moment.filter((step) => step.click || step.rclick || step.key);
    for (const step of moment.filter((s) => s.shot)) {
      shots[step.shot] = { picture: await canvasPicture(page), state: await state(page) };
    }
    if (inputs.length === 0) continue;
    // All input of one moment reaches the machine at once, as derrix-sim's
    // actions of one time do.
    await page.evaluate(() => window.derrixTest.hold(true));
    for (const step of inputs) {
      if (step.key) {
        await page.keyboard.press(step.key);
        continue;
      }
      const [x, y] = step.click || step.rclick;
      const button = step.click ? 'left' : 'right';
      await page.mouse.move(...(await pagePoint(page, x, y)));
      await page.mouse.down({ button });
      await page.mouse.up({ button });
    }
    await page.evaluate(() => window.derrixTest.hold(false));
    await settle(page, t);
  }
}

// Waits until the machine has used up its input and waits at virtual time t.
async function settle(page, t) {
  await waitFor(page, `virtual time ${t / S} s`, (at) => {
    const s = window.derrixTest.state();
    return s.queue === 0 && s.blocked && s.now === at;
  }, t);
}

// ---- the tests

const openingSteps = [
  { t: 1.5 * S, shot: 'splash' },
  { t: 12 * S, shot: 'banner' },
  { t: 12 * S, click: [300, 200] },
  { t: 13.5 * S, shot: 'countdown' },  // the countdown's digits change on the half second
  { t: 15 * S, shot: 'round' },
  { t: 15 * S, click: [241, 323] },
  { t: 15.5 * S, click: [300, 150] },
  { t: 16.5 * S, shot: 'placed' },
  { t: 16.5 * S, key: 'h' },
  { t: 17.5 * S, shot: 'table' },
  { t: 17.5 * S, key: 'x' },
  { t: 18.5 * S, shot: 'back' },
];

const customScores = ['ZED, 12345, 7,03-01-1991', 'AL, 9000, 5,02-28-1991', 'Q, 880, 3,01-02-1991']
  .concat(Array(7).fill('---,0,0,----------')).map((l) => l + '\r\n').join('');
const defaultScores = '---,0,0,----------\r\n'.repeat(10);

const afterReloadSteps = [
  { t: 12 * S, click: [300, 200] },
  { t: 13 * S, key: 'h' },
  { t: 14 * S, shot: 'custom' },
  { t: 14 * S, rclick: [300, 200] },
  { t: 15 * S, shot: 'closed' },
];

// The width and height a PNG's header names, or null.
function pngSize(bytes) {
  const b = Buffer.from(bytes);
  if (b.length < 24 || b.toString('latin1', 1, 4) !== 'PNG' || b.toString('latin1', 12, 16) !== 'IHDR') return null;
  return [b.readUInt32BE(16), b.readUInt32BE(20)];
}

// A file of the page as the page fetches it: status, type and bytes.
async function fetched(page, address) {
  const r = await page.evaluate(async (a) => {
    const response = await fetch(a, { cache: 'no-store' });
    const bytes = new Uint8Array(await response.arrayBuffer());
    let text = '';
    for (let i = 0; i < bytes.length; i += 8192) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
    return { status: response.status, type: response.headers.get('content-type'), b64: btoa(text) };
  }, address);
  return { ...r, bytes: Buffer.from(r.b64, 'base64') };
}

// A real click in the middle of a page element, as a player's mouse makes it.
async function press(page, selector) {
  const box = await page.locator(selector).boundingBox();
  assert(box, `${selector} is not shown`);
  await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
}

async function pageAroundTheGame(page, context) {
  await check('page: the keys go to the game from the start, without a click', async () => {
    const focused = await page.evaluate(() => document.activeElement && document.activeElement.id);
    assert(focused === 'screen', `the focus is on ${focused}`);
  });
  await check('page: a heading, a description and the note that sound starts with the first click', async () => {
    const look = await page.evaluate(() => ({
      h1: document.querySelector('h1') && document.querySelector('h1').textContent,
      about: document.getElementById('about').textContent.replace(/\s+/g, ' '),
      note: document.getElementById('sound-note').textContent,
    }));
    assert(look.h1 === 'DERRIX', `heading "${look.h1}"`);
    assert(/pipe-laying action puzzle from 1991/.test(look.about), `description "${look.about}"`);
    assert(/Sound starts with your first click/.test(look.note), `note "${look.note}"`);
  });
  await check('page: the favicon is the game\'s icon, served as a 32x32 PNG', async () => {
    const href = await page.evaluate(() => document.querySelector('link[rel=icon][sizes="32x32"]').href);
    const icon = await fetched(page, href);
    assert(icon.status === 200 && icon.type === 'image/png', `${href}: ${icon.status} ${icon.type}`);
    const size = pngSize(icon.bytes);
    assert(size && size[0] === 32 && size[1] === 32, `favicon ${size}`);
    assert(icon.bytes.equals(fs.readFileSync(path.join(root, 'assets/icons/derrix-32.png'))), 'not the icon of assets/icons');
  });
  await check('page: the manifest is served and names the game, its start, its display and icons of 192 and 512', async () => {
    const href = await page.evaluate(() => document.querySelector('link[rel=manifest]').href);
    const file = await fetched(page, href);
    assert(file.status === 200, `${href}: ${file.status}`);
    const manifest = JSON.parse(file.bytes.toString('utf8'));
    assert(manifest.name === 'DERRIX' && manifest.short_name, `name ${manifest.name} / ${manifest.short_name}`);
    assert(manifest.start_url && ['standalone', 'fullscreen'].includes(manifest.display),
      `start_url ${manifest.start_url}, display ${manifest.display}`);
    for (const want of [192, 512]) {
      const entry = manifest.icons.find((i) => i.sizes === `${want}x${want}`);
      assert(entry, `no ${want}x${want} icon`);
      const icon = await fetched(page, new URL(entry.src, href).href);
      const size = pngSize(icon.bytes);
      assert(icon.status === 200 && size && size[0] === want && size[1] === want, `${entry.src}: ${icon.status} ${size}`);
    }
  });
  await check('page: chromium finds nothing keeping the page from being installed', async () => {
    const cdp = await context.newCDPSession(page);
    await waitFor(page, 'the service worker', () => window.derrixTest.state().worker === 'ready', null, 15000);
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    await cdp.detach();
    assert(installabilityErrors.length === 0, JSON.stringify(installabilityErrors));
  });
  await check('buttons: full screen shows the game\'s box full screen, and the keys stay with the game', async () => {
    await press(page, '#fullscreen');
    await waitFor(page, 'full screen', () => document.fullscreenElement && document.fullscreenElement.id === 'box',
      null, 5000);
    const focused = await page.evaluate(() => document.activeElement.id);
    assert(focused === 'screen', `the focus went to ${focused}`);
    assert((await state(page)).fullscreenRequests === 1, 'one click, not one request');
    // The player leaves with Esc or F11; Esc would reach the game here too.
    await page.evaluate(() => document.exitFullscreen());
    await waitFor(page, 'the window again', () => !document.fullscreenElement, null, 5000);
  });
  await check('buttons: sound switches the page\'s sound off and on again', async () => {
    const label = () => page.evaluate(() => {
      const b = document.getElementById('sound');
      return b.textContent + ' ' + b.getAttribute('aria-pressed');
    });
    await press(page, '#sound');
    let s = await state(page);
    assert(s.muted && s.volume === 0, `after one click: muted ${s.muted}, volume ${s.volume}`);
    assert((await label()) === 'Sound: off false', `button "${await label()}"`);
    await press(page, '#sound');
    s = await state(page);
    assert(!s.muted && s.volume > 0.1, `after two clicks: muted ${s.muted}, volume ${s.volume}`);
    assert((await label()) === 'Sound: on true', `button "${await label()}"`);
  });
}

async function pageChecks(page) {
  await check('page: title, 640x350 canvas shown at 4:3 with pixelated scaling', async () => {
    const look = await page.evaluate(() => {
      const c = document.getElementById('screen');
      const b = c.getBoundingClientRect();
      return { title: document.title, w: c.width, h: c.height, bw: b.width, bh: b.height,
        rendering: getComputedStyle(c).imageRendering, cursor: getComputedStyle(c).cursor };
    });
    assert(look.title === 'DERRIX', `title "${look.title}"`);
    assert(look.w === 640 && look.h === 350, `canvas ${look.w}x${look.h}`);
    assert(Math.abs(look.bw * 3 - look.bh * 4) <= 4, `shown at ${look.bw}x${look.bh}, not 4:3`);
    assert(look.rendering === 'pixelated', `image-rendering ${look.rendering}`);
    assert(look.cursor === 'none', `the page's own cursor shows over the game (${look.cursor})`);
  });
  await check('page: how to play names the mouse and the H, S, Q and space keys', async () => {
    const text = (await page.textContent('#help')).replace(/\s+/g, ' ');
    for (const words of ['How to play', 'right-hand slot', 'lay it on the board', 'H high scores',
      'S sound on/off', 'Q quit', 'Space makes the oil race']) {
      assert(text.includes(words), `"${words}" missing from: ${text}`);
    }
  });
}

async function virtualOpening(url, sim) {
  const { close, page, context } = await launch('virtual');
  const shots = {};
  try {
    await open(page, url, '?virtual=1&seed=7&time=12:00:00');
    await pageChecks(page);
    await pageAroundTheGame(page, context);
    const ran = await check('virtual clock: the scripted opening runs (title, start, pick up, lay, H, close)',
      () => runSteps(page, openingSteps, shots));
    for (const step of openingSteps.filter((s) => s.shot)) {
      await check(`virtual clock: ${step.shot} at ${step.t / S} s equals derrix-sim's picture`, async () => {
        assert(ran && shots[step.shot], 'not reached');
        const { picture, state: s } = shots[step.shot];
        assertSame('virtual-' + step.shot, picture, sim[step.shot], { pointer: s.shown ? s : null });
      });
    }
    await check('virtual clock: the pointer is drawn where the machine has it', async () => {
      const { picture, state: s } = shots.placed || {};
      assert(s && s.shown, 'no visible pointer at the placed shot');
      const at = (x, y) => picture.pixels[y * 640 + x];
      assert(at(s.x, s.y) === 0 && at(s.x + 1, s.y + 2) === 15 && at(s.x + 4, s.y + 6) === 15,
        `no arrow at (${s.x}, ${s.y})`);
    });
    await check('pointer: canvas points reach the confined pointer as screen pixels', async () => {
      // The round waits for a pick-up now: the pointer is held in the queue's last slot.
      for (const [x, y, want] of [[230, 320, [230, 320]], [277, 337, [277, 337]], [5, 5, [228, 318]],
        [639, 349, [277, 337]]]) {
        const [px, py] = await pagePoint(page, x, y);
        await page.mouse.move(px, py);
        await waitFor(page, `the pointer at (${want})`, (w) => {
          const s = window.derrixTest.state();
          return s.queue === 0 && s.x === w[0] && s.y === w[1];
        }, want, 5000);
      }
    });
    await storageAndReload(page, url);
  } finally {
    await close();
  }
}

async function readStored(page, name) {
  return page.evaluate((key) => new Promise((resolve) => {
    const request = indexedDB.open('/derrix');
    request.onerror = () => resolve({ error: 'cannot open the database' });
    request.onsuccess = () => {
      const db = request.result;
      try {
        const get = db.transaction(['FILE_DATA'], 'readonly').objectStore('FILE_DATA').get(key);
        get.onsuccess = () => {
          db.close();
          const v = get.result;
          resolve({ text: v && v.contents ? new TextDecoder().decode(v.contents) : null });
        };
        get.onerror = () => resolve({ error: 'cannot read' });
      } catch (e) {
        db.close();
        resolve({ error: String(e) });
      }
    };
  }), '/derrix/' + name);
}

async function storageAndReload(page, url) {
  await check('storage: the high score file made at the first H is in IndexedDB', async () => {
    await waitFor(page, 'the folder to be stored', () => window.derrixTest.state().syncs >= 1, null, 10000);
    const stored = await readStored(page, 'DERRIX.HSC');
    assert(!stored.error, stored.error);
    assert(stored.text === defaultScores, `stored ${JSON.stringify(stored.text)}`);
    const temporary = await readStored(page, 'DERRIX.HSC.tmp');
    assert(temporary.text === null, 'the temporary file was stored too');
  });
  await check('storage: a rewritten table is stored again', async () => {
    const before = (await state(page)).syncs;
    assert(await page.evaluate((t) => window.derrixTest.writeFile('DERRIX.HSC', t), customScores), 'cannot write');
    await waitFor(page, 'another sync', (n) => window.derrixTest.state().syncs > n && !window.derrixTest.state().syncing,
      before, 10000);
    const stored = await readStored(page, 'DERRIX.HSC');
    assert(stored.text === customScores, `stored ${JSON.stringify(stored.text)}`);
  });
  const sim = runSim('reload', afterReloadSteps, { seed: 7, time: '12:00:00', scores: customScores });
  await page.reload({ waitUntil: 'load' });
  await waitFor(page, 'the game to start again', () => window.derrixTest && window.derrixTest.state().frames > 0);
  await check('storage: after a reload the game finds the stored table', async () => {
    const text = await page.evaluate(() => window.derrixTest.readFile('DERRIX.HSC'));
    assert(text === customScores, `read ${JSON.stringify(text)}`);
  });
  // The address kept its options: the same virtual clock, seed 7 and 12:00:00.
  const shots = {};
  const ran = await check('storage: H after the reload opens the table, a right click closes it',
    () => runSteps(page, afterReloadSteps, shots));
  await check('storage: the stored table on screen equals derrix-sim\'s with the same file', async () => {
    assert(ran, 'not reached');
    assertSame('reload-custom', shots.custom.picture, sim.custom, { pointer: shots.custom.state.shown ? shots.custom.state : null });
  });
  await check('storage: closing the table shows the board again', async () => {
    assert(ran, 'not reached');
    assertSame('reload-closed', shots.closed.picture, sim.closed,
      { pointer: shots.closed.state.shown ? shots.closed.state : null });
  });
}

async function waitForPicture(page, what, expected, options, timeout) {
  const start = Date.now();
  let last = null, picture = null;
  while (Date.now() - start < timeout) {
    picture = await canvasPicture(page);
    const s = await state(page);
    last = differences(picture, expected, { ...options, pointer: s.shown ? s : null });
    if (last.count === 0) return Date.now() - start;
    await page.waitForTimeout(150);
  }
  const kept = keepForLook('real-' + what, picture, expected);
  throw new Error(`${what} did not appear in ${timeout / 1000} s: ${last.count} pixels differ, first ${last.first} (pictures: ${kept})`);
}

// A cell of the board that shows the empty cell, as all do on the banner picture.
function emptyCells(picture, banner) {
  const cells = [];
  for (let row = 1; row <= 8; row++) {
    for (let col = 1; col <= 11; col++) {
      const region = [19 + 52 * (col - 1), 8 + 37 * (row - 1), 52, 37];
      if (row === 4 && col >= 3 && col <= 8) continue;  // under the banner there
      if (differences(picture, banner, { regions: [region] }).count === 0) cells.push({ col, row, region });
    }
  }
  return cells;
}

async function realTimeOpening(url, sim) {
  const { close, page } = await launch('real time');
  let taken = null;  // the page's picture of one moment, with its state
  try {
    await open(page, url, '');
    let ok = await check('real time: start-up and title end in the start banner, as derrix-sim shows it', async () => {
      const took = await waitForPicture(page, 'banner', sim.banner, {}, 40000);
      console.log(`     (banner after ${(took / 1000).toFixed(1)} s of waiting)`);
    });
    if (!ok) return;
    await page.mouse.move(...(await pagePoint(page, 300, 200)));
    await page.mouse.down();
    await page.mouse.up();
    ok = await check('real time: a click starts the round: side panel, labels and frames as derrix-sim shows them', async () => {
      await waitFor(page, 'the pick-up pointer', () => {
        const s = window.derrixTest.state();
        return s.shown && s.x === 241 && s.y === 323;
      }, null, 10000);
      await waitForPicture(page, 'round', sim.round, { regions: Object.values(steadyRegions) }, 5000);
    });
    if (!ok) return;
    let target = null;
    ok = await check('real time: a piece picked up from the queue is laid on an empty cell', async () => {
      const cells = emptyCells(await canvasPicture(page), sim.banner);
      assert(cells.length > 20, `only ${cells.length} empty cells found`);
      target = cells[Math.floor(cells.length / 2)];
      await page.mouse.move(...(await pagePoint(page, 250, 325)));
      await page.mouse.down();
      await page.mouse.up();
      await waitFor(page, 'the placing pointer', () => {
        const s = window.derrixTest.state();
        return s.shown && s.x === 240 && s.y === 282;
      }, null, 5000);
      const [x, y] = [target.region[0] + 26, target.region[1] + 18];
      await page.mouse.move(...(await pagePoint(page, x, y)));
      await page.mouse.down();
      await page.mouse.up();
      const start = Date.now();
      for (;;) {
        const d = differences(await canvasPicture(page), sim.banner, { regions: [target.region], pointer: await state(page) });
        if (d.count > 200) break;
        assert(Date.now() - start < 5000, `cell (${target.col}, ${target.row}) still empty`);
        await page.waitForTimeout(100);
      }
      await waitFor(page, 'the next pick-up', () => {
        const s = window.derrixTest.state();
        return s.x === 241 && s.y === 323;
      }, null, 5000);
    });
    await check('real time: H shows the high score table as derrix-sim does, with its tone', async () => {
      await page.keyboard.press('h');
      await waitForPicture(page, 'table', sim.table, {}, 5000);
      const s = await state(page);
      assert(s.audio === 'running', `sound is ${s.audio} after the first click`);
      assert(s.sounds >= 1, 'no tone was scheduled');
    });
    await check('real time: a key closes the table', async () => {
      await page.keyboard.press('x');
      await waitForPicture(page, 'board again', sim.round, { regions: Object.values(steadyRegions) }, 5000);
    });
    await check('real time: a page that loses the focus pauses the clock; P pauses; the key or click that goes on is not the game\'s', async () => {
      await page.evaluate(() => window.dispatchEvent(new Event('blur')));
      await waitFor(page, 'the pause', () => window.derrixTest.state().paused, null, 5000);
      await page.waitForTimeout(400);
      const before = await state(page);
      await page.waitForTimeout(1000);
      const after = await state(page);
      assert(after.now === before.now, `the machine's clock ran on while paused: ${before.now} then ${after.now}`);
      await page.keyboard.press('x');
      await waitFor(page, 'the game to go on', () => !window.derrixTest.state().paused, null, 5000);
      await page.waitForTimeout(300);
      const keys = (await state(page)).keys;
      assert(JSON.stringify(keys) === JSON.stringify(after.keys), 'the key that ended the pause reached the game');
      await page.keyboard.press('p');
      await waitFor(page, 'P to pause', () => window.derrixTest.state().paused, null, 5000);
      await page.mouse.click(...(await pagePoint(page, 320, 175)));
      await waitFor(page, 'the click to go on', () => !window.derrixTest.state().paused, null, 5000);
    });
    await check('real time: S switches the game\'s sound off and, a second later, on again', async () => {
      const before = (await state(page)).keys.length;
      await page.keyboard.press('s');
      await page.waitForTimeout(1300);
      await page.keyboard.press('s');
      await waitFor(page, 'both S keys', (n) => window.derrixTest.state().keys.length >= Math.min(32, n + 2), before, 5000);
      const got = (await state(page)).keys.slice(-2);
      assert(JSON.stringify(got) === '[[115,31],[115,31]]', `keys ${JSON.stringify(got)}`);
      await page.waitForTimeout(1300);
    });
    await check('real time: the page names the machine time of the picture it shows', async () => {
      const start = Date.now();
      for (;;) {
        const shot = await snapshot(page);
        if (shot.state.shot > 0 && !shot.state.paused) {
          taken = shot;
          console.log(`     (the picture of ${(shot.state.shot / S).toFixed(6)} s)`);
          return;
        }
        assert(Date.now() - start < 5000, `no picture of a moment of the game: ${JSON.stringify(shot.state)}`);
        await page.waitForTimeout(50);
      }
    });
    await check('keys: page keys reach the machine as PC (character, scan code) pairs', async () => {
      const presses = [['a', [97, 30]], ['Shift+KeyA', [65, 30]], ['Digit1', [49, 2]], ['Shift+Digit1', [33, 2]],
        ['Enter', [13, 28]], ['Escape', [27, 1]], ['Backspace', [8, 14]], ['Tab', [9, 15]],
        ['ArrowUp', [224, 72]], ['ArrowLeft', [224, 75]], ['F1', [0, 59]], ['Alt+KeyX', [0, 45]],
        ['Control+KeyZ', [26, 44]]];
      const before = (await state(page)).keys.length;
      for (const [key] of presses) await page.keyboard.press(key);
      await waitFor(page, 'the keys', (n) => window.derrixTest.state().keys.length >= Math.min(32, n), before + presses.length, 5000);
      const got = (await state(page)).keys.slice(-presses.length);
      presses.forEach(([key, want], i) => {
        assert(got[i] && got[i][0] === want[0] && got[i][1] === want[1],
          `${key} gave ${JSON.stringify(got[i])}, not ${JSON.stringify(want)}`);
      });
    });
    await check('real time: Q and Y end the program on the cleared text screen with a note to reload', async () => {
      await page.keyboard.press('q');
      await page.waitForTimeout(700);
      await page.keyboard.press('y');
      await waitFor(page, 'the program to end', () => window.derrixTest.state().finished, null, 5000);
      const s = await state(page);
      assert(s.exitStatus === 0, `exit status ${s.exitStatus} ${s.message}`);
      const picture = await canvasPicture(page);
      const lit = picture.pixels.filter((c) => c !== 0).length;
      assert(lit === 0, `${lit} pixels not black on the text screen`);
      const note = await page.evaluate(() => {
        const n = document.getElementById('note');
        return n.hidden ? '' : n.textContent;
      });
      assert(/reload/i.test(note), `note "${note}"`);
    });
    return await recordedGame(page, taken);
  } finally {
    await close();
  }
}

// The real-time game just played, as the page recorded it: downloaded, kept in
// IndexedDB, verified by derrix-sim, and the page's picture of one moment
// equal to derrix-sim's at the same machine time.
async function recordedGame(page, taken) {
  const file = path.join(work, 'page-game.dxr');
  let game = null;
  await check('replay: Download last game gives the game just played, with its end', async () => {
    game = await downloadLast(page, file);
    assert(/^\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d(-\d+)?_\d+\.dxr$/.test(game.name), `named ${game.name}`);
    assert(game.text.startsWith('DXR 1 '), `begins ${JSON.stringify(game.text.slice(0, 20))}`);
    assert(/ end exit /.test(game.text), 'no end line of a program that left');
    for (const [what, line] of [['H', / key 104,35 /], ['S', / key 115,31 /], ['a click', / click \d+ \d+ 0 /]]) {
      assert(line.test(game.text), `no ${what} recorded`);
    }
  });
  await check('replay: the recorded game is kept in IndexedDB as it was downloaded', async () => {
    assert(game, 'not reached');
    await waitFor(page, 'the folder to be stored', () => !window.derrixTest.state().syncing, null, 10000);
    const stored = await readStored(page, 'replays/' + game.name);
    assert(!stored.error, stored.error);
    assert(stored.text === game.text, `stored ${stored.text === null ? 'nothing' : stored.text.length + ' characters'}`);
  });
  let sim = null;
  await check('replay: derrix-sim --replay --verify plays the page\'s game as recorded', () => {
    assert(game, 'not reached');
    sim = simVerify('page-game', file, taken ? taken.state.shot : null);
    assert(/^verified: /.test(sim.out), sim.out);
  });
  await check('replay: the page\'s picture at a machine time equals derrix-sim\'s at that time', () => {
    assert(sim && taken, 'not reached');
    const s = taken.state;
    assertSame('page-game-moment', taken.picture, sim.shot, { pointer: s.shown ? s : null });
  });
  return game ? file : null;
}

// A replay file chosen on the page plays there, and the Watch button lets the
// automatic player play; each leaves for a game on a key.
async function watching(url, replayFile) {
  const { close, page } = await launch('watching');
  try {
    await open(page, url, '');
    const base = path.basename(replayFile || '');
    let ok = await check('watch a replay: the chosen file plays on the page, captioned REPLAY with its name', async () => {
      assert(replayFile, 'no replay of the real-time game');
      await page.setInputFiles('#replay-file', replayFile);
      const s = await waitAcross(page, 'the replay to start', (t) => t.use === 'replay' && t.caption.startsWith('REPLAY'));
      assert(s.caption === 'REPLAY 1X  ' + base, `caption "${s.caption}"`);
      const cursor = await page.evaluate(() => getComputedStyle(document.getElementById('screen')).cursor);
      assert(cursor === 'default', `the player's pointer is hidden while watching (${cursor})`);
      const label = await page.evaluate(() => document.getElementById('watch').textContent);
      assert(label === 'Play', `the watch button says "${label}"`);
    });
    ok = ok && await check('watch a replay: space pauses it, 0 runs it at full speed to its end, as recorded', async () => {
      await page.keyboard.press('Space');
      let s = await waitAcross(page, 'the pause', (t) => t.caption.startsWith('REPLAY PAUSED'), 5000);
      await page.waitForTimeout(300);
      const held = (await state(page)).now;
      await page.waitForTimeout(500);
      assert((await state(page)).now === held, 'the replay went on while paused');
      await page.keyboard.press('Space');
      await page.keyboard.press('0');
      s = await waitAcross(page, 'the replay\'s end', (t) => t.replayResult !== null, 60000);
      assert(s.replayResult === '', `the replay did not play as recorded: ${s.replayResult}`);
      s = await waitAcross(page, 'the end to show', (t) => t.caption.startsWith('REPLAY OVER'), 5000);
    });
    await check('watch a replay: a key at its end leaves for a game', async () => {
      assert(ok, 'not reached');
      await page.keyboard.press('x');
      await waitAcross(page, 'a game', (t) => t.use === 'play' && t.frames > 0 && t.caption === '');
      const label = await page.evaluate(() => document.getElementById('watch').textContent);
      assert(label === 'Watch', `the watch button says "${label}"`);
    });
    let before = [];
    ok = await check('watch: the Watch button lets the automatic player play, captioned DEMO', async () => {
      before = await page.evaluate(() => window.derrixTest.replays().map((f) => f.name));
      await press(page, '#watch');
      const s = await waitAcross(page, 'the demo', (t) => t.use === 'demo' && t.caption !== '');
      assert(s.caption === 'DEMO - PRESS A KEY TO LEAVE', `caption "${s.caption}"`);
      // The player starts the round and lays pieces: its clicks reach the game.
      await waitAcross(page, 'the player\'s input', (t) => t.inputs >= 4, 40000);
    });
    const demoFile = path.join(work, 'page-demo.dxr');
    ok = ok && await check('watch: a key leaves the demo for a game; the demo was recorded like any game', async () => {
      await page.keyboard.press('x');
      await waitAcross(page, 'a game', (t) => t.use === 'play' && t.frames > 0 && t.caption === '');
      const demo = await downloadLast(page, demoFile);
      const files = await page.evaluate(() => window.derrixTest.replays().map((f) => f.name + ' ' + f.size).join(', '));
      assert(!before.includes(demo.name), `the last game ${demo.name} is older than the demo (${files})`);
      assert(/ click \d+ \d+ 0 /.test(demo.text), `the player's clicks are not in ${demo.name} (${files})`);
      assert(/ end limit /.test(demo.text), 'no end line of a run the page ended');
    });
    await check('watch: derrix-sim --replay --verify plays the demo\'s recording as it went on the page', () => {
      assert(ok, 'not reached');
      const sim = simVerify('page-demo', demoFile);
      assert(/^verified: /.test(sim.out), sim.out);
    });
  } finally {
    await close();
  }
}

// The page once kept by its service worker: it reloads and plays with the
// server stopped, and a new build's worker replaces the old cache.
async function offlinePlay(sim) {
  let server = await serve(pageDir);
  const port = server.address().port;
  const url = `http://127.0.0.1:${port}/`;
  const { close, page } = await launch('offline');
  try {
    await open(page, url, '?virtual=1&seed=7&time=12:00:00');
    let kept = false;
    await check('offline: the service worker keeps the page and takes charge of it', async () => {
      await waitFor(page, 'the worker', () => {
        const s = window.derrixTest.state();
        return s.worker === 'ready' && s.controlled;
      }, null, 15000);
      const names = await page.evaluate(() => caches.keys());
      assert(names.length === 1 && /^derrix-[0-9a-f]{16}$/.test(names[0]), `caches ${JSON.stringify(names)}`);
      kept = true;
    });
    await stop(server);
    server = null;
    const steps = openingSteps.filter((step) => step.t <= 13.5 * S);
    const shots = {};
    const ran = kept && await check('offline: with the server stopped the page reloads and plays the opening', async () => {
      let down = false;
      try {
        await fetch(url);
      } catch {
        down = true;
      }
      assert(down, 'the server still answers');
      await page.reload({ waitUntil: 'load' });
      await waitFor(page, 'the game to start offline', () => window.derrixTest && window.derrixTest.state().frames > 0);
      await runSteps(page, steps, shots);
    });
    await check('offline: the splash, the banner and the countdown equal derrix-sim\'s', async () => {
      assert(ran, 'not reached');
      for (const name of ['splash', 'banner', 'countdown']) {
        const { picture, state: s } = shots[name];
        assertSame('offline-' + name, picture, sim[name], { pointer: s.shown ? s : null });
      }
    });
    await check('offline: a new build\'s service worker replaces the cache', async () => {
      assert(kept, 'not reached');
      server = await serve(pageDir, { port, build: 'newbuild' });
      await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
      const start = Date.now();
      let names = [];
      while (!(names.length === 1 && names[0] === 'derrix-newbuild')) {
        assert(Date.now() - start < 15000, `caches ${JSON.stringify(names)} after 15 s`);
        await page.waitForTimeout(200);
        names = await page.evaluate(() => caches.keys());
      }
    });
  } finally {
    await close();
    if (server) await stop(server);
  }
}

async function main() {
  fs.mkdirSync(work, { recursive: true });
  for (const f of fs.readdirSync(work)) {
    if (f.startsWith('profile-') || f.endsWith('.png')) fs.rmSync(path.join(work, f), { recursive: true, force: true });
  }
  const files = ['index.html', 'index.js', 'index.wasm', 'index.data'];
  let total = 0;
  await check('build: the page\'s four files are there, with the manifest, the service worker and the icons', () => {
    for (const f of files) total += fs.statSync(path.join(pageDir, f)).size;
    for (const f of ['manifest.webmanifest', 'sw.js', 'icons/derrix-32.png', 'icons/derrix-192.png', 'icons/derrix-512.png']) {
      fs.statSync(path.join(pageDir, f));
    }
    assert(!fs.readFileSync(path.join(pageDir, 'sw.js'), 'utf8').includes('@BUILD@'), 'sw.js names no build');
  });
  console.log(`     (download: ${total} bytes)`);

  let sim = null;
  const others = [];
  await check('derrix-sim: the opening\'s pictures', () => {
    sim = runSim('opening', openingSteps, { seed: 7, time: '12:00:00' });
    for (const [seed, time] of [[8, '09:15:30'], [1234, '23:59:50'], [99, '00:00:07'], [5, '16:44:44']]) {
      others.push(runSim('other-' + seed, openingSteps, { seed, time }));
    }
  });
  await check('derrix-sim: the compared regions are the same whatever the seed and the clock', () => {
    assert(sim && others.length, 'no pictures');
    for (const other of others) {
      assertSame('sim-steady', other.round, sim.round, { regions: Object.values(steadyRegions) });
      assertSame('sim-table', other.table, sim.table);
      assert(differences(other.round, sim.round).count > 0, 'two rounds look the same: the seed plays no part?');
    }
  });
  if (!sim) return;

  const server = await serve(pageDir);
  const url = `http://127.0.0.1:${server.address().port}/`;
  try {
    await virtualOpening(url, sim);
    const replayFile = await realTimeOpening(url, sim);
    await watching(url, replayFile);
  } finally {
    server.close();
  }
  await offlinePlay(sim);
  await check('page: no script errors and no failed requests', () => {
    assert(pageErrors.length === 0, pageErrors.join('; '));
  });
}

const watchdog = setTimeout(() => {
  report(false, 'browser test', 'took longer than 5 minutes');
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(1);
}, 300000);

try {
  await main();
} catch (e) {
  report(false, 'browser test', e && e.stack ? e.stack : String(e));
}
clearTimeout(watchdog);
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
