// The 3D view of a converted drawing, from its binary glTF: orbit, pan and zoom (also from the
// keyboard), fitted to the drawing, with its layers to show or hide by group.
import * as THREE from 'three';
import { OrbitControls } from './addons/controls/OrbitControls.js';
import { parseGlb } from './glb.js';

// WCAG's relative luminance of a linear colour.
const luminance = (c) => 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b;

// A pen that would vanish into the background is drawn in the contrasting colour, as the CAD
// program draws white pens black on white paper. Two colours closer than this contrast ratio
// count as one.
const MIN_CONTRAST = 1.6;
function contrast(a, b) {
  const [hi, lo] = a > b ? [a, b] : [b, a];
  return (hi + 0.05) / (lo + 0.05);
}

// Above this many segments, the view draws one segment in every few while it moves (and first,
// while the whole drawing is drawn once it rests): software GL draws some 400,000 segments a
// second, so a moving view of this many keeps near ten frames a second; millions take seconds.
const SEGMENT_BUDGET = 30000;
// Segments a frame of the whole drawing at rest: short frames keep the page answering.
const FRAME_BUDGET = 50000;
// The camera sees layer 0; the line work of a large drawing waits on another until its frame.
const PARKED_LAYER = 1;
const BATCH_LAYER = 2;

export class Preview {
  constructor(canvas, layerList, counts, words) {
    this.canvas = canvas;
    this.layerList = layerList;
    this.counts = counts;
    this.words = words;
    this.renderer = new THREE.WebGLRenderer({ canvas, antialias: true, preserveDrawingBuffer: true });
    this.scene = new THREE.Scene();
    this.camera = new THREE.PerspectiveCamera(45, 1, 0.01, 1e7);
    this.controls = new OrbitControls(this.camera, canvas);
    this.controls.addEventListener('change', () => this.render());
    this.controls.addEventListener('start', () => this.moving(true));
    this.controls.addEventListener('end', () => this.moving(false));
    this.coarse = null;
    this.rest = 0;
    this.job = 0; // the frames of a large drawing's rest belong to the newest job
    this.still = true;
    this.root = null;
    this.dark = false;
    this.setDark(false);
    canvas.addEventListener('keydown', (e) => this.onKey(e));
    new ResizeObserver(() => this.resize()).observe(canvas);
  }

  setDark(dark) {
    this.dark = dark;
    this.scene.background = new THREE.Color(dark ? 0x000000 : 0xffffff);
    this.contrastPens();
    this.render();
  }

  // Every material keeps its own colour in userData.own; the one shown is that or the
  // contrasting one, for the background of the moment.
  contrastPens() {
    if (!this.root) return;
    const back = luminance(this.scene.background);
    const ink = new THREE.Color(this.dark ? 0xffffff : 0x000000);
    this.root.traverse((o) => {
      for (const m of [o.material].flat()) {
        if (!m || !m.color) continue;
        if (!m.userData.own) m.userData.own = m.color.clone();
        const own = m.userData.own;
        m.color.copy(contrast(luminance(own), back) < MIN_CONTRAST ? ink : own);
      }
    });
  }

  resize() {
    const w = this.canvas.clientWidth;
    const h = this.canvas.clientHeight;
    if (w === 0 || h === 0) return;
    this.renderer.setSize(w, h, false);
    this.camera.aspect = w / h;
    this.camera.updateProjectionMatrix();
    this.render();
  }

  render() {
    if (!this.camera) return;
    if (this.coarse) this.renderLarge();
    else this.renderer.render(this.scene, this.camera);
  }

  show(buffer, name) {
    const root = parseGlb(buffer);
    for (const old of [this.root, this.coarse]) {
      if (!old) continue;
      this.scene.remove(old);
      old.traverse((o) => {
        if (o.geometry) o.geometry.dispose();
      });
    }
    this.coarse = null;
    this.root = root;
    this.scene.add(this.root);
    let segments = 0;
    let faces = 0;
    this.root.traverse((o) => {
      const g = o.geometry;
      if (!g) return;
      const n = g.index ? g.index.count : g.attributes.position.count;
      if (o.isLineSegments) segments += n / 2;
      else if (o.isMesh) faces += n / 3;
    });
    this.counts.textContent = this.words.counts.replace('{1}', name).replace('{2}', segments).replace('{3}', faces);
    this.counts.dataset.segments = String(segments);
    this.counts.dataset.faces = String(faces);
    this.thin(segments);
    this.contrastPens();
    this.listLayers();
    // A large drawing shows its thinned copy at once and the whole of it a moment later.
    this.still = false;
    this.fit();
    this.moving(false);
  }

