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
