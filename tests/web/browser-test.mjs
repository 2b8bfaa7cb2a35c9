// Converts every corpus drawing and a generated large plan in the page, in Debian's chromium,
// and compares with the command line; compares the page's code page 932 decoder with the
// native one over every one- and two-byte sequence; prints the page's speed against
// velmora-cli's. Then the page as a person meets it: ink in every preview, the keyboard, drops
// anywhere, reasons for every outcome, axe-core, and conversion with the network cut. Exit 77 (skipped) without chromium, puppeteer-core, the page or the corpus;
// exit 1 (failed) for the same under VELMORA_REQUIRE_TOOLS=1, where a skip would hide them.
// Usage: node browser-test.mjs DIST VELMORA_CLI CORPUS VELMORA_WEB_CHECK [SCREENSHOT]
import { spawnSync } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';

const [dist, cli, corpus, tool, screenshot] = process.argv.slice(2);
const SKIP = 77;
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';
function skip(why) {
  if (process.env.VELMORA_REQUIRE_TOOLS === '1') {
    console.log('FAIL: ' + why + ' and VELMORA_REQUIRE_TOOLS=1');
    process.exit(1);
  }
  console.log('SKIPPED: ' + why);
  process.exit(SKIP);
}
if (!fs.existsSync(chromium)) skip('no chromium');
if (!fs.existsSync(path.join(dist || '', 'velmora.wasm'))) skip('no web/dist (tools/build-web.sh)');
if (!fs.existsSync(cli || '')) skip('no velmora-cli');
if (!fs.existsSync(corpus || '')) skip('no corpus');
if (!fs.existsSync(tool || '')) skip('no velmora-web-check');
let puppeteer;
try {
  puppeteer = (await import('puppeteer-core')).default;
} catch (e) {
  skip('no puppeteer-core (npm ci in tests/web)');
}

let failures = 0;
function check(ok, what) {
  if (!ok) {
    failures++;
    console.log('FAIL: ' + what);
  }
}

const files = fs.readdirSync(corpus).filter((f) => /\.(jww|jws|jwc|jwk)$/i.test(f)).sort();
const paths = files.map((f) => path.join(corpus, f));
const sizes = new Set(files.map((f) => fs.statSync(path.join(corpus, f)).size));

// A static server that records every request and whether it carried a body.
const served = [];
let offline = false; // the network cut: every request is dropped unanswered
const types = { '.html': 'text/html', '.js': 'text/javascript', '.mjs': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm', '.json': 'application/json' };
const server = http.createServer((req, res) => {
  if (offline) {
    req.socket.destroy();
    return;
  }
  let body = 0;
  req.on('data', (c) => (body += c.length));
  req.on('end', () => {
    served.push({ method: req.method, url: req.url, body });
    const rel = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    const file = path.join(path.resolve(dist), rel === '/' ? 'index.html' : rel);
    if (!file.startsWith(path.resolve(dist)) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      // A tree without the project's icon builds the page without it.
      if (!/^\/(favicon\.ico|icon[-.])/.test(rel)) console.log('not found: ' + rel);
      res.writeHead(404);
      res.end();
      return;
    }
    // Cross-origin isolated, so that the stop button reaches the worker during a run; "/?plain"
    // is the page as a plain static server gives it.
    const isolated = !req.url.includes('?plain');
    res.writeHead(200, {
      'Content-Type': types[path.extname(file)] || 'application/octet-stream',
      ...(isolated ? { 'Cross-Origin-Opener-Policy': 'same-origin', 'Cross-Origin-Embedder-Policy': 'require-corp' } : {}),
    });
    res.end(fs.readFileSync(file));
  });
});
await new Promise((r) => server.listen(0, '127.0.0.1', r));
const origin = `http://127.0.0.1:${server.address().port}`;

const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'velmora-chromium-'));
const browser = await puppeteer.launch({
  executablePath: chromium,
  headless: true,
  args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--use-angle=swiftshader', '--enable-unsafe-swiftshader', `--user-data-dir=${profile}`],
});
const requests = [];
const page = await browser.newPage();
await page.setViewport({ width: 1400, height: 900 });
page.on('request', (r) => requests.push({ url: r.url(), method: r.method(), post: r.postData() || '' }));
page.on('console', (m) => m.type() === 'error' && !/404/.test(m.text()) && console.log('console: ' + m.text()));
page.on('pageerror', (e) => check(false, 'page error: ' + e.message));
// A Japanese reader's page: the words are the catalogue's, as the build wrote them.
const japanese = (p) => p.evaluateOnNewDocument(() => Object.defineProperty(navigator, 'language', { get: () => 'ja-JP' }));
await japanese(page);
const W = (await import(path.resolve(dist, 'messages.js'))).WORDS.ja;
await page.goto(origin + '/', { waitUntil: 'load' });

