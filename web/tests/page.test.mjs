// The page around the installer, used as people use it: nothing thrown away
// unasked, files that are no disks refused in words, the screen read by a
// screen reader and checked by an accessibility audit, the picture's
// controls, a phone, a link that says how to run, and how the page is
// served.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, test } from "node:test";
import {
  launchBrowser, openInstaller, repository, servePage, site, waitForScreen, waitForStatus,
} from "./browser.mjs";
import {
  download, floppyImage, installByKeyboard, nativeFirstScreen, pixelDifferences, removeScratch,
  sampleDisk, sampleFiles, scratch,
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

const text = (page, selector) => page.$eval(selector, (element) => element.textContent);
const runs = (page) => page.evaluate(() => window.installerPage.runs);

async function answerDialog(page, answer) {
  await page.waitForSelector("#confirm[open]");
  const said = await text(page, "#confirm-text");
  await page.click(`#confirm button[value='${answer}']`);
  await page.waitForFunction(() => !document.getElementById("confirm").open);
  return said;
}

function sampleImage() {
  return floppyImage(Object.fromEntries(sampleFiles().map((name) =>
    [name, readFileSync(join(sampleDisk, name))])), "SAMPLE.IMG");
}

test("a finished run keeps its result; a fresh one asks first and says what is lost", async () => {
  const page = await openInstaller(browser, server.url);
  assert.equal(await installByKeyboard(page), 0);
  // A floppy picked now waits in the drive for the next run.
  await (await page.$("#pick-a")).uploadFile(sampleImage());
  await page.waitForFunction(() => window.installerPage.disksInserted === 1);
  assert.equal(await runs(page), 1);
  assert.equal(await text(page, "#drive-a"), "SAMPLE.IMG");
  assert.match(await text(page, "#notice"), /for the next run/);
  assert.ok(await page.$("#downloads a[download='FK3.zip']"));

  // Another adapter would throw the zip away: asked, and kept.
  await page.select("#adapter", "cga");
  assert.match(await answerDialog(page, "keep"), /FK3\.zip\) has not been downloaded, and is lost/);
  await page.waitForFunction(() => document.getElementById("adapter").value === "vga");
  assert.equal(await runs(page), 1);
  assert.ok(await page.$("#downloads a[download='FK3.zip']"));

  // Once downloaded, nothing is lost and nothing is asked.
  await download(page, "#downloads a[download='FK3.zip']", "FK3.zip");
  await page.select("#adapter", "cga");
  await page.waitForFunction(() => window.installerPage.runs === 2);
  await waitForScreen(page, "where you would like the");

  // A run that was typed into is not stopped unasked either.
  await page.keyboard.press("End");
  await page.click("#restart");
  assert.match(await answerDialog(page, "start"), /installation in progress stops/);
  await page.waitForFunction(() => window.installerPage.runs === 3);
  assert.deepEqual(page.problems, []);
  await page.close();
});

test("each download is its own: one taken leaves the other to ask about", async () => {
  const image = join(scratch, "OFFICE.IMG");
  execFileSync("mkfs.fat", ["-F", "16", "-C", image, "16384"], { stdio: "ignore" });
  const page = await openInstaller(browser, server.url);
  await (await page.$("#pick-c")).uploadFile(image);
  await page.waitForFunction(() => window.installerPage.runs === 2);
  assert.equal(await installByKeyboard(page), 0);
  await download(page, "#downloads a[download='FK3.zip']", "FK3.zip");

  // The C: image is not taken yet: Start again asks, and names it alone.
  await page.click("#restart");
  assert.match(await answerDialog(page, "keep"),
    /^What the last run left \(OFFICE\.IMG\) has not been downloaded, and is lost\./);
  assert.equal(await runs(page), 2);
  assert.ok(await page.$("#downloads a[download='OFFICE.IMG']"));

  // Once it is taken too, nothing is left to lose and nothing is asked.
  await download(page, "#downloads a[download='OFFICE.IMG']", "OFFICE.IMG");
  await page.click("#restart");
  await page.waitForFunction(() => window.installerPage.runs === 3);
  assert.equal(await page.$("#confirm[open]"), null);
  assert.deepEqual(page.problems, []);
  await page.close();
});

