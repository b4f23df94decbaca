// The page around the installer: it starts runs of the WebAssembly program,
// hands it the keyboard, shows its screen (and its text, for screen
// readers) and plays its speaker, puts the user's disk images in its
// drives, and offers what it installed. Nothing finished or running is
// thrown away without asking.
import { Drives, isPicked } from "./drives.js";
import { Keyboard } from "./keyboard.js";
import { readLink } from "./link.js";
import { ProgramFiles } from "./program_files.js";
import { ScreenReader } from "./screen_reader.js";
import { ScreenView } from "./screen_view.js";
import { Speaker } from "./speaker.js";

const STOPPED = -1;
const MONOCHROME = ["mda", "hercules", "ega-mono", "vga-mono"];
const PHOSPHOR_CODES = { white: 0, green: 1, amber: 2 };
// How often at most the screen's text is given to screen readers anew.
const READER_DELAY_MS = 120;

const $ = (id) => document.getElementById(id);
const statusElement = $("status");
const noticeElement = $("notice");
const downloadsElement = $("downloads");
const adapterSelect = $("adapter");
const aspectSelect = $("aspect");
const phosphorSelect = $("phosphor");
const input = $("keyboard-input");

const view = new ScreenView($("screen-box"),
  ["base", "blink", "cursor"].map((name) => $("layer-" + name)));
const reader = new ScreenReader($("screen-text"), $("screen-news"));
const speaker = new Speaker();

let program = null;
let files = null;
let current = null; // the run in progress or the last one
let downloads = null; // what the last run left to download, once a run has ended
let linkKeys = null; // the link's keys, for the first run only

const drives = new Drives({
  labels: { a: $("drive-a"), c: $("drive-c") },
  running: () => Boolean(program && current && current.status === null),
  notice,
});

// What the tests and the benchmark read.
const page = {
  runs: 0,
  keyWaits: 0, // of the run in progress
  disksInserted: 0,
  get sampleDiskLoaded() {
    return drives.sampleDisk !== null;
  },
  status: null,
  message: "",
  endingWords: "",
  readyMs: null,
  firstScreenMs: null,
  get tones() {
    return speaker.tones;
  },
  screenText: () => (program ? program.UTF8ToString(program._fk3_screen_text()) : ""),
  readerText: () => reader.text(),
  pixels: () => view.pixels(),
  scale: () => view.scale,
  audioState: () => speaker.state(),
  volume: () => (speaker.gain ? speaker.gain.gain.value : null),
  // The program is waiting for a key (not merely letting the page draw).
  waitingForKey: () => Boolean(program && program.fk3KeyWaiter),
};
window.installerPage = page;

function notice(text) {
  noticeElement.textContent = text;
}

// Settled once the program has loaded and its first run is under way. Only
// the program can tell whether a file is a disk it reads, so a disk picked
// before then waits for it, and so does every other change of the drives,
// to keep their order.
let programLoaded;
const loaded = new Promise((settle) => {
  programLoaded = settle;
});
async function untilLoaded(waiting) {
  if (program) return;
  if (waiting) notice(waiting);
  await loaded;
}

// ---- the screen

let readerTimer = 0;
function tellReader() {
  if (readerTimer) return;
  readerTimer = setTimeout(() => {
    readerTimer = 0;
    if (!program) return;
    const at = program._fk3_cursor();
    reader.update(page.screenText(), at ? { row: at >> 8, column: at & 0xFF } : null);
  }, READER_DELAY_MS);
}

function showScreen(base, blink, cursor, width, height) {
  view.show(program.HEAPU8, base, blink, cursor, width, height);
  tellReader();
}

// The program reads the keyboard with its screen drawn: the first time,
// that is the first complete screen, since the page began to load.
function keyWait() {
  if (page.firstScreenMs === null) {
    page.firstScreenMs = performance.now();
    drives.fetchSampleDisk();
  }
  page.keyWaits += 1;
}

function updatePhosphorChoice() {
  const monochrome = MONOCHROME.includes(adapterSelect.value);
  phosphorSelect.disabled = !monochrome;
  phosphorSelect.title = monochrome ? "" : "A colour screen keeps its colours";
}

// The screen as it is at the click, in the picture options chosen; the
// code that saves it as a PNG is loaded on the first click.
async function takeScreenshot() {
  if (!program) return;
  const pointer = program._fk3_screenshot(aspectSelect.value === "4:3" ? 1 : 0);
  if (!pointer) return;
  const width = program._fk3_screenshot_width();
  const height = program._fk3_screenshot_height();
  const pixels = new Uint8ClampedArray(program.HEAPU8.slice(pointer, pointer + width * height * 4));
  const { savePng } = await import("./screenshot.js");
  savePng(pixels, width, height, "fk3-screen.png");
}

