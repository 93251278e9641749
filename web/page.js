// The page around the viewer: reads the URL's choices, fetches the model it names, starts zel.js,
// and hands files chosen or dropped by the user to the viewer's FILE field.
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

  const withString = (text, use) => {
    const size = Module.lengthBytesUTF8(text) + 1;
    const pointer = Module._malloc(size);
    Module.stringToUTF8(text, pointer, size);
    try { use(pointer); } finally { Module._free(pointer); }
  };

  let running = false;
  const takeFile = async (file) => {
    if (!running) { say("zel is not running: reload the page"); return; }
    const name = fieldName(file.name);
    writeFile(name, new Uint8Array(await file.arrayBuffer()));
    withString(name, (pointer) => Module._zel_take_file(pointer));
    say(`${name} is in the FILE field: click SHOW`);
  };

  document.getElementById("file").addEventListener("change", (e) => {
    if (e.target.files.length > 0) takeFile(e.target.files[0]);
    e.target.value = "";
  });
  document.getElementById("picture").addEventListener("click", () => {
    if (running) Module._zel_save_picture();
  });
  document.addEventListener("dragover", (e) => {
    e.preventDefault();
    document.body.classList.add("dragging");
  });
  document.addEventListener("dragleave", () => document.body.classList.remove("dragging"));
  document.addEventListener("drop", (e) => {
    e.preventDefault();
    document.body.classList.remove("dragging");
    if (e.dataTransfer.files.length > 0) takeFile(e.dataTransfer.files[0]);
  });

  // For tests and scripts: the text screen's characters, and files put in by name.
  globalThis.zel = {
    screenText: () => (running ? Module.UTF8ToString(Module._zel_screen_text()) : ""),
    savePicture: () => Module._zel_save_picture(),
    // "options", "keys" (typing a name), "view" or "ended".
    state: () => (running ? ["ended", "options", "keys", "view"][Module._zel_host_state() + 1] : "ended"),
    takeFile,
    running: () => running,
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
          if (response.ok) return { path, bytes: new Uint8Array(await response.arrayBuffer()) };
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
      onRuntimeInitialized: () => { running = true; },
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
