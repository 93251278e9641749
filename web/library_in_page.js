// The import library's reader in the page's import worker, for the formats our own readers do not
// take: assimp built for WebAssembly (assimpjs, from the npm registry, pinned in the lock file of
// tests/web/), loaded only when a file needs it. The library reads the file and the files given
// with it, and hands its scene over as a glb (whose numbers are the scene's own 32-bit reals);
// this turns that into the mesh app/web_import.cpp reads (its Block), as import/assimp_reader.cpp
// turns the library's scene into our mesh on the desktop: the node transforms applied, the
// polygons and lines as they are, each with its material, or its corners' colours times it.
"use strict";

let library = null;

// Set when the import asked for the library before it was loaded: the worker loads it and
// imports again.
globalThis.zelLibraryWanted = false;
globalThis.zelLibraryLoad = () => {
  importScripts("assimpjs.js");
  return assimpjs().then((loaded) => { library = loaded; });
};

// The name the library looks a file up by: its last part, in lower case.
const baseName = (path) => path.slice(path.lastIndexOf("/") + 1).toLowerCase();

// A 4x4 matrix of 32-bit reals, row by row, as the library keeps a node's transform; glTF gives
// it column by column.
const fromColumns = (m) => Float32Array.from({ length: 16 }, (_, k) => m[(k % 4) * 4 + Math.floor(k / 4)]);
const kIdentity = Float32Array.from([1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1]);
const kZToYUndone = Float32Array.from([1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1]);
// a times b in 32-bit reals, each element summed from the left as the library's operator* does.
const times = (a, b) => {
  const f = Math.fround;
  const out = new Float32Array(16);
  for (let r = 0; r < 4; ++r) {
    for (let c = 0; c < 4; ++c) {
      let sum = f(a[4 * r] * b[c]);
      for (let k = 1; k < 4; ++k) sum = f(sum + f(a[4 * r + k] * b[4 * k + c]));
      out[4 * r + c] = sum;
    }
  }
  return out;
};

// The glb's JSON and its binary chunk.
const readGlb = (bytes) => {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const jsonLength = view.getUint32(12, true);
  const json = JSON.parse(new TextDecoder().decode(bytes.subarray(20, 20 + jsonLength)));
  const binAt = 20 + jsonLength;
  const bin = binAt + 8 <= bytes.length
    ? bytes.subarray(binAt + 8, binAt + 8 + view.getUint32(binAt, true)) : new Uint8Array(0);
  return { json, bin };
};

const kComponents = { SCALAR: 1, VEC2: 2, VEC3: 3, VEC4: 4 };
// An accessor's values as numbers, kComponents[type] to an element.
const accessorValues = ({ json, bin }, index) => {
  const accessor = json.accessors[index];
  const view = json.bufferViews[accessor.bufferView];
  const n = kComponents[accessor.type];
  const at = bin.byteOffset + (view.byteOffset || 0) + (accessor.byteOffset || 0);
  const data = new DataView(bin.buffer);
  const size = { 5126: 4, 5125: 4, 5123: 2, 5121: 1 }[accessor.componentType];
  const stride = view.byteStride || size * n;
  const read = {
    5126: (o) => data.getFloat32(o, true),
    5125: (o) => data.getUint32(o, true),
    5123: (o) => data.getUint16(o, true) / (accessor.normalized ? 65535 : 1),
    5121: (o) => data.getUint8(o) / (accessor.normalized ? 255 : 1),
  }[accessor.componentType];
  const out = new Array(accessor.count * n);
  for (let k = 0; k < accessor.count; ++k) {
    for (let c = 0; c < n; ++c) out[k * n + c] = read(at + k * stride + c * size);
  }
  return out;
};

// The words of the block, in the order app/web_import.cpp reads them.
class Block {
  constructor() { this.words = []; this.view = new DataView(new ArrayBuffer(4)); }
  word(w) { this.words.push(w >>> 0); }
  real(r) {
    this.view.setFloat32(0, r, true);
    this.words.push(this.view.getUint32(0, true));
  }
  text(s) {
    const bytes = new TextEncoder().encode(s);
    this.word(bytes.length);
    const padded = new Uint8Array(Math.ceil(bytes.length / 4) * 4);
    padded.set(bytes);
    const words = new Uint32Array(padded.buffer);
    for (const w of words) this.word(w);
  }
  double(d) {
    const view = new DataView(new ArrayBuffer(8));
    view.setFloat64(0, d, true);
    this.words.push(view.getUint32(0, true), view.getUint32(4, true));
  }
  bytes() { return new Uint8Array(Uint32Array.from(this.words).buffer); }
}

