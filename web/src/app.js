import { Preview } from './preview.js';
import * as table from './form-table.js';
import { WORDS } from './messages.js';
import { VELMORA_VERSION } from './version.js';

// The page speaks the reader's language: Japanese for a Japanese browser, English otherwise.
const LANGUAGE = /^ja\b/i.test(navigator.language || '') ? 'ja' : 'en';
const W = WORDS[LANGUAGE];
function say(key, ...args) {
  return W[key].replace(/\{(\d)\}/g, (_, n) => String(args[Number(n) - 1]));
}

const KEY = 'velmora.settings';
const DARK_KEY = 'velmora.dark';
// The window's defaults on a first start. The page keeps its arc buttons as one value,
// RadioButton: the number of the checked one.
const DEFAULTS = {};
for (const [name, value] of Object.entries(table.DEFAULTS)) {
  const arc = /^RadioButton(\d+)$/.exec(name);
  if (!arc) DEFAULTS[name] = value;
  else if (value) DEFAULTS.RadioButton = Number(arc[1]);
}
const INPUT = /\.(jww|jws|jwc|jwk)$/i;
// The largest document a run may hand the page; by default only the tab's memory bounds it.
// "?max-output=BYTES" lowers it, to see how the page meets a document it cannot hold.
const MAX_OUTPUT = Number(new URLSearchParams(location.search).get('max-output')) || Infinity;
// The module's memory only grows: a worker that took more than this for a large drawing is
// replaced once it is idle, so the tab gives the memory back before the preview takes its own.
const RETIRE_BYTES = 128 << 20;

const $ = (id) => document.getElementById(id);
const form = $('settings');
$('version').textContent = VELMORA_VERSION;
const log = $('log');
const preview = new Preview($('canvas'), $('layers'), $('counts'), W);

// The captions and lists are the window's, the page's own words the catalogue's.
function showCaptions() {
  document.documentElement.lang = LANGUAGE;
  document.title = 'Velmora — ' + W.title;
  for (const el of document.querySelectorAll('[data-caption]')) el.textContent = table.CAPTIONS[el.dataset.caption];
  for (const el of document.querySelectorAll('[data-word]')) el.textContent = W[el.dataset.word];
  for (const el of document.querySelectorAll('[data-label]')) el.setAttribute('aria-label', W[el.dataset.label]);
  for (const el of form.querySelectorAll('select')) {
    table.ITEMS[el.name].forEach((text, i) => el.add(new Option(text, String(i))));
  }
  // Settings the page's form does not lay out yet still reach the run, each under its caption.
  const known = new Set([...form.querySelectorAll('[name]')].map((el) => el.name));
  const more = $('more');
  for (const name of Object.keys(DEFAULTS)) {
    if (known.has(name) || name === 'RadioButton') continue;
    const label = document.createElement('label');
    let field;
    if (table.ITEMS[name]) {
      field = document.createElement('select');
      table.ITEMS[name].forEach((text, i) => field.add(new Option(text, String(i))));
    } else {
      // A flag's default is a number, a number field's the text it starts with.
      field = document.createElement('input');
      field.type = typeof DEFAULTS[name] === 'number' ? 'checkbox' : 'text';
    }
    field.name = name;
    label.append(field, ' ', table.CAPTIONS[name] || name);
    more.appendChild(label);
    more.hidden = false;
  }
}

function loadSettings() {
  let saved = {};
  try {
    saved = JSON.parse(localStorage.getItem(KEY) || '{}');
  } catch (e) {
    saved = {};
  }
  const s = { ...DEFAULTS, ...saved };
  for (const el of form.querySelectorAll('input, select')) {
    if (el.type === 'checkbox') el.checked = !!Number(s[el.name]);
    else if (el.type === 'radio') el.checked = String(s.RadioButton) === el.value;
    else if (s[el.name] !== undefined) el.value = s[el.name];
  }
}

function readSettings() {
  const s = {};
  for (const el of form.querySelectorAll('input, select')) {
    if (el.type === 'checkbox') s[el.name] = el.checked ? 1 : 0;
    else if (el.type === 'radio') { if (el.checked) s.RadioButton = Number(el.value); }
    else s[el.name] = el.value;
  }
  return s;
}
const saveSettings = () => localStorage.setItem(KEY, JSON.stringify(readSettings()));

