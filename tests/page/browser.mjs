// Debian's Chromium, headless, with software WebGL 2 (SwiftShader) and sound allowed to start,
// driven by playwright-core; and a look at the colours of a screenshot (ImageMagick).
import { chromium } from "playwright-core";
import { execFileSync } from "node:child_process";

export function launch() {
  return chromium.launch({
    executablePath: "/usr/bin/chromium",
    headless: true,
    args: ["--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
           "--autoplay-policy=no-user-gesture-required", "--disable-background-networking",
           "--disable-component-update", "--disable-sync", "--no-first-run", "--disable-quic"],
  });
}

// The colours in an area ("WxH+X+Y") of a PNG, most frequent first: [[count, "r,g,b"], ...].
export function colours(png, area) {
  const out = execFileSync("convert", ["png:-", "-crop", area, "+repage", "-format", "%c", "histogram:info:-"], { input: png });
  return out.toString().trim().split("\n").map(line => {
    const m = /^\s*(\d+):\s*\((\d+),(\d+),(\d+)/.exec(line);
    return [Number(m[1]), `${m[2]},${m[3]},${m[4]}`];
  }).sort((a, b) => b[0] - a[0]);
}

export const dominant = (png, area) => colours(png, area)[0][1];
