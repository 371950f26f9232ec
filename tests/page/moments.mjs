// A viewing's start at a moment, as the page itself shows it: the pass it drew first (its mark
// "first pass") and the track's sample its Web Audio plays first (the starts it gave its
// AudioBufferSourceNodes, recorded as it made them and passed on unchanged); and the ways a moment
// is asked for beyond the address the page opened at: the address changed after it opened, and a
// click that comes before the moment is ready.
import { marks } from "./page_tools.mjs";

const fps = 60, trackRate = 44100;  // the show's passes a second; the track's samples a second

// From now on: every start the page gives a source, and every line its message shows (and
// whether it is seen). The page's earlier "first pass" marks are cleared.
const watching = () => {
  if (!window.__starts) {
    const start = AudioBufferSourceNode.prototype.start;
    AudioBufferSourceNode.prototype.start = function (when = 0, offset = 0, ...rest) {
      window.__starts.push({ buffer: this.buffer, when, offset });
      return start.call(this, when, offset, ...rest);
    };
    const message = document.getElementById("message");
    new MutationObserver(() => window.__lines.push({ text: message.textContent, seen: message.offsetHeight > 0 }))
      .observe(message, { childList: true, characterData: true, subtree: true });
  }
  window.__starts = [];
  window.__lines = [];
  window.__watchedAt = performance.now();
  performance.clearMarks("first pass");
};
export const watchStart = tab => tab.evaluate(watching);

// Checks the viewing started since watchStart: the music from the track's sample at `seconds`
// (the one it plays when the page set it to start; past the track's end, the one its silence
// starts from) and the picture from the pass of `seconds`, each exactly; and, with `readied`, that
// the click came before the moment was ready (the page's mark "readying" after its "click", then
// "started") and the page said so; without, that the moment was ready at the click.
export async function checkStart(tab, check, what, seconds, readied = false) {
  const how = await tab.evaluate(() => {
    const m = Module.music, pass = performance.getEntriesByName("first pass").pop();
    const first = window.__starts.map(s => ({ ...s, stretch: m.stretches.find(t => t.buffer === s.buffer) }))
      .filter(s => s.stretch).sort((a, b) => a.when - b.when)[0];
    // Past the track's end no stretch holds the moment: the music is silence from the sample the
    // page started it at.
    const held = m.stretches.some(t => t.first <= m.fromFrame && m.fromFrame < t.first + t.buffer.length);
    return {
      pass: pass ? pass.detail : null,
      sample: first ? first.stretch.first + (first.offset - (first.when - m.startedAt)) * first.buffer.sampleRate : held ? null : m.fromFrame,
      ended: !first && !held,
      lines: window.__lines.filter(line => line.text),
    };
  });
  const pass = seconds * fps, sample = seconds * trackRate;
  const music = how.sample === null ? "no music started" : `the music from sample ${how.sample.toFixed(1)} (${(how.sample / trackRate).toFixed(4)} s${how.ended ? ", past the track's end" : ""})`;
  const picture = how.pass === null ? "no pass marked" : `the picture from pass ${how.pass} (${(how.pass / fps).toFixed(4)} s)`;
  check(`${what}: the music from sample ${sample}, the picture from pass ${pass}`,
        how.sample !== null && Math.round(how.sample) === sample && how.pass === pass, `${music}, ${picture}`);
  const at = await marks(tab), said = `getting to ${seconds} s\u2026`;
  const lines = how.lines.map(line => `"${line.text}"${line.seen ? "" : " (hidden)"}`).join(", ") || "no line";
  const order = ["click", "readying", "started"].map(name => `${name} ${at[name] === undefined ? "none" : at[name].toFixed(0) + " ms"}`).join(", ");
  // Marks fall in the same millisecond where a browser coarsens its clock (Firefox).
  if (readied) {
    check(`${what}: the click came before the moment was ready, the page said "${said}", then it started`,
          at.readying >= at.click && at.started >= at.readying && how.lines.some(line => line.text === said && line.seen), `marks ${order}; ${lines}`);
  } else {
    check(`${what}: the moment was ready at the click`, !(at.readying >= at.click) && at.started >= at.click, `marks ${order}; ${lines}`);
  }
}

// The moment asked for after the page opened, each then played: the address changed without a
// reload (a moment not readied: the page gets there after the click), and a click that comes as a
// viewing ends, while the next one is readied (clicked by the page's own task that ends it, before
// any readying can run). `open(tab, hash)` opens the page until it offers its choice.
export async function laterMoments(tab, check, open) {
  for (const [what, seconds, ask] of [
    ["the address changed to #t=34.5 after the page opened", 34.5, async () => {
      await open(tab, "");
      await tab.evaluate(watching);
      await tab.evaluate(() => { window.__sameDocument = true; location.hash = "#t=34.5"; });
      await tab.click("#play");
      return async () => check("the address changed after the page opened: the page was not reloaded", await tab.evaluate(() => window.__sameDocument === true));
    }],
    ["a click as the viewing from #t=166 ends", 166, async () => {
      await open(tab, "#t=166");
      await tab.click("#play");
      await tab.waitFor(() => document.body.className.startsWith("playing"), 15000, "playing");
      await tab.evaluate(() => {
        const body = document.body, play = document.getElementById("play");
        const ended = new MutationObserver(() => {
          if (body.className !== "choosing") return;
          ended.disconnect();
          play.click();
        });
        ended.observe(body, { attributes: true, attributeFilter: ["class"] });
      });
      await tab.evaluate(watching);
      await tab.press("Escape");
    }],
  ]) {
    const after = await ask();
    // The viewing of this click, not one before it.
    await tab.waitFor(() => {
      const last = name => (performance.getEntriesByName(name).pop() || { startTime: -1 }).startTime;
      return document.body.className.startsWith("playing") && last("click") > window.__watchedAt && last("started") > last("click");
    }, 60000, `${what}: playing`);
    if (after) await after();
    await checkStart(tab, check, what, seconds, true);
    await tab.press("Escape");
    await tab.waitFor(() => document.body.className === "choosing", 5000, "the end after Escape");
  }
}
