// Runs the converter off the page's thread, so the page stays responsive during a run.
// Files arrive as the page's File objects and are read only as the converter reads them; the
// documents go back as bytes: nothing leaves the machine. The module is compiled once, when the
// worker starts, and serves every run. The page keeps the inputs and the outputs; the worker
// lets go of each document as soon as it is handed over.
import createVelmora from './velmora.mjs';
import { outputMessage } from './outcome.js';

let linesOfFile = 0; // log lines since the last file's outcome
let quiet = null; // set while a preview or the warm-up runs: their lines are not the user's log
const pending = []; // messages that wait for the module
let mod = null;

// A document of a run leaves while it is written, in chunks: one message may not carry 2 GiB,
// and neither the worker's file system nor a message holds the whole document: the page joins
// the chunks into one Blob. Small chunks keep what the tab holds of a document beside the
// converter small. The documents are written from start to end (a temporary name
// first, then the output's name); a write anywhere else fails the file rather than sending
// wrong bytes.
const CHUNK = 16 << 20;
const EIO = 29;
const EFBIG = 22;
// The largest document the run may send (the page may lower it). A document that outgrows it,
// or the memory the tab can give its chunks, fails as too large rather than ending the run.
let outputLimit = Infinity;
let refused = false; // the document being written was refused as too large

function isRunOutput(FS, node) {
  return node.parent && FS.getPath(node.parent) === '/out';
}

function sendChunk(node) {
  if (!node.tailBytes) return;
  const bytes = node.tail.subarray(0, node.tailBytes);
  postMessage({ type: 'chunk', bytes }, [node.tail.buffer]);
  node.chunks++;
  node.tail = null;
  node.tailBytes = 0;
}

function streamRunOutputs(FS) {
  const memfs = FS.lookupPath('/').node.mount.type;
  const ops = memfs.ops_table && memfs.ops_table.file && memfs.ops_table.file.stream;
  if (!ops) return;
  const write = ops.write;
  ops.write = function (stream, buffer, offset, length, position, canOwn) {
    const node = stream.node;
    if (!isRunOutput(FS, node)) return write.call(this, stream, buffer, offset, length, position, canOwn);
    if (node.chunks === undefined) Object.assign(node, { chunks: 0, tail: null, tailBytes: 0, usedBytes: 0, contents: null });
    if (position !== node.usedBytes) throw new FS.ErrnoError(EIO);
    if (node.usedBytes + length > outputLimit) {
      refused = true;
      throw new FS.ErrnoError(EFBIG);
    }
    let done = 0;
    while (done < length) {
      const n = Math.min(length - done, CHUNK - node.tailBytes);
      // The tail grows by doubling up to a chunk, so a small document takes little memory.
      if (!node.tail || node.tail.length < node.tailBytes + n) {
        let grown;
        try {
          grown = new Uint8Array(Math.min(CHUNK, Math.max(2 * (node.tail ? node.tail.length : 0), node.tailBytes + n, 1 << 16)));
        } catch (e) {
          refused = true;
          throw new FS.ErrnoError(EFBIG);
        }
        if (node.tail) grown.set(node.tail.subarray(0, node.tailBytes));
        node.tail = grown;
      }
      node.tail.set(buffer.subarray(offset + done, offset + done + n), node.tailBytes);
      node.tailBytes += n;
      done += n;
      if (node.tailBytes === CHUNK) sendChunk(node);
    }
    node.usedBytes += length;
    node.timestamp = Date.now();
    return length;
  };
}

// Sends what is left of the document at path to the page and removes it; the number of chunks
// it was sent in, or null when it cannot be sent.
function sendOutput(FS, path) {
  try {
    const node = FS.lookupPath(path).node;
    if (node.chunks === undefined) {
      // Not written through the stream (an empty document): sent whole.
      const bytes = FS.readFile(path);
      postMessage({ type: 'chunk', bytes }, [bytes.buffer]);
      FS.unlink(path);
      return 1;
    }
    sendChunk(node);
    FS.unlink(path);
    return node.chunks;
  } catch (e) {
    try {
      FS.unlink(path);
    } catch (ignored) {
      // Nothing to free.
    }
    postMessage({ type: 'drop-chunks' });
    return null;
  }
}

// A preview's document, taken out of the file system rather than copied: the bytes the page
// gets are the file's own, and the file is left empty.
function takeOutput(FS, path) {
  try {
    const node = FS.lookupPath(path).node;
    const bytes = node.contents ? node.contents.subarray(0, node.usedBytes) : new Uint8Array(0);
    node.contents = null;
    node.usedBytes = 0;
    return bytes;
  } catch (e) {
    return null;
  }
}

