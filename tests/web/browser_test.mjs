// The zel page in Debian's Chromium: the options screen, views equal to the native program's
// scripted snaps, the mouse and the keyboard, the URL's choices, files from the user, the 4:3
// picture, and no errors on the page.
//
//   node browser_test.mjs SITE_DIR NATIVE_ZEL SOURCE_DIR
//
// NATIVE_ZEL (build/bin/zel) writes the expected pictures with ZEL_SCRIPT; SOURCE_DIR holds the
// sample models and the bad-file fixtures. Prints "N passed, N failed"; exits 1 on any failure.
import { execFile } from "node:child_process";
import { mkdir, mkdtemp, readFile, readdir, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { promisify } from "node:util";
import { gzipSync } from "node:zlib";
import { launchChromium } from "./chromium.mjs";
import { serveSite } from "./site_server.mjs";

const [siteDir, nativeZel, sourceDir] = process.argv.slice(2).map((p) => p && resolve(p));
if (!siteDir || !nativeZel || !sourceDir) {
  console.error("usage: node browser_test.mjs SITE_DIR NATIVE_ZEL SOURCE_DIR");
  process.exit(2);
}

const run = promisify(execFile);
const scratch = await mkdtemp(join(tmpdir(), "zel-browser-test-"));
// The meshes the page opens by URL, served from meshes/ of the scratch folder, where the native
// program opens them by the same name.
const meshes = join(scratch, "meshes");
await mkdir(meshes);
// The site also serves a model file at /tmp, a name that is a folder in the page's file system.
const site = await serveSite(siteDir, {
  "/fixtures/": join(sourceDir, "tests/fixtures"),
  "/meshes/": meshes,
  "/tmp": join(sourceDir, "models/cube.zel"),
});
const chromium = await launchChromium();
const pageErrors = [];
let passed = 0;
let failed = 0;

// Hot spots of the options screen, as (column, row) of their marker cells.
const cells = {
  ega: [13, 11], "cga-high": [13, 12], "cga-low": [13, 13], hercules: [13, 14],
  perspective: [55, 11], orthogonal: [55, 12], file: [17, 17], show: [22, 21], exit: [43, 21],
};
const sizes = {
  ega: [640, 350], "cga-high": [640, 200], "cga-low": [320, 200], hercules: [720, 348],
};
const SELECTED = "■";
const UNSELECTED = "○";

async function check(name, body) {
  try {
    await body();
    passed += 1;
    console.log(`ok    ${name}`);
  } catch (error) {
    failed += 1;
    console.log(`FAIL  ${name}\n      ${String(error.stack || error).split("\n").join("\n      ")}`);
  }
}

function expect(condition, message) {
  if (!condition) throw new Error(message);
}

async function openPage(query = "") {
  const page = await chromium.browser.newPage();
  page.on("pageerror", (error) => pageErrors.push(`${query}: ${error.message}`));
  await page.goto(site.url + query);
  await page.waitForFunction(() => globalThis.zel && zel.state() === "options", { timeout: 10000 });
  await nextFrames(page);
  return page;
}

// Two animation frames: input given before them has reached the viewer, and its screen is shown.
function nextFrames(page, count = 3) {
  return page.evaluate(
    (n) => new Promise((done) => {
      const step = (left) => (left === 0 ? done() : requestAnimationFrame(() => step(left - 1)));
      step(n);
    }),
    count,
  );
}

// The page position of the middle of a text cell (1-based) on the canvas.
async function cellPosition(page, [column, row]) {
  const box = await page.$eval("#canvas", (c) => {
    const r = c.getBoundingClientRect();
    return { x: r.left, y: r.top, w: r.width, h: r.height };
  });
  return {
    x: box.x + ((8 * (column - 1) + 4) / 640) * box.w,
    y: box.y + ((8 * (row - 1) + 4) / 200) * box.h,
  };
}

async function clickCell(page, cell) {
  const { x, y } = await cellPosition(page, cell);
  await page.mouse.click(x, y);
  await nextFrames(page);
}

async function screenLines(page) {
  return (await page.evaluate(() => zel.screenText())).split("\n");
}

// Text at a cell (1-based column and row) of the text screen.
async function textAt(page, [column, row], length) {
  const lines = await screenLines(page);
  return [...lines[row - 1]].slice(column - 1, column - 1 + length).join("");
}

async function waitForState(page, state) {
  await page.waitForFunction((s) => zel.state() === s, { timeout: 10000 }, state);
  await nextFrames(page);
}

// The canvas as RGB bytes with its size.
async function canvasPixels(page) {
  const { width, height, data } = await page.$eval("#canvas", (c) => {
    const image = c.getContext("2d").getImageData(0, 0, c.width, c.height);
    const rgb = new Uint8Array(c.width * c.height * 3);
    for (let i = 0, j = 0; i < image.data.length; i += 4, j += 3) {
      rgb[j] = image.data[i];
      rgb[j + 1] = image.data[i + 1];
      rgb[j + 2] = image.data[i + 2];
    }
    let text = "";
    for (const b of rgb) text += String.fromCharCode(b);
    return { width: c.width, height: c.height, data: btoa(text) };
  });
  return { width, height, rgb: Buffer.from(data, "base64") };
}

// A PNG file decoded by the browser (no colour conversion) as RGB bytes with its size.
async function decodePng(page, bytes) {
  const { width, height, data } = await page.evaluate(async (base64) => {
    const binary = Uint8Array.from(atob(base64), (ch) => ch.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([binary], { type: "image/png" }), {
      colorSpaceConversion: "none",
      premultiplyAlpha: "none",
    });
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const context = canvas.getContext("2d");
    context.drawImage(bitmap, 0, 0);
    const image = context.getImageData(0, 0, bitmap.width, bitmap.height);
    let text = "";
    for (let i = 0; i < image.data.length; i += 4) {
      text += String.fromCharCode(image.data[i], image.data[i + 1], image.data[i + 2]);
    }
    return { width: bitmap.width, height: bitmap.height, data: btoa(text) };
  }, bytes.toString("base64"));
  return { width, height, rgb: Buffer.from(data, "base64") };
}

function differingPixels(a, b) {
  if (a.width !== b.width || a.height !== b.height) return Infinity;
  let count = 0;
  for (let i = 0; i < a.rgb.length; i += 3) {
    if (a.rgb[i] !== b.rgb[i] || a.rgb[i + 1] !== b.rgb[i + 1] || a.rgb[i + 2] !== b.rgb[i + 2]) {
      count += 1;
    }
  }
  return count;
}

// What the native program's snap shows after the script's commands, run from SOURCE_DIR.
let snapCount = 0;
async function nativeSnap(page, commands, model) {
  const picture = join(scratch, `expected-${++snapCount}.png`);
  const script = join(scratch, `expected-${snapCount}.zs`);
  await writeFile(script, [...commands, `snap ${picture}`, ""].join("\n"));
  await run(nativeZel, model ? [model] : [], {
    cwd: sourceDir,
    env: { ...process.env, ZEL_SCRIPT: script },
  });
  return decodePng(page, await readFile(picture));
}

async function expectCanvasEquals(page, expected, what) {
  const actual = await canvasPixels(page);
  expect(actual.width === expected.width && actual.height === expected.height,
    `${what}: canvas ${actual.width}x${actual.height}, snap ${expected.width}x${expected.height}`);
  const differing = differingPixels(actual, expected);
  expect(differing === 0, `${what}: ${differing} pixels differ from the snap`);
}

// A binary STL of a bumpy sphere, lat x lon quads as two triangles each: far over the viewer's
// limits, so that the import simplifies it.
function bumpySphereStl(lat, lon) {
  const point = (i, j) => {
    const theta = (Math.PI * i) / lat;
    const phi = (2 * Math.PI * (j % lon)) / lon;
    const r = 1 + 0.02 * Math.sin(7 * i + 3 * (j % lon)) * Math.cos(5 * (j % lon));
    return [r * Math.sin(theta) * Math.cos(phi), r * Math.sin(theta) * Math.sin(phi), r * Math.cos(theta)];
  };
  const triangles = [];
  for (let i = 0; i < lat; ++i) {
    for (let j = 0; j < lon; ++j) {
      const [a, b, c, d] = [point(i, j), point(i + 1, j), point(i + 1, j + 1), point(i, j + 1)];
      if (i > 0) triangles.push([a, b, d]);
      if (i < lat - 1) triangles.push([b, c, d]);
    }
  }
  const bytes = Buffer.alloc(84 + 50 * triangles.length);
  bytes.writeUInt32LE(triangles.length, 80);
  triangles.forEach((corners, k) => {
    corners.forEach((p, c) => p.forEach((v, x) => bytes.writeFloatLE(v, 84 + 50 * k + 12 + 12 * c + 4 * x)));
  });
  return bytes;
}

// The native program's frame of a mesh in meshes/ (--output --native, from the scratch folder).
async function nativeFrame(page, name, options = []) {
  return nativeFrameOf(page, `meshes/${name}`, options);
}
async function nativeFrameOf(page, path, options = []) {
  const picture = join(scratch, `native-${++snapCount}.png`);
  await run(nativeZel, ["--output", picture, "--native", ...options, path], { cwd: scratch });
  return decodePng(page, await readFile(picture));
}

function clicks(...names) {
  return names.map((name) => `click ${cells[name].join(" ")}`);
}

try {
  await check("the options screen shows its cells, EGA and perspective chosen", async () => {
    const page = await openPage();
    const lines = await screenLines(page);
    expect(lines[3].includes("║    ZEL     ║"), `row 4: ${lines[3]}`);
    expect(lines[9].includes("GRAPHICS MODE") && lines[9].includes("PROJECTION"), `row 10: ${lines[9]}`);
    expect(lines[20].includes("SHOW") && lines[20].includes("EXIT"), `row 21: ${lines[20]}`);
    for (const [name, want] of [["ega", SELECTED], ["cga-high", UNSELECTED],
      ["cga-low", UNSELECTED], ["hercules", UNSELECTED], ["perspective", SELECTED],
      ["orthogonal", UNSELECTED], ["file", UNSELECTED], ["show", UNSELECTED]]) {
      const got = await textAt(page, cells[name], 1);
      expect(got === want, `${name} marker is "${got}", not "${want}"`);
    }
    const { width, height } = await canvasPixels(page);
    expect(width === 640 && height === 350, `text screen canvas ${width}x${height}`);
    await page.close();
  });

  // Every adapter in both projections, chosen by the URL: the markers, then SHOW's picture.
  for (const adapter of Object.keys(sizes)) {
    for (const projection of ["perspective", "orthogonal"]) {
      await check(`?adapter=${adapter}&projection=${projection}: SHOW equals the snap`, async () => {
        const model = "models/house.zel";
        const page = await openPage(`?model=${model}&adapter=${adapter}&projection=${projection}`);
        expect(await textAt(page, cells[adapter], 1) === SELECTED, `${adapter} not selected`);
        expect(await textAt(page, cells[projection], 1) === SELECTED, `${projection} not selected`);
        expect(await textAt(page, [27, 17], model.length) === model, "FILE field without the model");
        await clickCell(page, cells.show);
        await waitForState(page, "view");
        const expected = await nativeSnap(page, clicks(adapter, projection, "show"), model);
        expect(expected.width === sizes[adapter][0] && expected.height === sizes[adapter][1],
          `snap of ${adapter} is ${expected.width}x${expected.height}`);
        await expectCanvasEquals(page, expected, adapter);
        await page.close();
      });
    }
  }

  await check("motion over the view turns the model; a click returns with the choices kept", async () => {
    const page = await openPage("?model=models/globe.zel&adapter=cga-high");
    await clickCell(page, cells.show);
    await waitForState(page, "view");
    const first = await canvasPixels(page);
    const box = await page.$eval("#canvas", (c) => {
      const r = c.getBoundingClientRect();
      return { x: r.left, y: r.top, w: r.width, h: r.height };
    });
    // Not a move that the browser folds away: several steps, right and down.
    for (let step = 1; step <= 10; ++step) {
      await page.mouse.move(box.x + box.w / 2 + 12 * step, box.y + box.h / 2 + 5 * step);
      await nextFrames(page, 1);
    }
    await nextFrames(page);
    const turned = await canvasPixels(page);
    expect(turned.width === 640 && turned.height === 200, `turned: ${turned.width}x${turned.height}`);
    const changed = differingPixels(first, turned);
    expect(changed > 500, `only ${changed} pixels changed after the motion`);
    expect(await page.evaluate(() => zel.state()) === "view", "the motion ended the view");
    expect(await page.evaluate(() => document.pointerLockElement?.id) === "canvas",
      "the view did not capture the pointer");

    // Without the capture (Escape, or a browser that refuses it) motion over the canvas turns it.
    await page.evaluate(() => document.exitPointerLock());
    await page.waitForFunction(() => document.pointerLockElement === null);
    for (let step = 1; step <= 10; ++step) {
      await page.mouse.move(box.x + box.w / 2 - 15 * step, box.y + box.h / 2 + 3 * step);
      await nextFrames(page, 1);
    }
    await nextFrames(page);
    const uncaptured = await canvasPixels(page);
    const moved = differingPixels(turned, uncaptured);
    expect(moved > 500, `only ${moved} pixels changed after the motion without capture`);

    await page.mouse.click(box.x + box.w / 2, box.y + box.h / 2);
    await waitForState(page, "options");
    const back = await canvasPixels(page);
    expect(back.width === 640 && back.height === 350, `back: ${back.width}x${back.height}`);
    expect(await textAt(page, cells["cga-high"], 1) === SELECTED, "the adapter was not kept");
    expect(await textAt(page, [27, 17], 16) === "models/globe.zel", "the name was not kept");
    await page.close();
  });

  await check("the right button picks SHOW and ends the view as the left one does", async () => {
    const page = await openPage("?model=models/cube.zel");
    const show = await cellPosition(page, cells.show);
    await page.mouse.click(show.x, show.y, { button: "right" });
    await waitForState(page, "view");
    await page.mouse.click(show.x, show.y, { button: "right" });
    await waitForState(page, "options");
    await page.close();
  });

  await check("a typed name is shown and viewed as the native program views it", async () => {
    const page = await openPage();
    await clickCell(page, cells.file);
    await waitForState(page, "keys");
    await page.keyboard.type("models/cubx");
    await page.keyboard.press("Backspace");
    await page.keyboard.type("e.zel");
    // Keys named by a word type nothing.
    for (const key of ["Tab", "End", "Home", "ArrowLeft", "Shift"]) await page.keyboard.press(key);
    await page.keyboard.press("Enter");
    await waitForState(page, "options");
    const name = await textAt(page, [27, 17], 20);
    expect(name === "models/cube.zel     ", `FILE field: "${name}"`);
    await clickCell(page, cells.show);
    await waitForState(page, "view");
    const expected = await nativeSnap(page, [...clicks("file"), "type models/cube.zel",
      ...clicks("show")]);
    await expectCanvasEquals(page, expected, "typed cube");
    await page.close();
  });

  await check("a bad model chosen with the file picker gives its File error", async () => {
    const page = await openPage();
    const input = await page.$("#file");
    await input.uploadFile(join(sourceDir, "tests/fixtures/bad/garbage.dat"));
    await page.waitForFunction(() => zel.screenText().includes("garbage.dat"), { timeout: 10000 });
    await waitForState(page, "options");
    await clickCell(page, cells.show);
    await page.waitForFunction(() => zel.screenText().includes("File error"), { timeout: 10000 });
    const lines = await screenLines(page);
    const message = lines.find((line) => line.includes("File error"));
    expect(/File error: line \d+/.test(message), `message: ${message}`);
    await page.close();
  });

  await check("a model the site does not have is reported and the name forgotten", async () => {
    const page = await openPage("?model=models/nothere.dat");
    await clickCell(page, cells.show);
    await page.waitForFunction(() => zel.screenText().includes("File error"), { timeout: 10000 });
    await page.keyboard.press("Space");
    await waitForState(page, "options");
    const field = await textAt(page, [27, 17], 20);
    expect(field.trim() === "", `FILE field after the error: "${field}"`);
    await page.close();
  });

  await check("a file dropped on the page goes into the FILE field and can be viewed", async () => {
    const page = await openPage("?adapter=hercules");
    const text = await readFile(join(sourceDir, "models/tetrahedron.zel"), "utf8");
    await page.evaluate((content) => {
      const transfer = new DataTransfer();
      transfer.items.add(new File([content], "dropped.dat"));
      document.dispatchEvent(new DragEvent("drop", { dataTransfer: transfer, bubbles: true }));
    }, text);
    await page.waitForFunction(() => zel.screenText().includes("dropped.dat"), { timeout: 10000 });
    await waitForState(page, "options");
    await clickCell(page, cells.show);
    await waitForState(page, "view");
    const expected = await nativeSnap(page, [...clicks("hercules", "show")],
      "models/tetrahedron.zel");
    await expectCanvasEquals(page, expected, "dropped tetrahedron");
    await page.close();
  });

  // The downloaded PNG files of a folder, waited for.
  async function downloaded(folder, count) {
    let files = [];
    for (let i = 0; i < 100 && files.length < count; ++i) {
      await new Promise((done) => setTimeout(done, 50));
      files = (await readdir(folder)).filter((f) => f.endsWith(".png")).sort();
    }
    return files;
  }

  await check("F12 in a view downloads the 4:3 picture of it", async () => {
    const downloads = join(scratch, "downloads-f12");
    await mkdir(downloads);
    const page = await openPage("?model=models/house.zel&adapter=cga-low");
    await page.browserContext().setDownloadBehavior({ policy: "allow", downloadPath: downloads });
    await clickCell(page, cells.show);
    await waitForState(page, "view");
    const shown = await canvasPixels(page);
    await page.keyboard.press("F12");
    const files = await downloaded(downloads, 1);
    expect(files.length === 1 && /^zel-\d{8}-\d{6}\.png$/.test(files[0]), `downloads: ${files}`);
    const picture = await decodePng(page, await readFile(join(downloads, files[0])));
    expect(picture.width === 1280 && picture.height === 960, `${picture.width}x${picture.height}`);
    // Each picture pixel is the display pixel under its centre: 4 by 4.8 of them for 320x200.
    let wrong = 0;
    let lit = 0;
    for (let y = 0; y < 960; ++y) {
      for (let x = 0; x < 1280; ++x) {
        const sx = Math.floor(((2 * x + 1) * 320) / 2560);
        const sy = Math.floor(((2 * y + 1) * 200) / 1920);
        const a = (y * 1280 + x) * 3;
        const b = (sy * 320 + sx) * 3;
        if (picture.rgb.compare(shown.rgb, b, b + 3, a, a + 3) !== 0) wrong += 1;
        if (picture.rgb[a] || picture.rgb[a + 1] || picture.rgb[a + 2]) lit += 1;
      }
    }
    expect(wrong === 0, `${wrong} pixels differ from the canvas`);
    expect(lit > 1000, `only ${lit} pixels lit: not a picture of the model`);
    await page.close();
  });

  await check("the picture button downloads a 4:3 picture of the options screen", async () => {
    const downloads = join(scratch, "downloads-button");
    await mkdir(downloads);
    const page = await openPage();
    await page.browserContext().setDownloadBehavior({ policy: "allow", downloadPath: downloads });
    await page.click("#picture");
    const files = await downloaded(downloads, 1);
    expect(files.length === 1, `downloads: ${files}`);
    const picture = await decodePng(page, await readFile(join(downloads, files[0])));
    expect(picture.width === 1280 && picture.height === 960, `${picture.width}x${picture.height}`);
    await page.close();
  });

  await check("EXIT ends the program with status 0", async () => {
    const page = await openPage();
    await clickCell(page, cells.exit);
    await waitForState(page, "ended");
    const status = await page.$eval("#status", (s) => s.textContent);
    expect(status.includes("exit status 0"), `status line: ${status}`);
    await page.close();
  });

  await check("a model name too long for the FILE field shows its end there", async () => {
    const name = `models/${"x".repeat(40)}.dat`;
    const page = await openPage(`?model=${name}`);
    const field = await textAt(page, [27, 17], 37);
    expect(field === `...${"x".repeat(30)}.dat`, `FILE field: "${field}"`);
    const status = await page.$eval("#status", (s) => s.textContent);
    expect(!status.includes("ended"), `status line: ${status}`);
    await page.close();
  });

  // The URL's show=1, view= and phosphor= open the view at once, the frame the desktop program's
  // --output draws of it; the sample links keep the page's other choices.
  for (const [query, options] of [
    ["adapter=hercules&phosphor=amber&show=1&view=30,45",
      ["--adapter", "hercules", "--phosphor", "amber", "--view", "30,45"]],
    ["adapter=cga-high&projection=orthogonal&show=1&view=top",
      ["--adapter", "cga-high", "--ortho", "--view", "top"]],
    ["adapter=ega&show=1", ["--adapter", "ega"]],
  ]) {
    await check(`?${query} opens the view asked`, async () => {
      const model = "models/globe.zel";
      const page = await chromium.browser.newPage();
      page.on("pageerror", (error) => pageErrors.push(`${query}: ${error.message}`));
      await page.goto(`${site.url}?model=${model}&${query}`);
      await page.waitForFunction(() => globalThis.zel && zel.state() === "view", { timeout: 10000 });
      await nextFrames(page);
      const picture = join(scratch, `opened-${++snapCount}.png`);
      await run(nativeZel, ["--output", picture, "--native", ...options, model], { cwd: sourceDir });
      await expectCanvasEquals(page, await decodePng(page, await readFile(picture)), query);
      const href = await page.$eval("a[href*='cube']", (a) => a.getAttribute("href"));
      const adapter = new URLSearchParams(query).get("adapter");
      expect(href.includes(`adapter=${adapter}`) && href.includes("model=models/cube.zel"),
        `sample link: ${href}`);
      await page.close();
    });
  }
  await check("bad show=, view= and phosphor= words are said, and the options screen opens", async () => {
    const page = await openPage("?model=models/cube.zel&show=yes&view=north&phosphor=blue");
    const status = await page.$eval("#status", (s) => s.textContent);
    for (const said of ['show is 1 or 0, not "yes"', "view= takes effect with show=1",
      'unknown phosphor "blue"']) {
      expect(status.includes(said), `status line: ${status}`);
    }
    await page.close();
    const viewed = await openPage("?model=models/cube.zel");
    expect(await viewed.evaluate(() => zel.state()) === "options", "no show=1, yet not options");
    await viewed.close();
  });
  await check("bad URL words are answered in the status line and the page starts", async () => {
    const cases = [
      ["?model=/", 'model "/" names no file'],
      ["?model=.", 'model "." names no file'],
      ["?model=..", 'model ".." names no file'],
      ["?model=models/..", 'model "models/.." names no file'],
      ["?projection=constructor", 'unknown projection "constructor"'],
      ["?adapter=__proto__", 'unknown adapter "__proto__"'],
      ["?adapter=toString&projection=hasOwnProperty", 'unknown adapter "toString"'],
      ["?model=tmp", "tmp: cannot be put in the page's files"],
    ];
    for (const [query, said] of cases) {
      const before = pageErrors.length;
      const page = await openPage(query);
      const status = await page.$eval("#status", (s) => s.textContent);
      expect(status.includes(said), `${query}: status line "${status}"`);
      expect(pageErrors.length === before, `${query}: ${pageErrors.slice(before).join("; ")}`);
      // The defaults stand: EGA and perspective.
      expect(await textAt(page, cells.ega, 1) === SELECTED, `${query}: EGA not chosen`);
      expect(await textAt(page, cells.perspective, 1) === SELECTED, `${query}: perspective`);
      await page.close();
    }
  });

  // Meshes by URL, read by our own readers in the page's import worker, each the native frame.
  await writeFile(join(meshes, "sphere.stl"), bumpySphereStl(90, 180));
  for (const name of ["coloured_tetra.ply", "cube_triangles.ply", "coloured_cube.off"]) {
    await writeFile(join(meshes, name), await readFile(join(sourceDir, "tests/import/fixtures", name)));
  }
  for (const [name, query, options] of [
    ["sphere.stl", "", []],
    ["sphere.stl", "&hidden=remove&angle=20&up=-y&view=20,30", ["--hidden", "remove", "--angle", "20",
      "--up", "-y", "--view", "20,30"]],
    ["sphere.stl", "&hidden=dashed&up=+x&adapter=hercules", ["--hidden", "dashed", "--up", "+x",
      "--adapter", "hercules"]],
    ["coloured_tetra.ply", "&view=10,40", ["--view", "10,40"]],
    ["cube_triangles.ply", "&adapter=cga-low&view=25,30", ["--adapter", "cga-low", "--view", "25,30"]],
    ["coloured_cube.off", "&hidden=remove&view=30,60", ["--hidden", "remove", "--view", "30,60"]],
  ]) {
    await check(`the mesh ${name}${query} is the native frame`, async () => {
      const page = await chromium.browser.newPage();
      page.on("pageerror", (error) => pageErrors.push(`${name}: ${error.message}`));
      await page.goto(`${site.url}?model=meshes/${name}&show=1${query}`);
      await page.waitForFunction(() => globalThis.zel && zel.state() === "view", { timeout: 20000 });
      await nextFrames(page);
      await expectCanvasEquals(page, await nativeFrame(page, name, options), `${name}${query}`);
      await page.close();
    });
  }

  // Other formats, read by the import library's module, which the worker loads for them.
  const testModels = "/usr/share/assimp/models";
  await writeFile(join(meshes, "nested_nodes.gltf"), await readFile(join(sourceDir, "tests/import/fixtures/nested_nodes.gltf")));
  await writeFile(join(meshes, "cube_triangles.stl"), await readFile(join(sourceDir, "tests/import/fixtures/cube_triangles.stl")));
  for (const [name, query, options] of [
    ["nested_nodes.gltf", "&view=20,30", ["--view", "20,30"]],
    ["cube_triangles.stl", "&view=25,35", ["--view", "25,35"]],
  ]) {
    await check(`the mesh ${name}${query}, of the import library's module, is the native frame`, async () => {
      const page = await chromium.browser.newPage();
      page.on("pageerror", (error) => pageErrors.push(`${name}: ${error.message}`));
      await page.goto(`${site.url}?model=meshes/${name}&show=1${query}`);
      await page.waitForFunction(() => globalThis.zel && zel.state() === "view", { timeout: 20000 });
      await nextFrames(page);
      await expectCanvasEquals(page, await nativeFrame(page, name, options), `${name}${query}`);
      await page.close();
    });
  }

  // Files chosen together: the mesh and the files it refers to, each looked up among them only.
  // An OBJ with its MTL (a material it names that no file defines: lines in colour 15), a glTF
  // with its buffer and texture.
  for (const files of [
    [join(sourceDir, "tests/import/fixtures/colours.obj"), join(sourceDir, "tests/import/fixtures/colours.mtl")],
    // Faces before any usemtl: no material's colour, though the library would give them the last.
    [join(sourceDir, "tests/import/fixtures/before_usemtl.obj"), join(sourceDir, "tests/import/fixtures/colours.mtl")],
    [`${testModels}/glTF2/BoxTextured-glTF/BoxTextured.gltf`, `${testModels}/glTF2/BoxTextured-glTF/BoxTextured0.bin`,
      `${testModels}/glTF2/BoxTextured-glTF/CesiumLogoFlat.png`],
    // Corner colours times the material's; OBJ lines; Collada, 3DS and FBX through the library.
    [join(sourceDir, "tests/import/fixtures/vertex_colours.obj"), join(sourceDir, "tests/import/fixtures/vertex_colours.mtl")],
    [join(sourceDir, "tests/import/fixtures/polylines.obj")],
    [`${testModels}/Collada/ConcavePolygon.dae`],
    [`${testModels}/3DS/cubes_with_alpha.3DS`],
    [`${testModels}/FBX/box.fbx`],
  ]) {
    const name = files[0].slice(files[0].lastIndexOf("/") + 1);
    await check(`${name} chosen with the files it names is the native frame`, async () => {
      const folder = join(scratch, `chosen-${++snapCount}`);
      await mkdir(folder);
      for (const file of files) await writeFile(join(folder, file.slice(file.lastIndexOf("/") + 1)), await readFile(file));
      const page = await openPage();
      const input = await page.$("#file");
      await input.uploadFile(...files);
      await page.waitForFunction((n) => zel.screenText().includes(n), { timeout: 10000 }, name);
      await waitForState(page, "options");
      await clickCell(page, cells.show);
      await waitForState(page, "view");
      const picture = join(folder, "native.png");
      await run(nativeZel, ["--output", picture, "--native", name], { cwd: folder });
      await expectCanvasEquals(page, await decodePng(page, await readFile(picture)), name);
      await page.close();
    });
  }

  // A mesh's page is drawn from the mesh at its full resolution, read again in the import worker;
  // a model file's from the model the viewer has loaded.
  for (const [what, model, query, options, cwd] of [
    ["mesh", "meshes/sphere.stl", "&view=20,30&hidden=remove&adapter=cga-high",
      ["--view", "20,30", "--hidden", "remove", "--adapter", "cga-high"], scratch],
    // Dashes equally far apart, whose order on the page near ties decide: lengths and the view's
    // sines must be the same bits in the browser (at 13.75,41.25 both C libraries' sines differ).
    ["coloured mesh", "meshes/coloured_cube.off", "&view=10,60&hidden=dashed&angle=30&up=-y",
      ["--view", "10,60", "--hidden", "dashed", "--angle", "30", "--up", "-y"], scratch],
    ["coloured mesh at another view", "meshes/coloured_cube.off", "&view=13.75,41.25&hidden=dashed",
      ["--view", "13.75,41.25", "--hidden", "dashed"], scratch],
    ["model file", "models/globe.zel", "&view=30,45&adapter=ega", ["--view", "30,45", "--adapter", "ega"], sourceDir],
  ]) {
    await check(`the ${what}'s SVG, plotter page and HPGL are the bytes the native program writes`, async () => {
      const downloads = join(scratch, `downloads-lines-${++snapCount}`);
      await mkdir(downloads);
      const page = await chromium.browser.newPage();
      page.on("pageerror", (error) => pageErrors.push(`lines of the ${what}: ${error.message}`));
      await page.browserContext().setDownloadBehavior({ policy: "allow", downloadPath: downloads });
      await page.goto(`${site.url}?model=${model}&show=1${query}`);
      await page.waitForFunction(() => globalThis.zel && zel.state() === "view", { timeout: 20000 });
      await nextFrames(page);
      for (const [kind, ending, pageOptions] of [
        [0, ".svg", []],
        [1, "-page.svg", ["--page", "a4-landscape"]],
        [2, ".hpgl", []],
      ]) {
        await page.evaluate((k) => zel.saveLines(k), kind);
        let files = [];
        for (let i = 0; i < 200 && files.length === 0; ++i) {
          await new Promise((done) => setTimeout(done, 50));
          files = (await readdir(downloads)).filter((f) => f.endsWith(ending) && (kind !== 0 || !f.endsWith("-page.svg")));
        }
        const status = await page.evaluate(() => document.getElementById("status").textContent);
        expect(files.length === 1 && /^zel-\d{8}-\d{6}/.test(files[0]), `${ending}: downloads ${files}, status "${status}"`);
        const expected = join(scratch, `lines-${snapCount}-${kind}${ending.replace("-page", "")}`);
        await run(nativeZel, ["--output", expected, ...pageOptions, ...options, model], { cwd });
        const saved = await readFile(join(downloads, files[0]));
        expect(saved.equals(await readFile(expected)), `${ending}: ${saved.length} bytes differ from the native ${(await readFile(expected)).length}`);
        await rm(join(downloads, files[0]));
      }
      await page.close();
    });
  }

  for (const [name, query, options] of [
    ["coloured_tetra.ply", "&angle=30&up=-z", ["--angle", "30", "--up", "-z"]],
    ["sphere.stl", "", []],
  ]) {
    await check(`the mesh ${name}${query} saved as a model file is what zelimport writes of it`, async () => {
      const downloads = join(scratch, `downloads-model-${++snapCount}`);
      await mkdir(downloads);
      const page = await chromium.browser.newPage();
      page.on("pageerror", (error) => pageErrors.push(`model file: ${error.message}`));
      await page.browserContext().setDownloadBehavior({ policy: "allow", downloadPath: downloads });
      await page.goto(`${site.url}?model=meshes/${name}&show=1${query}`);
      await page.waitForFunction(() => globalThis.zel && zel.state() === "view", { timeout: 20000 });
      await page.evaluate(() => zel.saveModel());
      let files = [];
      for (let i = 0; i < 100 && files.length === 0; ++i) {
        await new Promise((done) => setTimeout(done, 50));
        files = (await readdir(downloads)).filter((f) => f.endsWith(".zel"));
      }
      const want = name.replace(/\.[^.]*$/, ".zel");
      expect(files.length === 1 && files[0] === want, `downloads: ${files}`);
      const expected = join(downloads, `expected-${want}`);
      await run(join(nativeZel, "../zelimport"), [...options, `meshes/${name}`, expected], { cwd: scratch });
      const saved = await readFile(join(downloads, files[0]));
      expect(saved.equals(await readFile(expected)), `${saved.length} bytes, zelimport's ${(await readFile(expected)).length}`);
      await page.close();
    });
  }


  await check("an OBJ dropped with its MTL is the native frame", async () => {
    const folder = join(scratch, "dropped-obj");
    await mkdir(folder);
    const files = {};
    for (const name of ["colours.mtl", "colours.obj"]) {
      files[name] = await readFile(join(sourceDir, "tests/import/fixtures", name), "utf8");
      await writeFile(join(folder, name), files[name]);
    }
    const page = await openPage("?adapter=cga-high");
    // The material file first: the mesh, not it, goes into the FILE field.
    await page.evaluate((given) => {
      const transfer = new DataTransfer();
      for (const [name, text] of Object.entries(given)) transfer.items.add(new File([text], name));
      document.dispatchEvent(new DragEvent("drop", { dataTransfer: transfer, bubbles: true }));
    }, files);
    await page.waitForFunction(() => zel.screenText().includes("colours.obj"), { timeout: 10000 });
    const status = await page.$eval("#status", (s) => s.textContent);
    expect(status === "colours.obj (with colours.mtl) is in the FILE field: click SHOW", `status line: ${status}`);
    await waitForState(page, "options");
    await clickCell(page, cells.show);
    await waitForState(page, "view");
    const picture = join(folder, "native.png");
    await run(nativeZel, ["--output", picture, "--native", "--adapter", "cga-high", "colours.obj"], { cwd: folder });
    await expectCanvasEquals(page, await decodePng(page, await readFile(picture)), "dropped OBJ");
    await page.close();
  });

  // Hostile and broken meshes: each refused with the native program's sentence in the status line
  // (declared counts that cannot fit, among them two thousand million faces, at once), and the
  // options screen back.
  // glTF files whose buffer lies outside their folder or is not there, named as the file has it.
  const boxGltf = JSON.parse(await readFile("/usr/share/assimp/models/glTF2/BoxTextured-glTF/BoxTextured.gltf", "utf8"));
  for (const [name, uri] of [["climbs.gltf", "../BoxTextured0.bin"], ["absolute.gltf", "/tmp/BoxTextured0.bin"],
    ["lacking.gltf", "sub/Box%20Textured0.bin"]]) {
    boxGltf.buffers[0].uri = uri;
    await writeFile(join(meshes, name), JSON.stringify(boxGltf));
  }
  for (const name of ["climbs.gltf", "absolute.gltf", "lacking.gltf", "huge.off", "huge_faces.ply", "huge_vertices.ply", "garbage.stl", "garbage.ply",
    "truncated.stl", "nan.stl", "empty.stl", "truncated.glb", "inf.obj", "garbage.obj"]) {
    await check(`the broken mesh ${name} is refused with the native sentence`, async () => {
      if (!name.endsWith(".gltf")) {
        await writeFile(join(meshes, name), await readFile(join(sourceDir, "tests/import/fixtures", name)));
      }
      let said = "";
      try {
        await run(nativeZel, ["--output", join(scratch, "refused.png"), name], { cwd: meshes });
      } catch (error) {
        said = `${error.stdout}${error.stderr}`.split("\n").find((line) => line.startsWith("File error: ")) || "";
      }
      expect(said !== "", `the native program took ${name}`);
      const page = await openPage();
      await page.evaluate(async (files) => {
        const fetched = await Promise.all(files.map(async (f) => new File([await (await fetch(`meshes/${f}`)).arrayBuffer()], f)));
        await zel.takeFiles(fetched);
      }, [name]);
      await page.waitForFunction((n) => zel.screenText().includes(n), { timeout: 10000 }, name);
      await waitForState(page, "options");
      await clickCell(page, cells.show);
      await page.waitForFunction(() => zel.screenText().includes("File error"), { timeout: 10000 });
      const status = await page.$eval("#status", (s) => s.textContent);
      expect(status === said.slice("File error: ".length), `status line "${status}", native "${said}"`);
      await page.keyboard.press("Space");
      await waitForState(page, "options");
      await page.close();
    });
  }

  await check("an import that takes too long is stopped, said, and the page goes on", async () => {
    const page = await openPage("?model=meshes/sphere.stl");
    // The bound, shortened for the test: the worker cannot read the sphere in a millisecond.
    await page.evaluate(() => { zel.importSeconds = 0.001; });
    await clickCell(page, cells.show);
    await page.waitForFunction(() => zel.screenText().includes("File error"), { timeout: 10000 });
    const status = await page.$eval("#status", (s) => s.textContent);
    expect(status === "meshes/sphere.stl: took more than 0.001 s of processor time to import",
      `status line: ${status}`);
    await page.keyboard.press("Space");
    await waitForState(page, "options");
    // The refused name is forgotten, as for any model that cannot be read: typed again, within
    // the bound, it is viewed.
    await page.evaluate(() => { zel.importSeconds = 10; });
    await clickCell(page, cells.file);
    await waitForState(page, "keys");
    await page.keyboard.type("meshes/sphere.stl");
    await page.keyboard.press("Enter");
    await waitForState(page, "options");
    await clickCell(page, cells.show);
    await waitForState(page, "view");
    await expectCanvasEquals(page, await nativeFrame(page, "sphere.stl"), "sphere after the stop");
    await page.close();
  });

  await check("the page opens none of its own devices: dev/tty is no model", async () => {
    const dialogs = [];
    const page = await chromium.browser.newPage();
    page.on("dialog", (dialog) => { dialogs.push(dialog.message()); dialog.dismiss(); });
    page.on("pageerror", (error) => pageErrors.push(`dev/tty: ${error.message}`));
    for (const name of ["dev/tty", "dev/stdin", "/dev/tty", "proc/self/fd/0"]) {
      await page.goto(`${site.url}?show=1&model=${name}`);
      await page.waitForFunction(() => globalThis.zel && zel.screenText().includes("File error"),
        { timeout: 10000 });
    }
    expect(dialogs.length === 0, `the page asked: ${dialogs.join("; ")}`);
    await page.close();
  });

  await check("the site server answers 400 to a path that is not UTF-8, and goes on", async () => {
    const bad = await fetch(`${site.url}%E0%A4%A`);
    expect(bad.status === 400, `status ${bad.status}`);
    const good = await fetch(`${site.url}index.html`);
    expect(good.status === 200, `then status ${good.status}`);
  });

  // What the page fetches of its own before its first picture, gzipped as a server would send it:
  // under 400 KB with the mesh import; the import library's module only for a format of its own,
  // and then as well.
  for (const [query, state, library] of [
    ["?model=models/globe.zel", "options", false],
    ["?model=meshes/sphere.stl&show=1", "view", false],
    ["?model=meshes/nested_nodes.gltf&show=1", "view", true],
  ]) {
    await check(`${query}: its first picture takes under 400 KB gzipped of the site, the library's module aside`, async () => {
      const page = await chromium.browser.newPage();
      const fetched = [];
      page.on("request", (request) => fetched.push(new URL(request.url()).pathname.slice(1)));
      page.on("pageerror", (error) => pageErrors.push(`${query}: ${error.message}`));
      await page.goto(site.url + query);
      await page.waitForFunction((s) => globalThis.zel && zel.state() === s, { timeout: 20000 }, state);
      const own = [...new Set(fetched)].filter((name) => !/^(models|meshes)\//.test(name));
      let bytes = 0;
      // The library's module (1.2 MB gzipped) is fetched only for a file of its formats.
      for (const name of own.filter((n) => !n.startsWith("assimpjs"))) bytes += gzipSync(await readFile(join(siteDir, name || "index.html")), { level: 9 }).length;
      expect(bytes < 400 * 1024, `${bytes} bytes gzipped: ${own.join(", ")}`);
      const loaded = own.some((name) => name.startsWith("assimpjs"));
      expect(loaded === library, `the import library's module ${loaded ? "fetched" : "not fetched"}: ${own.join(", ")}`);
      if (state === "options") expect(!own.some((name) => name.startsWith("zel_import")), `fetched ${own.join(", ")}`);
      await page.close();
    });
  }

  await check("no errors on any page", async () => {
    expect(pageErrors.length === 0, pageErrors.join("\n"));
  });
} finally {
  await chromium.close();
  await site.close();
  await rm(scratch, { recursive: true, force: true });
}

console.log(`${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
