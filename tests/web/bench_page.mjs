// The browser page's processor use, for scripts/bench.sh: the main-thread busy
// time of the page (Chromium's TaskDuration, a share of one core) while the
// start banner waits and while the oil flows, in Debian's headless chromium on
// the real clock. Prints "WAITING OIL" in percent, or fails with a message.
//
// Environment: DERRIX_PAGE (the built page), DERRIX_WORK (scratch folder),
// DERRIX_MEASURE (seconds measured at the banner, default 10), CHROMIUM.
import { chromium } from 'playwright-core';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';

const pageDir = path.resolve(process.env.DERRIX_PAGE || 'build-web');
const work = process.env.DERRIX_WORK || os.tmpdir();
const measure = Number(process.env.DERRIX_MEASURE || 10);
const chromiumPath = process.env.CHROMIUM || '/usr/bin/chromium';

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The page's files on 127.0.0.1 at a free port.
function serve(dir) {
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };
  const server = http.createServer((req, res) => {
    const name = new URL(req.url, 'http://page').pathname;
    const file = path.resolve(dir, '.' + (name === '/' ? '/index.html' : name));
    if (!file.startsWith(dir + path.sep)) return res.writeHead(404).end();
    fs.readFile(file, (err, data) => {
      if (err) return res.writeHead(404).end();
      res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
      res.end(data);
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

const server = await serve(pageDir);
const profile = fs.mkdtempSync(path.join(work, 'bench-profile-'));
const context = await chromium.launchPersistentContext(profile, {
  executablePath: chromiumPath,
  headless: true,
  viewport: { width: 1000, height: 900 },
  args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync'],
});
let status = 0;
try {
  const page = context.pages()[0] || (await context.newPage());
  const frames = () => page.evaluate(() => (window.derrixTest ? window.derrixTest.state().frames : 0));
  await page.goto(`http://127.0.0.1:${server.address().port}/`, { waitUntil: 'load' });
  const cdp = await context.newCDPSession(page);
  await cdp.send('Performance.enable');
  const taskSeconds = async () => {
    const { metrics } = await cdp.send('Performance.getMetrics');
    return metrics.find((m) => m.name === 'TaskDuration').value;
  };
  // Main-thread busy time over the next `seconds`, as a share of one core.
  const busy = async (seconds) => {
    const b0 = await taskSeconds();
    const t0 = performance.now();
    await sleep(seconds * 1000);
    const b1 = await taskSeconds();
    return (100 * (b1 - b0)) / ((performance.now() - t0) / 1000);
  };

  // The title is over once the canvas has been still for 3 s.
  let last = -1;
  let stillSince = performance.now();
  for (const end = performance.now() + 120000; ; await sleep(100)) {
    if (performance.now() > end) throw new Error('the title never ended');
    const n = await frames();
    if (n !== last) {
      last = n;
      stillSince = performance.now();
    } else if (n > 3 && performance.now() - stillSince >= 3000) {
      break;
    }
  }
  const waiting = await busy(measure);

  // A click starts the round; the oil flows once frames come close together after the countdown.
  const box = await page.locator('canvas').first().boundingBox();
  const clicked = performance.now();
  await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
  let previous = await frames();
  let previousAt = performance.now();
  for (const end = clicked + 120000; ; await sleep(50)) {
    if (performance.now() > end) throw new Error('the oil did not start');
    const n = await frames();
    if (n !== previous) {
      const gap = performance.now() - previousAt;
      if (performance.now() - clicked > 30000 && gap < 200 && n - previous >= 1 && previous > 0) break;
      previous = n;
      previousAt = performance.now();
    }
  }
  const oil = await busy(2);
  console.log(`${waiting.toFixed(2)} ${oil.toFixed(2)}`);
} catch (e) {
  console.error(`bench page: ${e.message}`);
  status = 1;
} finally {
  await context.close();
  server.close();
  fs.rmSync(profile, { recursive: true, force: true });
}
process.exit(status);