// The mesh of the library's scene: as SceneReader in import/assimp_reader.cpp. A polygon of
// corner colours has the material kFileColour, its colour following in faceColours.
const kFileColour = 0xffffffff;
// The problem of a point that is not finite, its coordinates following.
const kNonFinite = "non-finite point";
// defined: for an OBJ file, the names its material files define; the library makes a stand-in for
// any other it names. rootTurn: a transform put before the scene's root nodes, or null.
const meshOf = (glb, defined, rootTurn) => {
  const { json } = glb;
  const points = [];
  const polygons = { starts: [0], indices: [], materials: [] };
  const polylines = { starts: [0], indices: [], materials: [] };
  // The corner colours of each polygon, then of each line, of those that have them.
  const faceColours = { polygons: [], polylines: [] };
  const materials = (json.materials || []).map((m) => {
    const name = m.name || "";
    const c = (m.pbrMetallicRoughness && m.pbrMetallicRoughness.baseColorFactor) || [1, 1, 1, 1];
    // The library's own stand-ins: its default material, an unnamed one of a reader's grey.
    const grey = c[0] === c[1] && c[1] === c[2] && (c[0] === Math.fround(0.6) || c[0] === 0.5);
    if (name === "DefaultMaterial" || (name === "" && grey) || (defined && !defined.has(name))) return null;
    return c.slice(0, 3);
  });
  const scene = json.scenes && json.scenes[json.scene || 0];
  if (!scene || !scene.nodes || scene.nodes.length === 0) return { problem: "holds no scene" };
  const transformOf = (node) => (node.matrix ? fromColumns(node.matrix) : kIdentity);
  const nodes = scene.nodes.map((n) => [n, rootTurn ? times(rootTurn, transformOf(json.nodes[n])) : transformOf(json.nodes[n])]).reverse();
  while (nodes.length > 0) {
    const [n, t] = nodes.pop();
    const node = json.nodes[n];
    if (node.mesh !== undefined) {
      for (const primitive of json.meshes[node.mesh].primitives) {
        const base = points.length / 3;
        const v = accessorValues(glb, primitive.attributes.POSITION);
        for (let k = 0; k < v.length; k += 3) {
          if (!v.slice(k, k + 3).every(Number.isFinite)) return { nonFinite: v.slice(k, k + 3) };
          for (let row = 0; row < 3; ++row) {
            const p = t[4 * row] * v[k] + t[4 * row + 1] * v[k + 1] + t[4 * row + 2] * v[k + 2] + t[4 * row + 3];
            if (!(Math.abs(p) <= 3.4028234663852886e38)) {
              return { problem: "has a point beyond the range of 32-bit reals after its node's transform" };
            }
            points.push(p);
          }
        }
        const colours = primitive.attributes.COLOR_0 !== undefined
          ? accessorValues(glb, primitive.attributes.COLOR_0) : null;
        const width = colours ? json.accessors[primitive.attributes.COLOR_0].type === "VEC3" ? 3 : 4 : 0;
        const corners = primitive.indices !== undefined
          ? accessorValues(glb, primitive.indices) : [...Array(v.length / 3).keys()];
        const mode = primitive.mode === undefined ? 4 : primitive.mode;
        const size = mode === 4 ? 3 : mode === 1 ? 2 : 0;
        if (size === 0) continue;
        const material = primitive.material === undefined ? 0 : primitive.material;
        for (let f = 0; f + size <= corners.length; f += size) {
          const list = size === 2 ? polylines : polygons;
          const listColours = size === 2 ? faceColours.polylines : faceColours.polygons;
          const face = corners.slice(f, f + size);
          for (const c of face) list.indices.push(base + c);
          list.starts.push(list.indices.length);
          if (colours) {
            // The corners' mean colour, times the material's diffuse colour.
            const sum = [0, 0, 0];
            for (const c of face) for (let i = 0; i < 3; ++i) sum[i] += colours[width * c + i];
            let colour = sum.map((s) => s / face.length);
            const diffuse = materials[material];
            if (diffuse) colour = colour.map((x, i) => x * diffuse[i]);
            list.materials.push(kFileColour);
            listColours.push(colour);
          } else {
            list.materials.push(material);
          }
        }
      }
    }
    for (const child of [...(node.children || [])].reverse()) nodes.push([child, times(t, transformOf(json.nodes[child]))]);
  }
  return { points, polygons, polylines, materials, faceColours: [...faceColours.polygons, ...faceColours.polylines] };
};

// Why a glTF file could not be read when the library asked for files not given (by their last
// names, in lower case): the first buffer so named, as the desktop's confinement says it, outside
// the mesh's folder (an absolute name, or ".." steps that climb out) or not found; null when no
// buffer is so named.
const bufferProblem = (bytes, missing) => {
  let json;
  try {
    json = JSON.parse(new TextDecoder().decode(bytes));
  } catch {
    return null;
  }
  for (const buffer of (json && Array.isArray(json.buffers) ? json.buffers : [])) {
    const uri = buffer && typeof buffer.uri === "string" ? buffer.uri : "";
    if (uri === "" || uri.startsWith("data:")) continue;
    let decoded = uri;
    try { decoded = decodeURIComponent(uri); } catch { /* kept as it is */ }
    if (!missing.includes(baseName(uri)) && !missing.includes(baseName(decoded))) continue;
    let depth = 0;
    let outside = uri.startsWith("/");
    for (const step of uri.split("/")) {
      if (step === "..") depth -= 1;
      else if (step !== "" && step !== ".") depth += 1;
      if (depth < 0) outside = true;
    }
    return outside ? `refers to "${uri}", outside the mesh's folder` : `refers to "${uri}", which is not found`;
  }
  return null;
};

