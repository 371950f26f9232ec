// The keys of a video player in the page, as on the desktop: Space pauses picture and music (the
// picture unchanged for a second, the address holding the moment), Home shows the start's white
// frame, Right 5 s on, Up and Left 60 s on and back, '.' and ',' a frame on and back, the same
// picture at the same moment after a seek back (replayed from the seed); a click on the picture
// plays on; the bar seeks where it is clicked; m mutes, ? shows the keys, #loop starts again.
import { dominant, inPicture } from "./browser.mjs";
import { sleep } from "./page_tools.mjs";

const hashMoment = tab => tab.evaluate(() => { const t = /t=([\d.]+)/.exec(location.hash); return t ? parseFloat(t[1]) : NaN; });
const paused = tab => tab.evaluate(() => document.body.classList.contains("paused"));

export async function keys(tab, check, play, shot) {
  await play(tab, "#t=30");
  await tab.waitFor(() => Module.music.heardMs > 30500, 20000, "the music past 30.5 s");
  await tab.press(" ");
  await tab.waitFor(() => document.body.classList.contains("paused"), 5000, "paused");
  const stood = await tab.evaluate(() => ({ music: !Module.music.playing, bar: getComputedStyle(document.getElementById("bar")).display !== "none" }));
  await sleep(800);  // the bar's fade in done
  const a = await shot(tab, "paused-1");
  await sleep(1000);
  const b = await shot(tab, "paused-2");
  check("Space pauses: the picture unchanged for a second", a.equals(b));
  check("Space pauses the music, and the bar shows", stood.music && stood.bar, JSON.stringify(stood));
  const at = await hashMoment(tab);
  check("paused, the address holds the moment", at > 30 && at < 40, `#t=${at}`);

  // Each key's moment, as the address then holds it, and the picture of the start and of 5 s.
  const moments = [];
  for (const [key, seconds] of [["Home", 0], ["ArrowRight", 5], ["ArrowUp", 65], ["ArrowLeft", 60], ["Home", 0], ["ArrowRight", 5],
                                [".", 5.02], [",", 5]]) {
    await tab.press(key);
    let now = NaN;
    for (let i = 0; i < 100 && now !== seconds; ++i) { await sleep(50); now = await hashMoment(tab); }
    moments.push(`${key} ${now}`);
    check(`paused, ${key === " " ? "Space" : key} shows the moment of ${seconds} s`, now === seconds, `#t=${now}`);
    if (key === "Home" && moments.length === 1) {
      await sleep(200);
      const home = await shot(tab, "home");
      check("Home shows the start's white frame", dominant(home, inPicture(home, 256, 192, 512, 384)) === "255,255,255",
            dominant(home, inPicture(home, 256, 192, 512, 384)));
    }
    if (key === "ArrowRight") moments.picture = [...(moments.picture || []), await (async () => { await sleep(200); return shot(tab, `5s-${moments.length}`); })()];
  }
  const [first, again] = moments.picture;
  check("5 s after a seek back is the picture of 5 s before it (the show replayed from its seed)", first.equals(again));

  await tab.click("#show");
  await tab.waitFor(() => !document.body.classList.contains("paused") && Module.music.playing, 5000, "playing on after a click");
  await tab.waitFor(() => Module.music.heardMs > 5500, 10000, "the music on from 5 s after a click");
  check("a click on the picture plays on from the moment on screen", !await paused(tab));

  // The bar: a click at its middle seeks to about the middle of the show.
  await tab.click("#bar");
  const middle = await tab.evaluate(() => {
    const t = document.getElementById("course").getBoundingClientRect(), b = document.getElementById("bar").getBoundingClientRect();
    return (b.left + b.width / 2 - t.left) / t.width * Module.showLength * 1000;
  });
  await tab.waitFor(ms => Math.abs(Module.music.heardMs - ms) < 2000, 10000, "the music at the bar's click", middle);
  check("a click on the bar seeks there", true);

  // The music's gain fades to 0 and back (where the context runs: without sound it stands).
  const gain = () => tab.evaluate(() => Module.audioContext.state !== "running" ? (Module.music.muted ? 0 : 1) : Module.music.out.gain.value);
  await tab.press("m");
  let muted = false;
  for (let i = 0; i < 50 && !muted; ++i) { await sleep(20); muted = await tab.evaluate(() => Module.music.muted) && await gain() === 0; }
  await tab.press("m");
  let sounding = false;
  for (let i = 0; i < 50 && !sounding; ++i) { await sleep(20); sounding = await gain() === 1; }
  check("m mutes and sounds again, fading", muted && sounding, `muted ${muted}, sounding again ${sounding}`);
  await tab.press("?");
  const help = await tab.evaluate(() => document.getElementById("help").offsetHeight > 0);
  await tab.press("?");
  check("? shows the keys, and hides them", help && await tab.evaluate(() => document.getElementById("help").offsetHeight === 0));
  await tab.press("q");
  await tab.waitFor(() => document.body.className === "choosing", 5000, "the end after q");

  // #loop: from the credits' end the show starts again.
  await play(tab, "#t=169&loop");
  await tab.waitFor(() => Module.music.heardMs > 169500, 20000, "the music past 169.5 s");
  await tab.waitFor(() => Module.music.heardMs > 1000 && Module.music.heardMs < 5000, 20000, "the show again from its start");
  check("#loop starts the show again", await tab.evaluate(() => document.body.className.startsWith("playing")));
  await tab.press("Escape");
  await tab.waitFor(() => document.body.className === "choosing", 5000, "the end after Escape");
}