test("a file that is no disk image is refused in words, and the drives keep their disks", async () => {
  const notes = join(scratch, "NOTES.TXT");
  writeFileSync(notes, "Remember the milk.\n".repeat(40));
  const empty = join(scratch, "EMPTY.IMG");
  writeFileSync(empty, "");
  const page = await openInstaller(browser, server.url);
  await (await page.$("#pick-a")).uploadFile(notes);
  await page.waitForFunction(() => document.getElementById("notice").textContent !== "");
  assert.equal(await text(page, "#notice"), "NOTES.TXT is not a FAT disk image: no boot sector: " +
    "the file does not begin as a disk does. Drive A: keeps the sample disk.");
  assert.equal(await text(page, "#drive-a"), "the sample disk");
  await (await page.$("#pick-c")).uploadFile(empty);
  await page.waitForFunction(() => document.getElementById("notice").textContent.includes("EMPTY"));
  assert.equal(await text(page, "#notice"),
    "EMPTY.IMG is not a FAT disk image: the file is empty. Drive C: keeps its memory.");
  assert.equal(await text(page, "#drive-c"), "in memory");
  assert.equal(await runs(page), 1);
  // The run goes on with the drives it had.
  assert.equal(await installByKeyboard(page), 0);
  await page.close();
});

// Opens the page with the program's code held back until `whileLoading` has
// run, as on a slow connection.
async function openWhileLoading(whileLoading) {
  const page = await browser.newPage();
  let release;
  const held = new Promise((done) => { release = done; });
  await page.setRequestInterception(true);
  page.on("request", (request) => {
    if (new URL(request.url()).pathname === "/installer.wasm") held.then(() => request.continue());
    else request.continue();
  });
  await page.goto(server.url, { waitUntil: "domcontentloaded" });
  assert.equal(await page.evaluate(() => window.installerPage.readyMs), null);
  await whileLoading(page);
  release();
  await waitForScreen(page, "where you would like the");
  return page;
}

test("a file picked while the installer loads is checked once it has loaded, and kept if a disk",
  async () => {
    const notes = join(scratch, "NOTES.TXT");
    writeFileSync(notes, "Remember the milk.\n".repeat(40));
    const empty = join(scratch, "EMPTY.IMG");
    writeFileSync(empty, "");
    for (const [picker, file, waiting, refused, drive, kept] of [
      ["#pick-a", notes, "NOTES.TXT goes in drive A: once the installer has loaded and found it a " +
        "disk.", "NOTES.TXT is not a FAT disk image: no boot sector: the file does not begin as " +
        "a disk does. Drive A: keeps the sample disk.", "#drive-a", "the sample disk"],
      ["#pick-c", empty, "EMPTY.IMG becomes drive C: once the installer has loaded and found it a " +
        "disk.", "EMPTY.IMG is not a FAT disk image: the file is empty. Drive C: keeps its memory.",
      "#drive-c", "in memory"],
    ]) {
      const page = await openWhileLoading(async (loading) => {
        await (await loading.$(picker)).uploadFile(file);
        await loading.waitForFunction((said) =>
          document.getElementById("notice").textContent === said, {}, waiting);
        assert.equal(await text(loading, drive), kept);
      });
      await page.waitForFunction((said) =>
        document.getElementById("notice").textContent === said, {}, refused);
      assert.equal(await text(page, drive), kept);
      assert.equal(await runs(page), 1);
      await page.close();
    }

    // A disk picked then goes in, and the run uses it.
    const image = join(scratch, "EARLY.IMG");
    execFileSync("mkfs.fat", ["-F", "16", "-C", image, "16384"], { stdio: "ignore" });
    const page = await openWhileLoading(async (loading) => {
      await (await loading.$("#pick-c")).uploadFile(image);
      await loading.waitForFunction(() =>
        document.getElementById("notice").textContent.startsWith("EARLY.IMG becomes drive C:"));
    });
    await page.waitForFunction(() => window.installerPage.runs === 2);
    assert.equal(await text(page, "#drive-c"), "EARLY.IMG");
    assert.equal(await installByKeyboard(page), 0);
    assert.ok(await page.$("#downloads a[download='EARLY.IMG']"));
    assert.equal(await text(page, "#notice"), "");
    await page.close();
  });

