// Debian's browsers, driven alike: Chromium (headless, SwiftShader's WebGL 2) and Firefox ESR (a
// window on the test's X display, WebGL on Mesa) through puppeteer-core, WebKitGTK's MiniBrowser
// through its WebKitWebDriver and selenium-webdriver. Each gives a Tab with the few things the
// page's tests do: open the page, run a function in it, wait for a condition, click, tap, press a
// key, take a screenshot, and list the page's own errors. Also: a private PulseAudio server with a
// null sink, a look at the colours of a screenshot (ImageMagick), and the time a browser's
// processes waited for a CPU.
import puppeteer from "puppeteer-core";
import { Builder, By, Key } from "selenium-webdriver";
import { execFileSync, spawn } from "node:child_process";
import { mkdtempSync, mkdirSync, readdirSync, readFileSync, rmSync, writeFileSync, existsSync } from "node:fs";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { sleep } from "./page_tools.mjs";

// Waits until `condition()` is true, polling; throws `what` after `ms`.
export async function until(condition, ms, what) {
  const deadline = Date.now() + ms;
  for (;;) {
    if (await condition()) return;
    if (Date.now() > deadline) throw new Error(`timed out after ${ms} ms: ${what}`);
    await new Promise(r => setTimeout(r, 50));
  }
}


// The page's errors are collected by a script of the test's own, first in every document.
const collectErrors = `(() => {
  if (window.__problems) return;
  window.__problems = [];
  addEventListener("error", e => window.__problems.push("page error: " + e.message));
  addEventListener("unhandledrejection", e => window.__problems.push("unhandled rejection: " + e.reason));
  const error = console.error.bind(console);
  console.error = (...a) => { window.__problems.push("console: " + a.join(" ")); error(...a); };
})();`;

class PuppeteerTab {
  constructor(page, requests) { this.page = page; this.requests = requests; }
  async open(url) {
    await this.page.goto("about:blank");
    await this.page.goto(url);
  }
  // A browser that stops answering is named with the test's line that asked it.
  async evaluate(fn, ...args) {
    const caller = new Error().stack.split("\n").find(line => line.includes("page_test.mjs")) || "";
    try { return await this.page.evaluate(fn, ...args); } catch (e) { throw new Error(`${e.message} (asked ${caller.trim()})`); }
  }
  async waitFor(fn, ms, what, ...args) {
    await this.page.waitForFunction(fn, { timeout: ms, polling: 50 }, ...args).catch(e => { throw new Error(`${what}: ${e.message}`); });
  }
  click(selector) { return this.page.click(selector); }
  tap(selector) { return this.page.tap(selector); }
  press(key) { return this.page.keyboard.press(key); }
  async screenshot() { return Buffer.from(await this.page.screenshot({ type: "png" })); }
  async problems() { return [...this.requests, ...await this.page.evaluate(() => window.__problems || [])]; }
  close() { return this.page.close(); }
}

async function puppeteerTab(browser, url, { viewport, emulate, beforeLoad } = {}) {
  const page = await browser.newPage();
  const requests = [];
  page.on("request", r => {
    const u = r.url();
    if (!u.startsWith(url.split("#")[0]) && !u.startsWith("data:") && u !== "about:blank") requests.push(`request: ${u}`);
  });
  if (emulate) await page.emulate(emulate);
  else if (viewport) await page.setViewport(viewport);
  await page.evaluateOnNewDocument(collectErrors);
  if (beforeLoad) await page.evaluateOnNewDocument(beforeLoad);
  return new PuppeteerTab(page, requests);
}

const readProc = path => { try { return readFileSync(path, "utf8"); } catch { return ""; } };

// Calls visit(pid, tid) for every thread of process `root` and of all its descendants.
function eachThread(root, visit) {
  const children = new Map();
  for (const pid of readdirSync("/proc").filter(name => /^\d+$/.test(name))) {
    const stat = readProc(`/proc/${pid}/stat`);
    const parent = stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1];  // after the name: state, parent
    if (parent) children.set(parent, [...children.get(parent) || [], pid]);
  }
  for (const todo = [String(root)]; todo.length;) {
    const pid = todo.pop();
    todo.push(...children.get(pid) || []);
    let tasks = [];
    try { tasks = readdirSync(`/proc/${pid}/task`); } catch {}
    for (const task of tasks) visit(pid, task);
  }
}

// How long the threads of process `root` and of all its descendants have waited for a CPU so far
// (the kernel's run delay), in ms: a timed bound on a loaded machine is judged beyond it.
export function runDelayMs(root) {
  let ns = 0;
  eachThread(root, (pid, task) => { ns += Number(readProc(`/proc/${pid}/task/${task}/schedstat`).split(" ")[1] || 0); });
  return ns / 1e6;
}

const clockTicks = Number(execFileSync("getconf", ["CLK_TCK"], { encoding: "utf8" }));  // of /proc's times

