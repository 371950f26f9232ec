// What the page's tests and its bench share: waiting, a median, the page's own marks, and the
// show's landmarks (runner/landmarks.txt, the one file that holds them for every language).
import { readFileSync } from "node:fs";

export const sleep = ms => new Promise(r => setTimeout(r, ms));

// The middle value; the list is left as it was.
export const median = xs => [...xs].sort((a, b) => a - b)[xs.length >> 1];

// The page's performance marks ("click", "ready", "started", ...), the latest of each, in ms of
// its clock: from anything with a page's evaluate().
export const marks = page =>
  page.evaluate(() => Object.fromEntries(performance.getEntriesByType("mark").map(m => [m.name, m.startTime])));

// { reference_seed, dark1_frame, ..., credits_frame }
export const landmarks = Object.fromEntries(
  readFileSync(new URL("../../runner/landmarks.txt", import.meta.url), "utf8").split("\n")
    .map(line => /^([a-z0-9_]+) (\d+)$/.exec(line)).filter(Boolean).map(([, name, value]) => [name, Number(value)]));

// The music the page has heard, in ms of the track, as an expression in the page: from the
// AudioContext's own time, less the output latency the page last read (Firefox may hang when asked
// it at the wrong moment), while its music plays; else (no sound) from the clock the show follows,
// run on since it was read.
const heardInPage = `() => {
  const m = Module.music, c = Module.audioContext;
  if (!m.playing || c.state !== "running") return m.heardMs + (performance.now() - m.heardAt);
  return m.fromFrame / m.rate * 1000 + (c.currentTime - m.startedAt) * 1000 - m.latencyMs;
}`;

// Records the page's animation frames, right after the show drew each, until the music heard
// reaches `untilMs`, `count` frames are recorded or 15 s have passed. Each frame: `spacing` from
// the one before, `at` (page time once drawn), `heard` (the music then), `seen` (page time of the
// refresh that shows it) and `greys`, the red channel at each picture pixel of `points`, found
// inside the letterbox the canvas may have. A frame the show did not draw reads as cleared.
// (No limit is null: WebDriver carries arguments as JSON, which has no Infinity.)
export function recordFrames(tab, { untilMs = null, count = null, points }) {
  return tab.evaluate(new Function("untilMs", "count", "points", `const heard = ${heardInPage};` + `
    return new Promise(done => {
      // WebGL 2's canvas, or where the browser offers none the 2D canvas that shows the picture.
      const canvas = document.getElementById("show"), gl = canvas.getContext("webgl2"), flat = gl ? null : canvas.getContext("2d");
      const px = new Uint8Array(4), frames = [];
      // The picture pixel (x, y) in the drawing buffer: its largest 4:3 area, centred; rows from
      // the bottom in GL, from the top in 2D.
      const at = (x, y) => {
        const w = canvas.width, h = canvas.height, s = Math.min(w / 1024, h / 768), down = (h - 768 * s) / 2 + (y + 0.5) * s;
        return [Math.floor((w - 1024 * s) / 2 + (x + 0.5) * s), Math.floor(gl ? h - down : down)];
      };
      const grey = ([x, y]) => flat ? flat.getImageData(...at(x, y), 1, 1).data[0] : (gl.readPixels(...at(x, y), 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, px), px[0]);
      let last = 0;
      const start = performance.now();
      const step = now => {
        const greys = points.map(grey);
        const period = last ? Math.min(now - last, 50) : 1000 / 60;
        frames.push({ spacing: last ? now - last : 0, at: performance.now(), heard: heard(), seen: now + period, greys });
        last = now;
        const more = (untilMs === null || heard() < untilMs) && (count === null || frames.length < count);
        if (more && performance.now() - start < 15000) requestAnimationFrame(step);
        else done(frames);
      };
      requestAnimationFrame(step);
    });`), untilMs, count, points);
}

// Whether a landmark seen `lag` ms after its place in the music is on it, as far as a browser lets
// it be seen: the context's time moves in steps of `step` ms and the frames come `spacing` ms apart
// (see page_test.mjs).
export const followsMusic = (lag, spacing, step) => lag >= -20 - 2 * step && lag <= 3 * Math.max(spacing, 1000 / 60) + 20 + 2 * step;
