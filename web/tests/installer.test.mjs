// The page in headless Chromium, used as a person uses it: keys typed into
// the screen, a floppy image dropped on the page, the zip downloaded; and its
// canvas compared with the command line's PNG of the same screen.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { unzipSync } from "fflate";
import {
  launchBrowser, openInstaller, screenText, servePage, site, waitForScreen, waitForStatus,
} from "./browser.mjs";
import {
  download, floppyImage, installByKeyboard, nativeFirstScreen, nativeProgram,
  pixelDifferences, removeScratch, sampleDisk, sampleFiles, scratch,
} from "./fixtures.mjs";

let server;
let browser;

before(async () => {
  server = await servePage();
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await server?.close();
  removeScratch();
});

async function downloadZip(page) {
  return unzipSync(new Uint8Array(readFileSync(
    await download(page, "#downloads a[download='FK3.zip']", "FK3.zip"))));
}

function assertHoldsSampleDisk(zip) {
  const names = Object.keys(zip).filter((name) => !name.endsWith("/")).sort();
  assert.deepEqual(names, sampleFiles().map((name) => "FK3/" + name));
  for (const name of sampleFiles()) {
    assert.ok(Buffer.from(zip["FK3/" + name]).equals(readFileSync(join(sampleDisk, name))),
      `${name} differs from the sample disk`);
  }
}

test("installs from the sample disk by keyboard, and the zip holds the disk's 36 files", async () => {
  const page = await openInstaller(browser, server.url);
  assert.equal(await installByKeyboard(page), 0);
  const bytes = sampleFiles().reduce((sum, name) => sum + readFileSync(join(sampleDisk, name)).length, 0);
  assert.equal(await page.$eval("#status", (element) => element.textContent),
    "The installer ended with status 0 (installed). C:\\FK3 holds the 36 files of " +
    `FolioKeeperSuite 3 (${bytes.toLocaleString("en-US")} bytes). Download them below as FK3.zip.`);
  assert.match(await page.$eval("#downloads a", (element) => element.textContent),
    /^Download C:\\FK3 \(FK3\.zip\)$/);
  const zip = await downloadZip(page);
  assert.equal(sampleFiles().length, 36);
  assertHoldsSampleDisk(zip);
  assert.deepEqual(page.problems, []);
  await page.close();
});

test("a target named in letters beyond ASCII is offered under its name as typed", async () => {
  const keys = encodeURIComponent("{Alt+C}C:\\\u00c9T\u00c9{Enter}{Enter}{Enter}{Enter}");
  const page = await browser.newPage();
  await page.goto(`${server.url}?keys=${keys}`);
  assert.equal(await waitForStatus(page), 0);
  const saved = await download(page, "#downloads a[download='\u00c9T\u00c9.zip']", "\u00c9T\u00c9.zip");
  const names = Object.keys(unzipSync(new Uint8Array(readFileSync(saved))))
    .filter((name) => !name.endsWith("/")).sort();
  assert.deepEqual(names, sampleFiles().map((name) => "\u00c9T\u00c9/" + name));
  await page.close();
});

test("the page's sample disk holds the sample disk's files and nothing else", () => {
  const image = join(site, "sample-disk.img");
  const listed = execFileSync("mdir", ["-b", "-a", "-i", image, "::/"], { encoding: "utf8" });
  assert.deepEqual(listed.trim().split("\n").map((line) => line.replace("::/", "")).sort(),
    sampleFiles());
  for (const name of sampleFiles()) {
    assert.ok(execFileSync("mtype", ["-i", image, "::/" + name])
      .equals(readFileSync(join(sampleDisk, name))), `${name} differs on the built-in disk`);
  }
});

test("Esc at the first screen leaves with status 3 and offers nothing to download", async () => {
  const page = await openInstaller(browser, server.url);
  await page.keyboard.press("Escape");
  assert.equal(await waitForStatus(page), 3);
  // The status in the program's own words.
  assert.equal(await page.$eval("#status", (element) => element.textContent),
    "The installer ended with status 3 (left with Esc). Left with Esc at \"Enter the full drive " +
    "and directory pathname where you would like the program files installed.\"; nothing was " +
    "copied.");
  assert.equal(await page.$("#downloads a"), null);
  await page.close();
});