// Strips the folders: the page converts in memory, the command line in real folders.
function shape(lines) {
  return lines.map((l) => l.replace(/^(→ )?\/.*\//, '$1').replace(/^(→ )?.*[\\/]/, '$1'));
}

// Time stamps are the only thing allowed to differ: they are blanked in the head of a document.
const STAMPS = /<(created|modified)>[^<]*<\/\1>/g;
function normalise(buf) {
  const head = buf.subarray(0, 4096).toString('latin1').replace(STAMPS, '<$1/>');
  return Buffer.concat([Buffer.from(head, 'latin1'), buf.subarray(4096)]);
}
const sha256 = (buf) => crypto.createHash('sha256').update(normalise(buf)).digest('hex');

// Converts the files in the page. With `hashes`, the outputs come back as digests of their
// normalised bytes (large ones), otherwise in full.
async function runInPage(format, list, { hashes = false, watch = false } = {}) {
  await page.select('#ComboBox3', String(format));
  await page.evaluate(() => document.getElementById('settings').dispatchEvent(new Event('change')));
  // The longest the page's own thread stays busy during the run: the worker must keep it free.
  if (watch) {
    await page.evaluate(() => {
      window.velmoraGap = 0;
      let last = performance.now();
      window.velmoraTick = setInterval(() => {
        if (document.body.dataset.state === 'done') return; // the preview shown after it is not the run's
        const now = performance.now();
        window.velmoraGap = Math.max(window.velmoraGap, now - last);
        last = now;
      }, 5);
    });
  }
  const input = await page.$('#files');
  await input.uploadFile(...list);
  await page.waitForFunction(() => document.body.dataset.state === 'done', { timeout: 300000 });
  return page.evaluate(async (hashes) => {
    clearInterval(window.velmoraTick);
    const lines = [...document.querySelectorAll('#log .line')].map((li) => li.textContent);
    const outs = [];
    for (const a of document.querySelectorAll('#downloads a')) {
      let buf = new Uint8Array(await (await fetch(a.href)).arrayBuffer());
      if (hashes) {
        const n = Math.min(4096, buf.length);
        const head = String.fromCharCode(...buf.subarray(0, n)).replace(/<(created|modified)>[^<]*<\/\1>/g, '<$1/>');
        const norm = new Uint8Array(head.length + buf.length - n);
        for (let i = 0; i < head.length; i++) norm[i] = head.charCodeAt(i);
        norm.set(buf.subarray(n), head.length);
        const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', norm));
        outs.push({ name: a.download, sha256: [...digest].map((b) => b.toString(16).padStart(2, '0')).join('') });
        continue;
      }
      let s = '';
      for (let i = 0; i < buf.length; i += 0x8000) s += String.fromCharCode(...buf.subarray(i, i + 0x8000));
      outs.push({ name: a.download, b64: btoa(s) });
    }
    return { lines, outs, ms: Number(document.body.dataset.runMs), gap: window.velmoraGap || 0 };
  }, hashes);
}

// The page's 3D view of the last output of a run; waits until the page has drawn it.
// Ink: pixels that differ from the background (white, or black with 背景を黒に).
const previewOf = (name) => previewIn(page, name);
async function previewIn(page, name) {
  await page.waitForFunction((n) => document.body.dataset.preview === n, { timeout: 120000 }, name);
  return page.evaluate(() => {
    const c = document.getElementById('canvas');
    const k = document.createElement('canvas');
    k.width = c.width;
    k.height = c.height;
    const g = k.getContext('2d');
    g.drawImage(c, 0, 0);
    const d = g.getImageData(0, 0, k.width, k.height).data;
    const back = d[0] > 128 ? 255 : 0;
    let ink = 0;
    for (let i = 0; i < d.length; i += 4) if (Math.abs(d[i] - back) > 5 || Math.abs(d[i + 1] - back) > 5 || Math.abs(d[i + 2] - back) > 5) ink++;
    const boxes = [...document.querySelectorAll('#layers li.layer input')];
    return { ink, layers: [...document.querySelectorAll('#layers li.layer')].map((li) => li.textContent), off: boxes.filter((b) => !b.checked).length };
  });
}

// The layer nodes of a document, in every scene (the hidden layers have one of their own): under
// a node per group, or (older documents) under the drawing's node itself.
function glbLayers(file) {
  const glb = fs.readFileSync(file);
  const json = JSON.parse(glb.subarray(20, 20 + glb.readUInt32LE(12)).toString('utf8'));
  const roots = json.scenes.map((s) => json.nodes[s.nodes[0]]);
  return roots.flatMap((root) => (root.children || []).flatMap((i) => (json.nodes[i].children ? json.nodes[i].children : [i]))).map((i) => json.nodes[i].name);
}

// How many layers a document marks hidden.
function glbHiddenCount(file) {
  const glb = fs.readFileSync(file);
  const json = JSON.parse(glb.subarray(20, 20 + glb.readUInt32LE(12)).toString('utf8'));
  return (json.nodes || []).filter((n) => n.extras && n.extras.hidden).length;
}

function runCli(format, list, out = fs.mkdtempSync(path.join(os.tmpdir(), 'velmora-cli-')), options = []) {
  const t0 = process.hrtime.bigint();
  const r = spawnSync(cli, [`--format=${format}`, ...options, '-o', out, ...list], { encoding: 'utf8' });
  const ms = Number(process.hrtime.bigint() - t0) / 1e6;
  return { out, lines: r.stdout.split(/\r?\n/).filter((l) => l), ms };
}

const formats = [['dae', 0], ['dae-compact', 1], ['glb', 2]];
for (const [name, index] of formats) {
  const web = await runInPage(index, paths);
  const native = runCli(name, paths);
  check(JSON.stringify(shape(web.lines)) === JSON.stringify(shape(native.lines)),
    `${name}: log lines differ\n  page: ${web.lines.join('\n        ')}\n  cli:  ${native.lines.join('\n        ')}`);
  const nativeNames = fs.readdirSync(native.out).sort();
  check(JSON.stringify(web.outs.map((o) => o.name).sort()) === JSON.stringify(nativeNames), `${name}: output names differ`);
  for (const o of web.outs) {
    const mine = Buffer.from(o.b64, 'base64');
    const theirs = path.join(native.out, o.name);
    check(fs.existsSync(theirs) && normalise(mine).equals(normalise(fs.readFileSync(theirs))), `${name}: ${o.name} differs from velmora-cli`);
  }
  // The last output is shown; a COLLADA one through a glTF made when it is shown.
  const last = web.outs[web.outs.length - 1].name;
  const shown = await previewOf(last);
  const glbOfLast = path.join(native.out, last).replace(/\.dae$/, '.glb');
  if (name !== 'glb') runCli('glb', paths, native.out);
  check(shown.ink > 100, `${name}: preview canvas is blank (${shown.ink} drawn pixels)`);
  const expected = glbLayers(glbOfLast);
  check(shown.layers.length === expected.length && shown.layers.every((l) => /^\[[0-9A-F]-[0-9A-F]\]/.test(l)),
    `${name}: layer list ${JSON.stringify(shown.layers)} does not name the layers ${JSON.stringify(expected)} by number`);
  console.log(`${name}: ${files.length} files, ${web.outs.length} outputs, page ${web.ms.toFixed(0)} ms, cli ${native.ms.toFixed(0)} ms`);
  if (name === 'glb') await inkEverywhere(web.outs.map((o) => o.name), native.out);
}

// Every output of the run shows ink on either background: a pen of the background's colour is
// drawn in the contrasting one. Drawings without any shape are left out. The layers hidden in
// the drawing (out of the document's default scene) are listed, switched off.
async function inkEverywhere(names, dir) {
  const entries = await page.$$('#log li.file button.entry');
  check(entries.length === names.length, `ink: ${entries.length} log entries for ${names.length} outputs`);
  const blank = [];
  const switches = [];
  let hidden = 0;
  for (const dark of [false, true]) {
    if ((await page.$eval('#dark', (b) => b.checked)) !== dark) await page.click('#dark');
    for (let i = 0; i < entries.length; i++) {
      await page.evaluate(() => delete document.body.dataset.preview);
      await entries[i].click();
      const shown = await previewOf(names[i]);
      const shapes = await page.$eval('#counts', (c) => Number(c.dataset.segments) + Number(c.dataset.faces));
      if (shapes > 0 && shown.ink === 0) blank.push(`${names[i]}${dark ? ' (black)' : ''}`);
      if (dark) continue;
      const want = glbHiddenCount(path.join(dir, names[i]));
      hidden += want;
      if (shown.off !== want) switches.push(`${names[i]} (${shown.off} off, ${want} hidden)`);
    }
  }
  await page.click('#dark');
  check(blank.length === 0, `ink: blank previews of ${blank.join(', ')}`);
  check(switches.length === 0, `hidden layers: switched otherwise in ${switches.join(', ')}`);
  console.log(`ink: ${names.length} previews on both backgrounds, ${blank.length} blank; ${hidden} hidden layers listed, switched off`);
}

// Texts: the fonts are fetched for the first run that draws them and not before, and the page
// gives the documents the command line gives. The picture shows this run's last drawing.
{
  const fonts = () => served.filter((r) => r.url.startsWith('/fonts/')).length;
  check(fonts() === 0, 'fonts were fetched before a run drew texts');
  await page.click('input[name=CheckBox7]');
  const web = await runInPage(2, paths);
  const native = runCli('glb', paths, undefined, ['--texts=on']);
  check(fonts() === 2, `a run drawing texts fetched ${fonts()} fonts, not 2`);
  check(JSON.stringify(shape(web.lines)) === JSON.stringify(shape(native.lines)), 'texts: log lines differ');
  for (const o of web.outs) {
    const theirs = path.join(native.out, o.name);
    check(fs.existsSync(theirs) && normalise(Buffer.from(o.b64, 'base64')).equals(normalise(fs.readFileSync(theirs))),
      `texts: ${o.name} differs from velmora-cli`);
  }
  const shown = await previewOf(web.outs[web.outs.length - 1].name);
  check(shown.ink > 100, 'texts: preview canvas is blank');
  if (screenshot) await page.screenshot({ path: screenshot });
  await page.click('input[name=CheckBox7]');
  console.log(`texts: ${web.outs.length} outputs as velmora-cli's`);
}

// The code page 932 decoder of the page against the native one, over every one- and two-byte
// sequence: a second instance of the module in the page's worker writes the table.
{
  const worker = page.workers()[0];
  const web = await worker.evaluate(async (url) => {
    const m = await (await import(url)).default({ onLog() {}, onProgress() {}, onMessage() {} });
    m.ccall('velmora_cp932_table', 'number', [], []);
    return new TextDecoder().decode(m.FS.readFile('/cp932.txt'));
  }, origin + '/velmora.mjs');
  const native = spawnSync(tool, ['cp932-table'], { encoding: 'utf8', maxBuffer: 1 << 26 }).stdout;
  const a = web.split('\n');
  const b = native.split('\n');
  const differ = a.filter((l, i) => l !== b[i]);
  check(a.length === b.length && differ.length === 0,
    `code page 932: ${differ.length} of ${b.length - 1} sequences decode otherwise in the page, e.g.\n  page: ${differ.slice(0, 8).join('\n        ')}\n  cli:  ${differ.slice(0, 8).map((l) => b[a.indexOf(l)]).join('\n        ')}`);
  console.log(`code page 932: ${b.length - 1} sequences, ${differ.length} differ`);
}

// Speed: the largest corpus drawing and a generated plan of 100 k entities, alone, best of three
// on each side, against velmora-cli in the same run. The page's time is the worker's conversion
// (the files in and out of the in-memory file system included); the command line's is the whole
// process. Also the longest pause of the page's own thread during the page's runs.
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'velmora-web-'));
const plan = path.join(work, 'plan-100k.jww');
check(spawnSync(tool, ['drawing', '100000', plan]).status === 0, 'the generated plan is not written');
const largest = paths.reduce((a, b) => (fs.statSync(a).size >= fs.statSync(b).size ? a : b));
for (const file of [largest, plan]) {
  for (const [name, index] of [['dae', 0], ['glb', 2]]) {
    let webBest = Infinity;
    let cliBest = Infinity;
    let gap = 0;
    for (let i = 0; i < 3; i++) {
      const web = await runInPage(index, [file], { hashes: true, watch: true });
      const native = runCli(name, [file]);
      webBest = Math.min(webBest, web.ms);
      cliBest = Math.min(cliBest, native.ms);
      gap = Math.max(gap, web.gap);
      if (i > 0) continue;
      const o = web.outs[0];
      const theirs = o && path.join(native.out, o.name);
      check(o && fs.existsSync(theirs) && o.sha256 === sha256(fs.readFileSync(theirs)),
        `speed ${name}: ${path.basename(file)} differs from velmora-cli`);
    }
    console.log(`speed ${name}: ${path.basename(file)} (${(fs.statSync(file).size / 1024).toFixed(0)} KiB) page ${webBest.toFixed(0)} ms, ` +
      `velmora-cli ${cliBest.toFixed(0)} ms, ratio ${(webBest / cliBest).toFixed(2)}; page thread busy at most ${gap.toFixed(0)} ms`);
  }
}

