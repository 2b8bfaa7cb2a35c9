// The scene of a binary glTF, for the preview: nodes, their meshes' points, lines and triangles
// and the colours of their materials, which is all a converted drawing holds. Every attribute
// is a view of the one buffer the document came in, so a large drawing is held once, not once
// per copy a general loader makes.
import * as THREE from 'three';

const GLB_MAGIC = 0x46546c67; // "glTF"
const JSON_CHUNK = 0x4e4f534a;
const BIN_CHUNK = 0x004e4942;
const ARRAYS = { 5120: Int8Array, 5121: Uint8Array, 5122: Int16Array, 5123: Uint16Array, 5125: Uint32Array, 5126: Float32Array };
const SIZES = { SCALAR: 1, VEC2: 2, VEC3: 3, VEC4: 4 };

function chunks(buffer) {
  const view = new DataView(buffer);
  if (buffer.byteLength < 20 || view.getUint32(0, true) !== GLB_MAGIC) throw new Error('not a binary glTF');
  let json = null;
  let bin = null;
  for (let at = 12; at + 8 <= buffer.byteLength; ) {
    const length = view.getUint32(at, true);
    const type = view.getUint32(at + 4, true);
    const start = at + 8;
    if (start + length > buffer.byteLength) throw new Error('a chunk runs past the end');
    if (type === JSON_CHUNK && !json) json = JSON.parse(new TextDecoder().decode(new Uint8Array(buffer, start, length)));
    else if (type === BIN_CHUNK && !bin) bin = { start, length };
    at = start + length;
  }
  if (!json) throw new Error('no JSON chunk');
  return { json, bin };
}

// An accessor as a view of the buffer; a strided or unaligned one is copied out.
function attribute(json, buffer, bin, index) {
  const a = json.accessors[index];
  const Type = ARRAYS[a.componentType];
  const size = SIZES[a.type];
  if (!Type || !size || a.bufferView === undefined || !bin) throw new Error('unsupported accessor ' + index);
  const bv = json.bufferViews[a.bufferView];
  const start = bin.start + (bv.byteOffset || 0) + (a.byteOffset || 0);
  const itemBytes = Type.BYTES_PER_ELEMENT * size;
  const stride = bv.byteStride || itemBytes;
  if ((bv.byteOffset || 0) + bv.byteLength > bin.length || (a.count - 1) * stride + itemBytes + (a.byteOffset || 0) > bv.byteLength) {
    throw new Error('accessor ' + index + ' runs past its view');
  }
  let array;
  if (stride === itemBytes && start % Type.BYTES_PER_ELEMENT === 0) {
    array = new Type(buffer, start, a.count * size);
  } else {
    array = new Type(a.count * size);
    const bytes = new Uint8Array(array.buffer);
    for (let i = 0; i < a.count; i++) bytes.set(new Uint8Array(buffer, start + i * stride, itemBytes), i * itemBytes);
  }
  return new THREE.BufferAttribute(array, size, !!a.normalized);
}

function material(json, index, mode, made) {
  const key = index + ':' + mode;
  if (made.has(key)) return made.get(key);
  const m = (json.materials || [])[index] || {};
  const [r, g, b, alpha] = (m.pbrMetallicRoughness && m.pbrMetallicRoughness.baseColorFactor) || [1, 1, 1, 1];
  const options = { transparent: alpha < 1, opacity: alpha };
  const made1 = mode === 4
    ? new THREE.MeshBasicMaterial({ ...options, side: THREE.DoubleSide })
    : mode === 0 ? new THREE.PointsMaterial({ ...options, size: 2, sizeAttenuation: false }) : new THREE.LineBasicMaterial(options);
  made1.color.setRGB(r, g, b, THREE.LinearSRGBColorSpace);
  made1.name = m.name || '';
  made.set(key, made1);
  return made1;
}

const KINDS = { 0: THREE.Points, 1: THREE.LineSegments, 4: THREE.Mesh };

// The scenes' root, a group; each node keeps its own name and its extras as userData.
export function parseGlb(buffer) {
  const { json, bin } = chunks(buffer);
  const made = new Map();
  const nodes = json.nodes || [];
  // Each node is placed once: a node under two parents, or under itself, is refused.
  const placed = new Set();
  const build = (index) => {
    const n = nodes[index];
    if (!n || placed.has(index)) throw new Error('node ' + index + ' is missing or placed twice');
    placed.add(index);
    const o = new THREE.Group();
    o.name = n.name || '';
    o.userData = { ...(n.extras || {}) };
    if (n.matrix) new THREE.Matrix4().fromArray(n.matrix).decompose(o.position, o.quaternion, o.scale);
    if (n.translation) o.position.fromArray(n.translation);
    if (n.rotation) o.quaternion.fromArray(n.rotation);
    if (n.scale) o.scale.fromArray(n.scale);
    const mesh = n.mesh !== undefined ? json.meshes[n.mesh] : null;
    for (const p of mesh ? mesh.primitives : []) {
      const Kind = KINDS[p.mode === undefined ? 4 : p.mode];
      if (!Kind || p.attributes.POSITION === undefined) continue;
      const geometry = new THREE.BufferGeometry();
      geometry.setAttribute('position', attribute(json, buffer, bin, p.attributes.POSITION));
      if (p.indices !== undefined) geometry.setIndex(attribute(json, buffer, bin, p.indices));
      o.add(new Kind(geometry, material(json, p.material, p.mode === undefined ? 4 : p.mode, made)));
    }
    for (const child of n.children || []) o.add(build(child));
    return o;
  };
  // The default scene's nodes, then those of the other scenes, where the converter puts the
  // layers hidden in the drawing: the preview offers them too, switched off. A node that two
  // scenes share is placed once.
  const root = new THREE.Group();
  const scenes = json.scenes || [];
  const first = json.scene || 0;
  const order = [scenes[first], ...scenes.filter((_, i) => i !== first)];
  order.forEach((scene, i) => {
    for (const index of scene ? scene.nodes || [] : []) {
      if (i === 0 || !placed.has(index)) root.add(build(index));
    }
  });
  return root;
}