test("the screen reads as text, the page passes an accessibility audit, the keyboard reaches all",
  async () => {
    const page = await openInstaller(browser, server.url);
    await page.waitForFunction(() => window.installerPage.readerText().includes("where you would"));
    const rows = (await page.evaluate(() => window.installerPage.screenText())).split("\n")
      .slice(0, 25).map((row) => row.trimEnd());
    assert.deepEqual((await page.evaluate(() => window.installerPage.readerText())).split("\n"),
      rows);
    assert.deepEqual(await page.$$eval("canvas", (all) => all.map((c) => c.ariaHidden)),
      ["true", "true", "true"]);
    // Typing into the field is said as the field's text.
    await page.keyboard.type("D");
    await page.waitForFunction(() =>
      document.getElementById("screen-news").textContent.endsWith("D:\\FK3"));

    await page.addScriptTag({ path: join(repository, "web", "node_modules", "axe-core",
      "axe.min.js") });
    const audit = async () => page.evaluate(async () => (await window.axe.run(document))
      .violations.map((v) => `${v.id}: ${v.nodes.map((node) => node.target).join(" ")}`));
    assert.deepEqual(await audit(), []);

    // Ctrl+] gives the keyboard back; then Tab goes from control to control.
    await page.keyboard.down("Control");
    await page.keyboard.press("BracketRight");
    await page.keyboard.up("Control");
    assert.equal(await page.evaluate(() => document.activeElement.id), "aspect");
    await page.keyboard.press("Tab");
    assert.equal(await page.evaluate(() => document.activeElement.id), "full-screen");
    // The dialog that asks before a fresh run, by keyboard too.
    for (let i = 0; i < 20 && await page.evaluate(() => document.activeElement.id) !== "restart";
      ++i) {
      await page.keyboard.press("Tab");
    }
    await page.keyboard.press("Enter");
    await page.waitForSelector("#confirm[open]");
    assert.deepEqual(await audit(), []);
    await page.keyboard.press("Enter");  // "Keep this one" has the focus
    await page.waitForFunction(() => !document.getElementById("confirm").open);
    assert.equal(await runs(page), 1);
    await page.close();
  });

test("phosphor and screenshot are the command line's pictures of the same screen", async () => {
  const page = await openInstaller(browser, server.url + "?display=mda&phosphor=green&aspect=4:3");
  assert.equal(await pixelDifferences(page,
    nativeFirstScreen("mda", ["--screen-phosphor", "green"]), "window.installerPage.pixels()"), 0);
  const saved = await download(page, "#screenshot", "fk3-screen.png");
  const screenshot = "data:image/png;base64," + readFileSync(saved).toString("base64");
  assert.equal(await pixelDifferences(page, nativeFirstScreen("mda",
    ["--screen-phosphor", "amber", "--screen-aspect", "4:3"]), JSON.stringify(screenshot)) > 0,
  true, "the amber picture differs from the green one");
  assert.equal(await pixelDifferences(page, nativeFirstScreen("mda",
    ["--screen-phosphor", "green", "--screen-aspect", "4:3"]), JSON.stringify(screenshot)), 0);
  // Another phosphor redraws the screen in place, the run going on.
  await page.select("#phosphor", "amber");
  assert.equal(await pixelDifferences(page,
    nativeFirstScreen("mda", ["--screen-phosphor", "amber"]), "window.installerPage.pixels()"), 0);
  assert.equal(await runs(page), 1);
  await page.close();
});

test("Mute silences the tune, which keeps its tones, and Full screen shows the screen alone",
  async () => {
    const page = await openInstaller(browser, server.url);
    await page.click("#mute");
    assert.equal(await page.$eval("#mute", (button) => button.ariaPressed), "true");
    await page.focus("#keyboard-input");
    await page.keyboard.down("Alt");
    await page.keyboard.press("KeyC");
    await page.keyboard.up("Alt");
    await page.keyboard.type("A:\\X");
    await page.keyboard.press("Enter");
    await page.waitForFunction(() => window.installerPage.tones.length > 0);
    assert.equal(await page.evaluate(() => window.installerPage.volume()), 0);
    await page.click("#mute");
    assert.ok(await page.evaluate(() => window.installerPage.volume()) > 0);

    await page.click("#full-screen");
    await page.waitForFunction(() => document.fullscreenElement?.id === "screen-box");
    // The button's words follow the fullscreenchange event, which the
    // browser may send a frame after the element is shown.
    await page.waitForFunction(() =>
      document.getElementById("full-screen").textContent === "Leave full screen");
    assert.ok(await page.evaluate(() => window.installerPage.scale()));
    await page.evaluate(() => document.exitFullscreen());
    await page.waitForFunction(() => document.fullscreenElement === null);
    await page.close();
  });