// The stop button, pressed as the run starts. Cross-origin isolated, the run ends before its next
// file and says so; otherwise the worker is ended at once and a new one takes the next run.
async function stopRun(page, isolated) {
  const previewOf = (name) => previewIn(page, name);
  await page.select('#ComboBox3', '0');
  await page.evaluate(() => document.getElementById('settings').dispatchEvent(new Event('change')));
  check(await page.evaluate(() => self.crossOriginIsolated) === isolated, `stop: the page is ${isolated ? 'not ' : ''}isolated`);
  const input = await page.$('#files');
  // Pressed from inside the page, so that a fast run cannot end first. Isolated, as the run
  // starts; plain, once a first output is there, so that its preview is asked for after the stop.
  const list = isolated ? [plan, ...paths] : [paths[0], plan, plan, plan, plan, ...paths];
  await page.evaluate((isolated) => {
    const stop = () => document.getElementById('stop').click();
    if (isolated) {
      document.getElementById('files').addEventListener('change', () => setTimeout(stop, 0), { once: true });
      return;
    }
    const seen = new MutationObserver(() => {
      if (!document.querySelector('#log button.entry')) return;
      seen.disconnect();
      stop();
    });
    seen.observe(document.getElementById('log'), { childList: true, subtree: true });
  }, isolated);
  await input.uploadFile(...list);
  await page.waitForFunction(() => document.body.dataset.state === 'done', { timeout: 300000 });
  const r = await page.evaluate(() => ({
    lines: [...document.querySelectorAll('#log li')].map((li) => li.textContent),
    outs: document.querySelectorAll('#downloads a').length,
  }));
  check(r.outs < list.length && r.lines[r.lines.length - 2] === W.stopped && !r.lines.some((l) => l.includes('[ESC]')),
    `stop (${isolated ? 'isolated' : 'plain'}): ${r.outs} outputs, log ends with ${JSON.stringify(r.lines.slice(-1))}`);
  // The outputs finished before the stop are still previewed: the page holds their inputs.
  if (!isolated) {
    const first = await page.$eval('#downloads a', (a) => a.download);
    await page.click('#log button.entry');
    const kept = await previewOf(first);
    check(kept.ink > 0, `stop (plain): ${first} is not previewed after the stop`);
  }
  await input.uploadFile(paths[0]);
  await page.waitForFunction(() => document.body.dataset.state === 'done', { timeout: 60000 });
  const after = await page.evaluate(() => document.querySelectorAll('#downloads a').length);
  check(after === 1, `stop (${isolated ? 'isolated' : 'plain'}): the next run gives ${after} outputs`);
}
await stopRun(page, true);
{
  const plain = await browser.newPage();
  plain.on('pageerror', (e) => check(false, 'page error: ' + e.message));
  await japanese(plain);
  await plain.goto(origin + '/?plain', { waitUntil: 'load' });
  await stopRun(plain, false);
  await plain.close();
}

