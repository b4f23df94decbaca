// The browser tests' and the benchmark's shared parts: the built page served
// as scripts/web.sh serves it (Debian's Caddy, with the files' compressed
// twins), and Debian's Chromium, headless, driven by puppeteer-core.
import { execFileSync, spawn } from "node:child_process";
import { existsSync, mkdtempSync, rmSync } from "node:fs";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import puppeteer from "puppeteer-core";

export const repository = resolve(fileURLToPath(import.meta.url), "../../..");
export const site = resolve(process.env.FK3_WEB_SITE || join(repository, "build-web", "site"));

// A port that nothing listens on at the moment of asking.
async function freePort() {
  const probe = createServer();
  await new Promise((done) => probe.listen(0, "127.0.0.1", done));
  const { port } = probe.address();
  await new Promise((done) => probe.close(done));
  return port;
}

async function answers(url) {
  try {
    return (await fetch(url)).ok;
  } catch {
    return false;
  }
}

// Serves the page's folder (or another) with web/serve/Caddyfile on a free
// port of the loopback address, and nothing outside the folder.
export async function servePage(folder = site) {
  if (!existsSync(join(folder, "index.html"))) {
    throw new Error(`${folder} has no page: build it with scripts/web.sh --build`);
  }
  const scratch = mkdtempSync(join(tmpdir(), "fk3-caddy-"));
  const port = await freePort();
  const server = spawn("caddy", ["run", "--config", join(repository, "web", "serve", "Caddyfile"),
    "--adapter", "caddyfile"], {
    env: { ...process.env, FK3_SITE: folder, FK3_PORT: String(port), FK3_HOST: "127.0.0.1",
      XDG_CONFIG_HOME: scratch, XDG_DATA_HOME: scratch },
    stdio: ["ignore", "ignore", "pipe"],
  });
  let log = "";
  server.stderr.on("data", (chunk) => { log += chunk; });
  const ended = new Promise((done) => server.once("exit", done));
  const url = `http://127.0.0.1:${port}/`;
  for (let waited = 0; !(await answers(url)); waited += 50) {
    if (server.exitCode !== null || waited > 10000) {
      server.kill();
      rmSync(scratch, { recursive: true, force: true });
      throw new Error(`caddy did not serve the page on port ${port}:\n${log}`);
    }
    await new Promise((done) => setTimeout(done, 50));
  }
  return {
    url,
    close: async () => {
      server.kill();
      await ended;
      rmSync(scratch, { recursive: true, force: true });
    },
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

// Opens the page (on a viewport of this size, if given) and waits until the
// installer shows its first screen.
export async function openInstaller(browser, url, viewport) {
  const page = await browser.newPage();
  const problems = [];
  page.on("pageerror", (error) => problems.push(error.message));
  if (viewport) await page.setViewport(viewport);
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
