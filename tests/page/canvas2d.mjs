// The page where the browser offers no WebGL 2 (Chromium's --disable-webgl2, Firefox's
// webgl.disabled): the show still plays, through a 2D canvas, the picture letterboxed with hard
// pixel edges (smoothed below its own size) and on the music, gently too (the limiter runs on the
// CPU). Called by page_test.mjs with its own helpers.
import { colours, dominant, inPicture, pngSize } from "./browser.mjs";
import { followsMusic, landmarks, median, recordFrames, sleep } from "./page_tools.mjs";

const white = "255,255,255", black = "0,0,0";

// `sound`: whether the browser's AudioContext runs (the music's clock) or the show plays silently.
export async function withoutWebGl2(browser, { url, sound, check, shot, open, play, musicAt, contextStep }) {
  // Wider than 4:3 and above the picture's own size: bars left and right, 1.17 window pixels a
  // picture pixel. Without the Fullscreen API, so that the page keeps that size (Firefox's full
  // screen is the test display's 1024x768).
  const noFullscreen = "delete Element.prototype.requestFullscreen; delete Element.prototype.webkitRequestFullscreen;";
  const tab = await browser.tab(url, { viewport: { width: 1600, height: 900 }, beforeLoad: noFullscreen });
  const figures = {};

  // The browser's switch really leaves no WebGL 2, and the page still offers its choice.
  await open(tab, "#t=166");
  const offered = await tab.evaluate(() => ({ webgl2: !!document.createElement("canvas").getContext("webgl2"),
                                              twoD: !!document.createElement("canvas").getContext("2d") }));
  if (!check("the browser offers a 2D canvas and no WebGL 2", !offered.webgl2 && offered.twoD, JSON.stringify(offered))) return figures;

  // "play gently" plays through the 2D canvas too, its limiter on the CPU: the credits, which hold
  // nothing, as drawn.
  await tab.click("#play-gently");
  await tab.waitFor(() => document.body.className.startsWith("playing"), 15000, "playing gently");
  await sleep(400);
  const gently = await shot(tab, "2d-t166-gently");
  check(`"play gently" plays the credits through the 2D canvas`, dominant(gently, inPicture(gently, 700, 600, 300, 100)) === white);

  // "play" after it, the page opened again: the credits, black on white, in the largest 4:3 area
  // between black bars, each picture pixel a block of one colour (no blend between black and white
  // where they meet).
  await open(tab, "#t=166");
  await tab.click("#play");
  await tab.waitFor(() => document.body.className.startsWith("playing"), 15000, "playing");
  await sleep(400);
  const credits = await shot(tab, "2d-t166");
  const { width, height } = pngSize(credits), s = Math.min(width / 1024, height / 768);
  const left = Math.round((width - 1024 * s) / 2);
  const bars = [dominant(credits, `${left - 2}x${height}+0+0`), dominant(credits, `${left - 2}x${height}+${width - left + 2}+0`)];
  const page = dominant(credits, inPicture(credits, 700, 600, 300, 100));
  check("the picture in the largest 4:3 area between black bars", bars.every(bar => bar === black) && page === white,
        `bars ${bars.join(" and ")}, picture ${page}, ${width}x${height}`);
  const letters = colours(credits, inPicture(credits, 306, 304, 192, 32));
  const count = colour => letters.filter(([, c]) => c === colour).reduce((n, [k]) => n + k, 0);
  check("the credits' letters with hard pixel edges, only black and white",
        count(black) > 600 * s * s && letters.every(([, c]) => c === black || c === white),
        letters.slice(0, 6).map(([k, c]) => `${k} of ${c}`).join(", "));
  await tab.press("Escape");
  await tab.waitFor(() => document.body.className === "choosing", 5000, "the end after Escape");

  // The first dark phase, grey 10 in its 16-bit form, and its first frame on the music.
  await play(tab, "#t=34.5");
  const step = sound ? await contextStep(tab) : 0;
  const due = landmarks.dark1_frame, points = [[10, 10], [500, 10], [1010, 10]];
  const frames = await recordFrames(tab, { untilMs: due * 1000 / 60 + 500, points });
  await sleep(200);
  const dark = await shot(tab, "2d-t37");
  await tab.press("Escape");
  await tab.waitFor(() => document.body.className === "choosing", 5000, "the end after Escape");
  const grey = dominant(dark, inPicture(dark, 0, 0, 1024, 24));
  check("the first dark phase in its grey", grey === "8,8,8", grey);
  const i = frames.findIndex(f => f.greys.every(g => g >= 4 && g < 20));
  if (check("the first dark phase is on screen", i > 0, `${frames.length} frames, the last ${JSON.stringify(frames.at(-1)?.greys)}`)) {
    const lag = musicAt(frames.slice(Math.max(0, i - 10)), frames[i].seen) - due * 1000 / 60;
    const spacing = median(frames.slice(1).map(f => f.spacing));
    figures["first dark phase"] = `${lag.toFixed(1)} ms (frames ${spacing.toFixed(1)} ms apart)`;
    check("the first dark phase follows the music", followsMusic(lag, spacing, step), figures["first dark phase"]);
  }

  const problems = await tab.problems();
  check("no error of the page's own, no request beyond it", problems.length === 0, problems.join("; "));
  await tab.close();

  // Below the picture's own size (0.78 window pixels a picture pixel) the browser smooths it, as
  // the GL's window pass filters there: the credits' letters with greys between black and white.
  const small = await browser.tab(url, { viewport: { width: 800, height: 600 }, beforeLoad: noFullscreen });
  await play(small, "#t=166");
  await sleep(400);
  const shrunk = await shot(small, "2d-t166-small");
  const between = colours(shrunk, inPicture(shrunk, 306, 304, 192, 32)).filter(([, c]) => c !== black && c !== white);
  check("below the picture's own size, its letters smoothed: greys between black and white", between.length > 0,
        `${pngSize(shrunk).width}x${pngSize(shrunk).height}, ${between.length} other colours`);
  await small.close();
  return figures;
}
