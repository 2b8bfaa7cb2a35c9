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
  { status: 'skipped', output: '', read: sent, message: false },
];
for (const c of cases) {
  const m = outputMessage({ input: '/in/1/x.jww', status: c.status, output: c.output, why: '' }, c.read, 3);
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
