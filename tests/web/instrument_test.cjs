// The page's "From the instrument" in headless Chromium, with a stand-in
// for the system's MIDI and an X3 on it (stand_in_x3.js). The page asks the
// stand-in for the bank, takes the dumps started on its panel, and the bank
// it opens from them, its downloads and the .syx it saves are compared with
// the files tavrin-export writes for the same bank's .pcg.
//
// Settings as for browser_test.cjs: TAVRIN_WEB_DIR, TAVRIN_RELEASE_DIR,
// TAVRIN_EXPORT, TAVRIN_CHROMIUM.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { root, pageDir, randomBank, servePage, launchChromium } = require('./harness.cjs');

const releaseDir = path.resolve(root, process.env.TAVRIN_RELEASE_DIR || path.join('build', 'release'));
const exportProgram = path.resolve(root, process.env.TAVRIN_EXPORT || path.join(releaseDir, 'tavrin-export'));
const exampleBank = fs.readFileSync(path.join(root, 'examples', 'x3demo.pcg'));
const standIn = path.join(__dirname, 'stand_in_x3.js');

// 1995-03-07 12:00 UTC: what the X3 sent opens as "X3 1995-03-07.syx".
const noon = Date.UTC(1995, 2, 7, 12);
const received = 'X3 1995-03-07';

// ---- The X3's dumps of a bank file ------------------------------------

// Korg's 7-in-8 form: per group of up to 7 bytes, a byte of their top bits
// (bit i for byte i), then the bytes with their top bits cleared.
function packSevenInEight(data) {
  const out = [];
  for (let i = 0; i < data.length; i += 7) {
    const group = [...data.subarray(i, i + 7)];
    out.push(group.reduce((top, b, j) => top | ((b >> 7) << j), 0), ...group.map((b) => b & 0x7f));
  }
  return out;
}

// F0 42 3n 35, the function, 00, the packed data, F7.
function x3Message(fn, data, channel = 0) {
  return Buffer.from([0xf0, 0x42, 0x30 | channel, 0x35, fn, 0x00, ...packSevenInEight(data), 0xf7]);
}

// The data of a bank file's dumps, laid out from the published facts of the
// X3's messages: a program record of 164 bytes is the program's name from
// the name table and the bank file's record from byte 10 on, a combination
// record of 136 bytes likewise; a kit entry holds bytes 0, 2, 3, 5, 6, 8
// and 9 of the bank file's 22. The all data dump holds 28 bytes of global
// data, the kits, the combinations and the programs, packed as one.
function bankData(pcg) {
  const records = (nameEntry, starts, size) => Buffer.concat(starts.flatMap((start, bank) =>
    Array.from({ length: 100 }, (_, n) => {
      const record = Buffer.from(pcg.subarray(start + n * size, start + (n + 1) * size));
      const name = 88 + (nameEntry + bank * 100 + n) * 10;
      pcg.copy(record, 0, name, name + 10);
      return record;
    })));
  const kits = Buffer.from([4136, 5456, 36776, 38096].flatMap((kit) =>
    Array.from({ length: 60 }, (_, e) => [0, 2, 3, 5, 6, 8, 9].map((b) => pcg[kit + e * 22 + b])).flat()));
  const programs = records(200, [20376, 53016], 164);
  const combinations = records(0, [6776, 39416], 136);
  const global = Buffer.alloc(28, 0x81);
  return { programs, combinations, kits, allData: Buffer.concat([global, kits, combinations, programs]) };
}

function bankDumps(pcg, channel) {
  const data = bankData(pcg);
  return {
    programs: x3Message(0x4c, data.programs, channel),
    combinations: x3Message(0x4d, data.combinations, channel),
    kits: x3Message(0x52, data.kits, channel),
    allData: x3Message(0x50, data.allData, channel),
  };
}

// ---- The command-line program -------------------------------------------

// Every file tavrin-export writes for a file, in every format, by name.
function exportedFiles(file) {
  const out = fs.mkdtempSync(path.join(os.tmpdir(), 'tavrin-export-'));
  const env = { ...process.env, SOURCE_DATE_EPOCH: String(Math.floor(noon / 1000)) };
  execFileSync(exportProgram, ['--format', 'all', '--output-dir', out, '--', file], { env, stdio: 'pipe' });
  const files = new Map(fs.readdirSync(out).map((name) => [name, fs.readFileSync(path.join(out, name))]));
  fs.rmSync(out, { recursive: true });
  return files;
}

