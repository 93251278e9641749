// The page in Debian's Chromium: page load to the first picture, and the frame time of the densest
// globe the format allows in each adapter, while the mouse turns it one step an animation frame.
// Measures only; asserts nothing.
//
//   node bench/web_bench.mjs [--first-picture] [SITE_DIR [ZEL_MAKE_MODEL]]
//     (defaults: build-web/site, build/bin/zel_make_model; --first-picture: only the page loads,
//     with their line for `make compare`)
// Needs tests/web's packages (cd tests/web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci).
//
// "work" is the viewer's time between two reads of its input that drew a frame (projection, lines,
// presentation, readout); "render" the host's rendering of the display into RGBA; "put" the
// canvas's putImageData. The page's clock ticks in 0.1 ms, so the means say more than the medians.
import { execFile } from "node:child_process";
import { mkdtemp, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { promisify } from "node:util";
import { launchChromium } from "../tests/web/chromium.mjs";
import { serveSite } from "../tests/web/site_server.mjs";

const root = join(dirname(fileURLToPath(import.meta.url)), "..");
const firstPictureOnly = process.argv[2] === "--first-picture";
const positional = process.argv.slice(firstPictureOnly ? 3 : 2);
const siteDir = resolve(positional[0] || join(root, "build-web/site"));
const makeModel = resolve(positional[1] || join(root, "build/bin/zel_make_model"));
const LOADS = firstPictureOnly ? 31 : 15;
const STEPS = 150;

const scratch = await mkdtemp(join(tmpdir(), "zel-web-bench-"));
const { stdout: globe } = await promisify(execFile)(makeModel, [], { maxBuffer: 64 << 20 });
await writeFile(join(scratch, "dense.dat"), globe);
const site = await serveSite(siteDir, { "/bench/": scratch });
const chromium = await launchChromium();

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};
const mean = (values) => values.reduce((a, b) => a + b, 0) / values.length;
const percentile = (values, p) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * p))];
};

try {
  // Page load: from the navigation's start to the first picture on the canvas, the options
  // screen with a sample model in the FILE field. The first load fills the browser's caches of
  // compiled code and fonts and is not counted.
  const loads = [];
  for (let i = 0; i <= LOADS; ++i) {
    const page = await chromium.browser.newPage();
    await page.goto(site.url + "?model=models/globe.zel");
    await page.waitForFunction(() => globalThis.zelStats && zelStats.firstPicture !== undefined);
    const firstPicture = await page.evaluate(() => zelStats.firstPicture);
    if (i > 0) loads.push(firstPicture);
    await page.close();
  }
  console.log(`page load to first picture: median ${median(loads).toFixed(1)} ms ` +
    `(min ${Math.min(...loads).toFixed(1)}, max ${Math.max(...loads).toFixed(1)}, ${LOADS} loads)`);
  if (firstPictureOnly) {
    console.log(`page: first picture after load ${median(loads).toFixed(1)} ms   (goal: under 100 ms)`);
  }

  for (const adapter of firstPictureOnly ? [] : ["ega", "cga-high", "cga-low", "hercules"]) {
    const page = await chromium.browser.newPage();
    await page.goto(site.url + `?model=bench/dense.dat&adapter=${adapter}`);
    await page.waitForFunction(() => globalThis.zel && zel.state() === "options");
    const box = await page.$eval("#canvas", (c) => {
      const r = c.getBoundingClientRect();
      return { x: r.left, y: r.top, w: r.width, h: r.height };
    });
    // SHOW, at cell (22, 21).
    await page.mouse.click(box.x + ((8 * 21 + 4) / 640) * box.w, box.y + ((8 * 20 + 4) / 200) * box.h);
    await page.waitForFunction(() => zel.state() === "view", { timeout: 20000 });
    await page.evaluate(() => { zelStats.frames = []; });
    for (let step = 0; step < STEPS; ++step) {
      const x = box.x + box.w / 2 + 150 * Math.sin(step / 10);
      const y = box.y + box.h / 2 + 60 * Math.cos(step / 13);
      await page.mouse.move(x, y);
      await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => done())));
    }
    const frames = await page.evaluate(() => zelStats.frames);
    const show = (name) => {
      const values = frames.map((f) => f[name]);
      return `${name} ${mean(values).toFixed(2)} ms (median ${median(values).toFixed(1)}, ` +
        `p90 ${percentile(values, 0.9).toFixed(1)})`;
    };
    console.log(`${adapter.padEnd(9)} dense globe, ${frames.length} frames: mean ${show("work")}, ` +
      `${show("render")}, ${show("put")}`);
    await page.close();
  }
} finally {
  await chromium.close();
  await site.close();
  await rm(scratch, { recursive: true, force: true });
}