  // A copy of the line work with one segment in every `step`, placed as the originals are,
  // drawn instead of them while the view moves.
  thin(segments) {
    if (segments <= SEGMENT_BUDGET) return;
    const step = Math.ceil(segments / SEGMENT_BUDGET);
    this.coarse = new THREE.Group();
    this.root.updateMatrixWorld(true);
    this.root.traverse((o) => {
      if (!o.isLineSegments) return;
      const pos = o.geometry.attributes.position;
      const index = o.geometry.index;
      const n = Math.floor((index ? index.count : pos.count) / 2);
      const out = new Float32Array(Math.ceil(n / step) * 6);
      let w = 0;
      for (let s = 0; s < n; s += step) {
        for (const end of [2 * s, 2 * s + 1]) {
          const v = index ? index.getX(end) : end;
          out[w++] = pos.getX(v);
          out[w++] = pos.getY(v);
          out[w++] = pos.getZ(v);
        }
      }
      const geometry = new THREE.BufferGeometry();
      geometry.setAttribute('position', new THREE.BufferAttribute(out, 3));
      const line = new THREE.LineSegments(geometry, o.material);
      line.matrixAutoUpdate = false;
      line.matrix.copy(o.matrixWorld);
      line.userData.source = o;
      line.userData.segments = n;
      this.coarse.add(line);
      o.layers.set(PARKED_LAYER); // drawn only by the frames of renderLarge
    });
    this.scene.add(this.coarse);
    this.counts.textContent += ' ' + this.words.thinned.replace('{1}', step);
  }

  // While the view moves only the thinned copy is drawn; once it rests for a moment the whole
  // drawing follows.
  moving(on) {
    if (!this.coarse) return;
    clearTimeout(this.rest);
    this.still = false;
    if (on) {
      this.job++;
      return;
    }
    this.rest = setTimeout(() => {
      this.still = true;
      this.render();
    }, 200);
  }

  // A large drawing at rest: the thinned copy at once, then the line work over it a budget a
  // frame, so the page answers between frames; a change of view starts over.
  renderLarge() {
    const job = ++this.job;
    const shown = (o) => {
      for (let p = o; p; p = p.parent) if (!p.visible) return false;
      return true;
    };
    for (const line of this.coarse.children) line.visible = shown(line.userData.source);
    this.coarse.visible = true;
    this.renderer.render(this.scene, this.camera);
    if (!this.still) return;
    const batches = [];
    let batch = [];
    let size = 0;
    // Small objects share a frame; a large one is drawn a range of its segments a frame.
    for (const line of this.coarse.children) {
      if (!line.visible) continue;
      const o = line.userData.source;
      const n = line.userData.segments;
      if (n > FRAME_BUDGET) {
        for (let at = 0; at < n; at += FRAME_BUDGET) batches.push([{ o, start: 2 * at, count: 2 * FRAME_BUDGET }]);
        continue;
      }
      batch.push({ o, start: 0, count: Infinity });
      size += n;
      if (size >= FRAME_BUDGET) {
        batches.push(batch);
        batch = [];
        size = 0;
      }
    }
    if (batch.length) batches.push(batch);
    const step = () => {
      if (job !== this.job || batches.length === 0) return;
      const next = batches.shift();
      const back = this.scene.background;
      this.scene.background = null;
      this.renderer.autoClear = false;
      for (const { o, start, count } of next) {
        o.layers.set(BATCH_LAYER);
        o.geometry.setDrawRange(start, count);
      }
      this.camera.layers.set(BATCH_LAYER);
      this.renderer.render(this.scene, this.camera);
      this.camera.layers.set(0);
      for (const { o } of next) {
        o.layers.set(PARKED_LAYER);
        o.geometry.setDrawRange(0, Infinity);
      }
      this.renderer.autoClear = true;
      this.scene.background = back;
      if (batches.length) setTimeout(step, 0);
      else this.canvas.dataset.whole = String(job);
    };
    setTimeout(step, 0);
  }

  // The drawing's layers by group. Under the drawing's node a node per group ("G name") holds a
  // node per layer ("G-L name"); documents of the older shape hold the layers themselves
  // ("Layer16 name", 16 times the group plus the layer), whose groups have no names. The hidden
  // layers come under a root of their own (a second scene), by group as well: a group with
  // layers of both kinds is listed once, its layers in order.
  layerTree() {
    const groups = new Map();
    const group = (key, title) => {
      if (!groups.has(key)) groups.set(key, { title, layers: [] });
      return groups.get(key);
    };
    for (const node of this.root.children.flatMap((top) => top.children)) {
      const name = node.name;
      const nested = /^([0-9A-F])(?: (.*))?$/.exec(name);
      if (nested) {
        const g = group(nested[1], `[${nested[1]}]${nested[2] ? ' ' + nested[2] : ''}`);
        for (const layer of node.children) {
          const own = layer.name;
          const m = /^([0-9A-F]-[0-9A-F])(?: (.*))?$/.exec(own);
          g.layers.push({ node: layer, title: m ? `[${m[1]}]${m[2] ? ' ' + m[2] : ''}` : own });
        }
        continue;
      }
      const flat = /^Layer(\d+)(?: (.*))?$/.exec(name);
      if (flat) {
        const n = Number(flat[1]);
        const g = ((n >> 4) & 15).toString(16).toUpperCase();
        const l = (n & 15).toString(16).toUpperCase();
        group(g, `[${g}]`).layers.push({ node, title: `[${g}-${l}]${flat[2] ? ' ' + flat[2] : ''}` });
      } else {
        group('', '').layers.push({ node, title: name });
      }
    }
    if (this.root.children.length < 2) return groups;
    const byText = (a, b) => (a < b ? -1 : a > b ? 1 : 0);
    const sorted = [...groups].sort(([a], [b]) => byText(a, b));
    for (const [, g] of sorted) g.layers.sort((a, b) => byText(a.title, b.title));
    return new Map(sorted);
  }

