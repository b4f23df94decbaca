// What the browser tests share beside the browser: the sample disk, the
// native program's pictures of the same screens, floppy images made with
// mkfs.fat and mcopy, the installer driven by keyboard, and the page's
// downloads as the browser saves them.
import { execFileSync } from "node:child_process";
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, utimesSync, writeFileSync }
  from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { repository, waitForScreen, waitForStatus } from "./browser.mjs";

export const sampleDisk = join(repository, "sample-disk");
export const nativeProgram = process.env.FK3_NATIVE || join(repository, "build-test", "fk3-install");
export const scratch = mkdtempSync(join(tmpdir(), "fk3-web-test-"));

export function removeScratch() {
  rmSync(scratch, { recursive: true, force: true });
}

export function sampleFiles() {
  return readdirSync(sampleDisk).filter((name) => !name.startsWith(".")).sort();
}

// Installs by keyboard and gives the run's exit status.
export async function installByKeyboard(page) {
  await typeInstallation(page);
  return waitForStatus(page);
}

// Presses Enter at each of the installer's four stops, once the screen shows
// it; the run's end is not awaited.
export async function typeInstallation(page) {
  for (const stop of ["where you would like the", "will be installed in C:\\FK3",
    "Insert the FolioKeeperSuite 3 disk", "Copying Complete!"]) {
    await waitForScreen(page, stop);
    await page.keyboard.press("Enter");
  }
}

// Saves what a click on the element does download and gives its path (the
// browser keeps a partial download under another name).
export async function download(page, selector, name) {
  const folder = mkdtempSync(join(scratch, "download-"));
  const session = await page.createCDPSession();
  await session.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: folder });
  await page.click(selector);
  const saved = join(folder, name);
  for (let waited = 0; !existsSync(saved); waited += 50) {
    if (waited > 10000) throw new Error(`${name} was never saved`);
    await new Promise((done) => setTimeout(done, 50));
  }
  return saved;
}

// The first screen on the command line, as a PNG's bytes, with these
// picture options.
export function nativeFirstScreen(adapter, pictureOptions = []) {
  const driveC = mkdtempSync(join(scratch, "c-"));
  const png = join(scratch, `first-${adapter}.png`);
  try {
    execFileSync(nativeProgram, ["--drive", `A=${sampleDisk},floppy,readonly`,
      "--drive", `C=${driveC}`, "--display", adapter, "--keys", "", "--screen", png,
      ...pictureOptions], { stdio: "ignore" });
  } catch (error) {
    if (error.status !== 65) throw error;  // the empty script stops at the first key wait
  }
  return readFileSync(png);
}

// How many pixels of the PNG differ from what the page gives (its size, if
// that differs), compared in the page: `shown` is an expression of the page
// that gives { width, height, data } or a PNG's data URL.
export async function pixelDifferences(page, png, shown) {
  return page.evaluate(async (base64, shownExpression) => {
    const decode = async (source) => {
      const picture = new Image();
      picture.src = source;
      await picture.decode();
      const canvas = document.createElement("canvas");
      canvas.width = picture.width;
      canvas.height = picture.height;
      const context = canvas.getContext("2d");
      context.drawImage(picture, 0, 0);
      return context.getImageData(0, 0, canvas.width, canvas.height);
    };
    const expected = await decode("data:image/png;base64," + base64);
    let actual = await (0, eval)(shownExpression);
    if (typeof actual === "string") actual = await decode(actual);
    if (actual.width !== expected.width || actual.height !== expected.height) {
      return `size ${actual.width}x${actual.height} against ${expected.width}x${expected.height}`;
    }
    let count = 0;
    for (let i = 0; i < expected.data.length; ++i) if (expected.data[i] !== actual.data[i]) ++count;
    return count;
  }, png.toString("base64"), shown);
}

// The files' date and time on the disk: 4 March 1991, 05:06:08, local time.
export const DISK_STAMP = new Date(1991, 2, 4, 5, 6, 8);

// A 720K floppy image holding these files ({ name: bytes }).
export function floppyImage(files, name = "FK3DISK.IMG") {
  const folder = mkdtempSync(join(scratch, "disk-"));
  for (const [file, bytes] of Object.entries(files)) {
    writeFileSync(join(folder, file), bytes);
    utimesSync(join(folder, file), DISK_STAMP, DISK_STAMP);
  }
  const image = join(scratch, name);
  rmSync(image, { force: true });
  execFileSync("mkfs.fat", ["-C", image, "720"], { stdio: "ignore" });
  execFileSync("mcopy", ["-m", "-i", image,
    ...Object.keys(files).map((file) => join(folder, file)), "::/"], { stdio: "ignore" });
  return image;
}
