// The page in a real browser: Debian's Chromium, headless, with software WebGL 2 (SwiftShader),
// driven by playwright-core. Usage: node page_test.mjs PAGE.html SCREENSHOT_FOLDER
import { colours, dominant, launch } from "./browser.mjs";
import { mkdirSync, writeFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { pathToFileURL } from "node:url";

const [pagePath, shots] = process.argv.slice(2);
const url = pathToFileURL(resolve(pagePath)).href;
mkdirSync(shots, { recursive: true });

let passed = 0, failed = 0;
function check(what, ok, detail = "") {
  if (ok) ++passed;
  else { ++failed; console.error(`FAIL: ${what}${detail ? ` (${detail})` : ""}`); }
}

const browser = await launch();

// Opens the page at `hash` and waits until it offers its choice; the page's errors and any
// request beyond itself are noted. `reducedMotion`: "reduce" as a viewer's system may ask.
async function open(hash = "", reducedMotion = "no-preference") {
  const context = await browser.newContext({ viewport: { width: 1024, height: 768 }, deviceScaleFactor: 1, reducedMotion });
  const page = await context.newPage();
  const problems = [];
  page.on("console", m => { if (m.type() === "error") problems.push(`console: ${m.text()}`); });
  page.on("pageerror", e => problems.push(`page error: ${e.message}`));
  page.on("request", r => { if (!r.url().startsWith(url) && !r.url().startsWith("data:")) problems.push(`request: ${r.url()}`); });
  await page.goto(url + hash);
  await page.waitForFunction(() => document.body.className === "choosing", null, { timeout: 60000 });
  return { context, page, problems };
}

// Opens the page at `hash`, starts the show with "play" and lets it play for `ms`.
async function play(hash, ms) {
  const opened = await open(hash);
  await opened.page.click("#play");
  await opened.page.waitForFunction(() => document.body.className === "playing");
  await opened.page.waitForTimeout(ms);
  return opened;
}

const marks = page => page.evaluate(() => Object.fromEntries(performance.getEntriesByType("mark").map(m => [m.name, m.startTime])));

async function shot(page, name) {
  const png = await page.screenshot();
  writeFileSync(join(shots, `${name}.png`), png);
  return png;
}

// Loading, then the first white frame with the music running.
{
  const { context, page, problems } = await open();
  const before = await shot(page, "ready");
  check("a black page before the start", dominant(before, "200x200+0+0") === "0,0,0");
  check("a warning of flashing lights before the start", await page.isVisible("text=This show contains flashing lights."));
  const first = await page.evaluate(() => document.activeElement.id);
  check("\"play\" is the first choice", first === "play", first);
  await page.click("#play");
  await page.waitForFunction(() => document.body.className === "playing");
  await page.waitForTimeout(150);
  const white = await shot(page, "opening");
  check("white after the click", dominant(white, "64x64+480+352") === "255,255,255", dominant(white, "64x64+480+352"));
  const audio = await page.evaluate(async () => {
    const c = Module.audioContext, t0 = c.currentTime;
    await new Promise(r => setTimeout(r, 300));
    return { state: c.state, advanced: c.currentTime - t0 };
  });
  check("the AudioContext runs", audio.state === "running", audio.state);
  check("its time advances", audio.advanced > 0.1, `${audio.advanced} s in 0.3 s`);
  const at = await marks(page);
  check("no error and no request beyond the page", problems.length === 0, problems.join("; "));
  console.log(`page ready ${at.ready.toFixed(0)} ms after opening (decoding ${(at.ready - at.decoding).toFixed(0)} ms);` +
              ` click to the first frame drawn ${(at.started - at.click).toFixed(1)} ms`);
  await context.close();
}

// Gently is the first choice where the viewer's system asks for reduced motion, and for a link
// with #gentle; Enter plays it.
for (const [hash, reduced] of [["", "reduce"], ["#gentle", "no-preference"]]) {
  const { context, page, problems } = await open(hash, reduced);
  const first = await page.evaluate(() => document.activeElement.id);
  check(`"play gently" is the first choice (${hash || "reduced motion"})`, first === "play-gently", first);
  await page.keyboard.press("Enter");
  await page.waitForFunction(() => document.body.className === "playing");
  await page.waitForTimeout(300);
  const mode = await page.evaluate(() => document.body.dataset.mode);
  check(`Enter plays it gently (${hash || "reduced motion"})`, mode === "gently", mode);
  const white = await shot(page, `gently${hash.slice(1)}`);
  check("the gentle show opens white too", dominant(white, "64x64+480+352") === "255,255,255", dominant(white, "64x64+480+352"));
  check("no error playing gently", problems.length === 0, problems.join("; "));
  await context.close();
}

// A moment given in the address: the first dark phase, grey 10 in its 16-bit form.
{
  const { context, page, problems } = await play("#t=37", 400);
  const dark = await shot(page, "t37");
  check("#t=37 shows the first dark phase", dominant(dark, "1024x24+0+0") === "8,8,8", dominant(dark, "1024x24+0+0"));
  check("no error at #t=37", problems.length === 0, problems.join("; "));
  await context.close();
}

// The credits, then Escape: the music stops, the screen goes black, the page offers to play again.
{
  const { context, page, problems } = await play("#t=166", 400);
  const credits = await shot(page, "t166");
  // "PROGRAM: JEX" at (306, 304), 8x16 cells at twice their size, black on white.
  const text = colours(credits, "192x32+306+304");
  const black = text.filter(([, c]) => c === "0,0,0").reduce((n, [k]) => n + k, 0);
  check("the credits stand in black at their place", black > 600 && dominant(credits, "300x100+700+600") === "255,255,255", `${black} black pixels`);
  await page.keyboard.press("Escape");
  await page.waitForFunction(() => document.body.className !== "playing", null, { timeout: 5000 });
  const after = await page.evaluate(() => ({ music: Module.music.source === null, message: document.getElementById("message").textContent }));
  const ended = await shot(page, "ended");
  check("Escape stops the music", after.music);
  check("Escape leaves the screen black", dominant(ended, "200x200+0+0") === "0,0,0");
  check("the page offers to play again", after.message.includes("play again"), after.message);
  check("no error at #t=166", problems.length === 0, problems.join("; "));
  await context.close();
}

await browser.close();
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