// The keyboard: Tab reaches the file chooser and Enter opens it.
{
  // Tabbing starts from the top of the page, in the tab in front.
  await page.bringToFront();
  await page.evaluate(() => window.scrollTo(0, 0));
  await page.mouse.click(2, 2);
  let reached = false;
  for (let i = 0; i < 10 && !reached; i++) {
    await page.keyboard.press('Tab');
    reached = await page.evaluate(() => document.activeElement && document.activeElement.id === 'chooseFiles');
  }
  check(reached, 'keyboard: Tab does not reach the file chooser');
  // The chooser opens when the page clicks its file input on the key.
  await page.$eval('#files', (input) => {
    window.velmoraChooser = false;
    input.addEventListener('click', () => (window.velmoraChooser = true), { once: true });
  });
  await page.keyboard.press('Enter');
  check(await page.evaluate(() => window.velmoraChooser), 'keyboard: Enter on the chooser does not open it');
  console.log('keyboard: Tab and Enter open the chooser');
}

// A drop on the preview converts, and the browser is never left to open what is dropped.
{
  const bytes = fs.readFileSync(paths[0]).toString('base64');
  const r = await page.evaluate(async (b64, name) => {
    const data = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
    const dt = new DataTransfer();
    dt.items.add(new File([data], name));
    const canvas = document.getElementById('canvas');
    const fire = (type) => {
      const e = new DragEvent(type, { bubbles: true, cancelable: true, dataTransfer: dt });
      canvas.dispatchEvent(e);
      return e.defaultPrevented;
    };
    document.getElementById('downloads').textContent = '';
    return { over: fire('dragover'), drop: fire('drop') };
  }, bytes, path.basename(paths[0]));
  await page.waitForFunction(() => document.body.dataset.state === 'done' && document.querySelector('#downloads a'), { timeout: 60000 });
  const outs = await page.$$eval('#downloads a', (a) => a.map((x) => x.download));
  check(r.over && r.drop && outs.length === 1, `drop on the preview: default ${r.over ? '' : 'not '}prevented, ${outs.length} downloads`);
  console.log('drop: the preview takes drops');
}