// The files of a bank file saved as "X3 1995-03-07.pcg", the name the page
// gives what the X3 sent.
function filesOfBank(pcg) {
  const directory = fs.mkdtempSync(path.join(scratch, 'bank-'));
  const file = path.join(directory, `${received}.pcg`);
  fs.writeFileSync(file, pcg);
  return exportedFiles(file);
}

function assertSameFiles(actual, expected, what) {
  assert.deepEqual([...actual.keys()].sort(), [...expected.keys()].sort(), `${what}: file names`);
  for (const [name, bytes] of expected) {
    assert.ok(actual.get(name).equals(bytes), `${what}: ${name} differs from the program's`);
  }
}

// ---- Driving the page ---------------------------------------------------

let site;
let browser;
let scratch;

test.before(async () => {
  assert.ok(fs.existsSync(path.join(pageDir, 'instrument.js')), `the page is built in ${pageDir}`);
  assert.ok(fs.existsSync(exportProgram), `${exportProgram} is built (cmake --workflow --preset release)`);
  site = await servePage();
  browser = await launchChromium();
  scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'tavrin-instrument-'));
});

test.after(async () => {
  if (browser) await browser.close();
  if (site) site.server.close();
  if (scratch) fs.rmSync(scratch, { recursive: true, force: true });
});

// A page with the stand-in MIDI, or with none (midi: false), ready.
async function openPage({ midi = true } = {}) {
  const context = await browser.newContext({ acceptDownloads: true, timezoneId: 'UTC' });
  await context.clock.setFixedTime(noon);
  if (midi) {
    await context.addInitScript({ path: standIn });
  } else {
    await context.addInitScript(() => { delete Navigator.prototype.requestMIDIAccess; });
  }
  const page = await context.newPage();
  const requests = [];
  page.on('request', (request) => requests.push(request.url()));
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.on('console', (message) => { if (message.type() === 'error') errors.push(message.text()); });
  await page.goto(site.url);
  await page.locator('#status', { hasText: /^Ready:/ }).waitFor();
  return { context, page, requests, errors };
}

// Connects to the stand-in and chooses the X3's ports and channel.
async function connect(page, channel) {
  await page.getByRole('button', { name: 'Connect to the X3' }).click();
  await page.getByLabel('MIDI in').selectOption({ label: 'X3 MIDI 1' });
  await page.getByLabel('MIDI out').selectOption({ label: 'X3 MIDI 1' });
  await page.getByLabel('Global channel').selectOption({ label: String(channel) });
}

const standInDo = (page, fn, arg) => page.evaluate(fn, arg);
const asBytes = (buffer) => [...buffer];

async function instrumentStatus(page) { return page.locator('#midi-status').textContent(); }

async function dumpRows(page) {
  return (await page.locator('#midi-dumps li').allTextContents()).map((row) => row.trim());
}

// Downloads every link of a section (or of the page's backup), by name.
async function downloadLinks(page, links) {
  const files = new Map();
  for (let i = 0; i < await links.count(); i++) {
    const link = links.nth(i);
    const [download] = await Promise.all([page.waitForEvent('download'), link.click()]);
    files.set(download.suggestedFilename(), fs.readFileSync(await download.path()));
    // Chromium starts at most 10 downloads a second.
    await new Promise((resolve) => setTimeout(resolve, 120));
  }
  return files;
}

function bankSection(page, fileName) {
  return page.locator('section.bank').filter({
    has: page.getByRole('heading', { level: 2, name: fileName, exact: true }),
  });
}

// Hands what the X3 sent to the page, and takes the files it offers.
async function useWhatCame(page) {
  await page.getByRole('button', { name: 'Use what the X3 sent' }).click();
  const section = bankSection(page, `${received}.syx`);
  await section.locator('a[download]').first().waitFor();
  return { section, files: await downloadLinks(page, section.locator('a[download]')) };
}

// The backup link, downloaded, saved in the scratch folder under its name.
async function savedBackup(page) {
  const link = page.locator('#midi-backup a[download]');
  const [download] = await Promise.all([page.waitForEvent('download'), link.click()]);
  assert.equal(download.suggestedFilename(), `${received}.syx`);
  const file = path.join(fs.mkdtempSync(path.join(scratch, 'saved-')), download.suggestedFilename());
  fs.copyFileSync(await download.path(), file);
  return file;
}