test("a directory left empty is said to be this run's only: the next run starts without it",
  async () => {
    const page = await openInstaller(browser, server.url);
    await page.keyboard.press("Enter");
    await waitForScreen(page, "will be installed in C:\\FK3");
    await page.keyboard.press("Enter");
    await waitForScreen(page, "Insert the FolioKeeperSuite 3 disk");
    await page.keyboard.press("Escape");
    assert.equal(await waitForStatus(page), 3);
    const said = await page.$eval("#status", (element) => element.textContent);
    assert.ok(said.endsWith("; nothing was copied. C:\\FK3 (/memory/C/FK3) was made and is left " +
      "empty in this run's C:; the next run starts without it."), said);
    // And so it is: the next run asks nothing about C:\FK3.
    await page.click("#restart");
    await page.waitForFunction(() => window.installerPage.runs === 2);
    await waitForScreen(page, "where you would like the");
    await page.keyboard.press("Enter");
    await waitForScreen(page, "will be installed in C:\\FK3");
    assert.doesNotMatch(await screenText(page), /Directory already exists/);
    assert.deepEqual(page.problems, []);
    await page.close();
  });

// The sample disk's files with README.DOC changed, so that a copy from it
// tells itself apart from a copy of the sample disk.
function changedDisk() {
  const files = Object.fromEntries(sampleFiles().map((name) =>
    [name, readFileSync(join(sampleDisk, name))]));
  files["README.DOC"] = Buffer.concat([files["README.DOC"], Buffer.from("\r\nA changed disk.\r\n")]);
  return files;
}

const DOS_DATE = ((1991 - 1980) << 9) | (3 << 5) | 4;
const DOS_TIME = (5 << 11) | (6 << 5) | (8 / 2);

// The DOS date and time of each file in a zip, from its local headers.
function zipStamps(bytes) {
  const stamps = {};
  for (let at = 0; bytes.readUInt32LE(at) === 0x04034b50;) {
    const nameLength = bytes.readUInt16LE(at + 26);
    const name = bytes.toString("latin1", at + 30, at + 30 + nameLength);
    stamps[name] = { time: bytes.readUInt16LE(at + 10), date: bytes.readUInt16LE(at + 12) };
    at += 30 + nameLength + bytes.readUInt16LE(at + 28) + bytes.readUInt32LE(at + 18);
  }
  return stamps;
}

test("a 720K floppy image dropped at the disk prompt is the disk the files come from", async () => {
  const files = changedDisk();
  const image = floppyImage(files);
  const page = await openInstaller(browser, server.url);
  await page.keyboard.press("Enter");
  await waitForScreen(page, "will be installed in C:\\FK3");
  await page.keyboard.press("Enter");
  await waitForScreen(page, "Insert the FolioKeeperSuite 3 disk");
  await page.evaluate((base64, name) => {
    const data = Uint8Array.from(atob(base64), (character) => character.charCodeAt(0));
    const transfer = new DataTransfer();
    transfer.items.add(new File([data], name));
    window.dispatchEvent(new DragEvent("drop", { dataTransfer: transfer, bubbles: true }));
  }, readFileSync(image).toString("base64"), "FK3DISK.IMG");
  await page.waitForFunction(() => window.installerPage.disksInserted === 1);
  assert.equal(await page.$eval("#drive-a", (element) => element.textContent), "FK3DISK.IMG");
  await page.keyboard.press("Enter");
  await waitForScreen(page, "Copying Complete!");
  await page.keyboard.press("Enter");
  assert.equal(await waitForStatus(page), 0);
  assert.equal(await page.evaluate(() => window.installerPage.runs), 1);
  const saved = readFileSync(await download(page, "#downloads a[download='FK3.zip']", "FK3.zip"));
  const zip = unzipSync(new Uint8Array(saved));
  assert.deepEqual(Object.keys(zip).filter((name) => !name.endsWith("/")).sort(),
    Object.keys(files).sort().map((name) => "FK3/" + name));
  const stamps = zipStamps(saved);
  for (const [name, bytes] of Object.entries(files)) {
    assert.ok(Buffer.from(zip["FK3/" + name]).equals(bytes), `${name} differs from the disk`);
    assert.deepEqual(stamps["FK3/" + name], { time: DOS_TIME, date: DOS_DATE },
      `${name} has not kept its date`);
  }
  await page.close();
});

