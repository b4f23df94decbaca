// The end of a run while its downloads are being made: the downloads' code
// is loaded when a run first leaves something, and on a slow connection it
// comes late. Until then what the run leaves is not yet offered, so a fresh
// run must wait for it before weighing what it would throw away; and when
// the code cannot come, the page says so and the run still ends.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";
import { launchBrowser, servePage, waitForScreen, waitForStatus } from "./browser.mjs";
import { typeInstallation } from "./fixtures.mjs";

let server;
let browser;

before(async () => {
  server = await servePage();
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await server?.close();
});

const text = (page, selector) => page.$eval(selector, (element) => element.textContent);
const runs = (page) => page.evaluate(() => window.installerPage.runs);

// Opens the page with the downloads' code held back, installs from the
// sample disk and waits until the ending's words show; `release` lets the
// code come (or fails its request, given true).
async function installWithDownloadsHeld() {
  const page = await browser.newPage();
  page.problems = [];
  page.on("pageerror", (error) => page.problems.push(error.message));
  let settle;
  const held = new Promise((done) => { settle = done; });
  await page.setRequestInterception(true);
  page.on("request", (request) => {
    if (new URL(request.url()).pathname !== "/downloads.js") request.continue();
    else held.then((failed) => (failed ? request.abort() : request.continue()));
  });
  await page.goto(server.url);
  await waitForScreen(page, "where you would like the");
  await typeInstallation(page);
  await page.waitForFunction(() =>
    document.getElementById("status").textContent.startsWith("The installer ended with status 0"));
  return { page, release: (failed = false) => settle(failed) };
}

test("Start again while the downloads are made waits for them, then asks about them", async () => {
  const { page, release } = await installWithDownloadsHeld();
  await page.click("#restart");
  release();
  await page.waitForSelector("#confirm[open]");
  assert.match(await text(page, "#confirm-text"),
    /^What the last run left \(FK3\.zip\) has not been downloaded, and is lost\./);
  await page.click("#confirm button[value='keep']");
  assert.equal(await waitForStatus(page), 0);
  assert.equal(await runs(page), 1);
  assert.ok(await page.$("#downloads a[download='FK3.zip']"));
  assert.deepEqual(page.problems, []);
  await page.close();
});

test("downloads that cannot be made are said so, and the run ends as it did", async () => {
  const { page, release } = await installWithDownloadsHeld();
  release(true);
  assert.equal(await waitForStatus(page), 0);
  assert.match(await text(page, "#notice"), /^What the run left cannot be offered for download: ./);
  assert.equal(await page.$("#downloads a"), null);
  // Nothing was offered, so nothing is lost: Start again asks nothing.
  await page.click("#restart");
  await page.waitForFunction(() => window.installerPage.runs === 2);
  assert.equal(await page.$("#confirm[open]"), null);
  await waitForScreen(page, "where you would like the");
  assert.deepEqual(page.problems, []);
  await page.close();
});