test('without Web MIDI, the page says so plainly and offers no connection', async () => {
  const { context, page, errors } = await openPage({ midi: false });
  await page.locator('#midi-none').waitFor();
  assert.match(await page.locator('#midi-none').textContent(),
    /cannot talk to MIDI instruments\. Open this page in\s+Chrome, Edge or Opera/);
  assert.equal(await page.getByRole('button', { name: 'Connect to the X3' }).count(), 0);
  assert.deepEqual(errors, []);
  await context.close();
});

test('a refused MIDI access is told, with what to do', async () => {
  const { context, page, errors } = await openPage();
  await standInDo(page, () => { window.standInMidi.refuse = true; });
  await page.getByRole('button', { name: 'Connect to the X3' }).click();
  await page.locator('#midi-status', { hasText: 'did not let this page use MIDI' }).waitFor();
  assert.equal(await instrumentStatus(page), 'The browser did not let this page use MIDI with SysEx. ' +
    'Allow it for this page (the icon at the left of the address bar, or the site\u2019s settings: MIDI ' +
    'devices), then press \u201cConnect to the X3\u201d again.');
  assert.ok(await page.getByRole('button', { name: 'Connect to the X3' }).isEnabled());
  assert.equal(await page.getByLabel('MIDI in').isVisible(), false);
  assert.deepEqual(errors, []);
  await context.close();
});

test('the bank asked of the X3 and its drum kits from the panel give the files of its .pcg', async () => {
  const { context, page, requests, errors } = await openPage();
  const loaded = requests.length;
  const pcg = randomBank(27, 69426);
  const dumps = bankDumps(pcg, 5);
  await standInDo(page, ({ programs, combinations }) => {
    Object.assign(window.standInMidi, { channel: 5, programs: Uint8Array.from(programs),
      combinations: Uint8Array.from(combinations) });
  }, { programs: asBytes(dumps.programs), combinations: asBytes(dumps.combinations) });
  await connect(page, 6);

  // The lists follow the ports as they come and go.
  await standInDo(page, () => window.standInMidi.plug('Late Keyboard'));
  await page.getByLabel('MIDI in').locator('option', { hasText: 'Late Keyboard' }).waitFor({ state: 'attached' });
  await standInDo(page, () => window.standInMidi.unplug('in-Late Keyboard'));
  await page.getByLabel('MIDI in').locator('option', { hasText: 'Late Keyboard' }).waitFor({ state: 'detached' });
  assert.equal(await page.getByLabel('MIDI in').inputValue(), 'in-x3');

  await page.getByRole('button', { name: 'Ask the X3 for its programs and combinations' }).click();
  // Between the two dumps, another instrument's message and a note.
  await standInDo(page, () => {
    window.standInMidi.foreign([0xf0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7f, 0x00, 0x41, 0xf7]);
    window.standInMidi.foreign([0x90, 0x3c, 0x40]);
  });
  await page.locator('#midi-status', { hasText: 'The X3 sent its programs and its combinations' }).waitFor();
  await standInDo(page, (kits) => window.standInMidi.fromPanel(Uint8Array.from(kits)), asBytes(dumps.kits));
  await page.locator('#midi-dumps li', { hasText: /^Drum kits: .*received whole/ }).waitFor();

  assert.deepEqual(await dumpRows(page), [
    'All programs: received whole, 37,493 bytes',
    'Passed over: a message of another instrument.',
    'All combinations: received whole, 31,093 bytes',
    'Drum kits: received whole, 1,927 bytes',
  ]);
  // The two requests alone, to the X3's output, on its channel; the second
  // only once the first dump had come whole.
  const { sent, log } = await standInDo(page, () => ({ sent: window.standInMidi.sent, log: window.standInMidi.log }));
  assert.deepEqual(sent.map((s) => [s.port, s.bytes]), [
    ['X3 MIDI 1', [0xf0, 0x42, 0x35, 0x35, 0x1c, 0x00, 0xf7]],
    ['X3 MIDI 1', [0xf0, 0x42, 0x35, 0x35, 0x1d, 0x00, 0xf7]],
  ]);
  assert.deepEqual(log, ['request 1C', 'sent 4C', 'request 1D', 'sent 4D', 'sent 52']);

  const wanted = filesOfBank(pcg);
  const { section, files } = await useWhatCame(page);
  assertSameFiles(files, wanted, 'the bank from the X3');
  assert.equal(await section.locator('.notices li').count(), 0);

  // The saved .syx is what the X3 sent, and reads back to the same bank.
  const saved = await savedBackup(page);
  assert.ok(fs.readFileSync(saved).equals(Buffer.concat([dumps.programs, dumps.combinations, dumps.kits])));
  assertSameFiles(exportedFiles(saved), wanted, 'the saved .syx');

  assert.equal(requests.length, loaded, 'nothing went to the network');
  assert.deepEqual(errors, []);
  await context.close();
});

