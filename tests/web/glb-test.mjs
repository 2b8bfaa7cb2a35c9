// The preview's glb reader: a document as the converter writes it becomes nodes, lines and
// triangles viewing the document's own buffer; a damaged one is refused, never read past its
// parts. Exit 77 (skipped) without three.js (npm ci in web), 1 for that under
// VELMORA_REQUIRE_TOOLS=1.
import assert from 'node:assert/strict';

let parseGlb;
let THREE;
try {
  THREE = await import('../../web/node_modules/three/build/three.module.js');
  ({ parseGlb } = await import('../../web/src/glb.js'));
} catch (e) {
  const required = process.env.VELMORA_REQUIRE_TOOLS === '1';
  console.log(`${required ? 'FAIL' : 'SKIPPED'}: no three.js in web/node_modules (${e.message})`);
  process.exit(required ? 1 : 77);
}

// A glb of one drawing node holding a layer with two lines and a triangle; `change` edits the
// JSON before it is packed.
function glb(change = (j) => j) {
  const bin = new ArrayBuffer(64);
  new Float32Array(bin, 0, 9).set([0, 0, 0, 1, 0, 0, 0, 1, 0]);
  new Uint16Array(bin, 36, 4).set([0, 1, 1, 2]);
  // Three positions interleaved with a float of something else (stride 16) from byte 44.
  new Float32Array(bin, 44, 4).set([5, 6, 7, 99]);
  const json = change({
    scene: 0,
    scenes: [{ nodes: [0] }],
    nodes: [{ name: '2 blocks', translation: [1, 2, 3], children: [1] }, { name: '0-1 壁', mesh: 0, extras: { hidden: true } }],
    meshes: [{ primitives: [{ attributes: { POSITION: 0 }, indices: 1, material: 0, mode: 1 }, { attributes: { POSITION: 0 }, material: 0 }] }],
    materials: [{ pbrMetallicRoughness: { baseColorFactor: [1, 0.5, 0, 1] } }],
    accessors: [
      { bufferView: 0, componentType: 5126, count: 3, type: 'VEC3' },
      { bufferView: 1, componentType: 5123, count: 4, type: 'SCALAR' },
      { bufferView: 2, componentType: 5126, count: 1, type: 'VEC3' },
    ],
    bufferViews: [{ buffer: 0, byteOffset: 0, byteLength: 36 }, { buffer: 0, byteOffset: 36, byteLength: 8 }, { buffer: 0, byteOffset: 44, byteLength: 16, byteStride: 16 }],
    buffers: [{ byteLength: 64 }],
  });
  let text = new TextEncoder().encode(JSON.stringify(json));
  const padded = new Uint8Array(Math.ceil(text.length / 4) * 4).fill(0x20);
  padded.set(text);
  text = padded;
  const out = new ArrayBuffer(12 + 8 + text.length + 8 + bin.byteLength);
  const v = new DataView(out);
  v.setUint32(0, 0x46546c67, true);
  v.setUint32(4, 2, true);
  v.setUint32(8, out.byteLength, true);
  v.setUint32(12, text.length, true);
  v.setUint32(16, 0x4e4f534a, true);
  new Uint8Array(out, 20, text.length).set(text);
  v.setUint32(20 + text.length, bin.byteLength, true);
  v.setUint32(24 + text.length, 0x004e4942, true);
  new Uint8Array(out, 28 + text.length).set(new Uint8Array(bin));
  return out;
}

{
  const buffer = glb();
  const root = parseGlb(buffer);
  const drawing = root.children[0];
  const layer = drawing.children[0];
  assert.equal(drawing.name, '2 blocks', 'names are the file\'s own');
  assert.deepEqual(drawing.position.toArray(), [1, 2, 3]);
  assert.equal(layer.name, '0-1 壁');
  assert.equal(layer.userData.hidden, true);
  const [lines, faces] = layer.children;
  assert.ok(lines.isLineSegments && faces.isMesh && !faces.isLineSegments);
  assert.equal(lines.geometry.attributes.position.array.buffer, buffer, 'positions view the document');
  assert.deepEqual([...lines.geometry.index.array], [0, 1, 1, 2]);
  assert.deepEqual(lines.material.color.toArray(), [1, 0.5, 0], 'colours are linear, as written');
  assert.equal(faces.material.side, THREE.DoubleSide);
}

// The other scenes' nodes follow the default scene's, so that layers kept out of the default
// scene are still offered; a node two scenes share is placed once.
{
  const twoScenes = (j) => {
    j.nodes.push({ name: '非表示レイヤ', children: [3] }, { name: '2-1', mesh: 0, extras: { hidden: true } });
    j.nodes[1].extras = {};
    j.scenes = [{ nodes: [2, 0] }, { nodes: [0] }];
    j.scene = 1;
    return j;
  };
  const root = parseGlb(glb(twoScenes));
  assert.deepEqual(root.children.map((o) => o.name), ['2 blocks', '非表示レイヤ']);
  assert.equal(root.children[1].children[0].userData.hidden, true);
}

// A strided accessor is copied out, its other floats left behind.
{
  const root = parseGlb(glb((j) => ((j.meshes[0].primitives = [{ attributes: { POSITION: 2 }, mode: 1 }]), j)));
  assert.deepEqual([...root.children[0].children[0].children[0].geometry.attributes.position.array], [5, 6, 7]);
}

const damaged = [
  ['not a glb', () => new ArrayBuffer(40)],
  ['a chunk past the end', () => glb().slice(0, 60)],
  ['an accessor past its view', () => glb((j) => ((j.accessors[0].count = 4), j))],
  ['a node under two parents', () => glb((j) => ((j.nodes[0].children = [1, 1]), j))],
  ['a missing node', () => glb((j) => ((j.nodes[0].children = [7]), j))],
];
for (const [what, make] of damaged) assert.throws(() => parseGlb(make()), Error, what);
console.log('glb: ok');