function clearFolder(FS, dir) {
  if (!FS.analyzePath(dir).exists) return;
  for (const name of FS.readdir(dir)) {
    if (name === '.' || name === '..') continue;
    const path = dir + '/' + name;
    if (FS.isDir(FS.stat(path).mode)) {
      clearFolder(FS, path);
      FS.rmdir(path);
    } else {
      FS.unlink(path);
    }
  }
}

const ready = createVelmora({
  onLog(line) {
    if (quiet) return;
    postMessage({ type: 'log', line });
    linesOfFile++;
  },
  onFile(file) {
    if (quiet) {
      if (file.output) quiet.outputs.push(file.output);
      return;
    }
    const message = outputMessage(file, (path) => sendOutput(mod.FS, path), linesOfFile, refused);
    linesOfFile = 0;
    refused = false;
    // The chunks of a document that was not finished are not the next file's.
    if (!message || message.chunks === null) postMessage({ type: 'drop-chunks' });
    if (message) postMessage(message);
  },
  onProgress(text) {
    if (!quiet) postMessage({ type: 'progress', text });
  },
  onMessage(text) {
    if (!quiet) postMessage({ type: 'message', text });
  },
  onStopped() {
    if (!quiet) postMessage({ type: 'stopped' });
  },
  onUsed(lines) {
    if (!quiet) postMessage({ type: 'used', lines });
  },
});

function settingsText(settings) {
  return Object.entries(settings)
    .map(([k, v]) => k + '=' + v)
    .join('\n');
}

// Each input is mounted as it is on the page, in a folder of its own (two files of the same name
// from two folders both stay), and read only as the converter reads it: no copy of a drawing is
// held beside the converter's. The mounts are gone after the job.
function mountInputs(FS, root, files) {
  if (!FS.analyzePath(root).exists) FS.mkdir(root);
  return files.map((f, i) => {
    const dir = root + '/' + (i + 1);
    FS.mkdir(dir);
    FS.mount(FS.filesystems.WORKERFS, { blobs: [{ name: f.name, data: f.file }] }, dir);
    return dir + '/' + f.name;
  });
}

function unmountInputs(FS, root) {
  if (!FS.analyzePath(root).exists) return;
  for (const name of FS.readdir(root)) {
    if (name === '.' || name === '..') continue;
    const dir = root + '/' + name;
    try {
      FS.unmount(dir);
    } catch (e) {
      // Not mounted: the job ended while mounting.
    }
    FS.rmdir(dir);
  }
}

// A drawing is read where it lies in slices, whatever the size of the read: each slice is a copy
// the tab holds until it is collected. A file the browser can no longer read (moved or changed
// since it was chosen) fails with a reason, and the run goes on.
const SLICE = 8 << 20;
function readInSlices(FS) {
  const ops = FS.filesystems.WORKERFS.stream_ops;
  const read = ops.read;
  ops.read = (stream, buffer, offset, length, position) => {
    let done = 0;
    while (done < length) {
      let n;
      try {
        n = read(stream, buffer, offset + done, Math.min(SLICE, length - done), position + done);
      } catch (e) {
        throw e instanceof FS.ErrnoError ? e : new FS.ErrnoError(EIO);
      }
      // Short of the size it had when chosen: the file is no longer what was chosen.
      if (n <= 0 && position + done < stream.node.size) throw new FS.ErrnoError(EIO);
      if (n <= 0) break;
      done += n;
    }
    return done;
  };
}

// The memory the module holds: it only grows, so the page replaces a worker that took much.
const heapBytes = () => (mod.HEAP8 ? mod.HEAP8.length : 0);

// The inputs stay on the page, which sends one again for the preview of a COLLADA output: so a
// worker started anew after a stop previews as well, and the worker holds no input after a run.
function run({ files, settings, stop, limit }) {
  const FS = mod.FS;
  for (const dir of ['/out', '/preview']) {
    clearFolder(FS, dir);
    if (!FS.analyzePath(dir).exists) FS.mkdir(dir);
  }
  mod.stopFlag = stop || null;
  outputLimit = limit > 0 ? limit : Infinity;
  refused = false;
  linesOfFile = 0;
  const start = performance.now();
  let failed;
  try {
    const names = mountInputs(FS, '/in', files);
    failed = mod.ccall('velmora_run', 'number', ['string', 'string', 'string'], [settingsText(settings), names.join('\n'), '/out/']);
  } finally {
    unmountInputs(FS, '/in');
    outputLimit = Infinity;
  }
  const ms = performance.now() - start;
  postMessage({ type: 'done', failed, ms, heap: heapBytes() });
}