test("the canvas shows the first screen pixel for pixel as the command line's PNG", async () => {
  const page = await openInstaller(browser, server.url);
  for (const adapter of ["mda", "vga", "cga", "ega"]) {
    // A new run on the adapter, waiting at its first screen.
    const runs = await page.evaluate(() => window.installerPage.runs);
    await page.select("#adapter", adapter);
    await page.waitForFunction((before) => window.installerPage.runs === before + 1 &&
      window.installerPage.keyWaits > 0, { polling: 10 }, runs);
    await waitForScreen(page, "where you would like the");
    const differences = await pixelDifferences(page, nativeFirstScreen(adapter),
      "window.installerPage.pixels()");
    assert.equal(differences, 0, `${adapter}: the canvas differs from the PNG`);
  }
  await page.close();
});

// The tones of the command line's trace ("TONE 880.6 Hz divisor 1355 for
// 17.164 ms") for the same keys.
function nativeTones(keys) {
  const driveC = mkdtempSync(join(scratch, "c-"));
  const trace = join(scratch, "tones.trace");
  try {
    execFileSync(nativeProgram, ["--drive", `A=${sampleDisk},floppy,readonly`,
      "--drive", `C=${driveC}`, "--keys", keys, "--trace", trace]);
  } catch (error) {
    if (error.status !== 3) throw error;
  }
  return [...readFileSync(trace, "utf8").matchAll(/TONE ([\d.]+) Hz divisor \d+ for ([\d.]+) ms/g)]
    .map((match) => ({ frequencyHz: match[1], durationMs: match[2] }));
}

test("a refusal's tune goes to the speaker with the command line's tones", async () => {
  const page = await openInstaller(browser, server.url);
  await page.keyboard.down("Alt");
  await page.keyboard.press("KeyC");
  await page.keyboard.up("Alt");
  await page.keyboard.type("A:\\X");
  await page.keyboard.press("Enter");
  await page.keyboard.press("Escape");
  assert.equal(await waitForStatus(page), 3);
  const tones = await page.evaluate(() => window.installerPage.tones.map((tone) => ({
    frequencyHz: tone.frequencyHz.toFixed(1), durationMs: tone.durationMs.toFixed(3),
  })));
  const expected = nativeTones("{Alt+C}A:\\X{Enter}{Esc}");
  assert.ok(expected.length > 0);
  assert.deepEqual(tones, expected);
  assert.equal(await page.evaluate(() => window.installerPage.audioState()), "running");
  await page.close();
});

test("with a hard-disk image as C:, the page offers the image with the installed files", async () => {
  const image = join(scratch, "HARDDISK.IMG");
  execFileSync("mkfs.fat", ["-F", "16", "-C", image, "16384"], { stdio: "ignore" });
  const page = await openInstaller(browser, server.url);
  const picker = await page.$("#pick-c");
  await picker.uploadFile(image);
  await page.waitForFunction(() => window.installerPage.runs === 2);
  assert.equal(await installByKeyboard(page), 0);
  const saved = await download(page, "#downloads a[download='HARDDISK.IMG']", "HARDDISK.IMG");
  for (const name of sampleFiles()) {
    const copied = execFileSync("mtype", ["-i", saved, "::/FK3/" + name]);
    assert.ok(copied.equals(readFileSync(join(sampleDisk, name))), `${name} differs in the image`);
  }
  await page.close();
});
