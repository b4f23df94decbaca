// The browser tests' and the benchmark's shared parts: a static server for
// the built page, and Debian's Chromium, headless, driven by puppeteer-core.
import { execFileSync } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, rmSync, statSync } from "node:fs";
import { createServer } from "node:http";
import { tmpdir } from "node:os";
import { extname, join, normalize, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import puppeteer from "puppeteer-core";

export const repository = resolve(fileURLToPath(import.meta.url), "../../..");
export const site = process.env.FK3_WEB_SITE || join(repository, "build-web", "site");

const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".css": "text/css",
  ".js": "text/javascript",
  ".wasm": "application/wasm",
};

// Serves the page's files, and nothing outside its folder, on a free port.
export async function servePage() {
  if (!existsSync(join(site, "index.html"))) {
    throw new Error(`${site} has no page: build it with scripts/web.sh --build`);
  }
  const server = createServer((request, response) => {
    const path = decodeURIComponent(new URL(request.url, "http://localhost").pathname);
    const file = normalize(join(site, path === "/" ? "index.html" : path));
    if (!file.startsWith(site + "/") || !existsSync(file) || !statSync(file).isFile()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { "Content-Type": TYPES[extname(file)] || "application/octet-stream" });
    response.end(readFileSync(file));
  });
  await new Promise((done) => server.listen(0, "127.0.0.1", done));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    close: () => new Promise((done) => server.close(done)),
  };
}

// The system's Chromium: FK3_CHROMIUM, or the first of the usual names on PATH.
export function findChromium() {
  if (process.env.FK3_CHROMIUM) return process.env.FK3_CHROMIUM;
  for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
    try {
      return execFileSync("which", [name], { encoding: "utf8" }).trim();
    } catch {
      // not this one
    }
  }
  throw new Error("no chromium on PATH; set FK3_CHROMIUM to the browser to use");
}

// A headless browser with a profile of its own, removed when it closes.
export async function launchBrowser() {
  const profile = mkdtempSync(join(tmpdir(), "fk3-chromium-"));
  const args = [
    "--headless",
    "--disable-gpu",
    "--disable-quic",
    "--no-first-run",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    `--user-data-dir=${profile}`,
  ];
  // Chromium's sandbox cannot start as root, as in a CI container.
  if (process.getuid?.() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({ executablePath: findChromium(), headless: true, args });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

// Opens the page and waits until the installer shows its first screen.
export async function openInstaller(browser, url) {
  const page = await browser.newPage();
  const problems = [];
  page.on("pageerror", (error) => problems.push(error.message));
  await page.goto(url);
  await waitForScreen(page, "where you would like the");
  page.problems = problems;
  return page;
}

export function screenText(page) {
  return page.evaluate(() => window.installerPage.screenText());
}

// Waits until the screen shows the text and the program waits for a key, so
// that a key pressed next is not typed ahead into a drain; fails with the
// screen as it is.
export async function waitForScreen(page, text, timeoutMs = 10000) {
  try {
    await page.waitForFunction((wanted) => window.installerPage &&
      window.installerPage.waitingForKey() && window.installerPage.screenText().includes(wanted),
    { timeout: timeoutMs, polling: 20 }, text);
  } catch (error) {
    const screen = await screenText(page).catch(() => "(no screen)");
    throw new Error(`the screen never showed "${text}"; it shows:\n${screen}`);
  }
}

// Waits until the run has ended and gives its exit status.
export async function waitForStatus(page, timeoutMs = 20000) {
  await page.waitForFunction(() => window.installerPage.status !== null,
    { timeout: timeoutMs, polling: 20 });
  return page.evaluate(() => window.installerPage.status);
}