// A glTF of one input (its name and File) with the run's settings, for the 3D view of a COLLADA
// output. An input with branches has several outputs: the one of the same name is taken.
function preview({ name, file, output, settings }) {
  const FS = mod.FS;
  clearFolder(FS, '/preview');
  if (!FS.analyzePath('/preview').exists) FS.mkdir('/preview');
  quiet = { outputs: [] };
  mod.stopFlag = null;
  try {
    const [path] = mountInputs(FS, '/preview-in', [{ name, file }]);
    mod.ccall('velmora_run', 'number', ['string', 'string', 'string'], [settingsText({ ...settings, ComboBox3: 2 }), path, '/preview/']);
  } finally {
    unmountInputs(FS, '/preview-in');
    const stem = (p) => p.slice(p.lastIndexOf('/') + 1).replace(/\.[^.]*$/, '');
    const made = quiet.outputs.find((p) => stem(p) === stem(output)) || quiet.outputs[0];
    const bytes = made ? takeOutput(FS, made) : null;
    quiet = null;
    clearFolder(FS, '/preview');
    postMessage({ type: 'preview', output, bytes, heap: heapBytes() }, bytes ? [bytes.buffer] : []);
  }
}

// The two faces texts are drawn with. They are fetched the first time a run draws texts, into
// the folder beside the program where the converter looks for them, and stay for later runs. A
// font that cannot be fetched is asked for again by the next such run; meanwhile the run's log
// says which is missing.
const FONT_FILES = ['ipag.ttf', 'ipam.ttf'];
const fontsHeld = new Set();

async function fetchFonts() {
  const FS = mod.FS;
  await Promise.all(
    FONT_FILES.filter((name) => !fontsHeld.has(name)).map(async (name) => {
      try {
        const response = await fetch('./fonts/' + name);
        if (!response.ok) return;
        const bytes = new Uint8Array(await response.arrayBuffer());
        if (!FS.analyzePath('/fonts').exists) FS.mkdir('/fonts');
        FS.writeFile('/fonts/' + name, bytes);
        fontsHeld.add(name);
      } catch (e) {
        // Converted without the font's texts; the log tells.
      }
    }),
  );
}

async function handle(data) {
  if (Number(data.settings && data.settings.CheckBox7)) await fetchFonts();
  if (data.type === 'preview') preview(data);
  else run(data);
}

// One message at a time, in order, though a font may be fetched before one.
let queue = Promise.resolve();
function enqueue(data) {
  // A module that failed in a way the run could not catch is not used again: the page starts a
  // new worker and tells why.
  queue = queue.then(() => handle(data)).catch((e) => postMessage({ type: 'crashed', text: String(e && e.message ? e.message : e) }));
}

onmessage = (e) => {
  if (mod) enqueue(e.data);
  else pending.push(e.data);
};

// The in-memory file system grows a file by an eighth at a time past 1 MiB and copies it each
// time, so a document of 60 MB would be copied some thirty times over: doubling keeps writing
// it linear. Past 256 MiB it grows by 256 MiB, so a large document does not hold up to as much
// again in slack.
function growFilesByDoubling(FS) {
  const memfs = FS.lookupPath('/').node.mount.type;
  const expand = memfs.expandFileStorage;
  if (typeof expand !== 'function') return;
  memfs.expandFileStorage = (node, want) => {
    const have = node.contents ? node.contents.length : 0;
    expand(node, have >= want ? want : Math.max(want, have + Math.min(have, 256 << 20)));
  };
}

// The engine compiles each function of the module when it first runs and optimises it later:
// one small drawing converted to both kinds of output while the page waits for files takes part
// of that cost off the first run (the rest is optimising what only large drawings make hot).
// The drawing is fetched while the module compiles.
const warmUpDrawing = fetch('./warm-up.jww')
  .then((r) => (r.ok ? r.arrayBuffer() : null))
  .catch(() => null);

async function warmUp() {
  const bytes = await warmUpDrawing;
  if (!bytes) return;
  try {
    const FS = mod.FS;
    if (!FS.analyzePath('/warm').exists) FS.mkdir('/warm');
    FS.writeFile('/warm/warm-up.jww', new Uint8Array(bytes));
    quiet = { outputs: [] };
    mod.stopFlag = null;
    for (const format of [0, 2]) {
      mod.ccall('velmora_run', 'number', ['string', 'string', 'string'], ['ComboBox3=' + format, '/warm/warm-up.jww', '/warm/out/']);
    }
  } catch (e) {
    // Only the first run is slower.
  } finally {
    quiet = null;
    clearFolder(mod.FS, '/warm');
  }
}

ready.then((m) => {
  mod = m;
  growFilesByDoubling(m.FS);
  streamRunOutputs(m.FS);
  readInSlices(m.FS);
  postMessage({ type: 'ready' });
  while (pending.length) enqueue(pending.shift());
  warmUp();
});
