// Extra measurements of the page, kept out of CI for their time and memory: the tab's peak
// memory converting a generated plan against velmora-cli's (/usr/bin/time -v), both whole and
// as the growth over the tab at rest with the page loaded and its converter ready, the preview's
// first display and orbit times, and the screenshots of the page at 1366 px, 390 px and 200 %
// zoom for docs/. Needs web/dist (tools/build-web.sh), a native build and the node modules of
// tests/web (npm ci there).
// Usage: node tools/web-extra.mjs BUILD_DIR [ENTITIES (default 1000000)] [DRAWING...]
//   the drawings (default: samples/sample.jww) are converted for the screenshots.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';

const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), '..');
const require = createRequire(path.join(root, 'tests/web/package.json'));
const puppeteer = require('puppeteer-core');
const [build = 'build', entities = '1000000', ...shown] = process.argv.slice(2);
const dist = path.join(root, 'web/dist');
const cli = path.resolve(build, 'bin/velmora-cli');
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'velmora-extra-'));
const plan = path.join(work, `plan-${entities}.jww`);
spawnSync(path.resolve(build, 'bin/velmora-web-check'), ['drawing', entities, plan], { stdio: 'inherit' });
const drawings = shown.length ? shown : [path.join(root, 'samples/sample.jww')];

const types = { '.html': 'text/html', '.js': 'text/javascript', '.mjs': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm', '.json': 'application/json' };
const server = http.createServer((req, res) => {
  const rel = decodeURIComponent(new URL(req.url, 'http://x').pathname);
  const file = path.join(dist, rel === '/' ? 'index.html' : rel);
  if (!file.startsWith(dist) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
    res.writeHead(404);
    res.end();
    return;
  }
  res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream', 'Cross-Origin-Opener-Policy': 'same-origin', 'Cross-Origin-Embedder-Policy': 'require-corp' });
  res.end(fs.readFileSync(file));
});
await new Promise((r) => server.listen(0, '127.0.0.1', r));
const origin = `http://127.0.0.1:${server.address().port}/`;

// A Japanese reader's page, as most of the page's users are.
const japanese = (page) => page.evaluateOnNewDocument(() => Object.defineProperty(navigator, 'language', { get: () => 'ja-JP' }));

async function launch() {
  const profile = fs.mkdtempSync(path.join(work, 'profile-'));
  return puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking',
      '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--lang=ja-JP', `--user-data-dir=${profile}`],
  });
}

// The highest resident size the renderers of the browser reached (the tab and its workers), or
// with `now` the largest size at the moment.
function rendererPeakKiB(browserPid, now = false) {
  let peak = 0;
  const walk = (pid) => {
    for (const child of fs.readFileSync(`/proc/${pid}/task/${pid}/children`, 'utf8').split(' ').filter(Boolean)) {
      try {
        const cmd = fs.readFileSync(`/proc/${child}/cmdline`, 'utf8');
        if (cmd.includes('--type=renderer')) {
          const hwm = (now ? /VmRSS:\s+(\d+)/ : /VmHWM:\s+(\d+)/).exec(fs.readFileSync(`/proc/${child}/status`, 'utf8'));
          if (hwm) peak = Math.max(peak, Number(hwm[1]));
        }
        walk(child);
      } catch (e) {
        // gone meanwhile
      }
    }
  };
  walk(browserPid);
  return peak;
}

async function convertIn(page, files, format) {
  await page.select('#ComboBox3', String(format));
  await page.evaluate(() => document.getElementById('settings').dispatchEvent(new Event('change')));
  const input = await page.$('#files');
  await input.uploadFile(...files);
  await page.waitForFunction(() => document.body.dataset.state === 'done', { timeout: 1800000, polling: 500 });
}

for (const [name, format] of [['glb', 2], ['dae', 0]]) {
  const browser = await launch();
  const page = await browser.newPage();
  await japanese(page);
  await page.setViewport({ width: 1366, height: 768 });
  await page.goto(origin, { waitUntil: 'load' });
  await new Promise((r) => setTimeout(r, 3000)); // the converter compiled and warmed up
  const idle = rendererPeakKiB(browser.process().pid, true);
  const t0 = Date.now();
  await convertIn(page, [plan], format);
  const converted = Date.now() - t0;
  const outcome = await page.$eval('#log', (l) => l.textContent.slice(-200));
  let first = NaN;
  let orbit = NaN;
  try {
    await page.waitForFunction(() => document.body.dataset.preview, { timeout: 600000, polling: 200 });
    first = Number(await page.evaluate(() => document.body.dataset.previewMs));
    orbit = await page.evaluate(async () => {
      const c = document.getElementById('canvas');
      const k = document.createElement('canvas').getContext('2d');
      const t = performance.now();
      // Held down: the steps come before the view rests.
      for (let i = 0; i < 5; i++) {
        c.dispatchEvent(new KeyboardEvent('keydown', { key: 'ArrowLeft', bubbles: true }));
        k.drawImage(c, 0, 0, 1, 1); // waits for the frame
      }
      return (performance.now() - t) / 5;
    });
  } catch (e) {
    // no preview in time
  }
  const tab = rendererPeakKiB(browser.process().pid);
  await browser.close();
  const out = fs.mkdtempSync(path.join(work, 'cli-'));
  const time = spawnSync('/usr/bin/time', ['-v', cli, `--format=${name}`, '-o', out, plan], { encoding: 'utf8' });
  const cliKiB = Number(/Maximum resident set size \(kbytes\): (\d+)/.exec(time.stderr)[1]);
  const size = fs.readdirSync(out).map((f) => fs.statSync(path.join(out, f)).size).reduce((a, b) => a + b, 0);
  fs.rmSync(out, { recursive: true, force: true });
  console.log(`${name}: plan of ${entities} entities, output ${(size / 1e6).toFixed(0)} MB; tab peak ${(tab / 1024).toFixed(0)} MiB, ` +
    `velmora-cli ${(cliKiB / 1024).toFixed(0)} MiB (${(tab / cliKiB).toFixed(1)} x); tab at rest ${(idle / 1024).toFixed(0)} MiB, ` +
    `growth ${((tab - idle) / 1024).toFixed(0)} MiB (${((tab - idle) / cliKiB).toFixed(1)} x); converted in ${converted} ms; ` +
    `preview first display ${first} ms, orbit step ${Number(orbit).toFixed(0)} ms; log ends ${JSON.stringify(outcome.slice(-60))}`);
}

// The screenshots, after a run of the drawings with the last one shown.
{
  const browser = await launch();
  const page = await browser.newPage();
  await japanese(page);
  for (const [file, viewport] of [
    ['web-1366.png', { width: 1366, height: 768 }],
    ['web-390.png', { width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true }],
    ['web-zoom200.png', { width: 683, height: 384, deviceScaleFactor: 2 }],
  ]) {
    await page.setViewport(viewport);
    await page.goto(origin, { waitUntil: 'load' });
    await convertIn(page, drawings, 2);
    await page.waitForFunction(() => document.body.dataset.preview, { timeout: 60000 });
    await new Promise((r) => setTimeout(r, 300));
    await page.screenshot({ path: path.join(root, 'docs', file), fullPage: file !== 'web-1366.png' });
    console.log('docs/' + file);
  }
  await browser.close();
}
server.close();
fs.rmSync(work, { recursive: true, force: true });
