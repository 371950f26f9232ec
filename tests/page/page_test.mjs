// The page in Debian's real browsers, each walked alike: Chromium (headless), Firefox ESR with a
// sound server and without one, WebKitGTK's MiniBrowser; then, in Chromium, a phone and a lost
// GL context; and Chromium and Firefox with WebGL turned off. Firefox and WebKit need an X display
// ($DISPLAY).
// Usage: node page_test.mjs PAGE.html SCREENSHOT_FOLDER [ENGINE...]
import { chromium, colours, dominant, firefox, inPicture, pngSize, pulseAudio, runDelayMs, until, webkit } from "./browser.mjs";
import { checkStart, laterMoments, watchStart } from "./moments.mjs";
import { followsMusic, landmarks, marks, median, recordFrames, sleep } from "./page_tools.mjs";
import { withoutWebGl2 } from "./canvas2d.mjs";
import { keys } from "./keys.mjs";
import { mkdirSync, writeFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { pathToFileURL } from "node:url";

const [pagePath, shots, ...only] = process.argv.slice(2);
const url = pathToFileURL(resolve(pagePath)).href;
mkdirSync(shots, { recursive: true });

let passed = 0, failed = 0;
const table = [];  // [engine, check, ok, detail]
let engine = "";
function check(what, ok, detail = "") {
  table.push([engine, what, ok, detail]);
  if (ok) ++passed;
  else { ++failed; console.error(`FAIL: ${engine}: ${what}${detail ? ` (${detail})` : ""}`); }
  return ok;
}


async function shot(tab, name) {
  const png = await tab.screenshot();
  writeFileSync(join(shots, `${engine.replace(/\W+/g, "-")}-${name}.png`), png);
  return png;
}

// Opens the page at `hash` and waits until it offers its choice.
async function open(tab, hash = "", waitMs = 60000) {
  await tab.open(url + hash);
  await tab.waitFor(() => document.body.className === "choosing" || document.body.className === "" && document.getElementById("message").textContent.startsWith("lightshow cannot"),
                    waitMs, "the choice");
  const failure = await tab.evaluate(() => document.body.className === "" ? document.getElementById("message").textContent : "");
  if (failure) throw new Error(failure);
}

// A page opened at a later moment offers its choice once it has decoded the track there and run
// the show up to it, between animation frames; the click then starts it at once.
async function play(tab, hash, selector = "#play") {
  await open(tab, hash);
  await tab.click(selector);
  await tab.waitFor(() => document.body.className.startsWith("playing"), 60000, "playing");
}

// How the running AudioContext's time moves, as a page sees it: the median step between the
// different values it gives when asked every millisecond or so for a quarter of a second.
const contextStep = tab => tab.evaluate(() => new Promise(done => {
  const c = Module.audioContext, seen = [c.currentTime], start = performance.now();
  const look = () => {
    if (c.currentTime !== seen[seen.length - 1]) seen.push(c.currentTime);
    if (performance.now() - start < 250) return setTimeout(look, 1);
    const steps = seen.slice(1).map((t, i) => (t - seen[i]) * 1000).sort((a, b) => a - b);
    done(steps.length ? steps[steps.length >> 1] : 250);
  };
  look();
}));

// The music at page time `t`, from a straight line through the frames' readings of the music once
// it runs: a context's own time moves in steps of its audio blocks (tens of ms in Firefox).
function musicAt(frames, t) {
  const running = frames.filter((f, i) => i > 0 && f.heard > frames[0].heard);
  const n = running.length, mx = running.reduce((a, f) => a + f.at, 0) / n, my = running.reduce((a, f) => a + f.heard, 0) / n;
  const slope = running.reduce((a, f) => a + (f.at - mx) * (f.heard - my), 0) / running.reduce((a, f) => a + (f.at - mx) ** 2, 0);
  return my + slope * (t - mx);
}

// The walk every engine takes. `sound`: whether its AudioContext is expected to run;
// `reducedMotion`: whether the browser asks for reduced motion.
async function walk(browser, { sound, reducedMotion }) {
  const tab = await browser.tab(url, { reducedMotion });
  const figures = {};

  // The choice, clicked the moment it appears: the first frame at once, white; then a moving picture.
  await open(tab);
  const ready = await shot(tab, "ready");
  check("a black page before the start", dominant(ready, "100x100+0+0") === "0,0,0", dominant(ready, "100x100+0+0"));
  check("a warning of flashing lights before the start",
        await tab.evaluate(() => { const w = document.getElementById("warning"); return w.offsetHeight > 0 && w.textContent === "This show contains flashing lights."; }));
  const first = await tab.evaluate(() => document.activeElement.id);
  check(`"${reducedMotion ? "play gently" : "play"}" is the first choice`, first === (reducedMotion ? "play-gently" : "play"), first);
  const waitedBefore = runDelayMs(browser.pid);
  await tab.click("#play");
  await tab.waitFor(() => document.body.className.startsWith("playing"), 15000, "playing");
  let at = await marks(tab);
  // Drawn in the click's own handler, with no wait for the rest of the track (the goal, 100 ms, is
  // a figure of the engine and the machine, reported; a wait for decoding took 2 s), beyond the
  // time the browser's threads waited for a CPU meanwhile.
  const waited = runDelayMs(browser.pid) - waitedBefore;
  figures.firstFrameMs = at.started - at.click;
  check("the first frame drawn in the click's handler, without waiting for the track", figures.firstFrameMs <= 500 + waited,
        `${figures.firstFrameMs.toFixed(1)} ms, ${waited.toFixed(0)} ms of the browser's waiting for a CPU`);
  await sleep(150);
  const white = await shot(tab, "opening");
  check("white after the click", dominant(white, inPicture(white, 480, 352, 64, 64)) === "255,255,255", dominant(white, inPicture(white, 480, 352, 64, 64)));
  // The opening sweep's lines cross the white from about 2 s on.
  const still = await tab.evaluate(() => Module.music.heardMs);
  await until(async () => await tab.evaluate(() => Module.music.heardMs) > still + 2500, 20000, "the music runs on 2.5 s");
  const a = await shot(tab, "moving-1");
  await until(async () => await tab.evaluate(() => Module.music.heardMs) > still + 3500, 20000, "the music runs on 1 s more");
  const b = await shot(tab, "moving-2");
  check("a moving picture", !a.equals(b));
  const audio = await tab.evaluate(async () => {
    const c = Module.audioContext, t0 = c.currentTime;
    await new Promise(r => setTimeout(r, 500));
    return { state: c.state, advanced: c.currentTime - t0, silent: document.getElementById("note").textContent };
  });
  if (sound) {
    check("the AudioContext runs and its time advances", audio.state === "running" && audio.advanced > 0.1, `${audio.state}, ${audio.advanced.toFixed(3)} s in 0.5 s`);
  } else {
    check("without sound, the page says it plays silently", audio.silent === "no sound here: the show plays silently", `${audio.state}; "${audio.silent}"`);
  }
  at = await marks(tab);
  figures.readyMs = at.ready;
  await tab.press("Escape");
  await tab.waitFor(() => document.body.className === "choosing", 5000, "the end after Escape");

  // The picture on the music: the first frames of the first dark phase and of the credits. The
  // dark phase is dark grey across the picture's top; the credits' first letter is dark on white.
  // Each is told by several points at once: one pixel alone has been caught dark where a line
  // passed by, or in a buffer the browser handed over between two frames of the show.
  const darkGrey = g => g >= 4 && g < 20;
  for (const [name, seconds, due, points, shows] of [["first dark phase", 34.5, landmarks.dark1_frame, [[10, 10], [500, 10], [1010, 10]], g => g.every(darkGrey)],
                                                     ["credits", 163.5, landmarks.credits_frame, [[308, 320], [1000, 700]], ([letter, page]) => letter < 64 && page === 255]]) {
    const hash = `#t=${seconds}`;
    await open(tab, hash);
    await watchStart(tab);
    const waitedBefore = runDelayMs(browser.pid);
    await tab.click("#play");
    await tab.waitFor(() => document.body.className.startsWith("playing"), 15000, "playing");
    // Readied while the page opened: the music and the show start in the click's own handler.
    const started = await marks(tab), waitedNow = runDelayMs(browser.pid) - waitedBefore;
    figures[`start from ${hash}`] = started.started - started.click;
    check(`from ${hash}, the click starts it within 100 ms`, started.started - started.click <= 100 + waitedNow,
          `${(started.started - started.click).toFixed(1)} ms, ${waitedNow.toFixed(0)} ms of the browser's waiting for a CPU`);
    await checkStart(tab, check, `from ${hash}`, seconds);
    const step = sound ? await contextStep(tab) : 0;
    // The page brought the show to that moment first: its music still starts when the page set it
    // to, not at a time already past (the context's time as it runs on, beside the page's clock, tells).
    if (sound) {
      const late = await tab.evaluate(() => { const m = Module.music; return (Module.audioContext.currentTime - m.startedAt) * 1000 - (performance.now() - m.startedAtPageMs); });
      check(`from ${hash}, the music starts when the page set it to`, late <= 10, `${late.toFixed(0)} ms late`);
      figures[`music late from ${hash}`] = late;
    }
    const frames = await recordFrames(tab, { untilMs: due * 1000 / 60 + 500, points });
    await tab.press("Escape");
    await tab.waitFor(() => document.body.className === "choosing", 5000, "the end after Escape");
    const i = frames.findIndex(f => shows(f.greys));
    if (!check(`the ${name} is on screen`, i > 0)) continue;
    const lag = musicAt(frames.slice(i - 10 > 0 ? i - 10 : 0), frames[i].seen) - due * 1000 / 60;
    const spacing = median(frames.slice(1).map(f => f.spacing));
    figures[name] = `${lag.toFixed(1)} ms (frames ${spacing.toFixed(1)} ms apart, the context's time in steps of ${step.toFixed(1)} ms)`;
    // Seen at its place in the music, as far as a browser lets it be seen: the music is read from
    // the context's time, which moves in steps (a few ms in Chromium, 17-20 ms in Firefox) and so
    // lags the music by up to a step, in the show and in this reading each on its own; and when a
    // frame drawn reaches the screen (one refresh later, or two through some compositors) is the
    // engine's own.
    check(`the ${name} follows the music`, followsMusic(lag, spacing, step), figures[name]);
  }

  // A moment in the address: the first dark phase, grey 10 in its 16-bit form.
  await play(tab, "#t=37");
  await sleep(400);
  const dark = await shot(tab, "t37");
  check("#t=37 shows the first dark phase", dominant(dark, inPicture(dark, 0, 0, 1024, 24)) === "8,8,8", dominant(dark, inPicture(dark, 0, 0, 1024, 24)));
  await tab.press("Escape");
  await tab.waitFor(() => document.body.className === "choosing", 5000, "the end after Escape");

  // The credits, then Escape: the music stops, the screen goes black, the page offers to play again.
  await play(tab, "#t=166");
  await sleep(400);
  const credits = await shot(tab, "t166");
  // "PROGRAM: JEX" at (306, 304), 8x16 cells at twice their size, black on white.
  const { width, height } = pngSize(credits), s = Math.min(width / 1024, height / 768);
  const black = colours(credits, inPicture(credits, 306, 304, 192, 32)).filter(([, c]) => c === "0,0,0").reduce((n, [k]) => n + k, 0);
  check("the credits stand in black at their place", black > 600 * s * s && dominant(credits, inPicture(credits, 700, 600, 300, 100)) === "255,255,255", `${black} black pixels`);
  await tab.press("Escape");
  await tab.waitFor(() => !document.body.className.startsWith("playing"), 5000, "the end after Escape");
  const after = await tab.evaluate(() => ({ music: !Module.music.playing && Module.music.sources.length === 0, message: document.getElementById("message").textContent }));
  const ended = await shot(tab, "ended");
  check("Escape stops the music", after.music);
  check("Escape leaves the screen black", dominant(ended, "100x100+0+0") === "0,0,0");
  check("the page offers to play again", after.message.includes("play again"), after.message);

  await laterMoments(tab, check, open);
  await keys(tab, check, play, shot);

  // #gentle makes "play gently" the first choice, and Enter plays it.
  await open(tab, "#gentle");
  const gentleFirst = await tab.evaluate(() => document.activeElement.id);
  check(`"play gently" is the first choice with #gentle`, gentleFirst === "play-gently", gentleFirst);
  await tab.press("Enter");
  await tab.waitFor(() => document.body.className.startsWith("playing"), 15000, "playing gently");
  const mode = await tab.evaluate(() => document.body.dataset.mode);
  check("Enter plays it gently", mode === "gently", mode);
  // Escape once the viewing has settled: WebKit drops an Escape made while it is still entering
  // full screen (noted on the issue).
  const begun = await tab.evaluate(() => Module.music.heardMs);
  await until(async () => await tab.evaluate(() => Module.music.heardMs) > begun + 1000, 20000, "the gentle show plays on a second");
  await tab.press("Escape");
  await tab.waitFor(() => document.body.className === "choosing", 5000, "the end after Escape");

  const problems = await tab.problems();
  check("no error of the page's own, no request beyond it", problems.length === 0, problems.join("; "));
  await tab.close();
  return figures;
}

// A phone (Chromium's emulation of a Pixel 7): readable and tappable in portrait, the picture 4:3
// in portrait and landscape, a tap plays, a tap on the picture pauses and shows a way to stop, a
// tap on the bar seeks; also without the Fullscreen API, as on an iPhone.
async function phone(browser) {
  const device = landscape => ({
    viewport: { width: landscape ? 839 : 412, height: landscape ? 412 : 839, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true, isLandscape: landscape },
    userAgent: "Mozilla/5.0 (Linux; Android 14; Pixel 7) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/126.0.0.0 Mobile Safari/537.36",
  });
  for (const [name, landscape, noFullscreen] of [["portrait", false, false], ["landscape", true, false], ["portrait, no Fullscreen API", false, true]]) {
    const tab = await browser.tab(url, {
      emulate: device(landscape),
      beforeLoad: noFullscreen ? "delete Element.prototype.requestFullscreen; delete Element.prototype.webkitRequestFullscreen;" : undefined,
    });
    await open(tab);
    const layout = await tab.evaluate(() => {
      const box = id => { const r = document.getElementById(id).getBoundingClientRect(); return [r.left, r.top, r.right, r.bottom]; };
      return { warning: box("warning"), play: box("play"), gently: box("play-gently"), font: parseFloat(getComputedStyle(document.getElementById("warning")).fontSize),
               width: innerWidth, height: innerHeight };
    });
    const inside = ([l, t, r, b]) => l >= 0 && t >= 0 && r <= layout.width && b <= layout.height;
    check(`phone, ${name}: the warning and the buttons readable and on screen`,
          layout.font >= 12 && inside(layout.warning) && inside(layout.play) && inside(layout.gently), JSON.stringify(layout));
    await tab.tap("#play");
    await tab.waitFor(() => document.body.className.startsWith("playing"), 15000, "playing on a tap");
    await sleep(300);
    const png = await shot(tab, `phone-${name.replace(/\W+/g, "-")}`);
    // The white picture spans the largest 4:3 area, black beyond it.
    const { width, height } = pngSize(png), s = Math.min(width / 1024, height / 768);
    const w = Math.round(1024 * s), h = Math.round(768 * s), left = Math.round((width - w) / 2), top = Math.round((height - h) / 2);
    const inner = dominant(png, `${w - 8}x${h - 8}+${left + 4}+${top + 4}`);
    const bars = landscape ? [`${Math.max(1, left - 2)}x${height}+0+0`] : [`${width}x${Math.max(1, top - 2)}+0+0`];
    check(`phone, ${name}: a tap plays, the picture 4:3 between black bars`,
          inner === "255,255,255" && bars.every(bar => dominant(png, bar) === "0,0,0"), `picture ${inner}, ${w}x${h} in ${width}x${height}`);
    // A touch shows the stop control; a tap on it ends the show.
    await tab.tap("#show");
    const shown = await tab.evaluate(() => getComputedStyle(document.getElementById("stop")).display !== "none" && document.body.classList.contains("touched"));
    // That tap paused the show; a tap on the bar (at its middle) seeks to its place on the bar.
    await tab.waitFor(() => document.body.classList.contains("paused"), 5000, "paused by a tap").catch(() => {});
    const there = await tab.evaluate(() => {
      const c = document.getElementById("course").getBoundingClientRect(), b = document.getElementById("bar").getBoundingClientRect();
      return (b.left + b.width / 2 - c.left) / c.width * Module.showLength;
    });
    await tab.tap("#bar");
    let moment = 0;
    for (let i = 0; i < 50 && !(Math.abs(moment - there) < 1); ++i) { await sleep(50); moment = await tab.evaluate(() => parseFloat((/t=([\d.]+)/.exec(location.hash) || [0, 0])[1])); }
    check(`phone, ${name}: a tap on the picture pauses, a tap on the bar seeks there`, Math.abs(moment - there) < 1, `#t=${moment}, the bar's ${there.toFixed(2)} s`);
    await sleep(500);
    await tab.tap("#stop");
    await tab.waitFor(() => document.body.className === "choosing", 5000, "the end after stop").catch(() => {});
    const ended = await tab.evaluate(() => document.body.className === "choosing" && !Module.music.playing);
    check(`phone, ${name}: a touch shows "stop", which ends the show`, shown && ended, `shown ${shown}, ended ${ended}`);
    const problems = await tab.problems();
    check(`phone, ${name}: no error`, problems.length === 0, problems.join("; "));
    await tab.close();
  }
}

// The browser takes the GL context away: given back, the show goes on with the music; not given
// back, it ends with a line that says so, and the music stops.
async function lostContext(browser) {
  const tab = await browser.tab(url);
  const lose = () => { window.__lose = document.getElementById("show").getContext("webgl2").getExtension("WEBGL_lose_context"); window.__lose.loseContext(); };
  await play(tab, "#t=11");
  await sleep(500);
  await tab.evaluate(lose);
  await sleep(500);
  const during = await tab.evaluate(() => Module.music.heardMs);
  await tab.evaluate(() => window.__lose.restoreContext());
  await sleep(1000);
  const a = await shot(tab, "restored-1");
  await sleep(500);
  const b = await shot(tab, "restored-2");
  const later = await tab.evaluate(() => ({ heard: Module.music.heardMs, playing: document.body.className.startsWith("playing") }));
  check("a lost context given back: the show goes on with the music",
        later.playing && later.heard > during + 1000 && !a.equals(b) && dominant(b, "1024x768+0+0") !== "0,0,0", `music ${during.toFixed(0)} -> ${later.heard.toFixed(0)} ms`);
  let problems = await tab.problems();
  check("a lost context given back: no error", problems.length === 0, problems.join("; "));
  await tab.press("Escape");
  await tab.waitFor(() => document.body.className === "choosing", 5000, "the end after Escape");

  await play(tab, "#t=11");
  await sleep(300);
  await tab.evaluate(lose);
  await tab.waitFor(() => document.body.className === "", 10000, "the end of a show whose context is gone").catch(() => {});
  const end = await tab.evaluate(() => ({ message: document.getElementById("message").textContent, music: !Module.music.playing && Module.music.sources.length === 0 }));
  check("a context not given back: the show ends, says so, and the music stops",
        end.music && /graphics context/.test(end.message), end.message);
  await tab.close();
}

const engines = [
  ["chromium", async () => {
    const browser = await chromium();
    const figures = await walk(browser, { sound: true, reducedMotion: false });
    // Reduced motion asked by the system preselects "play gently".
    const tab = await browser.tab(url, { reducedMotion: true });
    await open(tab);
    const first = await tab.evaluate(() => document.activeElement.id);
    check(`"play gently" is the first choice where reduced motion is asked`, first === "play-gently", first);
    await tab.close();
    await phone(browser);
    await lostContext(browser);
    await browser.close();
    return figures;
  }],
  ["firefox with sound", async () => {
    const pulse = await pulseAudio();
    try {
      const browser = await firefox({ pulse });
      try { return await walk(browser, { sound: true, reducedMotion: false }); } finally { await browser.close(); }
    } finally { pulse.close(); }
  }],
  ["firefox without sound", async () => {
    const browser = await firefox({ reducedMotion: true });
    try { return await walk(browser, { sound: false, reducedMotion: true }); } finally { await browser.close(); }
  }],
  ["webkit", async () => {
    const browser = await webkit({ reducedMotion: true });
    try { return await walk(browser, { sound: true, reducedMotion: true }); } finally { await browser.close(); }
  }],
  // No WebGL 2: the show through a 2D canvas (canvas2d.mjs).
  ["chromium without WebGL 2", async () => {
    const browser = await chromium({ webgl2: false });
    try { return await withoutWebGl2(browser, { url, sound: true, check, shot, open, play, musicAt, contextStep }); } finally { await browser.close(); }
  }],
  ["firefox without WebGL", async () => {
    const browser = await firefox({ webgl: false });
    try { return await withoutWebGl2(browser, { url, sound: false, check, shot, open, play, musicAt, contextStep }); } finally { await browser.close(); }
  }],
];

for (const [name, run] of engines) {
  if (only.length && !only.some(o => name.startsWith(o))) continue;
  engine = name;
  const begun = Date.now();
  try {
    const figures = await run();
    console.log(`${name}: ${((Date.now() - begun) / 1000).toFixed(0)} s; ` +
                Object.entries(figures).map(([k, v]) => `${k} ${typeof v === "number" ? v.toFixed(1) + " ms" : v}`).join("; "));
  } catch (e) {
    check("the walk completes", false, e.stack || String(e));
  }
}
if (passed + failed === 0) check(`an engine named ${only.join(", ")}`, false, `the engines are ${engines.map(([name]) => name).join(", ")}`);
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