// How many device pixels of the screen as the browser painted it (the base
// layer alone, the blinking ones hidden) differ from its canvas with each
// dot as a block of the whole-pixel scale the page chose.
async function paintedUnevenly(page, ratio) {
  await page.addStyleTag({ content: "#layer-blink, #layer-cursor { visibility: hidden; }" });
  const scale = await page.evaluate(() => window.installerPage.scale());
  assert.ok(scale, "the screen is drawn at whole pixels");
  const box = await (await page.$("#layer-base")).boundingBox();
  const painted = await page.screenshot({ encoding: "base64" });
  return page.evaluate(async (paintedBase64, left, top, across, down) => {
    const picture = new Image();
    picture.src = "data:image/png;base64," + paintedBase64;
    await picture.decode();
    const canvas = document.createElement("canvas");
    canvas.width = picture.width;
    canvas.height = picture.height;
    canvas.getContext("2d").drawImage(picture, 0, 0);
    const shown = canvas.getContext("2d").getImageData(0, 0, picture.width, picture.height);
    const base = document.getElementById("layer-base");
    const dots = base.getContext("2d").getImageData(0, 0, base.width, base.height);
    if (left + dots.width * across > shown.width || top + dots.height * down > shown.height) {
      return "the screen does not fit in the window";
    }
    let uneven = 0;
    for (let y = 0; y < dots.height * down; ++y) {
      for (let x = 0; x < dots.width * across; ++x) {
        const at = ((top + y) * shown.width + left + x) * 4;
        const dot = (Math.floor(y / down) * dots.width + Math.floor(x / across)) * 4;
        if (shown.data[at] !== dots.data[dot] || shown.data[at + 1] !== dots.data[dot + 1]) ++uneven;
      }
    }
    return uneven;
  }, painted, Math.round(box.x * ratio), Math.round(box.y * ratio), scale.across, scale.down);
}

test("at a pixel ratio of 1.5 every dot is a whole block of device pixels, square or 4:3",
  async () => {
    const viewport = { width: 1280, height: 1100, deviceScaleFactor: 1.5 };
    for (const [query, across, down] of [["?display=vga", 2, 2], ["?display=cga&aspect=4:3", 2, 5]]) {
      const page = await openInstaller(browser, server.url + query, viewport);
      assert.deepEqual(await page.evaluate(() => window.installerPage.scale()), { across, down },
        query);
      assert.equal(await paintedUnevenly(page, viewport.deviceScaleFactor), 0, query);
      await page.close();
    }
  });

test("4:3 keeps the largest of the shapes nearest 4:3, never shrinking a shape native has", async () => {
  const page = await browser.newPage();
  await page.goto(server.url);
  // Rooms in CSS pixels: the page's column (at most 1440 across) and the
  // window's height less 24, or the whole window in full screen.
  const dots = { vga: [720, 400], ega: [640, 350], cga: [640, 200], mda: [720, 350] };
  const cases = [
    // room, ratio, adapter, native, 4:3
    [[1440, 1056], 1, "vga", "2x2", "2x2"],
    [[1440, 1056], 1, "ega", "2x2", "2x3"],
    [[1440, 1056], 1, "cga", "2x2", "2x5"],
    [[1440, 1056], 1, "mda", "2x2", "2x3"],
    [[1440, 1056], 1.5, "vga", "3x3", "2x3"],
    [[1440, 1056], 1.5, "ega", "3x3", "3x4"],
    [[1440, 1056], 1.5, "cga", "3x3", "3x7"],
    [[1440, 1056], 1.5, "mda", "3x3", "2x3"],
    [[1920, 1080], 1, "vga", "2x2", "2x2"],
    [[1920, 1080], 1.5, "vga", "4x4", "3x4"],
    [[1920, 1080], 1.5, "cga", "4x4", "3x8"],
    [[1248, 876], 1, "vga", "1x1", "1x1"],
    [[1248, 876], 1, "ega", "1x1", "1x1"],
    [[1248, 876], 1, "cga", "1x1", "1x2"],
    [[1248, 876], 1, "mda", "1x1", "1x2"],
    [[1248, 876], 1.5, "vga", "2x2", "2x3"],
    [[1248, 876], 1.5, "ega", "2x2", "2x3"],
    [[1248, 876], 1.5, "cga", "2x2", "2x5"],
    [[1248, 876], 1.5, "mda", "2x2", "2x3"],
    [[1280, 900], 1, "ega", "2x2", "2x2"],
    [[1280, 900], 1, "cga", "2x2", "2x4"],
    [[1280, 900], 1, "mda", "1x1", "1x2"],
    [[400, 300], 1, "vga", null, null],
  ];
  const chosen = await page.evaluate(async (all, sizes) => {
    const { wholePixelScale } = await import("./screen_view.js");
    const said = (scale) => scale && `${scale.across}x${scale.down}`;
    return all.map(([[width, height], ratio, adapter]) => {
      const [across, down] = sizes[adapter];
      const room = [Math.floor(width * ratio), Math.floor(height * ratio)];
      return [said(wholePixelScale(across, down, ...room, "native")),
        said(wholePixelScale(across, down, ...room, "4:3"))];
    });
  }, cases, dots);
  cases.forEach(([room, ratio, adapter, native, fourByThree], index) => {
    assert.deepEqual(chosen[index], [native, fourByThree], `${adapter} in ${room} at ${ratio}`);
  });
  await page.close();

  // The page itself, in a window of 1920 x 1080.
  const viewport = { width: 1920, height: 1080, deviceScaleFactor: 1 };
  for (const query of ["?display=vga", "?display=vga&aspect=4:3"]) {
    const shown = await openInstaller(browser, server.url + query, viewport);
    assert.deepEqual(await shown.evaluate(() => window.installerPage.scale()),
      { across: 2, down: 2 }, query);
    await shown.close();
  }
});

