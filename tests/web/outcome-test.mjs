// The page offers a download for a file exactly when the run reports it written, whatever its
// log lines or its name say.
import assert from 'node:assert/strict';
import { outputMessage } from '../../web/src/outcome.js';

const read = (path) => new TextEncoder().encode(path);
const cases = [
  { status: 'converted', output: '/out/変換失敗.dae', download: true },
  { status: 'partial', output: '/out/b.dae', download: true },
  { status: 'failed', output: '', download: false },
  { status: 'skipped', output: '', message: false },
];
for (const c of cases) {
  const m = outputMessage({ input: '/in/1/x.jww', status: c.status, output: c.output }, read, 3);
  if (c.message === false) {
    assert.equal(m, null, c.status);
    continue;
  }
  assert.equal(m.bytes !== null, c.download, c.status);
  assert.equal(m.lines, 3);
}
console.log('outcome: ok');