// ---- the drives

async function readFile(file) {
  return { name: file.name, bytes: new Uint8Array(await file.arrayBuffer()) };
}

// A disk put in drive A: goes in at once while the installer runs (it may be
// asking for it); after a run it waits in the drive for the next one, and
// the finished run's result stays. One put in while the program loads goes
// in once it has been checked, and the first run starts with it.
async function changeFloppy(disk) {
  const early = !program;
  await untilLoaded(isPicked(disk) && `${disk.name} goes in drive A: once the installer has ` +
    "loaded and found it a disk.");
  if (isPicked(disk)) {
    const refusal = drives.refusal(disk, "A:");
    if (refusal) {
      notice(refusal);
      return;
    }
  }
  drives.setFloppy(disk);
  page.disksInserted += 1;
  if (current && current.status !== null) {
    notice(`Drive A: holds ${drives.floppyName()} for the next run: Start again runs the ` +
      "installer with it.");
    return;
  }
  // The first run may not have begun yet, and then takes the drive as it is.
  if (current) drives.insertFloppy();
  // What the page said while it loaded (the link's problems) stays.
  if (!early) notice("");
  input.focus();
}

// ---- the runs

// What the run left to download, offered under the screen. The downloads'
// code is loaded the first time a run leaves something.
let downloadsLoaded = null;
async function offerDownloads() {
  const directory = program.UTF8ToString(program._fk3_installed_directory());
  if (!directory && !drives.c) return;
  downloadsLoaded ??= import("./downloads.js").then(({ Downloads }) => {
    downloads = new Downloads(downloadsElement, files);
  });
  await downloadsLoaded;
  if (drives.c) {
    downloads.offer(drives.c.name, drives.hardDiskBytes(), "application/octet-stream",
      "Download the C: image (" + drives.c.name + ")");
  }
  await downloads.offerInstalledFiles(directory);
}

async function runOnce() {
  downloads?.clear();
  Object.assign(page, { status: null, message: "", endingWords: "", keyWaits: 0 });
  page.runs += 1;
  const adapter = adapterSelect.value;
  view.setBlinkRates(adapter);
  statusElement.textContent = "Running: type into the screen.";
  const options = drives.prepare();
  options.push("--display", adapter, "--screen-phosphor", phosphorSelect.value);
  const keys = linkKeys;
  linkKeys = null;
  if (keys) options.push("--keys", keys);
  const run = { adapter, touched: Boolean(keys), status: null };
  current = run;
  const status = await program.ccall("fk3_run", "number", ["string"], [options.join("\n")],
    { async: true });
  run.status = status;
  if (status === STOPPED) return status;
  const message = program.UTF8ToString(program._fk3_message());
  const words = program.UTF8ToString(program._fk3_ending_words());
  statusElement.textContent = words;
  try {
    await offerDownloads();
  } catch (error) {
    notice("What the run left cannot be offered for download: " + error.message);
  }
  // Last, so that whoever waits for the end finds the downloads in place.
  Object.assign(page, { message, endingWords: words, status });
  return status;
}

// Stops the run in progress, if any, and starts a new one with the drives
// and adapter as they are now set. Requests that come while one is being
// served wait their turn, so that only one run is ever in progress.
let restarting = Promise.resolve();
function restart() {
  restarting = restarting.then(async () => {
    if (current && current.status === null) {
      program._fk3_stop();
      await current.done;
    }
    const done = runOnce();
    current.done = done;
    input.focus({ preventScroll: true });
  });
  return restarting;
}

// What a fresh run would throw away, in words, or nothing.
function whatWouldBeLost() {
  if (current && current.status === null && current.touched) {
    return "The installation in progress stops, and what was typed into it is lost.";
  }
  const left = downloads ? downloads.left() : [];
  if (left.length > 0) {
    return `What the last run left (${left.join(", ")}) has not been downloaded, and is lost.`;
  }
  return null;
}

function confirmLoss(words) {
  const dialog = $("confirm");
  $("confirm-text").textContent = words;
  return new Promise((answered) => {
    dialog.addEventListener("close", () => answered(dialog.returnValue === "start"), { once: true });
    dialog.returnValue = "";
    dialog.showModal();
  });
}

// A fresh run, once the person has agreed to what it throws away; `change`
// makes the change that calls for it. Says whether the run was started.
async function freshRun(change = () => {}) {
  await untilLoaded();
  // A run that has ended may still be making its downloads: what it leaves
  // is weighed once they are offered, and the new run waits for them.
  if (current && current.status !== null) await current.done;
  const lost = whatWouldBeLost();
  if (lost && !(await confirmLoss(lost + " Start the new run?"))) return false;
  change();
  notice("");
  await restart();
  return true;
}

