// The page around the installer: it starts runs of the WebAssembly program,
// hands it the keyboard, shows its screen (and its text, for screen
// readers) and plays its speaker, puts the user's disk images in its
// drives, and offers what it installed. Nothing finished or running is
// thrown away without asking.
import { Keyboard } from "./keyboard.js";
import { readLink } from "./link.js";
import { ProgramFiles } from "./program_files.js";
import { ScreenReader } from "./screen_reader.js";
import { ScreenView } from "./screen_view.js";
import { Speaker } from "./speaker.js";

// Where the page keeps the drives in the program's in-memory file system.
const SAMPLE_DISK_URL = "sample-disk.img";
const FLOPPY_IMAGE = "/disks/A.IMG";
const OFFERED_IMAGE = "/offered/IMAGE";
// The program says where the files are by these paths: "C:\FK3 (/memory/C/FK3)
// holds 12 of the 36 files".
const MEMORY_DRIVE_C = "/memory/C";
const EXPORT_ROOT = "/export";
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

const drives = {
  a: "sample", // the disk in drive A: the user's image as { name, bytes },
  //              "sample" for the sample disk or null for none
  c: null, // the user's hard-disk image, or null for a drive in memory
};

let program = null;
let files = null;
let sampleDisk = null; // its bytes, once fetched
let current = null; // the run in progress or the last one
let result = null; // what the last run left to download: { notTaken: Set of its links }
let linkKeys = null; // the link's keys, for the first run only

// What the tests and the benchmark read.
const page = {
  runs: 0,
  keyWaits: 0, // of the run in progress
  disksInserted: 0,
  sampleDiskLoaded: false,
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
const isPicked = (disk) => disk !== null && disk !== "sample";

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
    fetchSampleDisk();
  }
  page.keyWaits += 1;
}

function updatePhosphorChoice() {
  const monochrome = MONOCHROME.includes(adapterSelect.value);
  phosphorSelect.disabled = !monochrome;
  phosphorSelect.title = monochrome ? "" : "A colour screen keeps its colours";
}

function takeScreenshot() {
  if (!program) return;
  const pointer = program._fk3_screenshot(aspectSelect.value === "4:3" ? 1 : 0);
  if (!pointer) return;
  const width = program._fk3_screenshot_width();
  const height = program._fk3_screenshot_height();
  const pixels = new Uint8ClampedArray(program.HEAPU8.slice(pointer, pointer + width * height * 4));
  const canvas = document.createElement("canvas");
  canvas.width = width;
  canvas.height = height;
  canvas.getContext("2d").putImageData(new ImageData(pixels, width, height), 0, 0);
  canvas.toBlob((png) => {
    const url = URL.createObjectURL(png);
    const link = document.createElement("a");
    link.href = url;
    link.download = "fk3-screen.png";
    link.click();
    setTimeout(() => URL.revokeObjectURL(url), 10000);
  }, "image/png");
}

// ---- the drives

// Puts the chosen disk in drive A:. A new file at the drive's path is a new
// disk to the drive, so this may happen while the program runs, at any
// moment it has handed the page control; a file it still has open stays
// readable as on the old disk. The sample disk is write-protected, and
// until it has come the drive is empty.
function insertFloppy() {
  files.remove(FLOPPY_IMAGE);
  if (drives.a === null || (drives.a === "sample" && !sampleDisk)) return;
  const bytes = drives.a === "sample" ? sampleDisk : drives.a.bytes;
  files.put(FLOPPY_IMAGE, bytes, drives.a === "sample");
}

// Where the user's hard-disk image lies, by its own name where that is a
// plain one, so that the program's words name it.
function hardDiskImage() {
  const name = drives.c.name;
  return "/disks/" + (/^[A-Za-z0-9][A-Za-z0-9._-]{0,63}$/.test(name) ? name : "C.IMG");
}

function prepareDrives() {
  files.remove("/disks");
  files.remove(MEMORY_DRIVE_C);
  files.makeDirectory("/disks");
  insertFloppy();
  const options = ["--drive", "A=" + FLOPPY_IMAGE + ",floppy"];
  if (drives.c) {
    files.put(hardDiskImage(), drives.c.bytes, false);
    options.push("--drive", "C=" + hardDiskImage());
  } else {
    files.makeDirectory(MEMORY_DRIVE_C);
    options.push("--drive", "C=" + MEMORY_DRIVE_C);
  }
  return options;
}

async function readFile(file) {
  return { name: file.name, bytes: new Uint8Array(await file.arrayBuffer()) };
}

// The user's file, if it is a disk the PC can read; otherwise null, and the
// page says why, in the words of the command line's refusal.
function checkedDisk(disk, drive, keeps) {
  files.put(OFFERED_IMAGE, disk.bytes, true);
  const problem = files.imageProblem(OFFERED_IMAGE);
  files.remove(OFFERED_IMAGE);
  if (!problem) return disk;
  notice(`${disk.name} is not a FAT disk image: ${problem}. Drive ${drive} keeps ${keeps}.`);
  return null;
}