  listLayers() {
    this.layerList.textContent = '';
    for (const { title, layers } of this.layerTree().values()) {
      const li = document.createElement('li');
      li.className = 'group';
      const head = document.createElement('div');
      head.className = 'group-head';
      const boxes = [];
      const setAll = (on) => {
        for (const b of boxes) {
          b.checked = on;
          b.layer.visible = on;
        }
        this.render();
      };
      const heading = document.createElement('span');
      heading.textContent = title;
      head.appendChild(heading);
      for (const [word, on] of [['allOn', true], ['allOff', false]]) {
        const b = document.createElement('button');
        b.type = 'button';
        b.textContent = this.words[word];
        b.setAttribute('aria-label', `${title} ${this.words[word]}`);
        b.addEventListener('click', () => setAll(on));
        head.appendChild(b);
      }
      const ul = document.createElement('ul');
      for (const { node, title: layerTitle } of layers) {
        const item = document.createElement('li');
        item.className = 'layer';
        const label = document.createElement('label');
        const box = document.createElement('input');
        box.type = 'checkbox';
        box.layer = node;
        // A layer hidden in the drawing starts hidden.
        box.checked = !(node.userData && node.userData.hidden);
        node.visible = box.checked;
        box.addEventListener('change', () => {
          node.visible = box.checked;
          this.render();
        });
        boxes.push(box);
        label.append(box, layerTitle);
        item.appendChild(label);
        ul.appendChild(item);
      }
      li.append(head, ul);
      this.layerList.appendChild(li);
    }
  }

  // Arrow keys turn the drawing about its centre, + and - zoom, F (or 0) fits it.
  onKey(e) {
    const step = Math.PI / 12;
    const actions = {
      ArrowLeft: () => this.turn(step, 0),
      ArrowRight: () => this.turn(-step, 0),
      ArrowUp: () => this.turn(0, step),
      ArrowDown: () => this.turn(0, -step),
      '+': () => this.zoom(0.8),
      '=': () => this.zoom(0.8),
      '-': () => this.zoom(1.25),
      f: () => this.fit(),
      F: () => this.fit(),
      0: () => this.fit(),
    };
    const act = actions[e.key];
    if (!act || !this.root) return;
    e.preventDefault();
    this.moving(true);
    act();
    this.moving(false);
  }

  turn(around, over) {
    const target = this.controls.target;
    const offset = this.camera.position.clone().sub(target);
    const s = new THREE.Spherical().setFromVector3(offset);
    s.theta += around;
    s.phi = Math.min(Math.max(s.phi - over, 1e-3), Math.PI - 1e-3);
    this.camera.position.copy(target).add(new THREE.Vector3().setFromSpherical(s));
    this.controls.update();
    this.render();
  }

  zoom(factor) {
    const target = this.controls.target;
    const offset = this.camera.position.clone().sub(target).multiplyScalar(factor);
    this.camera.position.copy(target).add(offset);
    this.controls.update();
    this.render();
  }

  fit() {
    if (!this.root) return;
    this.resize();
    const box = new THREE.Box3().setFromObject(this.root);
    if (box.isEmpty()) {
      this.render();
      return;
    }
    const center = box.getCenter(new THREE.Vector3());
    const size = box.getSize(new THREE.Vector3());
    const radius = Math.max(size.length() / 2, 1e-3);
    // The narrower of the two angles of view holds the drawing (a phone's view is tall).
    const half = Math.atan(Math.tan((this.camera.fov * Math.PI) / 360) * Math.min(1, this.camera.aspect));
    const dist = radius / Math.sin(half);
    // A drawing lies in the ground plane (glTF is Y up): look down on it.
    this.camera.position.set(center.x, center.y + dist, center.z + dist * 1e-3);
    this.camera.near = dist / 1000;
    this.camera.far = dist * 10;
    this.camera.updateProjectionMatrix();
    this.controls.target.copy(center);
    this.controls.update();
    this.resize();
  }
}