form.addEventListener('change', saveSettings);
showCaptions();
loadSettings();

let worker = null;
let stopFlag = null; // shared with the worker when the page is cross-origin isolated
let runSettings = null;
let running = false;
let queued = null; // files chosen during a run, converted after it
let wanted = null; // the output whose preview is asked for
let previewsAsked = 0; // previews asked of the worker and not yet answered
let runSent = false; // a run is with the worker and has not ended
const outputs = []; // {name, output, blob, preview, file}
let inputs = new Map(); // the run's input path in the worker -> the File, for previews
let parts = []; // the chunks of the document on its way
let live = null; // the log entry of the file being converted
let tally = null;
let done = 0;

// The run names inputs /in/N/name and outputs /out/name: the reader sees the names alone (a
// name holds no "/", so the folders are found anywhere in a line).
const shown = (line) => line.replace(/\/(?:in\/\d+|out)\//g, '');

// The log follows its last line inside its own box; the window stays where the reader left it.
function follow() {
  log.scrollTop = log.scrollHeight;
}

function note(text, kind = 'note') {
  const li = document.createElement('li');
  li.className = kind;
  li.textContent = text;
  log.appendChild(li);
  follow();
  return li;
}

function addLine(line) {
  if (!live) {
    live = document.createElement('li');
    live.className = 'live';
    log.appendChild(live);
  }
  const span = document.createElement('span');
  span.className = 'line';
  span.textContent = shown(line);
  live.appendChild(span);
  follow();
}

// The last `count` lines of the live entry become the file's entry; lines before them (the
// run's notes) stay as a note of their own.
function fileEntry(count) {
  const lines = live ? [...live.children] : [];
  const before = lines.slice(0, Math.max(0, lines.length - count));
  if (before.length) {
    const li = document.createElement('li');
    li.className = 'note';
    li.append(...before);
    log.insertBefore(li, live);
  }
  const li = document.createElement('li');
  li.className = 'file';
  if (live) live.replaceWith(li);
  else log.appendChild(li);
  live = null;
  return { li, lines: lines.slice(before.length) };
}

function onOutput(data) {
  done++;
  $('progress').value = done;
  tally[data.status] = (tally[data.status] || 0) + 1;
  const { li, lines } = fileEntry(data.lines);
  const why = data.tooLarge ? W.tooLarge : data.why;
  if (why && data.status !== 'converted') {
    const span = document.createElement('span');
    span.className = 'why';
    span.textContent = say('reason', why);
    lines.push(span);
  }
  if (data.chunks === null) {
    parts = [];
    li.append(...lines);
    li.classList.add('failed');
    return;
  }
  const blob = new Blob(parts);
  parts = [];
  const name = data.output.slice(data.output.lastIndexOf('/') + 1);
  const entry = {
    name, output: data.output, blob, file: inputs.get(data.input),
    preview: Number(runSettings.ComboBox3) === 2 ? blob : null,
  };
  outputs.push(entry);
  const button = document.createElement('button');
  button.type = 'button';
  button.className = 'entry';
  button.title = W.preview;
  button.append(...lines);
  button.addEventListener('click', () => show(entry));
  li.appendChild(button);
  const a = document.createElement('a');
  a.href = URL.createObjectURL(blob);
  a.download = name;
  a.textContent = name;
  const item = document.createElement('li');
  item.appendChild(a);
  $('downloads').appendChild(item);
}

// The values the run used after its limits replace the typed ones, so the form shows what
// was converted with.
function onUsed(lines) {
  for (const line of lines.split('\n')) {
    const eq = line.indexOf('=');
    const el = form.querySelector(`[name="${line.slice(0, eq)}"]`);
    const value = line.slice(eq + 1);
    if (!el || el.value === value) continue;
    el.value = value;
    el.title = say('used', value);
  }
  saveSettings();
}

function finish(stopped) {
  running = false;
  // The lines of a file the stop abandoned stay, as a note.
  if (live) {
    live.className = 'note';
    live = null;
  }
  if (stopped) note(W.stopped);
  note(say('summary', tally.converted || 0, tally.partial || 0, tally.failed || 0), 'summary');
  $('stop').disabled = true;
  $('progressText').textContent = '';
  $('zip').disabled = outputs.length === 0;
  document.body.dataset.state = 'done';
  if (queued) {
    const next = queued;
    queued = null;
    start(next);
  }
}

function onWorkerMessage({ data }) {
  switch (data.type) {
    case 'log':
      addLine(data.line);
      break;
    case 'progress':
      $('progressText').textContent = data.text ? say('progress', Math.min(done + 1, $('progress').max), $('progress').max) : '';
      break;
    case 'message':
      note(data.text, 'note');
      break;
    case 'crashed':
      note(say('failed', data.text));
      worker.terminate();
      startWorker();
      if (running) finish(false);
      break;
    case 'chunk':
      // Joined as they come: a Blob of a Blob and a chunk holds no second copy of the first.
      parts = [new Blob([...parts, data.bytes])];
      break;
    case 'drop-chunks':
      parts = [];
      break;
    case 'output':
      onOutput(data);
      break;
    case 'used':
      onUsed(data.lines);
      break;
    case 'stopped':
      tally.stopped = true;
      break;
    case 'preview': {
      previewsAsked--;
      retireIfLarge(data.heap);
      const entry = outputs.find((o) => o.output === data.output);
      if (!entry || !data.bytes) break;
      entry.preview = new Blob([data.bytes]);
      if (entry === wanted) show(entry);
      break;
    }
    case 'done':
      runSent = false;
      retireIfLarge(data.heap);
      document.body.dataset.runMs = String(data.ms);
      if (outputs.length) show(outputs[outputs.length - 1]);
      finish(tally.stopped);
      break;
    default:
      break;
  }
}

async function show(entry) {
  wanted = entry;
  if (!entry.preview) {
    if (!entry.file) return;
    previewsAsked++;
    worker.postMessage({ type: 'preview', name: entry.file.name, file: entry.file, output: entry.output, settings: runSettings });
    return;
  }
  const start = performance.now();
  await preview.show(await entry.preview.arrayBuffer(), entry.name);
  if (wanted !== entry) return;
  document.body.dataset.previewMs = String(Math.round(performance.now() - start));
  document.body.dataset.preview = entry.name;
}

function startWorker() {
  previewsAsked = 0;
  runSent = false;
  worker = new Worker('./worker.js', { type: 'module' });
  worker.onmessage = onWorkerMessage;
  worker.onerror = (e) => {
    console.error('worker: ' + (e.message || e));
    note(say('failed', e.message || e));
    if (running) finish(false);
  };
}
startWorker();

// Only an idle worker goes: a preview or a run sent to it and not yet answered would be lost.
function retireIfLarge(heap) {
  if (!(heap > RETIRE_BYTES) || previewsAsked > 0 || runSent) return;
  worker.terminate();
  startWorker();
}

// Files of another kind are named and left; a choice during a run waits for it.
function convert(files) {
  const taken = files.filter((f) => INPUT.test(f.name));
  const others = files.filter((f) => !INPUT.test(f.name)).map((f) => f.name);
  if (running) {
    if (taken.length) {
      queued = [...(queued || []), ...files];
      note(W.queued);
    } else if (others.length) {
      note(say('skipped', others.join(', ')));
    }
    return;
  }
  start(files);
  if (taken.length === 0) {
    if (others.length) note(say('skipped', others.join(', ')));
    note(W.nothing);
  }
}

function start(files) {
  const taken = files.filter((f) => INPUT.test(f.name));
  const others = files.filter((f) => !INPUT.test(f.name)).map((f) => f.name);
  if (taken.length === 0) {
    log.textContent = '';
    return;
  }
  running = true;
  document.body.dataset.state = 'running';
  delete document.body.dataset.preview;
  $('stop').disabled = false;
  done = 0;
  tally = {};
  parts = [];
  live = null;
  for (const a of document.querySelectorAll('#downloads a')) URL.revokeObjectURL(a.href);
  outputs.length = 0;
  log.textContent = '';
  if (others.length) note(say('skipped', others.join(', ')));
  $('downloads').textContent = '';
  $('zip').disabled = true;
  $('progress').max = taken.length;
  $('progress').value = 0;
  runSettings = { ...readSettings(), Language: LANGUAGE };
  inputs = new Map(taken.map((f, i) => ['/in/' + (i + 1) + '/' + f.name, f]));
  // Without cross-origin isolation the worker cannot see a flag during the run: the stop ends it.
  stopFlag = self.crossOriginIsolated ? new Int32Array(new SharedArrayBuffer(4)) : null;
  const list = taken.map((f) => ({ name: f.name, file: f }));
  worker.postMessage({ files: list, settings: runSettings, stop: stopFlag, limit: MAX_OUTPUT });
  runSent = true;
}

// The inputs are emptied after each choice, so that choosing the same files again converts them again.
for (const id of ['files', 'folder']) {
  $(id).addEventListener('change', (e) => {
    convert([...e.target.files]);
    e.target.value = '';
  });
}
$('chooseFiles').addEventListener('click', () => $('files').click());
$('chooseFolder').addEventListener('click', () => $('folder').click());

// A dropped folder is walked for the files in it.
async function entryFiles(entry) {
  if (entry.isFile) return [await new Promise((res, rej) => entry.file(res, rej))];
  if (!entry.isDirectory) return [];
  const reader = entry.createReader();
  const out = [];
  for (;;) {
    const batch = await new Promise((res, rej) => reader.readEntries(res, rej));
    if (batch.length === 0) break;
    for (const e of batch) out.push(...(await entryFiles(e)));
  }
  return out;
}

// The whole page takes drops: a file let fall beside the box must not be opened by the browser.
const drop = $('drop');
let dragDepth = 0;
document.addEventListener('dragenter', (e) => {
  e.preventDefault();
  dragDepth++;
  document.body.classList.add('over');
});
document.addEventListener('dragleave', () => {
  if (--dragDepth <= 0) {
    dragDepth = 0;
    document.body.classList.remove('over');
  }
});
document.addEventListener('dragover', (e) => {
  e.preventDefault();
  if (e.dataTransfer) e.dataTransfer.dropEffect = 'copy';
});
document.addEventListener('drop', async (e) => {
  e.preventDefault();
  dragDepth = 0;
  document.body.classList.remove('over');
  const items = [...(e.dataTransfer.items || [])];
  const entries = items.map((i) => i.webkitGetAsEntry && i.webkitGetAsEntry()).filter((x) => x);
  const files = entries.length
    ? (await Promise.all(entries.map(entryFiles))).flat()
    : [...e.dataTransfer.files];
  convert(files);
});
drop.addEventListener('keydown', (e) => {
  if (e.target === drop && (e.key === 'Enter' || e.key === ' ')) {
    e.preventDefault();
    $('files').click();
  }
});

// Zipped off the page's thread: the worker reads each output once for its check sum.
$('zip').addEventListener('click', () => {
  const zipper = new Worker('./zip-worker.js', { type: 'module' });
  $('zip').disabled = true;
  zipper.onmessage = ({ data }) => {
    zipper.terminate();
    $('zip').disabled = outputs.length === 0;
    const a = document.createElement('a');
    a.href = URL.createObjectURL(data);
    a.download = 'velmora.zip';
    a.click();
  };
  zipper.postMessage({ entries: outputs.map((o) => ({ name: o.name, blob: o.blob })), now: Date.now() });
});

$('dark').checked = localStorage.getItem(DARK_KEY) === '1';
preview.setDark($('dark').checked);
$('dark').addEventListener('change', (e) => {
  localStorage.setItem(DARK_KEY, e.target.checked ? '1' : '0');
  preview.setDark(e.target.checked);
});
$('fit').addEventListener('click', () => preview.fit());
$('stop').addEventListener('click', () => {
  if (!running) return;
  if (stopFlag) {
    Atomics.store(stopFlag, 0, 1); // the run stops before its next file and says so
    return;
  }
  worker.terminate();
  startWorker();
  finish(true);
});

// An installed page opens the drawings the file manager hands it.
if ('launchQueue' in window) {
  window.launchQueue.setConsumer(async (params) => {
    const files = await Promise.all((params.files || []).map((h) => h.getFile()));
    if (files.length) convert(files);
  });
}
if ('serviceWorker' in navigator && location.protocol !== 'file:') {
  navigator.serviceWorker.register('./service-worker.js').catch(() => {});
}
