// The page around the installer: it starts runs of the WebAssembly program,
// hands it the keyboard, shows its screen and plays its speaker, puts the
// user's disk images in its drives, and offers what it installed.
"use strict";

(function () {
  // Where the page keeps the drives in the program's in-memory file system.
  const SAMPLE_DISK_URL = "sample-disk.img";
  const FLOPPY_IMAGE = "/disks/A.IMG";
  const HARD_DISK_IMAGE = "/disks/C.IMG";
  const MEMORY_DRIVE_C = "/drive-c";
  const EXPORT_ROOT = "/export";
  const STOPPED = -1;

  // The monitors' refresh rates; the cursor blinks every 16 frames and the
  // blinking characters every 32, as the adapters' controllers count them.
  const REFRESH_HZ = {
    mda: 50, hercules: 50, cga: 60, ega: 60, "ega-mono": 50, "ega-std": 60,
    vga: 70, "vga-mono": 70, mcga: 70,
  };

  const canvases = ["base", "blink", "cursor"].map((name) =>
    document.getElementById("layer-" + name));
  const screenElement = document.getElementById("screen");
  const statusElement = document.getElementById("status");
  const downloadsElement = document.getElementById("downloads");
  const adapterSelect = document.getElementById("adapter");

  const drives = {
    a: "sample", // the disk in drive A: the user's floppy image as { name, bytes },
    //              "sample" for the sample disk or null for none
    c: null, // the user's hard-disk image, or null for a drive in memory
  };

  // What the tests and the benchmark read.
  const page = {
    runs: 0,
    keyWaits: 0, // of the run in progress
    disksInserted: 0,
    status: null,
    message: "",
    readyMs: null,
    firstScreenMs: null,
    tones: [],
    screenText: () => (program ? program.UTF8ToString(program._fk3_screen_text()) : ""),
    pixels: compositePixels,
    audioState: () => (sound.context ? sound.context.state : "closed"),
    // The program is waiting for a key (not merely letting the page draw).
    waitingForKey: () => Boolean(program && program.fk3KeyWaiter),
  };
  window.installerPage = page;

  let program = null;
  let running = null; // the promise of the run in progress
  let downloadUrls = [];

  // ---- the screen

  // The layers straight from the program's memory (an upper layer that
  // shows nothing comes as 0, and is cleared).
  function showLayers(base, blink, cursor, width, height) {
    const heap = program.HEAPU8;
    if (canvases[0].width !== width || canvases[0].height !== height) {
      for (const canvas of canvases) {
        canvas.width = width;
        canvas.height = height;
      }
      fitScreen();
    }
    [base, blink, cursor].forEach((pointer, index) => {
      const canvas = canvases[index];
      const context = canvas.getContext("2d");
      if (pointer === 0) {
        context.clearRect(0, 0, width, height);
        return;
      }
      const pixels = new Uint8ClampedArray(heap.buffer, pointer, width * height * 4);
      context.putImageData(new ImageData(pixels, width, height), 0, 0);
    });
  }

  // The largest whole number of screen pixels per dot that fits the window
  // (up to three), or, in a window narrower than the screen, what fits.
  function fitScreen() {
    const width = canvases[0].width || 720;
    const height = canvases[0].height || 400;
    const room = Math.max(1, document.querySelector("main").clientWidth - 8);
    const scale = room < width ? room / width : Math.min(3, Math.floor(room / width));
    for (const canvas of canvases) {
      canvas.style.width = width * scale + "px";
      canvas.style.height = height * scale + "px";
    }
  }

  function setBlinkRates(adapter) {
    const frame = 1 / (REFRESH_HZ[adapter] || 70);
    screenElement.style.setProperty("--cursor-period", (16 * frame).toFixed(4) + "s");
    screenElement.style.setProperty("--blink-period", (32 * frame).toFixed(4) + "s");
  }

  // The screen with both blinking layers in their visible phase, as the PNG
  // screenshots of the command line show it.
  function compositePixels() {
    const [first] = canvases;
    const canvas = document.createElement("canvas");
    canvas.width = first.width;
    canvas.height = first.height;
    const context = canvas.getContext("2d");
    for (const layer of canvases) context.drawImage(layer, 0, 0);
    return { width: canvas.width, height: canvas.height,
      data: context.getImageData(0, 0, canvas.width, canvas.height).data };
  }

  // The program reads the keyboard with its screen drawn: the first time,
  // that is the first complete screen, since the page began to load.
  function keyWait() {
    if (page.firstScreenMs === null) page.firstScreenMs = performance.now();
    page.keyWaits += 1;
  }

  // ---- the speaker

  // Square waves at the speaker's frequencies. A tone that follows the last
  // without a gap starts where that one's length ends on the audio clock, so
  // every tone keeps the length the PC's timer gave it.
  const sound = { context: null, gain: null, tone: null, lastEndPc: -1, lastEndAudio: 0 };
  const AUDIO_LEAD_S = 0.03;

  function openAudio() {
    if (sound.context || typeof AudioContext === "undefined") return;
    if (navigator.userActivation && !navigator.userActivation.hasBeenActive) return;
    sound.context = new AudioContext();
    sound.gain = sound.context.createGain();
    sound.gain.gain.value = 0.08;
    sound.gain.connect(sound.context.destination);
  }

  function toneStarted(frequencyHz, atMs) {
    page.tones.push({ frequencyHz, atMs, durationMs: null });
    // The audio opens with the first tone, not with the page or the first key:
    // opening it takes the browser tens of milliseconds, and a browser lets a
    // page sound only once the person has used it (a key is pressed before
    // any tune).
    openAudio();
    const context = sound.context;
    if (!context) return;
    const follows = Math.abs(atMs - sound.lastEndPc) < 0.5 && sound.lastEndAudio > context.currentTime;
    const start = follows ? sound.lastEndAudio : context.currentTime + AUDIO_LEAD_S;
    const oscillator = context.createOscillator();
    oscillator.type = "square";
    oscillator.frequency.value = frequencyHz;
    oscillator.connect(sound.gain);
    oscillator.start(start);
    sound.tone = { oscillator, start, atMs };
  }

  function toneEnded(durationMs) {
    const last = page.tones[page.tones.length - 1];
    if (last) last.durationMs = durationMs;
    if (!sound.tone) return;
    const end = sound.tone.start + durationMs / 1000;
    sound.tone.oscillator.stop(end);
    sound.lastEndPc = sound.tone.atMs + durationMs;
    sound.lastEndAudio = end;
    sound.tone = null;
  }

  // ---- the keyboard

  const KEY_TEXT_SIZE = 64;

  function modifiersOf(event) {
    return (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0) |
      (event.metaKey ? 8 : 0);
  }

  function onKeyDown(event) {
    if (!program || event.isComposing) return;
    const target = event.target;
    if (target instanceof HTMLInputElement || target instanceof HTMLSelectElement ||
        target instanceof HTMLButtonElement) {
      return;
    }
    // Audio opened before the page was used waits for this first gesture.
    if (sound.context && sound.context.state === "suspended") sound.context.resume();
    const text = program._fk3_key_text();
    program.stringToUTF8(event.key, text, KEY_TEXT_SIZE);
    program.stringToUTF8(event.code, text + KEY_TEXT_SIZE, KEY_TEXT_SIZE);
    // The PC has a code for the key: the installer may answer to it, so the
    // browser must not take it (Backspace, Alt+letters, F-keys, Tab).
    if (program._fk3_key(modifiersOf(event))) event.preventDefault();
  }

  // ---- the drives and the runs

  // The program's files, through its own calls (page_files.cpp). They are
  // called directly, not through ccall: while the program waits, ccall
  // would take any call for one that waits too.
  function withText(text, call) {
    const size = text.length * 3 + 1;
    const pointer = program._malloc(size);
    try {
      program.stringToUTF8(text, pointer, size);
      return call(pointer);
    } finally {
      program._free(pointer);
    }
  }

  function putFile(path, bytes, readOnly) {
    const buffer = program._fk3_buffer(bytes.length);
    program.HEAPU8.set(bytes, buffer);
    if (!withText(path, (name) => program._fk3_put_file(name, bytes.length, readOnly ? 1 : 0))) {
      throw new Error(path + " cannot be written");
    }
  }

  function getFile(path) {
    const size = withText(path, (name) => program._fk3_get_file(name));
    if (size < 0) throw new Error(path + " cannot be read");
    const start = program._fk3_buffer_data();
    return program.HEAPU8.slice(start, start + size);
  }

  function removeTree(path) {
    withText(path, (name) => program._fk3_remove(name));
  }

  function makeDirectory(path) {
    withText(path, (name) => program._fk3_make_directory(name));
  }

  function listDirectory(path) {
    const names = withText(path, (name) => program.UTF8ToString(program._fk3_list(name)));
    return names.split("\n").filter((name) => name !== "");
  }

  function modified(path) {
    return new Date(withText(path, (name) => program._fk3_modified(name)) * 1000);
  }

  // Puts the chosen disk in drive A:. A new file at the drive's path is a
  // new disk to the drive, so this may happen while the program runs, at any
  // moment it has handed the page control; a file it still has open stays
  // readable as on the old disk. The sample disk is write-protected.
  function insertFloppy() {
    removeTree(FLOPPY_IMAGE);
    if (drives.a === null) return;
    // The sample disk is on its way while the program starts; until it has
    // come the drive is empty, and it goes in when it comes.
    if (drives.a === "sample" && !sampleDisk) return;
    const bytes = drives.a === "sample" ? sampleDisk : drives.a.bytes;
    putFile(FLOPPY_IMAGE, bytes, drives.a === "sample");
  }

  function prepareDrives() {
    removeTree("/disks");
    removeTree(MEMORY_DRIVE_C);
    makeDirectory("/disks");
    insertFloppy();
    const options = ["--drive", "A=" + FLOPPY_IMAGE + ",floppy"];
    if (drives.c) {
      putFile(HARD_DISK_IMAGE, drives.c.bytes, false);
      options.push("--drive", "C=" + HARD_DISK_IMAGE);
    } else {
      makeDirectory(MEMORY_DRIVE_C);
      options.push("--drive", "C=" + MEMORY_DRIVE_C);
    }
    options.push("--display", adapterSelect.value);
    return options;
  }

  function clearDownloads() {
    for (const url of downloadUrls) URL.revokeObjectURL(url);
    downloadUrls = [];
    downloadsElement.textContent = "";
  }

  function offerDownload(name, bytes, type, text) {
    const url = URL.createObjectURL(new Blob([bytes], { type }));
    downloadUrls.push(url);
    const link = document.createElement("a");
    link.href = url;
    link.download = name;
    link.textContent = text;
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

  // The directory that the installation made current, as a zip file of it.
  async function offerInstalledFiles() {
    const directory = program.UTF8ToString(program._fk3_installed_directory());
    const folders = listDirectory(EXPORT_ROOT);
    const trees = folders.map((folder) => {
      const tree = {};
      for (const name of listDirectory(EXPORT_ROOT + "/" + folder)) {
        const path = EXPORT_ROOT + "/" + folder + "/" + name;
        tree[name] = [getFile(path), { mtime: modified(path) }];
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
    page.status = null;
    page.message = "";
    page.runs += 1;
    page.keyWaits = 0;
    setBlinkRates(adapterSelect.value);
    statusElement.textContent = "Running: type into the screen.";
    const options = prepareDrives().join("\n");
    const status = await program.ccall("fk3_run", "number", ["string"], [options],
      { async: true });
    if (status === STOPPED) return status;
    const message = program.UTF8ToString(program._fk3_message());
    // The program's own words for its exit statuses, as its manual gives them.
    const meaning = program.UTF8ToString(program._fk3_exit_meaning(status));
    statusElement.textContent = "The installer ended with status " + status + " (" + meaning +
      ")" + (message ? ": " + message : ".");
    if (drives.c) {
      offerDownload(drives.c.name, getFile(HARD_DISK_IMAGE),
        "application/octet-stream", "Download the C: image (" + drives.c.name + ")");
    }
    if (status === 0) await offerInstalledFiles();
    // Last, so that whoever waits for the end finds the downloads in place.
    page.message = message;
    page.status = status;
    return status;
  }

  // Stops the run in progress, if any, and starts a new one with the drives
  // and adapter as they are now set. Requests that come while one is being
  // served wait their turn, so that only one run is ever in progress.
  let restarting = Promise.resolve();
  function restart() {
    restarting = restarting.then(async () => {
      if (running) {
        program._fk3_stop();
        await running;
      }
      const run = runOnce();
      running = run;
      run.finally(() => {
        if (running === run) running = null;
      });
      screenElement.focus();
    });
    return restarting;
  }

  async function readFile(file) {
    return { name: file.name, bytes: new Uint8Array(await file.arrayBuffer()) };
  }

  // A disk put in drive A: goes in at once when the installer runs (it may be
  // asking for it); after a run the next one starts with it.
  async function changeFloppy(disk, name) {
    drives.a = disk;
    document.getElementById("drive-a").textContent = name;
    page.disksInserted += 1;
    if (running) {
      insertFloppy();
      screenElement.focus();
    } else {
      await restart();
    }
  }

  async function useFloppy(file) {
    await changeFloppy(await readFile(file), file.name);
  }

  // ---- wiring

  document.getElementById("pick-a").addEventListener("change", (event) => {
    if (event.target.files.length) useFloppy(event.target.files[0]);
  });
  document.getElementById("sample-a").addEventListener("click", () =>
    changeFloppy("sample", "the sample disk"));
  document.getElementById("eject-a").addEventListener("click", () =>
    changeFloppy(null, "no disk"));
  document.getElementById("pick-c").addEventListener("change", async (event) => {
    if (!event.target.files.length) return;
    drives.c = await readFile(event.target.files[0]);
    document.getElementById("drive-c").textContent = drives.c.name;
    restart();
  });
  document.getElementById("memory-c").addEventListener("click", () => {
    drives.c = null;
    document.getElementById("drive-c").textContent = "in memory";
    restart();
  });
  adapterSelect.addEventListener("change", () => restart());
  document.getElementById("restart").addEventListener("click", () => restart());

  // A file dropped anywhere on the page is a floppy disk put in drive A:.
  window.addEventListener("dragover", (event) => {
    event.preventDefault();
    document.body.classList.add("dragging");
  });
  window.addEventListener("dragleave", () => document.body.classList.remove("dragging"));
  window.addEventListener("drop", (event) => {
    event.preventDefault();
    document.body.classList.remove("dragging");
    const files = event.dataTransfer && event.dataTransfer.files;
    if (files && files.length) useFloppy(files[0]);
  });

  window.addEventListener("keydown", onKeyDown);
  window.addEventListener("resize", fitScreen);
  screenElement.addEventListener("click", () => screenElement.focus());

  // Fetched beside the program, not before it: the first screen does not
  // need it, and a person needs a moment to reach the disk prompt.
  let sampleDisk = null;
  fetch(SAMPLE_DISK_URL).then((response) => {
    if (!response.ok) throw new Error(response.status + " " + response.statusText);
    return response.arrayBuffer();
  }).then((bytes) => {
    sampleDisk = new Uint8Array(bytes);
    if (program && running && drives.a === "sample") insertFloppy();
  }, (error) => {
    statusElement.textContent = "The sample disk could not be loaded: " + error.message;
  });

  createInstaller({
    onScreen: showLayers,
    onKeyWait: keyWait,
    onToneStarted: toneStarted,
    onToneEnded: toneEnded,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
  }).then((module) => {
    // For the figures: the WebAssembly fetched, compiled and started.
    page.readyMs = performance.now();
    program = module;
    fitScreen();
    restart();
  }, (error) => {
    statusElement.textContent = "The installer could not be loaded: " + error;
  });
})();
