// The page offers a download for a file exactly when the run reports it written and the document
// reached the page, whatever its log lines or its name say.
import assert from 'node:assert/strict';
import { outputMessage } from '../../web/src/outcome.js';

const sent = () => 1;
const refused = () => null;
const cases = [
  { status: 'converted', output: '/out/変換失敗.dae', read: sent, chunks: 1, status2: 'converted' },
  { status: 'partial', output: '/out/b.dae', read: sent, chunks: 1, status2: 'partial' },
  { status: 'failed', output: '', read: sent, chunks: null, status2: 'failed' },
  { status: 'converted', output: '/out/huge.glb', read: refused, chunks: null, status2: 'failed', tooLarge: true },
  { status: 'failed', output: '', read: sent, refused: true, chunks: null, status2: 'failed', tooLarge: true },
  { status: 'converted', output: '/out/c.dae', read: sent, refused: true, chunks: null, status2: 'failed', tooLarge: true },
  { status: 'skipped', output: '', read: sent, message: false },
];
for (const c of cases) {
  const m = outputMessage({ input: '/in/1/x.jww', status: c.status, output: c.output, why: '' }, c.read, 3, c.refused);
  if (c.message === false) {
    assert.equal(m, null, c.status);
    continue;
  }
  assert.equal(m.chunks, c.chunks, c.output);
  assert.equal(m.status, c.status2, c.output);
  assert.equal(!!m.tooLarge, !!c.tooLarge, c.output);
  assert.equal(m.lines, 3);
}
console.log('outcome: ok');

// Zip entries are named safely for any system and dated when the zip is made.
const { makeZip, safeName } = await import('../../web/src/zip.js');
for (const [name, safe] of [['..\\..\\evil.glb', 'evil.glb'], ['../x/a.dae', 'a.dae'], ['a:b|c?.glb', 'a_b_c_.glb'], ['CON.glb', '_CON.glb'], ['end. ', 'end']]) {
  assert.equal(safeName(name), safe, name);
}
const zip = new Uint8Array(await makeZip([{ name: 'a/b.glb', data: new Uint8Array([1, 2]), size: 2, crc: 0 }], new Date(2026, 11, 13, 10, 30, 4)).arrayBuffer());
const view = new DataView(zip.buffer);
assert.equal(view.getUint16(12, true), ((2026 - 1980) << 9) | (12 << 5) | 13, 'date');
assert.equal(view.getUint16(10, true), (10 << 11) | (30 << 5) | 2, 'time');
assert.equal(new TextDecoder().decode(zip.subarray(30, 35)), 'b.glb');
console.log('zip: ok');
