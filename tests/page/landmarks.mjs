// The show's reference seed and landmarks, read from the one file that holds them for every
// language (runner/landmarks.txt): { reference_seed, dark1_frame, ..., credits_frame }.
import { readFileSync } from "node:fs";

const text = readFileSync(new URL("../../runner/landmarks.txt", import.meta.url), "utf8");
export const landmarks = Object.fromEntries(
  text.split("\n").map(line => /^([a-z0-9_]+) (\d+)$/.exec(line)).filter(Boolean).map(([, name, value]) => [name, Number(value)]));