// ---- wiring

new Keyboard({
  input,
  keyRow: $("key-row"),
  program: () => program,
  typed: () => {
    speaker.resume();
    if (current && current.status === null) current.touched = true;
  },
  leave: () => aspectSelect.focus(),
});

$("screen").addEventListener("click", () => input.focus({ preventScroll: true }));

$("pick-a").addEventListener("change", async (event) => {
  const [file] = event.target.files;
  event.target.value = "";
  if (file) await changeFloppy(await readFile(file));
});
$("sample-a").addEventListener("click", () => changeFloppy("sample"));
$("eject-a").addEventListener("click", () => changeFloppy(null));
$("pick-c").addEventListener("change", async (event) => {
  const [file] = event.target.files;
  event.target.value = "";
  if (!file) return;
  const picked = await readFile(file);
  await untilLoaded(`${picked.name} becomes drive C: once the installer has loaded and found it ` +
    "a disk.");
  const refusal = drives.refusal(picked, "C:");
  if (refusal) {
    notice(refusal);
    return;
  }
  await freshRun(() => drives.setHardDisk(picked));
});
$("memory-c").addEventListener("click", () => freshRun(() => drives.setHardDisk(null)));
adapterSelect.addEventListener("change", async () => {
  updatePhosphorChoice();
  if (!(await freshRun()) && current) {
    adapterSelect.value = current.adapter;
    updatePhosphorChoice();
  }
});
$("restart").addEventListener("click", () => freshRun());

aspectSelect.addEventListener("change", () => view.setAspect(aspectSelect.value));
phosphorSelect.addEventListener("change", () => {
  if (program) program._fk3_set_phosphor(PHOSPHOR_CODES[phosphorSelect.value]);
});
$("full-screen").addEventListener("click", () => view.toggleFullScreen());
document.addEventListener("fullscreenchange", () => {
  $("full-screen").textContent = document.fullscreenElement ? "Leave full screen" : "Full screen";
});
$("mute").addEventListener("click", (event) => {
  const muted = event.currentTarget.getAttribute("aria-pressed") !== "true";
  event.currentTarget.setAttribute("aria-pressed", String(muted));
  speaker.setMuted(muted);
});
$("screenshot").addEventListener("click", takeScreenshot);

// A file dropped anywhere on the page is a floppy disk put in drive A:.
window.addEventListener("dragover", (event) => {
  event.preventDefault();
  document.body.classList.add("dragging");
});
window.addEventListener("dragleave", () => document.body.classList.remove("dragging"));
window.addEventListener("drop", async (event) => {
  event.preventDefault();
  document.body.classList.remove("dragging");
  const dropped = event.dataTransfer && event.dataTransfer.files;
  if (dropped && dropped.length) await changeFloppy(await readFile(dropped[0]));
});

// ---- start

const link = readLink(window.location.search);
if (link.settings.display) adapterSelect.value = link.settings.display;
if (link.settings.aspect) aspectSelect.value = link.settings.aspect;
if (link.settings.phosphor) phosphorSelect.value = link.settings.phosphor;
view.setAspect(aspectSelect.value);
updatePhosphorChoice();
const linkProblems = link.problems.map((problem) => `The link's ${problem}.`);

createInstaller({
  // The code compiled already (index.html), instantiated with the program's
  // imports.
  instantiateWasm: (imports, receive) => {
    window.installerCode.then((code) => WebAssembly.instantiate(code, imports))
      .then((instance) => receive(instance, null), (error) => {
        statusElement.textContent = "The installer could not be loaded: " + error;
      });
    return {};
  },
  onScreen: showScreen,
  onKeyWait: keyWait,
  onToneStarted: (frequencyHz, atMs) => speaker.started(frequencyHz, atMs),
  onToneEnded: (durationMs) => speaker.ended(durationMs),
  print: (text) => console.log(text),
  printErr: (text) => console.warn(text),
}).then(async (module) => {
  // For the figures: the WebAssembly fetched, compiled and started.
  page.readyMs = performance.now();
  program = module;
  files = new ProgramFiles(module);
  drives.files = files;
  if (link.settings.keys) {
    const problem = files.keyScriptProblem(link.settings.keys);
    if (problem) linkProblems.push(`The link's keys cannot be typed: ${problem}.`);
    else linkKeys = link.settings.keys;
    // The link's keys may reach the disk prompt at once: the disk must be in.
    if (linkKeys && drives.a === "sample") await drives.fetchSampleDisk();
  }
  notice(linkProblems.join(" "));
  view.fit();
  restart();
  programLoaded();
}, (error) => {
  statusElement.textContent = "The installer could not be loaded: " + error;
});