// The name of the material of an OBJ file's faces before any "usemtl": one no file defines, which
// the library makes a stand-in for (import/assimp_reader.cpp's kNoMaterial).
const kNoMaterial = "zel-no-material";

// The OBJ text with a "usemtl" after each "mtllib" naming the material in use before it (none at
// first), so that the library keeps it, as the desktop's reader gives the library: the library
// gives faces after an "mtllib" and before the next "usemtl" the material file's last material.
// Null when no face, line or point comes so.
const withMaterialKept = (bytes) => {
  const text = new TextDecoder("latin1").decode(bytes);
  const lines = text.split("\n");
  let afterMtllib = false;
  let needed = false;
  for (const raw of lines) {
    const line = raw.trim();
    if (line.startsWith("mtllib")) afterMtllib = true;
    else if (line.startsWith("usemtl")) afterMtllib = false;
    else if (afterMtllib && /^[flp][ \t]/.test(line)) needed = true;
  }
  if (!needed) return null;
  let inUse = kNoMaterial;
  const out = [];
  for (const raw of lines) {
    const line = raw.trim();
    out.push(raw);
    if (line.startsWith("usemtl") && line.length > 7) inUse = line.slice(6).trim();
    else if (line.startsWith("mtllib")) out.push(`usemtl ${inUse}`);
  }
  return Uint8Array.from(out.join("\n") + (text.endsWith("\n") ? "" : "\n"), (c) => c.charCodeAt(0));
};

// The mesh at path read by the library from the files given with it (zelLibraryFiles), as the
// block app/web_import.cpp reads, in the program's memory; 0 when the library is not loaded yet.
globalThis.zelLibraryRead = (path) => {
  if (!library) {
    globalThis.zelLibraryWanted = true;
    return 0;
  }
  const files = globalThis.zelLibraryFiles;
  const main = files.find((f) => f.path === path);
  const others = files.filter((f) => f !== main);
  const asked = new Set();
  const exists = (name) => {
    asked.add(name);
    return others.some((f) => baseName(f.path) === name);
  };
  const load = (name) => others.find((f) => baseName(f.path) === name).bytes;
  const block = new Block();
  let notes = "";

  const obj = /\.obj$/i.test(path);
  const text = (obj && withMaterialKept(main.bytes)) || main.bytes;
  const result = library.ConvertFile(path.slice(path.lastIndexOf("/") + 1), "glb2", text, exists, load);
  const missing = [...asked].filter((name) => !others.some((f) => baseName(f.path) === name));
  if (!result.IsSuccess() || result.FileCount() === 0) {
    const gltf = /\.gltf$/i.test(path) && missing.length > 0 ? bufferProblem(main.bytes, missing) : null;
    block.text(gltf || (missing.length > 0 && !obj ? `refers to "${missing[0]}", which is not found`
      : "cannot be read by the import library"));
  } else {
    let defined = null;
    if (obj) {
      defined = new Set();
      for (const f of others) {
        if (!asked.has(baseName(f.path))) continue;
        for (const line of new TextDecoder().decode(f.bytes).split(/\r?\n/)) {
          const m = /^\s*newmtl\s+(.*?)\s*$/.exec(line);
          if (m) defined.add(m[1]);
        }
      }
    }
    // The library turns every 3DS file's z to its y; the desktop puts the points back in the
    // file's own axes (import/assimp_reader.cpp), and so does the page.
    const rootTurn = /\.(3ds|prj)$/i.test(path) ? kZToYUndone : null;
    const mesh = meshOf(readGlb(result.GetFile(0).GetContent()), defined, rootTurn);
    if (mesh.nonFinite) {
      // The reader's own sentence, made by app/web_import.cpp as the desktop's readers make it.
      block.text(kNonFinite);
      for (const c of mesh.nonFinite) block.real(c);
    } else {
      block.text(mesh.problem || "");
    }
    if (!mesh.problem && !mesh.nonFinite) {
      block.word(mesh.points.length / 3);
      for (const p of mesh.points) block.real(p);
      for (const lists of [mesh.polygons, mesh.polylines]) {
        block.word(lists.materials.length);
        for (const w of lists.starts) block.word(w);
        for (const w of lists.indices) block.word(w);
        for (const w of lists.materials) block.word(w);
      }
      block.word(mesh.materials.length);
      for (const m of mesh.materials) for (const c of m || [NaN, NaN, NaN]) block.real(c);
      block.word(mesh.faceColours.length);
      for (const colour of mesh.faceColours) for (const c of colour) block.double(c);
      if (obj && missing.length > 0) notes = `material file "${missing[0]}" not found; lines in colour 15\n`;
      block.text(notes);
    }
  }
  const bytes = block.bytes();
  const at = Module._malloc(bytes.length);
  Module.HEAPU8.set(bytes, at);
  return at;
};