test("on a phone the screen fits the width, and the row of keys and the phone's keyboard type",
  async () => {
    const phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
    const page = await openInstaller(browser, server.url, phone);
    const box = await (await page.$("#layer-base")).boundingBox();
    assert.ok(box.x >= 0 && box.x + box.width <= 390 && box.width > 300, JSON.stringify(box));
    assert.equal(await page.evaluate(() => document.documentElement.scrollWidth <= 390), true);
    assert.equal(await page.$eval("#key-row", (row) => getComputedStyle(row).display), "flex");
    // The phone's keyboard types through the text field, not by keydown.
    await page.tap("#screen");
    assert.equal(await page.evaluate(() => document.activeElement.id), "keyboard-input");
    await page.keyboard.sendCharacter("D");
    await page.waitForFunction(() => window.installerPage.screenText().includes("D:\\FK3"));
    await page.tap("#key-row button[data-key='Home']");
    await page.keyboard.sendCharacter("C");
    await page.waitForFunction(() => window.installerPage.screenText().includes("C:\\FK3"));
    assert.equal(await page.evaluate(() => document.activeElement.id), "keyboard-input");
    await page.tap("#key-row button[data-key='Enter']");
    await waitForScreen(page, "will be installed in C:\\FK3");
    await page.tap("#key-row button[data-key='Escape']");
    assert.equal(await waitForStatus(page), 3);
    await page.close();
  });

test("a link chooses the display, the picture and the keys, and refuses what it cannot do",
  async () => {
    const keys = encodeURIComponent("{Enter}{Enter}");
    const page = await browser.newPage();
    await page.goto(`${server.url}?display=cga&aspect=4:3&keys=${keys}`);
    await waitForScreen(page, "Insert the FolioKeeperSuite 3 disk");
    assert.equal(await page.$eval("#adapter", (select) => select.value), "cga");
    assert.equal(await page.$eval("#aspect", (select) => select.value), "4:3");
    assert.equal(await text(page, "#notice"), "");
    // The person carries on where the link's keys stopped.
    await page.keyboard.press("Enter");
    await waitForScreen(page, "Copying Complete!");
    await page.close();

    const wrong = await browser.newPage();
    await wrong.goto(`${server.url}?display=tv&phosphor=blue&keys=${encodeURIComponent("{Bogus}")}`);
    await waitForScreen(wrong, "where you would like the");
    assert.equal(await text(wrong, "#notice"),
      "The link's display=tv is not one of mda, hercules, cga, ega, ega-mono, ega-std, vga, " +
      "vga-mono, mcga. The link's phosphor=blue is not one of white, green, amber. The link's " +
      "keys cannot be typed: key script: unknown key name {Bogus}; the names are in man fk3-install, " +
      "KEY SCRIPTS.");
    assert.equal(await wrong.$eval("#adapter", (select) => select.value), "vga");
    await wrong.close();
  });

test("the server sends each file's compressed twin to a browser that takes it", async () => {
  for (const [encoding, extension] of [["br", ".br"], ["gzip", ".gz"]]) {
    for (const name of ["installer.wasm", "installer.js", "index.html", "sample-disk.img"]) {
      const response = await fetch(server.url + name, { headers: { "Accept-Encoding": encoding } });
      assert.equal(response.headers.get("content-encoding"), encoding, name);
      assert.ok(Buffer.from(await response.arrayBuffer()).equals(readFileSync(join(site, name))),
        `${name} arrives as it is`);
      assert.ok(readFileSync(join(site, name + extension)).length <
        readFileSync(join(site, name)).length);
    }
  }
  const plain = await fetch(server.url + "installer.wasm", { headers: { "Accept-Encoding": "" } });
  assert.equal(plain.headers.get("content-encoding"), null);
  assert.equal(plain.headers.get("content-type"), "application/wasm");
});
