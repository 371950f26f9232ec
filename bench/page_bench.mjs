// The page's figures in headless Chromium (SwiftShader), as a Markdown table: its size, loading,
// the first frame, the frame times of the heaviest stretches and where they go (the page's own
// work, and the CPU time of the browser's busiest threads meanwhile), and the picture's lag behind
// the music at two landmarks. Also in Firefox (on $DISPLAY, playing to a private
// PulseAudio: without sound the page waits two seconds for the music before it plays), and with
// WebGL turned off in either, the picture shown through a 2D canvas; "gently", every show played
// by "play gently". Usage (after make browser-test, which installs puppeteer-core):
//   node bench/page_bench.mjs build/page/lightshow.html [chromium|firefox] [webgl2|2d] [gently]
import { chromium, cpuByThreadMs, firefox, pulseAudio } from "../tests/page/browser.mjs";
import { landmarks, marks, median, recordFrames, sleep } from "../tests/page/page_tools.mjs";
import { statSync } from "node:fs";
import { resolve } from "node:path";
import { pathToFileURL } from "node:url";

const [, , page_path, engine = "chromium", display = "webgl2", way = ""] = process.argv;
const play = way === "gently" ? "#play-gently" : "#play";
const path = resolve(page_path);
const url = pathToFileURL(path).href;
const webgl2 = display !== "2d";
const pulse = engine === "firefox" ? await pulseAudio() : null;
const browser = await (pulse ? firefox({ pulse, webgl: webgl2 }) : chromium({ webgl2 }));
const row = (figure, measured) => console.log(`| ${figure} | ${measured} |`);
console.log("| figure | measured |\n|---|---|");

async function start(hash, whenDecoded = true, beforePlay = null) {
  const { page } = await browser.tab(url);
  await page.goto(url + hash);
  await page.waitForFunction(() => document.body.className === "choosing", { timeout: 60000 });
  // A page whose track is whole by "ready" may not say "decoded" after it.
  if (whenDecoded)
    await page.waitForFunction(() => performance.getEntriesByName("decoded").length > 0, { timeout: 15000 }).catch(() => {});
  const opened = await marks(page);
  if (beforePlay) await page.evaluate(beforePlay);
  await page.click(play);
  return { page, marks: opened };
}

