// The web page's figures in headless Chromium (SwiftShader): its size, loading, the first frame,
// the frame times of the heaviest stretches and where they go, and the picture's lag behind the
// music at two landmarks. Usage (after make browser-test, which installs puppeteer-core):
//   node bench/web_bench.mjs build/web/lightshow.html
import { chromium } from "../tests/page/browser.mjs";
import { landmarks, marks, median, sleep } from "../tests/page/page_tools.mjs";
import { statSync } from "node:fs";
import { resolve } from "node:path";
import { pathToFileURL } from "node:url";

const path = resolve(process.argv[2]);
const url = pathToFileURL(path).href;
const browser = await chromium();

async function start(hash, whenDecoded = true, beforePlay = null) {
  const { page } = await browser.tab(url);
  await page.goto(url + hash);
  await page.waitForFunction(() => document.body.className === "choosing", { timeout: 60000 });
  // A page whose track is whole by "ready" may not say "decoded" after it.
  if (whenDecoded)
    await page.waitForFunction(() => performance.getEntriesByName("decoded").length > 0, { timeout: 15000 }).catch(() => {});
  const opened = await marks(page);
  if (beforePlay) await page.evaluate(beforePlay);
  await page.click("#play");
  return { page, marks: opened };
}

// Records, for `seconds`, every animation frame's spacing and, right after the show drew it,
// the music's position when it will be seen and the colour of one pixel of the picture.
async function record(page, seconds, x, y) {
  return page.evaluate(([seconds, x, y]) => new Promise(done => {
    const gl = document.getElementById("show").getContext("webgl2"), px = new Uint8Array(4), bg = new Uint8Array(4), frames = [];
    let last = 0;
    // The clock the show follows, run on since the show read it.
    const heard = () => Module.music.heardMs + (performance.now() - Module.music.heardAt);
    const step = now => {
      // A frame the show did not draw reads as cleared: black all over.
      gl.readPixels(x, gl.drawingBufferHeight - 1 - y, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, px);
      gl.readPixels(1000, 700, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, bg);
      // Seen at the next refresh: the music then is the music at this frame's start, one period on.
      const period = last ? now - last : 1000 / 60;
      frames.push({ spacing: last ? now - last : 0, seen: heard() - (performance.now() - now) + period, grey: px[0], background: bg[0] });
      last = now;
      if (frames.length < seconds * 60) requestAnimationFrame(step); else done(frames);
    };
    requestAnimationFrame(step);
  }), [seconds, x, y]);
}

console.log(`page: ${(statSync(path).size / 1024 / 1024).toFixed(2)} MB`);
for (const waits of [false, true]) {
  // A viewer who chooses at once, and one who chooses once the whole track is decoded.
  const { page, marks: opened } = await start("", waits);
  await sleep(300);
  const after = await marks(page);
  console.log(`opening to the choice of "play": ${opened.ready.toFixed(0)} ms (its first seconds decoded in ` +
              `${(opened.ready - opened.decoding).toFixed(0)} ms); the whole track decoded ${(after.decoded ?? after.ready).toFixed(0)} ms after opening; ` +
              `"play" ${waits ? "after that" : "at once"}: to the first frame drawn ${(after.started - after.click).toFixed(0)} ms`);
  await page.close();
}
for (const [name, hash] of [["the first burst (12 s)", "#t=11.5"], ["the turn (60 s)", "#t=59.5"], ["the block grid (140 s)", "#t=140"]]) {
  const { page } = await start(hash);
  const frames = (await record(page, 3, 10, 10)).slice(2).map(f => f.spacing).sort((a, b) => a - b);
  console.log(`${name}: frame spacing median ${frames[frames.length >> 1].toFixed(1)} ms, p95 ${frames[Math.floor(frames.length * 0.95)].toFixed(1)} ms, max ${frames[frames.length - 1].toFixed(1)} ms`);
  await page.close();
}
// Where a frame's time goes in SwiftShader: each animation frame that drew, from its start until a
// one-pixel readback returns (which waits for the GPU process to finish the frame), against the
// same for a canvas that is only cleared. The show's own work in the page is the callback alone.
function timeDrawnFrames() {
  const raf = window.requestAnimationFrame.bind(window), drawElements = WebGL2RenderingContext.prototype.drawElements;
  window.drawn = [];
  let draws = 0;
  WebGL2RenderingContext.prototype.drawElements = function (...a) { ++draws; return drawElements.apply(this, a); };
  window.requestAnimationFrame = callback => raf(now => {
    const gl = document.getElementById("show").getContext("webgl2"), before = draws, t0 = performance.now();
    callback(now);
    const t1 = performance.now();
    if (draws === before) return;
    gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, new Uint8Array(4));
    window.drawn.push([t1 - t0, performance.now() - t0]);
  });
}
{
  const { page } = await browser.tab("about:blank");
  await page.setContent(`<canvas id=c width=1024 height=768></canvas>`);
  const cleared = await page.evaluate(() => new Promise(done => {
    const gl = document.getElementById("c").getContext("webgl2"), times = [];
    const step = () => {
      const t0 = performance.now();
      gl.clear(gl.COLOR_BUFFER_BIT);
      gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, new Uint8Array(4));
      times.push(performance.now() - t0);
      if (times.length < 120) requestAnimationFrame(step); else done(times);
    };
    requestAnimationFrame(step);
  }));
  console.log(`a canvas only cleared: to its one-pixel readback median ${median(cleared).toFixed(1)} ms`);
  await page.close();
}
for (const [name, hash] of [["the first burst (12 s)", "#t=11.5"], ["the turn (60 s)", "#t=59.5"], ["the block grid (140 s)", "#t=140"]]) {
  const { page } = await start(hash, true, timeDrawnFrames);
  await sleep(3000);
  const drawn = (await page.evaluate(() => window.drawn)).slice(5);
  console.log(`${name}: ${drawn.length} frames drawn in 3 s; the page's own work median ${median(drawn.map(d => d[0])).toFixed(1)} ms, ` +
              `to the frame's readback median ${median(drawn.map(d => d[1])).toFixed(1)} ms`);
  await page.close();
}
// The landmarks: the first frames of the first dark phase and of the credits.
for (const [name, hash, due, x, y, shows] of [["first dark phase", "#t=35.5", landmarks.dark1_frame, 10, 10, f => f.grey >= 4 && f.grey < 20],
                                              ["credits", "#t=164.5", landmarks.credits_frame, 308, 320, f => f.grey < 64 && f.background === 255]]) {
  const { page } = await start(hash);
  const frames = await record(page, 2, x, y);
  const first = frames.find(shows);
  console.log(`${name}: on screen ${first ? (first.seen - due * 1000 / 60).toFixed(1) + " ms after its place in the music" : "not seen"}`);
  await page.close();
}
await browser.close();