function driveAName() {
  if (drives.a === null) return "no disk";
  return drives.a === "sample" ? "the sample disk" : drives.a.name;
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
    disk = checkedDisk(disk, "A:", driveAName());
    if (!disk) return;
  }
  drives.a = disk;
  $("drive-a").textContent = driveAName();
  page.disksInserted += 1;
  if (current && current.status !== null) {
    notice(`Drive A: holds ${driveAName()} for the next run: Start again runs the installer with it.`);
    return;
  }
  // The first run may not have begun yet, and then takes the drive as it is.
  if (current) insertFloppy();
  // What the page said while it loaded (the link's problems) stays.
  if (!early) notice("");
  input.focus();
}

// ---- the runs

function clearDownloads() {
  for (const link of downloadsElement.querySelectorAll("a")) URL.revokeObjectURL(link.href);
  downloadsElement.textContent = "";
}

function offerDownload(name, bytes, type, text) {
  const link = document.createElement("a");
  link.href = URL.createObjectURL(new Blob([bytes], { type }));
  link.download = name;
  link.textContent = text;
  // Each download is taken on its own: the zip of C:\FK3 taken still
  // leaves the C: image to lose.
  link.addEventListener("click", () => {
    result?.notTaken.delete(link);
  });
  downloadsElement.appendChild(link);
}

// The zip writer, loaded the first time it is needed: most of the page's
// visitors never download, and the first screen should not wait for it.
let zipWriter = null;
function loadZipWriter() {
  zipWriter ??= new Promise((loaded, failed) => {
    const script = document.createElement("script");
    script.src = "fflate.js";
    script.onload = () => loaded(window.fflate);
    script.onerror = () => failed(new Error("fflate.js cannot be loaded"));
    document.head.appendChild(script);
  });
  return zipWriter;
}

// The files of the directory the program installed into, as a zip of it.
async function offerInstalledFiles() {
  const directory = program.UTF8ToString(program._fk3_installed_directory());
  if (!directory) return;
  const trees = files.list(EXPORT_ROOT).map((folder) => {
    const tree = {};
    for (const name of files.list(EXPORT_ROOT + "/" + folder)) {
      const path = EXPORT_ROOT + "/" + folder + "/" + name;
      tree[name] = [files.get(path), { mtime: files.modified(path) }];
    }
    return [folder, tree];
  });
  const fflate = await loadZipWriter();
  for (const [folder, tree] of trees) {
    const zip = fflate.zipSync({ [folder]: tree }, { level: 6 });
    offerDownload(folder + ".zip", zip, "application/zip",
      "Download " + directory + " (" + folder + ".zip)");
  }
}

async function runOnce() {
  clearDownloads();
  result = null;
  Object.assign(page, { status: null, message: "", endingWords: "", keyWaits: 0 });
  page.runs += 1;
  const adapter = adapterSelect.value;
  view.setBlinkRates(adapter);
  statusElement.textContent = "Running: type into the screen.";
  const options = prepareDrives();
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
  if (drives.c) {
    offerDownload(drives.c.name, files.get(hardDiskImage()), "application/octet-stream",
      "Download the C: image (" + drives.c.name + ")");
  }
  await offerInstalledFiles();
  const offered = downloadsElement.querySelectorAll("a");
  if (offered.length > 0) result = { notTaken: new Set(offered) };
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
  if (result && result.notTaken.size > 0) {
    const left = [...result.notTaken].map((link) => link.download).join(", ");
    return `What the last run left (${left}) has not been downloaded, and is lost.`;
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
  const disk = checkedDisk(picked, "C:", drives.c ? drives.c.name : "its memory");
  if (!disk) return;
  await freshRun(() => {
    drives.c = disk;
    $("drive-c").textContent = disk.name;
  });
});
$("memory-c").addEventListener("click", () => freshRun(() => {
  drives.c = null;
  $("drive-c").textContent = "in memory";
}));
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

// Fetched once the first screen shows (or at once when a link's keys may
// need it), not before: the first screen does not need it, and a person
// needs a moment to reach the disk prompt.
let sampleFetched = null;
function fetchSampleDisk() {
  sampleFetched ??= fetch(SAMPLE_DISK_URL).then((response) => {
    if (!response.ok) throw new Error(response.status + " " + response.statusText);
    return response.arrayBuffer();
  }).then((bytes) => {
    sampleDisk = new Uint8Array(bytes);
    page.sampleDiskLoaded = true;
    if (program && current && current.status === null && drives.a === "sample") insertFloppy();
  }, (error) => {
    notice("The sample disk could not be loaded: " + error.message);
  });
  return sampleFetched;
}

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
  if (link.settings.keys) {
    const problem = files.keyScriptProblem(link.settings.keys);
    if (problem) linkProblems.push(`The link's keys cannot be typed: ${problem}.`);
    else linkKeys = link.settings.keys;
    // The link's keys may reach the disk prompt at once: the disk must be in.
    if (linkKeys && drives.a === "sample") await fetchSampleDisk();
  }
  notice(linkProblems.join(" "));
  view.fit();
  restart();
  programLoaded();
}, (error) => {
  statusElement.textContent = "The installer could not be loaded: " + error;
});
