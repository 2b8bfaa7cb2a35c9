// Prints, for each .glb or .dae named on the command line, what the three.js loader builds and,
// for a .glb, what the Khronos validator reports: "file F", for a .glb "errors N" and
// "warnings N" (with "message ..." for every error or warning), then "box X0 Y0 Z0 X1 Y1 Z1"
// (the loaded scene's bounds, "box empty" without geometry) and one line
// "layer L lines S triangles T hidden H" per layer node of a .glb (L decimal, from the node's
// "G-L" hexadecimal name under its group node, which three.js gives "_" for " "; H 1 for a node whose extras say hidden).
import { readFileSync } from 'node:fs';
import { DOMParser } from '@xmldom/xmldom';
import * as THREE from 'three';
import validator from 'gltf-validator';
import { GLTFLoader } from 'three/examples/jsm/loaders/GLTFLoader.js';
import { ColladaLoader } from 'three/examples/jsm/loaders/ColladaLoader.js';

// The COLLADA loader parses with the browser's DOMParser.
globalThis.DOMParser = DOMParser;

function printBox(scene) {
    scene.updateMatrixWorld(true);
    const box = new THREE.Box3().setFromObject(scene);
    const f = (v) => v.toFixed(6);
    console.log(box.isEmpty() ? 'box empty'
        : `box ${f(box.min.x)} ${f(box.min.y)} ${f(box.min.z)} ${f(box.max.x)} ${f(box.max.y)} ${f(box.max.z)}`);
}

async function checkDae(file) {
    const text = readFileSync(file, 'utf8');
    const collada = new ColladaLoader().parse(text, '');
    if (!collada?.scene) throw new Error('no scene');
    console.log(`file ${file}`);
    printBox(collada.scene);
}

async function checkGlb(file) {
    const bytes = new Uint8Array(readFileSync(file));
    const report = await validator.validateBytes(bytes, { maxIssues: 100 });
    console.log(`file ${file}`);
    console.log(`errors ${report.issues.numErrors}`);
    console.log(`warnings ${report.issues.numWarnings}`);
    for (const m of report.issues.messages) {
        if (m.severity <= 1) console.log(`message ${m.code} ${m.pointer ?? ''} ${m.message}`);
    }
    const buffer = bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);
    const gltf = await new Promise((resolve, reject) =>
        new GLTFLoader().parse(buffer, '', resolve, reject));
    printBox(gltf.scene);
    const root = gltf.scene.children[0];
    for (const group of root ? root.children : []) {
        for (const node of group.children) {
            const m = /^([0-9A-F])-([0-9A-F])(?:[ _]|$)/.exec(node.name);
            let lines = 0, triangles = 0;
            node.traverse((o) => {
                const index = o.geometry?.index;
                if (!index) return;
                if (o.isLineSegments) lines += index.count / 2;
                else if (o.isMesh) triangles += index.count / 3;
            });
            const L = m ? parseInt(m[1], 16) * 16 + parseInt(m[2], 16) : -1;
            const hidden = node.userData.hidden === true ? 1 : 0;
            console.log(`layer ${L} lines ${lines} triangles ${triangles} hidden ${hidden}`);
        }
    }
}

for (const file of process.argv.slice(2)) {
    try {
        await (file.endsWith('.dae') ? checkDae(file) : checkGlb(file));
    } catch (e) {
        console.log(`file ${file}`);
        console.log(`errors 1`);
        console.log(`message LOAD ${e}`);
    }
}
