// Usage: node page_bytes_test.mjs PAGE.html TRACK (see page_bytes_test.sh)
import { chromium } from "./browser.mjs";
import { readFileSync } from "node:fs";
import { resolve } from "node:path";
import { pathToFileURL } from "node:url";

const [page, track] = process.argv.slice(2);
const url = pathToFileURL(resolve(page)).href;
const browser = await chromium();
const tab = await browser.tab(url);
await tab.open(url);
const back = Buffer.from(await tab.evaluate(() => Array.from(trackBytes(document.getElementById("track").textContent))));
await browser.close();
const sent = readFileSync(track);
const at = sent.findIndex((b, i) => back[i] !== b);
const ok = back.equals(sent);
if (!ok) console.error(`FAIL: the page gives back ${back.length} of ${sent.length} bytes, the first difference at ${at}`);
console.log(`${ok ? 1 : 0} passed, ${ok ? 0 : 1} failed`);
process.exit(ok ? 0 : 1);