test('an all data dump started on the panel gives the files of its .pcg', async () => {
  const { context, page, errors } = await openPage();
  const dumps = bankDumps(exampleBank, 0);
  await connect(page, 1);
  await standInDo(page, (all) => window.standInMidi.fromPanel(Uint8Array.from(all)), asBytes(dumps.allData));
  await page.locator('#midi-dumps li', { hasText: /^All data: .*received whole, 70,531 bytes/ }).waitFor();
  const { section, files } = await useWhatCame(page);
  assertSameFiles(files, filesOfBank(exampleBank), 'the all data dump');
  assert.deepEqual(await section.locator('.notices li').allTextContents(), [
    'byte 0: the bank comes from an all data dump, read as the X3\'s siblings lay theirs out; ' +
      'check its names against the instrument\'s',
  ]);
  assertSameFiles(exportedFiles(await savedBackup(page)), filesOfBank(exampleBank), 'the saved all data dump');
  assert.equal(await standInDo(page, () => window.standInMidi.sent.length), 0, 'nothing was sent');
  assert.deepEqual(errors, []);
  await context.close();
});

test('an X3 that stays silent is told, with the usual causes', async () => {
  const { context, page, errors } = await openPage();
  await standInDo(page, () => { window.standInMidi.silent = true; });
  await connect(page, 1);
  await page.getByRole('button', { name: 'Ask the X3 for its programs and combinations' }).click();
  await page.locator('#midi-status', { hasText: 'No answer' }).waitFor({ timeout: 20000 });
  assert.equal(await instrumentStatus(page), 'No answer from the X3 to the request for its programs ' +
    'and its combinations within 4 seconds. Check the MIDI cables (the X3\u2019s MIDI OUT to the chosen ' +
    'MIDI in, its MIDI IN to the chosen MIDI out) and the ports chosen above; that the global channel ' +
    'is the X3\u2019s own (its Global mode shows it); and that the X3\u2019s MIDI filter lets exclusive ' +
    'messages through (in Global mode).');
  assert.equal(await standInDo(page, () => window.standInMidi.sent.length), 2);
  assert.ok(await page.getByRole('button', { name: 'Use what the X3 sent' }).isDisabled());
  assert.equal(await page.locator('#midi-backup a').count(), 0);
  assert.deepEqual(errors, []);
  await context.close();
});

test('a dump cut off is told, and what came whole is kept', async () => {
  const { context, page, errors } = await openPage();
  const dumps = bankDumps(exampleBank, 0);
  await standInDo(page, ({ programs, combinations }) => {
    Object.assign(window.standInMidi, { programs: Uint8Array.from(programs),
      combinations: Uint8Array.from(combinations), stopAfter: 20000 });
  }, { programs: asBytes(dumps.programs), combinations: asBytes(dumps.combinations) });
  await connect(page, 1);
  // The drum kits come whole before the programs are cut off.
  await standInDo(page, (kits) => window.standInMidi.fromPanel(Uint8Array.from(kits)), asBytes(dumps.kits));
  await page.locator('#midi-dumps li', { hasText: /^Drum kits: .*received whole/ }).waitFor();
  await page.getByRole('button', { name: 'Ask the X3 for its programs and combinations' }).click();
  await page.locator('#midi-status', { hasText: 'cut off' }).waitFor({ timeout: 20000 });
  assert.equal(await instrumentStatus(page), 'The all programs dump was cut off after 20,000 bytes: ' +
    'nothing came for 3 seconds, as when a cable is pulled. What came whole before it is kept.');
  await page.locator('#midi-dumps li', { hasText: /^All combinations: .*received whole/ }).waitFor({ timeout: 20000 });
  assert.deepEqual(await dumpRows(page), [
    'Drum kits: received whole, 1,927 bytes',
    'All programs: cut off after 20,000 bytes',
    'All combinations: received whole, 31,093 bytes',
  ]);
  const saved = await savedBackup(page);
  assert.ok(fs.readFileSync(saved).equals(Buffer.concat([dumps.kits, dumps.combinations])));
  const { section } = await useWhatCame(page);
  assert.deepEqual(await section.locator('.notices li').allTextContents(), [
    'no all-program dump in it: no .ins, .midnam, .reabank, Cubase script, .rgd or .idf made',
  ]);
  assert.deepEqual(errors, []);
  await context.close();
});