// A large drawing grows the worker's memory and the page replaces that worker once it is idle:
// a file chosen during the run still converts, after the preview the old worker makes.
{
  const big = path.join(work, 'plan-1m.jww');
  check(spawnSync(tool, ['drawing', '1000000', big]).status === 0, 'the large plan is not written');
  await page.select('#ComboBox3', '0');
  const input = await page.$('#files');
  await input.uploadFile(big);
  await page.waitForFunction(() => document.body.dataset.state === 'running', { timeout: 60000 });
  await input.uploadFile(paths[0]);
  const next = path.basename(paths[0]).replace(/\.[^.]*$/, '.dae');
  const converted = await page
    .waitForFunction((n) => [...document.querySelectorAll('#downloads a')].some((a) => a.download === n), { timeout: 120000 }, next)
    .then(() => true, () => false);
  check(converted, 'a file chosen during a large run is never converted');
  fs.rmSync(big);
  console.log('large run: the file chosen during it converted after it');
}

// Every outcome has its reason: a file of another kind, an empty one, a foreign one and one whose
// document is larger than the page takes (its limit lowered to 16 MiB); then a next run converts
// as before.
{
  const odd = fs.mkdtempSync(path.join(os.tmpdir(), 'velmora-odd-'));
  const list = [['notes.txt', 'text'], ['empty.jww', ''], ['foreign.jww', 'PK\u0003\u0004 not a drawing at all']].map(([n, text]) => {
    fs.writeFileSync(path.join(odd, n), text);
    return path.join(odd, n);
  });
  await page.goto(origin + '/?max-output=16777216', { waitUntil: 'load' });
  await page.select('#ComboBox3', '0');
  const input = await page.$('#files');
  await input.uploadFile(...list, plan);
  await page.waitForFunction(() => document.body.dataset.state === 'done', { timeout: 60000 });
  const r = await page.evaluate(() => ({
    notes: [...document.querySelectorAll('#log li.note')].map((li) => li.textContent),
    why: [...document.querySelectorAll('#log li.file .why')].map((li) => li.textContent),
    lines: [...document.querySelectorAll('#log .line')].map((li) => li.textContent).join('\n'),
    summary: document.querySelector('#log li.summary')?.textContent,
  }));
  check(r.notes.some((n) => n.includes('notes.txt')), `reasons: the skipped file is not named (${JSON.stringify(r.notes)})`);
  check(r.why.length === 3 && r.why.every((w) => w.length > W.reason.length) && r.why[2] === W.reason.replace('{1}', W.tooLarge),
    `reasons: ${JSON.stringify(r.why)}`);
  check(!/\/(in|out)\//.test(r.lines), `reasons: the log shows the page's folders: ${r.lines}`);
  check(r.summary === W.summary.replace('{1}', 0).replace('{2}', 0).replace('{3}', 3), `reasons: summary ${r.summary}`);
  await input.uploadFile(list[0]);
  const alone = await page.$eval('#log', (l) => l.textContent);
  check(alone.includes(W.nothing.slice(0, 8)), 'reasons: a choice of nothing convertible says nothing');
  // The next run converts, and a value past its limit shows as the value used.
  const edit = (value) => page.$eval('input[name=Edit3]', (e, v) => {
    e.value = v;
    e.dispatchEvent(new Event('change', { bubbles: true }));
  }, value);
  await edit('99999');
  await input.uploadFile(paths[0]);
  await page.waitForFunction(() => document.body.dataset.state === 'done' && document.querySelector('#downloads a'), { timeout: 60000 });
  const used = await page.$eval('input[name=Edit3]', (e) => e.value);
  check(used === '3600', `a clamped value shows ${used}, not the 3600 used`);
  await edit('12');
  fs.rmSync(odd, { recursive: true, force: true });
  console.log(`reasons: ${r.why.join(' / ')}; ${r.summary}`);
}

// axe-core over the page after a run, its log, downloads and layer list filled.
{
  const axe = fs.readFileSync(path.join(path.dirname(new URL(import.meta.url).pathname), 'node_modules/axe-core/axe.min.js'), 'utf8');
  await page.evaluate(axe);
  const violations = await page.evaluate(async () => (await window.axe.run(document)).violations.map((v) => `${v.id} (${v.impact}): ${v.nodes.map((n) => n.target.join(' ')).slice(0, 3).join(', ')}`));
  check(violations.length === 0, `axe-core: ${violations.join('; ')}`);
  console.log(`axe-core: ${violations.length} violations`);
}

// With the network cut after the first visit, the page opens again and converts.
{
  await page.evaluate(async () => {
    const reg = await navigator.serviceWorker.ready;
    while (!reg.active || reg.active.state !== 'activated') await new Promise((r) => setTimeout(r, 100));
  });
  offline = true;
  const cut = await browser.newPage();
  cut.on('pageerror', (e) => check(false, 'offline page error: ' + e.message));
  await cut.goto(origin + '/', { waitUntil: 'load' });
  const input = await cut.$('#files');
  await input.uploadFile(paths[0]);
  await cut.waitForFunction(() => document.body.dataset.state === 'done' && document.querySelector('#downloads a'), { timeout: 120000 });
  await cut.close();
  offline = false;
  console.log('offline: converted with the network cut');
}
fs.rmSync(work, { recursive: true, force: true });

await browser.close();
server.close();

// No request may carry drawing data: only GETs of the page's own files, without a body.
for (const r of requests) {
  const u = new URL(r.url);
  const local = u.origin === origin || u.protocol === 'blob:' || u.protocol === 'data:';
  check(local && (r.method === 'GET' || u.protocol !== 'http:') && r.post === '', `request ${r.method} ${r.url} (${r.post.length} bytes)`);
}
for (const s of served) check(s.method === 'GET' && s.body === 0 && !sizes.has(s.body || -1), `served ${s.method} ${s.url} with ${s.body} bytes`);
console.log(`requests: ${requests.length} from the page, ${served.length} served`);
fs.rmSync(profile, { recursive: true, force: true });
console.log(failures ? `${failures} failures` : 'browser test passed');
process.exit(failures ? 1 : 0);
