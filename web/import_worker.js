// The page's mesh import in a worker of its own, one worker an import, so that the page can stop
// it (a file that takes too long) and its memory goes with it. The page posts the mesh's name,
// the files given with it and the import's options; the worker answers with the model file's
// text and the mesh's faces, or the reason it was refused. Asked for the full mesh (a plotter's
// page of it), it answers with the mesh's drawing at its full resolution in place of the model.
"use strict";

// Formats the import library reads are read by its module, loaded only for them.
importScripts("library_in_page.js");

// wasm: zel_import.wasm as the page compiled it once for all its workers, or null (then fetched
// and compiled here).
let started = null;
const startImport = (wasm) => {
  if (started) return started;
  started = new Promise((resolve, reject) => {
    globalThis.Module = {
      instantiateWasm: wasm ? (imports, receive) => {
        WebAssembly.instantiate(wasm, imports).then((instance) => receive(instance, wasm), reject);
        return {};
      } : undefined,
      noInitialRun: true,
      onRuntimeInitialized: () => resolve(),
      onAbort: (what) => reject(new Error(String(what))),
      print: () => {},
      printErr: () => {},
    };
    importScripts("zel_import.js");
  });
  return started;
};

const writeFile = (FS, path, bytes) => {
  let folder = "";
  for (const part of path.split("/").slice(0, -1)) {
    folder += "/" + part;
    if (!FS.analyzePath(folder).exists) FS.mkdir(folder);
  }
  FS.writeFile("/" + path, bytes);
};

const text = (part) => {
  const size = Module._zel_import_part_size(part);
  const at = Module._zel_import_part(part);
  return Module.HEAPU8.slice(at, at + size);
};

onmessage = async (event) => {
  const { path, files, angle, up, outline, full, wasm } = event.data;
  try {
    await startImport(wasm);
    // Only the files given with the mesh are in this worker's file system: a mesh reads nothing
    // else, whatever it names.
    for (const file of files) writeFile(Module.FS, file.path, file.bytes);
    globalThis.zelLibraryFiles = files;
    const withString = (s) => {
      const size = Module.lengthBytesUTF8(s) + 1;
      const at = Module._malloc(size);
      Module.stringToUTF8(s, at, size);
      return at;
    };
    const pathAt = withString(path);
    const upAt = withString(up);
    const entry = full ? Module._zel_full_mesh : Module._zel_import;
    let imported = entry(pathAt, angle, upAt, outline ? 1 : 0);
    // A format of the library's: its module is loaded, and the file imported again.
    if (globalThis.zelLibraryWanted) {
      await zelLibraryLoad();
      imported = entry(pathAt, angle, upAt, outline ? 1 : 0);
    }
    const decoder = new TextDecoder();
    if (imported) {
      const model = text(0);
      const faces = text(1);
      postMessage({ model, faces, notes: decoder.decode(text(3)) }, [model.buffer, faces.buffer]);
    } else {
      postMessage({ problem: decoder.decode(text(2)) });
    }
  } catch (error) {
    // The program's own abort (memory it could not have, a fault): the page says the native
    // program's sentence for it.
    postMessage({ failed: String(error && error.message ? error.message : error) });
  }
};
