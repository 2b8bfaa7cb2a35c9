// Prints, for each .glb or .dae named on the command line, "file F" once the three.js loader
// has built it and, for a .glb, what the Khronos validator reports: "errors N", "warnings N",
// "message ..." for every error or warning, then one line
// "layer L lines S triangles T hidden H scene K" per layer node of every scene (L decimal, from
// the node's "G-L" hexadecimal name under its group node, in which three.js makes " " a "_";
// H 1 for a node whose extras say hidden; K the scene's index, 0 the default scene that viewers
// show). A file that does not load gives "errors 1".
import { readFileSync } from 'node:fs';
import { DOMParser } from '@xmldom/xmldom';
import validator from 'gltf-validator';
import { GLTFLoader } from 'three/examples/jsm/loaders/GLTFLoader.js';
import { ColladaLoader } from 'three/examples/jsm/loaders/ColladaLoader.js';

// The COLLADA loader parses with the browser's DOMParser.
globalThis.DOMParser = DOMParser;

async function checkDae(file) {
    const text = readFileSync(file, 'utf8');
    const collada = new ColladaLoader().parse(text, '');
    if (!collada?.scene) throw new Error('no scene');
    console.log(`file ${file}`);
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
    gltf.scenes.forEach((scene, k) => printLayers(scene, k));
}

function printLayers(scene, k) {
    const root = scene.children[0];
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
            console.log(`layer ${L} lines ${lines} triangles ${triangles} hidden ${hidden} scene ${k}`);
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
