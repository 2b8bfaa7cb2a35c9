// Extra, not part of the build or the tests: renders a binary glTF file top-down with three.js
// in headless chromium into a PNG, as a 3D program shows it (the docs' pictures come from it).
// Needs chromium and the node modules of tests/web (puppeteer-core) and web (three), both
// installed by the browser test's set-up.
// Usage: node tools/render-glb.mjs IN.glb OUT.png [WIDTH] [HEIGHT]
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { createRequire } from 'node:module';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const require = createRequire(path.join(root, 'tests/web/package.json'));
const puppeteer = require('puppeteer-core');
const [input, output, width = '1200', height = '900'] = process.argv.slice(2);
if (!input || !output) {
  console.error('usage: node tools/render-glb.mjs IN.glb OUT.png [WIDTH] [HEIGHT]');
  process.exit(2);
}

const three = path.join(root, 'web/node_modules/three');
const page = `<!doctype html><html><body style="margin:0">
<script type="importmap">{"imports": {"three": "/three/build/three.module.js",
  "three/addons/": "/three/examples/jsm/"}}</script>
<script type="module">
import * as THREE from 'three';
import { GLTFLoader } from 'three/addons/loaders/GLTFLoader.js';
const w = ${Number(width)}, h = ${Number(height)};
const renderer = new THREE.WebGLRenderer({ antialias: true, preserveDrawingBuffer: true });
renderer.setSize(w, h);
document.body.appendChild(renderer.domElement);
const scene = new THREE.Scene();
scene.background = new THREE.Color(0xffffff);
const gltf = await new GLTFLoader().loadAsync('/model.glb');
scene.add(gltf.scene);
const box = new THREE.Box3().setFromObject(gltf.scene);
const c = box.getCenter(new THREE.Vector3()), s = box.getSize(new THREE.Vector3());
const half = Math.max(s.x / 2, (s.z / 2) * w / h) * 1.05;
const camera = new THREE.OrthographicCamera(-half, half, half * h / w, -half * h / w, 0.001, 1e6);
camera.position.set(c.x, c.y + 100, c.z);
camera.up.set(0, 0, -1);
camera.lookAt(c);
renderer.render(scene, camera);
document.title = 'done';
</script></body></html>`;

const server = http.createServer((req, res) => {
  const url = decodeURIComponent(req.url);
  let file = null;
  if (url === '/') return res.end(page);
  if (url === '/model.glb') file = input;
  else if (url.startsWith('/three/')) file = path.join(three, url.slice(7));
  if (!file || !fs.existsSync(file)) {
    res.statusCode = 404;
    return res.end();
  }
  res.setHeader('Content-Type', file.endsWith('.js') ? 'text/javascript' : 'application/octet-stream');
  fs.createReadStream(file).pipe(res);
});
await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
});
try {
  const tab = await browser.newPage();
  await tab.setViewport({ width: Number(width), height: Number(height) });
  await tab.goto(`http://127.0.0.1:${server.address().port}/`);
  await tab.waitForFunction(() => document.title === 'done', { timeout: 60000 });
  await tab.screenshot({ path: output });
} finally {
  await browser.close();
  server.close();
}
