// The web page's figures: what it costs to transfer, how soon it shows the
// installer's first complete screen in headless Chromium, how long a whole
// installation from the sample disk takes there, and what the page spends
// while the program waits for a key. Build the page first (scripts/web.sh
// --build); scripts/web-bench.sh does both.
import { readdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { brotliCompressSync, constants, gzipSync } from "node:zlib";
import {
  launchBrowser, servePage, site, waitForScreen,
} from "../../web/tests/browser.mjs";

const LOADS = 15;
const INSTALLS = 5;
const IDLE_MS = 5000;

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

function transferSizes() {
  let raw = 0;
  let gzip = 0;
  let brotli = 0;
  for (const name of readdirSync(site).filter((file) => !/\.(br|gz)$/.test(file))) {
    const bytes = readFileSync(join(site, name));
    raw += bytes.length;
    gzip += gzipSync(bytes, { level: 9 }).length;
    brotli += brotliCompressSync(bytes, {
      params: { [constants.BROTLI_PARAM_QUALITY]: 11 },
    }).length;
  }
  return { raw, gzip, brotli };
}

// Each load in a fresh context, so nothing is cached: the page, the script
// and the WebAssembly are fetched and compiled every time.
async function firstScreenTimes(browser, url) {
  const times = [];
  for (let i = 0; i < LOADS; ++i) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.goto(url);
    await page.waitForFunction(() => window.installerPage?.firstScreenMs !== null,
      { polling: 5 });
    times.push(await page.evaluate(() => [window.installerPage.readyMs,
      window.installerPage.firstScreenMs]));
    await context.close();
  }
  return times;
}

// Inside the page, so that no round trip to the test counts: Enter at each of
// the four stops as soon as the screen shows it, timed from the first Enter to
// the program's end.
async function installTimes(browser, url) {
  const times = [];
  for (let i = 0; i < INSTALLS; ++i) {
    const page = await browser.newPage();
    await page.goto(url);
    await waitForScreen(page, "where you would like the");
    times.push(await page.evaluate(async () => {
      const installer = window.installerPage;
      const stops = ["where you would like the", "will be installed in C:\\FK3",
        "Insert the FolioKeeperSuite 3 disk", "Copying Complete!"];
      const until = (test) => new Promise((done) => {
        const look = () => (test() ? done() : setTimeout(look, 1));
        look();
      });
      const start = performance.now();
      for (const stop of stops) {
        await until(() => installer.waitingForKey() && installer.screenText().includes(stop));
        window.dispatchEvent(new KeyboardEvent("keydown", { key: "Enter", code: "Enter" }));
      }
      await until(() => installer.status !== null);
      if (installer.status !== 0) throw new Error("the installation ended with " + installer.status);
      return performance.now() - start;
    }));
    await page.close();
  }
  return times;
}

// The main thread's busy time while the program waits at the first screen.
async function idleShare(browser, url) {
  const page = await browser.newPage();
  await page.goto(url);
  await waitForScreen(page, "where you would like the");
  await new Promise((done) => setTimeout(done, 500));
  const before = (await page.metrics()).TaskDuration;
  await new Promise((done) => setTimeout(done, IDLE_MS));
  const after = (await page.metrics()).TaskDuration;
  await page.close();
  return (after - before) / (IDLE_MS / 1000);
}

const server = await servePage();
const browser = await launchBrowser();
try {
  const sizes = transferSizes();
  const first = await firstScreenTimes(browser, server.url);
  const installs = await installTimes(browser, server.url);
  const idle = await idleShare(browser, server.url);
  const kib = (bytes) => (bytes / 1024).toFixed(0) + " KiB";
  console.log(`page transfer size (wasm + js + html + css): ${kib(sizes.raw)} raw, ` +
    `${kib(sizes.gzip)} gzip -9, ${kib(sizes.brotli)} brotli`);
  const screens = first.map(([, screen]) => screen);
  const starts = first.map(([ready, screen]) => screen - ready);
  console.log(`page load to the first complete screen, median of ${LOADS}: ` +
    `${median(screens).toFixed(0)} ms (${Math.min(...screens).toFixed(0)} to ` +
    `${Math.max(...screens).toFixed(0)}); target 300 ms`);
  console.log(`  of which from the WebAssembly started to that screen: ` +
    `${median(starts).toFixed(0)} ms`);
  console.log(`complete installation from the sample disk, median of ${INSTALLS}: ` +
    `${median(installs).toFixed(0)} ms (${Math.min(...installs).toFixed(0)} to ` +
    `${Math.max(...installs).toFixed(0)})`);
  console.log(`main thread busy while waiting for a key, over ${IDLE_MS / 1000} s: ` +
    `${(idle * 100).toFixed(2)}%`);
} finally {
  await browser.close();
  await server.close();
}