row("the page's size", `${(statSync(path).size / 1024 / 1024).toFixed(2)} MB`);
for (const waits of [false, true]) {
  // A viewer who chooses at once, and one who chooses once the whole track is decoded.
  const { page, marks: opened } = await start("", waits);
  await sleep(300);
  const after = await marks(page);
  row(`opening to the choice of "play" (${waits ? "the second page" : "the first page"} of a fresh browser)`,
      `${opened.ready.toFixed(0)} ms, its first seconds decoded in ${(opened.ready - opened.decoding).toFixed(0)} ms`);
  if (waits) row("the whole track decoded, after opening", `${(after.decoded ?? after.ready).toFixed(0)} ms`);
  row(`"play" ${waits ? "once the track is decoded" : "at once"}, to the first frame drawn`, `${(after.started - after.click).toFixed(0)} ms`);
  await page.close();
}
for (const [name, hash] of [["the first burst (12 s)", "#t=11.5"], ["the turn (60 s)", "#t=59.5"], ["the block grid (140 s)", "#t=140"]]) {
  const { page } = await start(hash);
  const cpu = cpuByThreadMs(browser.pid), begun = performance.now();
  const recorded = (await recordFrames(page, { count: 200, points: [] })).slice(2);
  const took = performance.now() - begun, busiest = [...cpuByThreadMs(browser.pid)].map(([thread, ms]) => [thread, ms - (cpu.get(thread) || 0)])
    .sort((a, b) => b[1] - a[1]).slice(0, 4).map(([thread, ms]) => `${thread} ${ms.toFixed(0)} ms`);
  // The animation frames in the 3 s from the first recorded: 180 at 60 Hz.
  const inThree = recorded.filter(f => f.at - recorded[0].at < 3000).length;
  const frames = recorded.map(f => f.spacing).sort((a, b) => a - b);
  row(`frame spacing at ${name}`, `${inThree} frames in 3 s; median ${frames[frames.length >> 1].toFixed(1)} ms, p95 ${frames[Math.floor(frames.length * 0.95)].toFixed(1)} ms, max ${frames[frames.length - 1].toFixed(1)} ms`);
  row(`CPU time at ${name} while those ${(took / 1000).toFixed(1)} s were recorded: the busiest threads`, busiest.join(", "));
  await page.close();
}
// Where a frame's time goes: each animation frame that showed a picture (drawn by WebGL 2 or
// uploaded to it, or put on the 2D canvas's picture), from its start until a one-pixel readback of
// the show's canvas returns (which waits for the GPU process to finish the frame), against the
// same for a canvas that is only cleared. The show's own work in the page is the callback alone.
function timeDrawnFrames() {
  const raf = window.requestAnimationFrame.bind(window);
  window.drawn = [];
  let shown = 0;
  for (const [type, name] of [[window.WebGL2RenderingContext, "texSubImage2D"], [window.WebGL2RenderingContext, "drawElements"],
                              [window.CanvasRenderingContext2D, "putImageData"]]) {
    const call = type?.prototype[name];
    if (call) type.prototype[name] = function (...a) { ++shown; return call.apply(this, a); };
  }
  window.requestAnimationFrame = callback => raf(now => {
    const before = shown, t0 = performance.now();
    callback(now);
    const t1 = performance.now();
    if (shown === before) return;
    window.readOne(document.getElementById("show"));
    window.drawn.push([t1 - t0, performance.now() - t0]);
  });
}
// A pixel read back from a canvas of either kind, which waits for the frame drawn into it.
const readOne = `window.readOne = canvas => {
  const gl = canvas.getContext("webgl2");
  if (gl) gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, new Uint8Array(4));
  else canvas.getContext("2d").getImageData(0, 0, 1, 1);
};`;
{
  const { page } = await browser.tab("about:blank");
  await page.setContent(`<canvas id=c width=1024 height=768></canvas><script>${readOne}</script>`);
  const cleared = await page.evaluate(webgl2 => new Promise(done => {
    const canvas = document.getElementById("c"), times = [];
    const gl = webgl2 ? canvas.getContext("webgl2") : null, flat = gl ? null : canvas.getContext("2d");
    const step = () => {
      const t0 = performance.now();
      if (gl) gl.clear(gl.COLOR_BUFFER_BIT);
      else flat.fillRect(0, 0, canvas.width, canvas.height);
      window.readOne(canvas);
      times.push(performance.now() - t0);
      if (times.length < 120) requestAnimationFrame(step); else done(times);
    };
    requestAnimationFrame(step);
  }), webgl2);
  row("a canvas only cleared: to its one-pixel readback", `median ${median(cleared).toFixed(1)} ms`);
  await page.close();
}
for (const [name, hash] of [["the first burst (12 s)", "#t=11.5"], ["the turn (60 s)", "#t=59.5"], ["the block grid (140 s)", "#t=140"]]) {
  const { page } = await start(hash, true, new Function(`${readOne} (${timeDrawnFrames})();`));
  await sleep(3000);
  const drawn = (await page.evaluate(() => window.drawn)).slice(5);
  row(`${name}: frames drawn in 3 s; the page's own work; to the frame's readback`,
      `${drawn.length}; median ${median(drawn.map(d => d[0])).toFixed(1)} ms; median ${median(drawn.map(d => d[1])).toFixed(1)} ms`);
  await page.close();
}
// The landmarks: the first frames of the first dark phase and of the credits.
// The music when a frame is seen: the music at the frame's start, one refresh on.
const musicSeen = f => f.heard - f.at + f.seen;
for (const [name, hash, due, points, shows] of [["first dark phase", "#t=35.5", landmarks.dark1_frame, [[10, 10], [500, 10], [1010, 10]], g => g.every(v => v >= 4 && v < 20)],
                                                ["credits", "#t=164.5", landmarks.credits_frame, [[308, 320], [1000, 700]], ([letter, page]) => letter < 64 && page === 255]]) {
  const { page } = await start(hash);
  const frames = await recordFrames(page, { count: 120, points });
  const first = frames.find(f => shows(f.greys));
  row(`the ${name} on screen, after its place in the music`, first ? `${(musicSeen(first) - due * 1000 / 60).toFixed(1)} ms` : "not seen");
  await page.close();
}
await browser.close();
pulse?.close();