// The CPU time the threads of process `root` and of its descendants have used so far, in ms, by
// "process: thread": Chromium's process type or Firefox's content process kind ("main" for the
// first process), and the thread's name with its number left out, so that a pool counts as one
// ("x N" when it has N threads).
export function cpuByThreadMs(root) {
  const times = new Map(), threads = new Map();
  eachThread(root, (pid, task) => {
    const stat = readProc(`/proc/${pid}/task/${task}/stat`);
    if (!stat) return;  // ended meanwhile
    const args = readProc(`/proc/${pid}/cmdline`).split(/[\0 ]/).filter(Boolean);
    const kind = args.find(a => a.startsWith("--type="))?.slice(7) ?? (args.includes("-contentproc") ? args.at(-1) : "main");
    const thread = stat.slice(stat.indexOf("(") + 1, stat.lastIndexOf(")")).replace(/(<\d+>|#?\d+)$/, "");
    const [utime, stime] = stat.slice(stat.lastIndexOf(")") + 2).split(" ").slice(11, 13).map(Number);
    const key = `${kind}: ${thread}`;
    times.set(key, (times.get(key) || 0) + (utime + stime) * 1000 / clockTicks);
    threads.set(key, (threads.get(key) || 0) + 1);
  });
  return new Map([...times].map(([key, ms]) => [threads.get(key) > 1 ? `${key} x ${threads.get(key)}` : key, ms]));
}

// Chromium: headless, SwiftShader's WebGL 2 (or, `webgl2` false, none: WebGL 2 turned off by the
// browser's own switch), sound allowed to start. `tab(url, options)`:
// { viewport, emulate (a device: viewport, user agent, touch), reducedMotion, beforeLoad }.
export async function chromium({ webgl2 = true } = {}) {
  const browser = await puppeteer.launch({
    executablePath: "/usr/bin/chromium",
    headless: true,
    args: ["--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
           "--autoplay-policy=no-user-gesture-required", "--disable-background-networking",
           "--disable-component-update", "--disable-sync", "--no-first-run", "--disable-quic",
           ...webgl2 ? [] : ["--disable-webgl2"]],
  });
  return {
    async tab(url, options = {}) {
      const tab = await puppeteerTab(browser, url, { viewport: { width: 1024, height: 768 }, ...options });
      if (options.reducedMotion) await tab.page.emulateMediaFeatures([{ name: "prefers-reduced-motion", value: "reduce" }]);
      return tab;
    },
    pid: browser.process().pid,
    close: () => browser.close(),
  };
}

// Firefox ESR in a window on $DISPLAY (headless it has no WebGL here), over WebDriver BiDi.
// `pulse`: the PulseAudio server to play to; none, and it has no sound device at all. `webgl`
// false: WebGL turned off by its preference.
export async function firefox({ pulse = null, reducedMotion = false, webgl = true } = {}) {
  const profile = mkdtempSync(join(tmpdir(), "lightshow-firefox-"));
  const env = { ...process.env, MOZ_CRASHREPORTER_DISABLE: "1" };
  delete env.PULSE_SERVER;
  if (pulse) env.PULSE_SERVER = pulse.server;
  else env.PULSE_SERVER = "unix:/nonexistent";  // never the machine's own server, if it has one
  const browser = await puppeteer.launch({
    browser: "firefox",
    executablePath: "/usr/bin/firefox-esr",
    headless: false,
    userDataDir: profile,
    env,
    defaultViewport: { width: 1024, height: 768 },
    args: ["--no-remote", "--width=1024", "--height=768"],
    extraPrefsFirefox: {
      "ui.prefersReducedMotion": reducedMotion ? 1 : 0,
      "webgl.disabled": !webgl,
      "media.autoplay.default": 0,
      "media.autoplay.blocking_policy": 0,
      "full-screen-api.allow-trusted-requests-only": false,
      "full-screen-api.warning.timeout": 0,
      "datareporting.policy.dataSubmissionEnabled": false,
      "browser.shell.checkDefaultBrowser": false,
    },
  });
  return {
    tab: (url, options = {}) => puppeteerTab(browser, url, options),
    pid: browser.process().pid,
    async close() {
      await browser.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

const freePort = () => new Promise((resolve, reject) => {
  const server = createServer();
  server.listen(0, "127.0.0.1", () => { const { port } = server.address(); server.close(() => resolve(port)); });
  server.on("error", reject);
});

class WebDriverTab {
  constructor(driver) { this.driver = driver; }
  async open(url) {
    await this.driver.get("about:blank");
    await this.driver.get(url);
    await this.driver.executeScript(collectErrors);  // WebDriver runs nothing before the page's own scripts
  }
  async evaluate(fn, ...args) {
    const result = await this.driver.executeAsyncScript(
      `const done = arguments[arguments.length - 1];
       Promise.resolve().then(() => (${fn}).apply(null, Array.from(arguments).slice(0, -1)))
         .then(v => done({ v: v === undefined ? null : v }), e => done({ e: String(e) }));`, ...args);
    if (result.e) throw new Error(result.e);
    return result.v;
  }
  waitFor(fn, ms, what, ...args) { return until(() => this.evaluate(fn, ...args), ms, what); }
  async click(selector) { await this.driver.findElement(By.css(selector)).click(); }
  tap(selector) { return this.click(selector); }
  async press(key) {
    const k = { Escape: Key.ESCAPE, Enter: Key.ENTER, " ": Key.SPACE, Home: Key.HOME, ArrowLeft: Key.ARROW_LEFT,
                ArrowRight: Key.ARROW_RIGHT, ArrowUp: Key.ARROW_UP, ArrowDown: Key.ARROW_DOWN }[key] ?? key;
    await this.driver.actions().keyDown(k).keyUp(k).perform();
  }
  async screenshot() { return Buffer.from(await this.driver.takeScreenshot(), "base64"); }
  problems() { return this.evaluate(() => window.__problems || []); }
  async close() {}
}

// WebKitGTK's MiniBrowser on $DISPLAY, driven by WebKitWebDriver on a free port. Reduced motion
// is asked, as a GTK desktop asks it, by a settings.ini in a private configuration folder.
export async function webkit({ reducedMotion = false } = {}) {
  const config = mkdtempSync(join(tmpdir(), "lightshow-webkit-"));
  mkdirSync(join(config, "gtk-3.0"));
  writeFileSync(join(config, "gtk-3.0", "settings.ini"), `[Settings]\ngtk-enable-animations=${reducedMotion ? "false" : "true"}\n`);
  const port = await freePort();
  const driverProcess = spawn("WebKitWebDriver", [`--port=${port}`], {
    env: { ...process.env, XDG_CONFIG_HOME: config, PULSE_SERVER: "unix:/nonexistent" }, stdio: "ignore",
  });
  const server = `http://127.0.0.1:${port}`;
  await until(async () => (await fetch(`${server}/status`).catch(() => null))?.ok, 30000, "WebKitWebDriver answers");
  const minibrowser = ["/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser", "/usr/libexec/webkit2gtk-4.1/MiniBrowser"].find(existsSync);
  const driver = await new Builder().usingServer(server).withCapabilities({
    browserName: "MiniBrowser",
    "webkitgtk:browserOptions": { binary: minibrowser, args: ["--automation", "--enable-webaudio=true", "--enable-webgl=true"] },
  }).build();
  await driver.manage().window().setRect({ width: 1024, height: 768 }).catch(() => {});
  const tab = new WebDriverTab(driver);
  return {
    tab: async () => tab,
    pid: driverProcess.pid,  // the MiniBrowser it starts is its child
    async close() {
      await driver.quit().catch(() => {});
      driverProcess.kill();
      rmSync(config, { recursive: true, force: true });
    },
  };
}

// A private PulseAudio server whose one sink plays to nothing; `server` is its address.
export async function pulseAudio() {
  const dir = mkdtempSync(join(tmpdir(), "lightshow-pulse-"));
  const socket = join(dir, "native");
  const daemon = spawn("pulseaudio", ["--daemonize=no", "--exit-idle-time=-1", "--disable-shm", "-n",
                                      "--load=module-null-sink", `--load=module-native-protocol-unix socket=${socket}`],
                       { env: { ...process.env, XDG_RUNTIME_DIR: dir, HOME: dir }, stdio: "ignore" });
  await until(() => existsSync(socket), 30000, "PulseAudio's socket");
  await sleep(200);
  return {
    server: `unix:${socket}`,
    close() { daemon.kill(); rmSync(dir, { recursive: true, force: true }); },
  };
}

// The size of a PNG, from its header.
export const pngSize = png => ({ width: png.readUInt32BE(16), height: png.readUInt32BE(20) });

// The colours in an area ("WxH+X+Y") of a PNG, most frequent first: [[count, "r,g,b"], ...].
export function colours(png, area) {
  const out = execFileSync("convert", ["png:-", "-crop", area, "+repage", "-format", "%c", "histogram:info:-"], { input: png });
  return out.toString().trim().split("\n").map(line => {
    const m = /^\s*(\d+):\s*\((\d+),(\d+),(\d+)/.exec(line);
    return [Number(m[1]), `${m[2]},${m[3]},${m[4]}`];
  }).sort((a, b) => b[0] - a[0]);
}

export const dominant = (png, area) => colours(png, area)[0][1];

// An area given in the picture's own 1024x768 pixels, as it lies in a screenshot of whatever size
// the browser gave (the picture is its largest 4:3 area, centred).
export function inPicture(png, x, y, w, h) {
  const { width, height } = pngSize(png);
  const s = Math.min(width / 1024, height / 768);
  const left = (width - 1024 * s) / 2, top = (height - 768 * s) / 2;
  const r = v => Math.max(1, Math.round(v));
  return `${r(w * s)}x${r(h * s)}+${Math.round(left + x * s)}+${Math.round(top + y * s)}`;
}
