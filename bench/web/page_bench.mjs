// The web page's figures, in headless Chromium, served as scripts/web.sh
// serves it (Caddy, with the files' compressed twins):
//   page_bytes_at_start        the compressed bytes the browser fetched by the
//                              first complete screen (the bodies, as sent), in
//                              KB of 1,000 bytes
//   page_first_screen_vs_blank_canvas
//                              fresh loads, a new browser context each, from
//                              navigation to the first complete screen, against
//                              a blank canvas page (bench/web/blank) loaded the
//                              same way: the median of the ratios round by round
// and, for context, the raw bytes, the sample disk fetched afterwards, a
// complete installation and the main thread's share while the program waits.
// Build the page first (scripts/web.sh --build); scripts/web-bench.sh does both.
// Prints FIGURE and CONTEXT lines as the other benchmarks do; exits 1 when a
// target is missed.
import { readdirSync, readFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { launchBrowser, servePage, site, waitForScreen } from "../../web/tests/browser.mjs";

const ROUNDS = Number(process.env.FK3_PAGE_ROUNDS || 15);
const WARMUPS = 2;
const INSTALLS = 5;
const IDLE_MS = 5000;
const BYTES_TARGET_KB = 150;
const RATIO_TARGET = 2;
const blankSite = join(dirname(fileURLToPath(import.meta.url)), "blank");

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

let missed = false;
function figure(name, value, unit, relation, target) {
  const met = relation === "<=" ? value <= target : value >= target;
  missed ||= !met;
  console.log(`FIGURE ${name} = ${value.toFixed(2)} ${unit} (target ${relation} ${target}) ` +
    (met ? "met" : "MISSED"));
}
function context(name, value, unit) {
  console.log(`CONTEXT ${name} = ${value.toFixed(2)} ${unit}`);
}

// One fresh load, in a browser context of its own so that nothing is
// cached: the time from navigation to the first complete screen, and what
// the browser fetched by then (resources finished by that moment).
async function freshLoad(browser, url, firstScreen) {
  const contextOfItsOwn = await browser.createBrowserContext();
  const page = await contextOfItsOwn.newPage();
  await page.goto(url);
  await page.waitForFunction(`(${firstScreen}) !== null`, { polling: 5 });
  const load = await page.evaluate((expression) => {
    const at = (0, eval)(expression);
    const fetched = [...performance.getEntriesByType("navigation"),
      ...performance.getEntriesByType("resource")].filter((entry) => entry.responseEnd <= at);
    return {
      ms: at,
      body: fetched.reduce((sum, entry) => sum + entry.encodedBodySize, 0),
      wire: fetched.reduce((sum, entry) => sum + entry.transferSize, 0),
      raw: fetched.reduce((sum, entry) => sum + entry.decodedBodySize, 0),
    };
  }, firstScreen);
  await contextOfItsOwn.close();
  return load;
}

// The page and the blank canvas in rounds, the order turning every round.
async function firstScreens(browser, pageUrl, blankUrl) {
  const contenders = [
    { name: "page", run: () => freshLoad(browser, pageUrl, "window.installerPage?.firstScreenMs ?? null") },
    { name: "blank", run: () => freshLoad(browser, blankUrl, "window.blankPage?.firstScreenMs ?? null") },
  ];
  const rounds = [];
  for (let round = 0; round < WARMUPS + ROUNDS; ++round) {
    const order = round % 2 ? [...contenders].reverse() : contenders;
    const results = {};
    for (const contender of order) results[contender.name] = await contender.run();
    if (round < WARMUPS) continue;
    rounds.push(results);
    console.log(`round ${round - WARMUPS + 1}: page ${results.page.ms.toFixed(1)} ms, ` +
      `blank canvas ${results.blank.ms.toFixed(1)} ms`);
  }
  return rounds;
}

// Inside the page, so that no round trip to the benchmark counts: Enter at
// each of the four stops as soon as the screen shows it, timed from the
// first Enter to the program's end.
async function installTimes(browser, url) {
  const times = [];
  for (let i = 0; i < INSTALLS; ++i) {
    const page = await browser.newPage();
    await page.goto(url);
    await waitForScreen(page, "where you would like the");
    // The sample disk comes beside the program; the installation needs it.
    await page.waitForFunction(() => window.installerPage.sampleDiskLoaded);
    times.push(await page.evaluate(async () => {
      const installer = window.installerPage;
      const input = document.getElementById("keyboard-input");
      const stops = ["where you would like the", "will be installed in C:\\FK3",
        "Insert the FolioKeeperSuite 3 disk", "Copying Complete!"];
      const until = (test) => new Promise((done) => {
        const look = () => (test() ? done() : setTimeout(look, 1));
        look();
      });
      const start = performance.now();
      for (const stop of stops) {
        await until(() => installer.waitingForKey() && installer.screenText().includes(stop));
        input.dispatchEvent(new KeyboardEvent("keydown", { key: "Enter", code: "Enter" }));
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

function compressedSize(name) {
  return readFileSync(join(site, name + ".br")).length;
}

const pageServer = await servePage();
const blankServer = await servePage(blankSite);
const browser = await launchBrowser();
try {
  const rounds = await firstScreens(browser, pageServer.url, blankServer.url);
  const kb = (bytes) => bytes / 1000;
  const atStart = rounds.map((round) => round.page);
  const bytesAtStart = median(atStart.map((load) => load.body));
  figure("page_bytes_at_start", kb(bytesAtStart), "KB", "<=", BYTES_TARGET_KB);
  context("page_bytes_at_start_kib", bytesAtStart / 1024, "KiB");
  context("page_bytes_at_start_with_headers", kb(median(atStart.map((load) => load.wire))), "KB");
  context("page_bytes_at_start_raw", kb(median(atStart.map((load) => load.raw))), "KB");
  context("sample_disk_fetched_after", kb(compressedSize("sample-disk.img")), "KB");
  const files = readdirSync(site).filter((name) => !/\.(br|gz)$/.test(name));
  context("page_all_files_brotli", kb(files.reduce((sum, name) => sum + compressedSize(name), 0)),
    "KB");
  figure("page_first_screen_vs_blank_canvas",
    median(rounds.map((round) => round.page.ms / round.blank.ms)), "ratio", "<=", RATIO_TARGET);
  context("page_first_screen", median(rounds.map((round) => round.page.ms)), "ms");
  context("blank_canvas_first_screen", median(rounds.map((round) => round.blank.ms)), "ms");
  context("page_installation", median(await installTimes(browser, pageServer.url)), "ms");
  context("page_busy_waiting_for_a_key", 100 * await idleShare(browser, pageServer.url), "%");
} finally {
  await browser.close();
  await pageServer.close();
  await blankServer.close();
}
process.exitCode = missed ? 1 : 0;
