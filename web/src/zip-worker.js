// Makes the zip of a run's outputs off the page's thread. Each output is read once, a slice at a
// time, for its check sum; the zip itself refers to the outputs' Blobs.
import { crc32, makeZip } from './zip.js';

const SLICE = 16 << 20;

onmessage = async ({ data }) => {
  const entries = [];
  for (const { name, blob } of data.entries) {
    let crc = 0;
    for (let at = 0; at < blob.size; at += SLICE) {
      crc = crc32(new Uint8Array(await blob.slice(at, at + SLICE).arrayBuffer()), crc);
    }
    entries.push({ name, data: blob, size: blob.size, crc });
  }
  postMessage(makeZip(entries, new Date(data.now)));
};
