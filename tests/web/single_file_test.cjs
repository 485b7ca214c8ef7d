// tavrin.html, the page as one file, opened from the disk (a file:// URL)
// in headless Chromium with the network off: the banks and dumps opened on
// it give the files of tavrin-export, and the same downloads, views and
// .zip as the served page (which the browser test checks in full), byte for
// byte; nothing it asks for comes from anywhere but the file itself.
//
// Settings as for the browser test: TAVRIN_WEB_DIR (where tavrin.html and
// the served page are built, build/web), TAVRIN_RELEASE_DIR, TAVRIN_EXPORT,
// TAVRIN_CHROMIUM.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const { root, pageDir, bankExtent, randomBank, servePage, launchChromium } = require('./harness.cjs');
const { exportProgram, exportedFiles, bankDumps, assertSameFiles, downloadTurn, downloadAll } = require('./files.cjs');

const singleFile = path.join(pageDir, 'tavrin.html');
const exampleBank = path.join(root, 'examples', 'x3demo.pcg');
const romdefs = fs.readFileSync(path.join(root, 'examples', 'ROMDEFS.INS'));
const noon = Date.UTC(1995, 2, 7, 12);

let site;
let browser;
let scratch;

test.before(async () => {
  assert.ok(fs.existsSync(singleFile), `${singleFile} is built (cmake --workflow --preset web)`);
  assert.ok(fs.existsSync(exportProgram), `${exportProgram} is built (cmake --workflow --preset release)`);
  site = await servePage();
  browser = await launchChromium();
  scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'tavrin-single-file-'));
});

test.after(async () => {
  if (browser) await browser.close();
  if (site) site.server.close();
  if (scratch) fs.rmSync(scratch, { recursive: true, force: true });
});

// A page in a context of its own, its clock at noon: the single file from
// the disk with the network off, or the served page. Notes every request
// and every error, a refusal of the content security policy among them.
async function openPage(url, { offline }) {
  const context = await browser.newContext({ acceptDownloads: true, timezoneId: 'UTC', offline });
  await context.clock.setFixedTime(noon);
  const page = await context.newPage();
  const requests = [];
  const errors = [];
  context.on('request', (request) => requests.push(request.url()));
  page.on('pageerror', (error) => errors.push(error.message));
  page.on('console', (message) => { if (message.type() === 'error') errors.push(message.text()); });
  await page.goto(url);
  await page.locator('#status', { hasText: /^Ready:/ }).waitFor();
  return { context, page, requests, errors };
}

const openSingleFile = () => openPage(pathToFileURL(singleFile).href, { offline: true });
const openServed = () => openPage(site.url, { offline: false });

// A page's requests that leave the file: anything but the file itself and
// the Blob URLs the page makes of what it holds.
function outside(requests) {
  const own = pathToFileURL(singleFile).href;
  return requests.filter((url) => url !== own && !url.startsWith('blob:'));
}

// What a bank's section shows, Blob URLs aside, which differ from page to page.
async function shown(section) {
  return (await section.innerHTML()).replace(/blob:[^"]+/g, 'blob:');
}

async function downloadZip(page) {
  await page.locator('#everything a[download]').waitFor();
  await downloadTurn();
  const [download] = await Promise.all([page.waitForEvent('download'),
    page.locator('#everything a[download]').click()]);
  assert.equal(download.suggestedFilename(), 'tavrin-banks.zip');
  return fs.readFileSync(await download.path());
}


test('tavrin.html opens from the disk, offline, in one request, under a policy that fetches nothing', async () => {
  const { context, page, requests, errors } = await openSingleFile();
  assert.deepEqual(outside(requests), []);
  assert.equal(requests.filter((url) => url.startsWith('file:')).length, 1);
  // Within the served page's budget, the converter's WebAssembly as text and all.
  assert.ok(fs.statSync(singleFile).size < 500 * 1000, `tavrin.html is ${fs.statSync(singleFile).size} bytes`);
  const policy = await page.locator('meta[http-equiv="Content-Security-Policy"]').getAttribute('content');
  assert.match(policy, /^default-src 'none';/);
  assert.doesNotMatch(policy, /'self'|'unsafe-inline'|connect-src|https?:/);
  const companion = await downloadAll(page, page.locator('#companion'));
  assertSameFiles(companion, new Map([['ROMDEFS.INS', romdefs]]), 'companion');
  assert.deepEqual(errors, []);
  await context.close();
});

test('banks and dumps give the files of tavrin-export and the served page\'s downloads, views and .zip', async () => {
  const directory = fs.mkdtempSync(path.join(scratch, 'banks-'));
  const dumps = bankDumps(fs.readFileSync(exampleBank));
  const files = [
    ['x3demo.pcg', fs.readFileSync(exampleBank)],
    ['Random.PCG', randomBank(7, bankExtent + 5000)],
    ['dumped.syx', Buffer.concat([dumps[1], dumps[2], dumps[0]])],
    ['programs.syx', dumps[0]],
  ];
  for (const [name, bytes] of files) fs.writeFileSync(path.join(directory, name), bytes);
  const paths = files.map(([name]) => path.join(directory, name));

  const single = await openSingleFile();
  const served = await openServed();
  for (const { page } of [single, served]) {
    await page.locator('#bank-files').setInputFiles(paths);
    await page.locator('#everything a[download]').waitFor();
  }
  const sectionOf = (page, name) => page.locator('section.bank').filter({
    has: page.getByRole('heading', { level: 2, name, exact: true }),
  });

  for (const [name] of files) {
    await test.test(name, async () => {
      const mine = sectionOf(single.page, name);
      const theirs = sectionOf(served.page, name);
      assert.equal(await shown(mine), await shown(theirs), `${name}: the summary`);
      const downloads = await downloadAll(single.page, mine);
      assertSameFiles(downloads, await downloadAll(served.page, theirs), `${name} against the served page`);
      assertSameFiles(downloads, exportedFiles(path.join(directory, name), noon), `${name} against tavrin-export`);
      // The programs, and the combinations and kits where the bank holds
      // them, drawn when the bank is opened: every bank here holds programs.
      for (const section of [mine, theirs]) {
        await section.locator('details.bank-view > summary').click();
        await section.locator('table.programs').first().waitFor();
      }
      assert.equal(await shown(mine), await shown(theirs), `${name}: the view`);
      assert.ok(await mine.locator('table.programs tbody tr').count() === 200, `${name}: the programs drawn`);
    });
  }

  await test.test('the .zip', async () => {
    assert.ok((await downloadZip(single.page)).equals(await downloadZip(served.page)));
  });

  await test.test('nothing left the file, and nothing went wrong', async () => {
    assert.deepEqual(outside(single.requests), []);
    assert.deepEqual(single.errors, []);
    assert.deepEqual(served.errors, []);
  });
  await single.context.close();
  await served.context.close();
});
