// The page around the viewer: reads the URL's choices, fetches the model it names, starts zel.js,
// hands files chosen or dropped by the user to the viewer's FILE field, and imports meshes in a
// worker of their own (import_worker.js) that it stops when one takes too long.
"use strict";

(() => {
  const canvas = document.getElementById("canvas");
  const status = document.getElementById("status");
  const params = new URLSearchParams(location.search);
  const notes = [];
  const args = [];

  const adapters = { ega: 1, "cga-high": 2, "cga-low": 3, hercules: 4, 1: 1, 2: 2, 3: 3, 4: 4 };
  const projections = { perspective: "--perspective", orthogonal: "--ortho", ortho: "--ortho" };
  // A URL word is looked up among the table's own entries only, so that "constructor" or
  // "__proto__" names nothing.
  const lookUp = (table, word) => (Object.hasOwn(table, word) ? table[word] : undefined);
  if (params.has("adapter")) {
    const mode = lookUp(adapters, params.get("adapter").toLowerCase());
    if (mode) args.push("--adapter", String(mode));
    else notes.push(`unknown adapter "${params.get("adapter")}" (ega, cga-high, cga-low, hercules)`);
  }
  if (params.has("projection")) {
    const flag = lookUp(projections, params.get("projection").toLowerCase());
    if (flag) args.push(flag);
    else notes.push(`unknown projection "${params.get("projection")}" (perspective, orthogonal)`);
  }

  // The window's choices at the start, as the command line gives them: straight into the view
  // (show=1), at a view (view=LAT,LON or a name), in a phosphor colour.
  const views = ["front", "back", "left", "right", "top", "bottom"];
  const phosphors = ["white", "paperwhite", "green", "amber"];
  const show = params.get("show");
  if (show !== null && show !== "0") {
    if (show === "1") args.push("--show");
    else notes.push(`show is 1 or 0, not "${show}"`);
  }
  if (params.has("view")) {
    const view = params.get("view").toLowerCase();
    const angles = view.split(",");
    const inRange = (text) => /^[-+]?(\d+\.?\d*|\.\d+)$/.test(text) && Math.abs(Number(text)) <= 3600;
    if (!args.includes("--show")) notes.push("view= takes effect with show=1");
    else if (views.includes(view) || (angles.length === 2 && angles.every(inRange))) args.push("--view", view);
    else notes.push(`unknown view "${params.get("view")}" (LAT,LON within ±3600, or ${views.join(", ")})`);
  }
  if (params.has("phosphor")) {
    const phosphor = params.get("phosphor").toLowerCase();
    if (phosphors.includes(phosphor)) args.push("--phosphor", phosphor);
    else notes.push(`unknown phosphor "${params.get("phosphor")}" (${phosphors.join(", ")})`);
  }

  // A mesh's import, as on the command line: --hidden, --angle, --up.
  const hiddenWays = ["show", "remove", "dashed"];
  if (params.has("hidden")) {
    const hidden = params.get("hidden").toLowerCase();
    if (hiddenWays.includes(hidden)) args.push("--hidden", hidden);
    else notes.push(`unknown hidden "${params.get("hidden")}" (${hiddenWays.join(", ")})`);
  }
  if (params.has("angle")) {
    const angle = params.get("angle");
    if (/^(\d+\.?\d*|\.\d+)$/.test(angle) && Number(angle) <= 180) args.push("--angle", angle);
    else notes.push(`angle is a number of degrees from 0 to 180, not "${angle}"`);
  }
  if (params.has("up")) {
    // A "+" in a query is a space: "up=+z" comes as " z".
    const up = params.get("up").toLowerCase().replace(/^ /, "+");
    if (/^[-+]?[xyz]$/.test(up)) args.push("--up", up);
    else notes.push(`unknown up axis "${params.get("up")}" (+x, -x, +y, -y, +z, -z)`);
  }

  // The sample links keep the page's other choices (the adapter among them) and change the model.
  for (const link of document.querySelectorAll("a[href^='?model=']")) {
    const choices = new URLSearchParams(params);
    choices.set("model", new URLSearchParams(link.getAttribute("href").slice(1)).get("model"));
    link.setAttribute("href", "?" + choices.toString().replace(/%2F/g, "/").replace(/%2C/g, ","));
  }

  const say = (text) => { status.textContent = text; };

  // Where a site path lands in the page's file system: the same relative path, so the FILE field
  // shows what the URL says; a path that leaves the site's folder keeps only its last part. A path
  // with no file's name in it ("/", ".", "..") lands nowhere: null.
  const fileSystemPath = (path) => {
    const parts = path.split("/").filter((p) => p !== "" && p !== ".");
    const last = parts[parts.length - 1];
    if (last === undefined || last === "..") return null;
    if (parts.some((p) => p === "..") || /^[a-z]+:/i.test(path)) return last;
    return parts.join("/");
  };

  // A name the FILE field can hold (36 characters) and the keyboard can type.
  const fieldName = (name) => {
    const plain = name.replace(/[^\x20-\x7e]/g, "_");
    if (plain.length <= 36) return plain;
    const dot = plain.lastIndexOf(".");
    const ext = dot > 0 && plain.length - dot <= 8 ? plain.slice(dot) : "";
    return plain.slice(0, 36 - ext.length) + ext;
  };

  const writeFile = (path, bytes) => {
    const FS = Module.FS;
    let folder = "";
    for (const part of path.split("/").slice(0, -1)) {
      folder += "/" + part;
      if (!FS.analyzePath(folder).exists) FS.mkdir(folder);
    }
    FS.writeFile("/" + path, bytes);
  };

  // A file the page makes, downloaded under name (also the program's saved lines, web_entry.cpp).
  const download = (blob, name) => {
    const link = document.createElement("a");
    link.href = URL.createObjectURL(blob);
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  };
  globalThis.zelDownload = download;

  const withString = (text, use) => {
    const size = Module.lengthBytesUTF8(text) + 1;
    const pointer = Module._malloc(size);
    Module.stringToUTF8(text, pointer, size);
    try { use(pointer); } finally { Module._free(pointer); }
  };

  // The files given with each mesh, by its name in the page's file system: a mesh reads only
  // these (an OBJ its MTL and textures, a glTF its buffers), whatever else it names.
  const given = new Map();

  // Files that come with a model and are never the model themselves.
  const companion = /\.(mtl|bin|png|jpe?g|tga|bmp|gif|webp|ktx2?|dds|tiff?|hdr|exr)$/i;

  let running = false;
  // Files chosen or dropped together: each into the page's file system under its own name, the
  // first that is not a companion of another (else the first) into the FILE field.
  const takeFiles = async (files) => {
    if (!running) { say("zel is not running: reload the page"); return; }
    if (files.length === 0) return;
    const names = [];
    for (const file of files) {
      const name = fieldName(file.name);
      writeFile(name, new Uint8Array(await file.arrayBuffer()));
      names.push(name);
    }
    const model = names.find((name) => !companion.test(name)) || names[0];
    given.set(model, names);
    withString(model, (pointer) => Module._zel_take_file(pointer));
    const others = names.length > 1 ? ` (with ${names.filter((n) => n !== model).join(", ")})` : "";
    say(`${model}${others} is in the FILE field: click SHOW`);
  };
  const takeFile = (file) => takeFiles([file]);

  // The answer of an import as the program's mesh reader takes it (app/web_entry.cpp), in memory it
  // frees.
  const answerBlock = (answer, parts) => {
    const sizes = parts.map((part) => part.length);
    const block = Module._malloc(16 + sizes.reduce((a, b) => a + b, 0));
    const words = new Uint32Array([answer, ...sizes]);
    Module.HEAPU8.set(new Uint8Array(words.buffer), block);
    let at = block + 16;
    for (const part of parts) {
      Module.HEAPU8.set(part, at);
      at += part.length;
    }
    return block;
  };
  const encoder = new TextEncoder();
  const filesOf = (path) => {
    const files = [];
    for (const name of given.get(path) || [path]) {
      try {
        if (Module.FS.isFile(Module.FS.stat("/" + name).mode)) {
          files.push({ path: name, bytes: Module.FS.readFile("/" + name) });
        }
      } catch {
        // Not in the page's files: the import says so, as for any file that is not there.
      }
    }
    return files;
  };
  // The model file of the mesh imported last, as zelimport writes it: saved by its button.
  let lastImport = null;
  const saveModel = () => {
    if (!lastImport) {
      say("no mesh has been imported: open one first");
      return;
    }
    const name = lastImport.path.slice(lastImport.path.lastIndexOf("/") + 1).replace(/\.[^.]*$/, "") + ".zel";
    download(new Blob([lastImport.model], { type: "text/plain" }), name);
  };

  // zel_import.wasm compiled once, at the first import, for every worker after; null where the
  // browser cannot (each worker then fetches it).
  let importWasm = null;
  const compiledImport = () => importWasm || (importWasm =
    WebAssembly.compileStreaming(fetch("zel_import.wasm")).catch(() => null));
  // The import of the mesh at path in a worker of its own, stopped after zel.importSeconds (10, as
  // the desktop's processor time; a test may shorten it). The worker's answer (import_worker.js):
  // { model, faces, notes }, or { problem }, the sentence that refuses it, also when the worker was
  // stopped or failed. full: the mesh's drawing at its full resolution as model, for a page.
  const inWorker = async (path, angle, up, outline, full) => {
    const wasm = await compiledImport();
    return new Promise((resolve) => {
      const worker = new Worker("import_worker.js");
      let timer = 0;
      const done = (answer) => {
        clearTimeout(timer);
        worker.terminate();
        resolve(answer);
      };
      const refused = (reason) => done({ problem: `${path}: ${reason}` });
      const seconds = globalThis.zel.importSeconds;
      timer = setTimeout(() => refused(`took more than ${seconds} s of processor time to import`),
        seconds * 1000);
      worker.onmessage = ({ data }) => {
        if (data.failed !== undefined) {
          // The worker's memory is bounded by its build (1 GiB): beyond it the program aborts.
          const memory = /memory|OOM|alloc/i.test(data.failed);
          refused(memory ? "needs more than 1024 MiB of memory to import" : "could not be imported");
        } else {
          done(data);
        }
      };
      worker.onerror = (event) => {
        event.preventDefault();
        refused("could not be imported");
      };
      worker.postMessage({ path, files: filesOf(path), angle, up, outline, full, wasm });
    });
  };
  // The program's mesh reader's import (app/web_entry.cpp): the answer as a block it takes.
  globalThis.zelImport = async (path, angle, up, outline) => {
    const data = await inWorker(path, angle, up, outline, false);
    if (data.problem !== undefined) {
      say(data.problem);
      return answerBlock(2, [new Uint8Array(0), new Uint8Array(0), encoder.encode(data.problem)]);
    }
    if (data.notes) say(data.notes.trim().split("\n").join("; "));
    lastImport = { path, model: data.model.slice() };
    return answerBlock(1, [data.model, data.faces, encoder.encode(data.notes)]);
  };
  // A plotter's page of the mesh shown, kind 1 (its SVG) or 2 (its HPGL), asked for by the
  // program's saved lines (app/web_entry.cpp): the mesh read again at its full resolution, its
  // drawing handed back to be laid on the page of the view the user saved.
  globalThis.zelFullMesh = async (kind, path, angle, up, outline) => {
    say(`${path}: reading the mesh at its full resolution for the page`);
    const data = await inWorker(path, angle, up, outline, true);
    if (data.problem !== undefined) {
      say(data.problem);
      return;
    }
    const at = Module._malloc(Math.max(data.model.length, 1));
    Module.HEAPU8.set(data.model, at);
    const saved = Module._zel_save_mesh_page(kind, at, data.model.length);
    Module._free(at);
    say(saved ? "" : `${path}: nothing of the view fits a page`);
  };

  const fileInput = document.getElementById("file");
  fileInput.addEventListener("change", (e) => {
    takeFiles([...e.target.files]);
    e.target.value = "";
  });
  document.getElementById("picture").addEventListener("click", () => {
    if (running) Module._zel_save_picture();
  });
  // The lines of the view shown: 0 its SVG, 1 the A4 plotter page's SVG, 2 its HPGL.
  const saveLines = (kind) => {
    if (!running || !Module._zel_save_lines(kind)) say("only a view's lines can be saved: click SHOW first");
  };
  document.getElementById("model-file").addEventListener("click", saveModel);
  ["svg", "plot-page", "hpgl"].forEach((id, kind) => {
    document.getElementById(id).addEventListener("click", () => saveLines(kind));
  });
  document.addEventListener("dragover", (e) => {
    e.preventDefault();
    document.body.classList.add("dragging");
  });
  document.addEventListener("dragleave", () => document.body.classList.remove("dragging"));
  document.addEventListener("drop", (e) => {
    e.preventDefault();
    document.body.classList.remove("dragging");
    takeFiles([...e.dataTransfer.files]);
  });

  // For tests and scripts: the text screen's characters, and files put in by name.
  globalThis.zel = {
    screenText: () => (running ? Module.UTF8ToString(Module._zel_screen_text()) : ""),
    savePicture: () => Module._zel_save_picture(),
    saveLines,
    saveModel,
    // "options", "keys" (typing a name), "view" or "ended".
    state: () => (running ? ["ended", "options", "keys", "view"][Module._zel_host_state() + 1] : "ended"),
    takeFile,
    takeFiles,
    running: () => running,
    importSeconds: 10,
  };
  // The program's last line on its error stream says why it ended, when it did not end by EXIT.
  let lastError = "";
  globalThis.zelEnded = (code) => {
    running = false;
    const why = code !== 0 && lastError ? `: ${lastError}` : "";
    say(`zel has ended (exit status ${code})${why}. Reload the page to start it again.`);
  };
  // Any mouse button is the driver's: no menu on the right one.
  canvas.addEventListener("contextmenu", (e) => e.preventDefault());

  // zel.js starts at once, beside the model's fetch: the program's start waits for the model in
  // a run dependency of its own, not the download of zel.js, zel.wasm and zel.data for the model.
  const start = () => {
    let model = Promise.resolve(null);
    const url = params.get("model");
    const path = url ? fileSystemPath(url) : null;
    if (url && path === null) notes.push(`model "${url}" names no file`);
    if (path !== null) {
      model = fetch(url)
        .then(async (response) => {
          if (response.ok) {
            given.set(path, [path]);
            return { path, bytes: new Uint8Array(await response.arrayBuffer()) };
          }
          notes.push(`${url}: ${response.status} ${response.statusText}`);
          return null;
        })
        .catch((error) => {
          notes.push(`${url}: ${error.message}`);
          return null;
        });
      // Also when the fetch failed: the viewer then says that it cannot open the file.
      args.push(path);
    }
    say(notes.join("; "));
    globalThis.Module = {
      canvas,
      arguments: args,
      // A model that cannot go into the file system (its name is a folder there) is left out: the
      // viewer then says why it cannot open it.
      preRun: [() => {
        Module.addRunDependency("model");
        model.then((fetched) => {
          try {
            if (fetched) writeFile(fetched.path, fetched.bytes);
          } catch (error) {
            notes.push(`${fetched.path}: cannot be put in the page's files (${error.message || error})`);
          }
          say(notes.join("; "));
          Module.removeRunDependency("model");
        });
      }],
      // The page opens only files it fetched or was given: emscripten's devices go (the terminal
      // would read what the user types into a prompt() as a model), once the program's standard
      // streams are open on them.
      onRuntimeInitialized: () => {
        const FS = Module.FS;
        const remove = (path) => {
          if (FS.isDir(FS.lstat(path).mode)) {
            for (const name of FS.readdir(path)) if (name !== "." && name !== "..") remove(`${path}/${name}`);
            FS.rmdir(path);
          } else {
            FS.unlink(path);
          }
        };
        remove("/dev");
        running = true;
      },
      print: (text) => console.log(text),
      printErr: (text) => {
        console.warn(text);
        if (text.trim() !== "") lastError = text.trim();
      },
    };
    const script = document.createElement("script");
    script.src = "zel.js";
    document.body.appendChild(script);
  };
  start();
})();
