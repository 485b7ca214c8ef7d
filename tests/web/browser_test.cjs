// The page in headless Chromium, driven by playwright-core: it is served
// from the build directory by a small static server of the test's own,
// opens banks through its file input and by drops, and the files it offers,
// one by one and in its .zip, are compared byte for byte with those of the
// command-line programs.
//
// Settings, all optional: TAVRIN_WEB_DIR (the built page, build/web),
// TAVRIN_RELEASE_DIR (where the release programs are built, build/release),
// TAVRIN_PROGRAM and TAVRIN_EXPORT (the two programs, by default in that
// directory), TAVRIN_CHROMIUM (the browser, else chromium on PATH),
// TAVRIN_SCREENSHOT (a second place for the screenshot, which always goes
// into the page's build directory).
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const {
  root, pageDir, bankLayout, bankExtent, blankCombinations, randomBank, hundredBanks,
  servePage, launchChromium, dragAndDrop, watchTasks, measureDrop, benchLine,
} = require('./harness.cjs');

const releaseDir = path.resolve(root, process.env.TAVRIN_RELEASE_DIR || path.join('build', 'release'));
const tavrinProgram = path.resolve(root, process.env.TAVRIN_PROGRAM || path.join(releaseDir, 'tavrin'));
const exportProgram = path.resolve(root, process.env.TAVRIN_EXPORT || path.join(releaseDir, 'tavrin-export'));
const exampleBank = path.join(root, 'examples', 'x3demo.pcg');
const goldenIns = fs.readFileSync(path.join(root, 'tests', 'golden', 'x3demo.ins'));
const romdefs = fs.readFileSync(path.join(root, 'examples', 'ROMDEFS.INS'));

// The files the page is made of; it may load these and nothing else.
const pageFiles = ['index.html', 'style.css', 'app.js', 'zip.js', 'worker.js', 'tavrin.js', 'tavrin.wasm'];
const pageBudget = 500 * 1000;

// 1995-03-07 12:00 UTC, the date of the golden file's header.
const noon = Date.UTC(1995, 2, 7, 12);
const day = 24 * 3600 * 1000;

// ---- The command-line programs -----------------------------------------

// What tavrin writes, run in the bank's own directory with the stem as its
// argument, for the date of the moment given.
function tavrinIns(directory, stem, moment) {
  const env = { ...process.env, SOURCE_DATE_EPOCH: String(Math.floor(moment / 1000)) };
  execFileSync(tavrinProgram, [stem], { cwd: directory, env, stdio: 'pipe' });
  return fs.readFileSync(path.join(directory, `${stem}.ins`));
}

// Every file tavrin-export writes for banks, in every format, by name:
// the files of one bank, or of several banks of different names.
function exportedFiles(bankPaths, moment) {
  const out = fs.mkdtempSync(path.join(os.tmpdir(), 'tavrin-export-'));
  const env = { ...process.env, SOURCE_DATE_EPOCH: String(Math.floor(moment / 1000)) };
  execFileSync(exportProgram, ['--format', 'all', '--output-dir', out, '--', ...[bankPaths].flat()],
    { env, stdio: 'pipe' });
  const files = new Map(fs.readdirSync(out).map((name) => [name, fs.readFileSync(path.join(out, name))]));
  fs.rmSync(out, { recursive: true });
  return files;
}

// ---- A bank as the instrument sends it --------------------------------

// Korg's 7-in-8 form: per group of up to 7 bytes, a byte holding their top
// bits (bit i for byte i), then the bytes with their top bits cleared.
function packSevenInEight(data) {
  const out = [];
  for (let i = 0; i < data.length; i += 7) {
    const group = [...data.subarray(i, i + 7)];
    out.push(group.reduce((top, b, j) => top | ((b >> 7) << j), 0), ...group.map((b) => b & 0x7f));
  }
  return out;
}

// A bank file's three dumps, laid out from the published facts of the X3's
// messages, apart from the converter's code: F0 42 30 35, the function, 00,
// the packed records, F7. A program record holds the program's name (from
// the bank file's name table) and then the bank file's record from byte
// 10 on; a combination record likewise; a kit entry bytes 0, 2, 3, 5, 6, 8
// and 9 of the bank file's entry.
function bankDumps(pcg) {
  const message = (fn, data) => Buffer.from([0xf0, 0x42, 0x30, 0x35, fn, 0x00, ...packSevenInEight(data), 0xf7]);
  const records = (nameEntry, starts, size) => Buffer.concat(starts.flatMap((start, bank) =>
    Array.from({ length: 100 }, (_, n) => {
      const record = Buffer.from(pcg.subarray(start + n * size, start + (n + 1) * size));
      pcg.copy(record, 0, 88 + (nameEntry + bank * 100 + n) * 10, 88 + (nameEntry + bank * 100 + n + 1) * 10);
      return record;
    })));
  const entries = Buffer.from([4136, 5456, 36776, 38096].flatMap((kit) =>
    Array.from({ length: 60 }, (_, e) => [0, 2, 3, 5, 6, 8, 9].map((b) => pcg[kit + e * 22 + b])).flat()));
  return [
    message(0x4c, records(200, [20376, 53016], 164)),
    message(0x4d, records(0, [6776, 39416], 136)),
    message(0x52, entries),
  ];
}

// ---- What a bank should show -------------------------------------------

const kitLabels = ['A1', 'A2', 'B1', 'B2'];
const modeTexts = { '   ': '', ' * ': 'Double (*)', ' @ ': 'Drum (@)' };

// The key maps of an .ins file's four kit sections: kit label to key to
// sound name, trailing blanks dropped.
function insKits(ins, baseName) {
  const kits = new Map();
  let kit = null;
  for (const line of ins.toString('latin1').split('\r\n')) {
    const heading = /^\[Korg X3 (.*) Kit (A1|A2|B1|B2)\]$/.exec(line);
    if (heading && heading[1] === baseName) {
      kit = new Map();
      kits.set(heading[2], kit);
      continue;
    }
    const key = /^(\d+)=(.{10})$/.exec(line);
    if (kit && key) kit.set(Number(key[1]), key[2].replace(/ +$/, ''));
    else kit = null;
  }
  return kits;
}

// The example bank as its golden file has it: each program's row of the
// tables (label, name, mode, kit) and the kits' key maps.
function goldenBank() {
  const programs = new Map();
  for (const line of goldenIns.toString('latin1').split('\r\n')) {
    const program = /^\d+=(.{3})([AB]\d\d) (.{10})$/.exec(line);
    if (program) {
      programs.set(program[2], [program[2], program[3].trimEnd(), modeTexts[program[1]], '']);
      continue;
    }
    const drum = /^Key\[([01]),(\d+)\]=Korg X3 (.*)$/.exec(line);
    if (drum) {
      const label = (drum[1] === '0' ? 'A' : 'B') + drum[2].padStart(2, '0');
      programs.get(label)[3] = drum[3].replace(/^X3DEMO /, '');
    }
  }
  return { rows: [...programs.values()], kits: insKits(goldenIns, 'X3DEMO') };
}

// The kits that kit bytes 8 to 15 name.
const gmKits = ['GM-129 GM Kit', 'GM-130 Power Kit', 'GM-135 Dance Kit', 'GM-131 Analog Kit',
  'GM-132 Jazz Kit', 'GM-133 Brush Kit', 'GM-136 Orchestra Kit', 'GM-134 Percussion Kit'];
// Code page 1252 at bytes 128 to 159, its five unassigned bytes as blanks;
// from 160 on it is Latin-1.
const cp1252High = '\u20ac \u201a\u0192\u201e\u2026\u2020\u2021\u02c6\u2030\u0160\u2039\u0152 \u017d  ' +
  '\u2018\u2019\u201c\u201d\u2022\u2013\u2014\u02dc\u2122\u0161\u203a\u0153 \u017e\u0178';
const bankChar = (b) => {
  if (b < 32 || b === 127) return ' ';
  if (b >= 128 && b < 160) return cp1252High[b - 128];
  return String.fromCharCode(b);
};

// The rows of the tables for a bank's bytes. A name shows as sequencers
// show it: control bytes and 127 as blanks, bytes above 127 in code page
// 1252 with its five unassigned bytes as blanks, no trailing blanks.
function expectedRows(bytes) {
  const at = (offset) => bytes[offset] ?? 0;
  const rows = [];
  for (let p = 0; p < 200; p++) {
    const record = (p < 100 ? 0 : bankLayout.bankB) + (p % 100) * bankLayout.record;
    const nameBytes = [...Array(10)].map((_, i) => at(bankLayout.names + (200 + p) * 10 + i));
    const name = nameBytes.map(bankChar).join('').replace(/ +$/, '');
    const mode = at(bankLayout.mode + record);
    const kit = at(bankLayout.kitByte + record);
    const modeText = mode < 3 ? Object.values(modeTexts)[mode] : `Unknown (mode byte ${mode})`;
    let kitText = '';
    if (mode === 2) {
      if (kit < 4) kitText = `Kit ${kitLabels[kit]}`;
      else if (kit < 8) kitText = `Kit ${['C1', 'C2', 'D1', 'D2'][kit - 4]} (CARD)`;
      else if (kit < 16) kitText = gmKits[kit - 8];
      else kitText = `none (kit byte ${kit})`;
    }
    rows.push([(p < 100 ? 'A' : 'B') + String(p % 100).padStart(2, '0'), name, modeText, kitText]);
  }
  return rows;
}

// The rows of the combination tables for a bank's bytes: each name shown
// as a program's is, an all-blank name as an empty cell.
function expectedCombinationRows(bytes) {
  const rows = [];
  for (let c = 0; c < 200; c++) {
    const nameBytes = [...Array(10)].map((_, i) => bytes[bankLayout.names + c * 10 + i] ?? 0);
    rows.push([(c < 100 ? 'A' : 'B') + String(c % 100).padStart(2, '0'),
      nameBytes.map(bankChar).join('').replace(/ +$/, '')]);
  }
  return rows;
}

// ---- Reading a .zip -----------------------------------------------------

// CRC-32 of the zip format, bit by bit, as its description defines it.
function crc32(bytes) {
  let crc = 0xffffffff;
  for (const byte of bytes) {
    crc ^= byte;
    for (let k = 0; k < 8; k++) crc = (crc >>> 1) ^ (0xedb88320 & -(crc & 1));
  }
  return (crc ^ 0xffffffff) >>> 0;
}

// The MS-DOS date and time of a zip entry for a moment, in UTC.
function dosStamp(moment) {
  const d = new Date(moment);
  return {
    time: (d.getUTCHours() << 11) | (d.getUTCMinutes() << 5) | (d.getUTCSeconds() >> 1),
    date: ((d.getUTCFullYear() - 1980) << 9) | ((d.getUTCMonth() + 1) << 5) | d.getUTCDate(),
  };
}

// Reads a zip file as the page must write it and refuses anything else:
// one disk, no comment, every entry stored (method 0) with its name in
// UTF-8 and flag bit 11 set and no other flag, no extra fields, sizes and
// CRC-32 in the local header as in the central directory, each entry's
// data right after its local header, the entries one after another from
// the start, then the central directory, then the end record. Gives the
// entries in their order, name to bytes.
function readStoredZip(zip, stamp) {
  const u16 = (at) => zip.readUInt16LE(at);
  const u32 = (at) => zip.readUInt32LE(at);
  const nameText = new TextDecoder('utf-8', { fatal: true });
  assert.ok(zip.length >= 22, 'a zip ends with an end record of 22 bytes');
  const end = zip.length - 22;
  assert.equal(u32(end), 0x06054b50, 'end record signature');
  assert.deepEqual([u16(end + 4), u16(end + 6)], [0, 0], 'one disk');
  const count = u16(end + 8);
  assert.equal(u16(end + 10), count, 'entries on this disk and in all');
  const directorySize = u32(end + 12);
  const directoryStart = u32(end + 16);
  assert.equal(u16(end + 20), 0, 'no comment');
  assert.equal(directoryStart + directorySize, end, 'the central directory ends at the end record');

  const entries = new Map();
  let at = directoryStart;
  let nextData = 0;
  for (let i = 0; i < count; i++) {
    assert.equal(u32(at), 0x02014b50, `central header ${i}: signature`);
    assert.ok(u16(at + 6) <= 20, `central header ${i}: version needed`);
    const common = zip.subarray(at + 6, at + 32);   // needed, flags, method, time, date, CRC, sizes, name and extra lengths
    const [flags, method, time, date] = [u16(at + 8), u16(at + 10), u16(at + 12), u16(at + 14)];
    const [crc, packed, size] = [u32(at + 16), u32(at + 20), u32(at + 24)];
    const [nameLength, extraLength, commentLength] = [u16(at + 28), u16(at + 30), u16(at + 32)];
    const localAt = u32(at + 42);
    const nameBytes = zip.subarray(at + 46, at + 46 + nameLength);
    const name = nameText.decode(nameBytes);
    assert.equal(flags, 0x0800, `${name}: flags (UTF-8 name, nothing else)`);
    assert.equal(method, 0, `${name}: stored`);
    assert.deepEqual({ time, date }, stamp, `${name}: date and time`);
    assert.equal(packed, size, `${name}: a stored entry's sizes are equal`);
    assert.deepEqual([extraLength, commentLength, u16(at + 34)], [0, 0, 0], `${name}: no extra, no comment, disk 0`);
    assert.ok(!entries.has(name), `${name}: one entry of each name`);

    assert.equal(localAt, nextData, `${name}: the entry follows the one before`);
    assert.equal(u32(localAt), 0x04034b50, `${name}: local header signature`);
    assert.ok(zip.subarray(localAt + 4, localAt + 30).equals(common), `${name}: local header as the central`);
    assert.ok(zip.subarray(localAt + 30, localAt + 30 + nameLength).equals(nameBytes), `${name}: local name`);
    const dataAt = localAt + 30 + nameLength;
    const data = zip.subarray(dataAt, dataAt + size);
    assert.equal(data.length, size, `${name}: the data is all there`);
    assert.equal(crc32(data), crc, `${name}: CRC-32`);
    entries.set(name, Buffer.from(data));
    nextData = dataAt + size;
    at += 46 + nameLength;
  }
  assert.equal(nextData, directoryStart, 'the central directory follows the last entry');
  assert.equal(at, end, 'the central directory holds the entries and nothing more');
  return entries;
}

// Files by name, each under folder, as the .zip holds a bank's files.
function inFolder(folder, files) {
  return [...files].map(([name, bytes]) => [`${folder}${name}`, bytes]);
}

// Takes the page's .zip and reads it.
async function downloadZip(page, moment) {
  const link = page.locator('#everything a[download]');
  await downloadTurn();
  const [download] = await Promise.all([page.waitForEvent('download'), link.click()]);
  assert.equal(download.suggestedFilename(), 'tavrin-banks.zip');
  return readStoredZip(fs.readFileSync(await download.path()), dosStamp(moment));
}

// ---- Driving the page --------------------------------------------------

// Notes, in the page, every piece of a file it slices off and every read
// of a whole file, so the test can tell what the page read.
function watchReads() {
  window.tavrinReads = [];
  const { slice, arrayBuffer, text, stream } = Blob.prototype;
  Blob.prototype.slice = function (...args) {
    const piece = slice.apply(this, args);
    if (this instanceof File) {
      window.tavrinReads.push({ name: this.name, size: this.size, start: args[0], end: args[1] });
    }
    return piece;
  };
  for (const [name, read] of Object.entries({ arrayBuffer, text, stream })) {
    Blob.prototype[name] = function (...args) {
      if (this instanceof File) window.tavrinReads.push({ name: this.name, whole: name });
      return read.apply(this, args);
    };
  }
}

let site;
let browser;
let scratch;

test.before(async () => {
  for (const name of pageFiles) {
    assert.ok(fs.existsSync(path.join(pageDir, name)), `the page's ${name} is built in ${pageDir}`);
  }
  for (const program of [tavrinProgram, exportProgram]) {
    assert.ok(fs.existsSync(program), `${program} is built (cmake --workflow --preset release)`);
  }
  site = await servePage();
  browser = await launchChromium();
  scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'tavrin-web-'));
});

test.after(async () => {
  if (browser) await browser.close();
  if (site) site.server.close();
  if (scratch) fs.rmSync(scratch, { recursive: true, force: true });
});

// A page on its own in a new browser context whose clock stands at moment.
async function openPage({ moment = noon, timezoneId = 'UTC', ...options } = {}) {
  const context = await browser.newContext({ acceptDownloads: true, timezoneId, ...options });
  await context.clock.setFixedTime(moment);
  await context.addInitScript(watchReads);
  await context.addInitScript(watchTasks);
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

// The section the page made for a file; the n-th of that name.
function bankSection(page, fileName, n = 0) {
  return page.locator('section.bank').filter({
    has: page.getByRole('heading', { level: 2, name: fileName, exact: true }),
  }).nth(n);
}

// Chromium starts at most 10 downloads a second and drops the others; the
// test waits its turn.
const downloadTimes = [];
async function downloadTurn() {
  const waitMs = downloadTimes.length < 9 ? 0 : downloadTimes.at(-9) + 1100 - Date.now();
  if (waitMs > 0) await new Promise((resolve) => setTimeout(resolve, waitMs));
  downloadTimes.push(Date.now());
}

// Every link a section offers, downloaded: the file name each link shows,
// the name the download takes, and the bytes.
async function downloadAll(page, section) {
  const files = new Map();
  const links = section.locator('a[download]');
  for (let i = 0; i < await links.count(); i++) {
    const link = links.nth(i);
    await downloadTurn();
    const [download] = await Promise.all([page.waitForEvent('download'), link.click()]);
    assert.equal(download.suggestedFilename(), await link.textContent());
    files.set(download.suggestedFilename(), fs.readFileSync(await download.path()));
  }
  return files;
}

function assertSameFiles(actual, expected, what) {
  assert.deepEqual([...actual.keys()].sort(), [...expected.keys()].sort(), `${what}: file names`);
  for (const [name, bytes] of expected) {
    assert.ok(actual.get(name).equals(bytes), `${what}: ${name} differs from the program's`);
  }
}

// The rows of the section's two program tables, cell by cell.
async function programRows(section) {
  return section.locator('table.programs').evaluateAll((tables) => tables.map((table) => ({
    caption: table.caption.textContent,
    head: [...table.tHead.rows[0].cells].map((cell) => cell.textContent),
    rows: [...table.tBodies[0].rows].map((row) => [...row.cells].map((cell) => cell.textContent)),
  })));
}

// The rows of the section's two combination tables.
async function combinationRows(section) {
  return section.locator('table.combinations').evaluateAll((tables) => tables.map((table) => ({
    caption: table.caption.textContent,
    head: [...table.tHead.rows[0].cells].map((cell) => cell.textContent),
    rows: [...table.tBodies[0].rows].map((row) => [...row.cells].map((cell) => cell.textContent)),
  })));
}

// Opens a bank's programs, combinations and kits, as a reader does.
async function openView(section) {
  await section.locator('details.bank-view > summary').click();
  await section.locator('table.combinations').last().waitFor();
}

// What each kit's keyboard shows: for every drawn key its sound, if any, and
// the line of keys outside the drawing.
async function keyboards(section) {
  return section.locator('section.kit').evaluateAll((kits) => kits.map((kit) => ({
    title: kit.querySelector('h4').textContent,
    keys: [...kit.querySelectorAll('li.key')].map((li) => ({
      key: Number(li.dataset.key),
      sound: li.querySelector('.sound-name').textContent,
      hidden: li.getAttribute('aria-hidden') === 'true',
    })),
    outside: kit.querySelector('.outside')?.textContent ?? '',
  })));
}

// The four keyboards show the key maps: every key with a sound, drawn in
// whole octaves from a C up to a B (or key 127), the highest key on top;
// keys without a sound are drawn blank and kept from screen readers; keys
// outside the drawing are named below it.
function assertKeyboards(kits, expected, what) {
  assert.deepEqual(kits.map((k) => k.title), kitLabels.map((label) => `Kit ${label}`), what);
  for (const [k, kit] of kits.entries()) {
    const where = `${what}, ${kit.title}`;
    const keys = expected.get(kitLabels[k]);
    const drawn = new Map(kit.keys.filter((key) => key.sound !== '').map((key) => [key.key, key.sound]));
    const outside = new Map(kit.outside === '' ? [] : kit.outside.replace(/^Also: /, '').replace(/\.$/, '')
      .split('; ').map((text) => /^key (\d+) \(\S+\) (.*)$/.exec(text)).map((m) => [Number(m[1]), m[2]]));
    assert.deepEqual(new Map([...drawn, ...outside]), keys, where);
    assert.ok(kit.keys.every((key) => (key.sound === '') === key.hidden), where);
    assert.ok(kit.keys.every((key, i) => i === 0 || key.key === kit.keys[i - 1].key - 1), where);
    assert.equal(kit.keys.at(-1).key % 12, 0, where);
    assert.ok(kit.keys[0].key % 12 === 11 || kit.keys[0].key === 127, where);
    for (const key of outside.keys()) assert.ok(key < kit.keys.at(-1).key || key > kit.keys[0].key, where);
  }
}

// Drops files on the page that the browser took as File objects before:
// through an input of the test's own, noting their sizes. Before the drop,
// beforeDrop may change them on disk.
async function dropChosenFiles(page, paths, beforeDrop) {
  await page.evaluate(() => {
    const picker = document.createElement('input');
    picker.type = 'file';
    picker.multiple = true;
    picker.id = 'test-picker';
    picker.hidden = true;
    document.body.append(picker);
  });
  await page.locator('#test-picker').setInputFiles(paths);
  const sizes = await page.evaluate(() => [...document.getElementById('test-picker').files].map((f) => f.size));
  assert.deepEqual(sizes, paths.map((file) => fs.statSync(file).size));
  beforeDrop();
  await page.evaluate(() => {
    const picker = document.getElementById('test-picker');
    const dataTransfer = new DataTransfer();
    for (const file of picker.files) dataTransfer.items.add(file);
    picker.remove();
    document.body.dispatchEvent(new DragEvent('drop', { dataTransfer, bubbles: true, cancelable: true }));
  });
}

// What a page read of the files it was given.
async function reads(page) { return page.evaluate(() => window.tavrinReads); }

// The page's problem message for a file, as text, and its download links.
async function problemOf(section) {
  await section.locator('.problem').waitFor();
  return {
    text: (await section.locator('.problem p').allTextContents()),
    links: await section.locator('a').count(),
  };
}

test('the page loads from its own files alone, within its size budget', async () => {
  site.requests.length = 0;
  const { context, page, requests, errors } = await openPage();
  assert.deepEqual([...new Set(site.requests)].sort(), [...pageFiles].sort());
  assert.ok(requests.every((url) => url.startsWith(site.url)), requests.join('\n'));
  const size = pageFiles.reduce((sum, name) => sum + fs.statSync(path.join(pageDir, name)).size, 0);
  assert.ok(size < pageBudget, `the page is ${size} bytes, more than ${pageBudget}`);

  // ROMDEFS.INS, the companion of every converted file, is offered at once.
  const companion = page.locator('#companion');
  assertSameFiles(await downloadAll(page, companion), new Map([['ROMDEFS.INS', romdefs]]), 'companion');
  assert.deepEqual(errors, []);
  await context.close();
});

test('the example bank, opened through the file input', async () => {
  const { context, page, requests, errors } = await openPage();
  const loaded = requests.length;
  // Once loaded, the page needs no network.
  await context.setOffline(true);
  await page.locator('#bank-files').setInputFiles(exampleBank);
  const section = bankSection(page, 'x3demo.pcg');
  await section.locator('a[download]').first().waitFor();
  const golden = goldenBank();

  await test.test('banks A and B are tables of the 200 programs', async () => {
    const tables = await programRows(section);
    assert.deepEqual(tables.map((t) => t.caption), ['Bank A', 'Bank B']);
    for (const table of tables) assert.deepEqual(table.head, ['Program', 'Name', 'Mode', 'Drum kit']);
    assert.deepEqual(tables.flatMap((t) => t.rows), golden.rows);
    assert.equal(golden.rows.length, 200);
    // The table gives each drum program's kit, a link to it for the bank's own.
    assert.equal(await section.getByRole('row', { name: /^A94 Rock Kit/ }).getByRole('link').getAttribute('href'),
      `#${await section.getAttribute('id')}-kit-A1`);
  });

  await test.test('Combi A and Combi B are tables of the 200 combinations', async () => {
    const tables = await combinationRows(section);
    assert.deepEqual(tables.map((t) => t.caption), ['Combi A', 'Combi B']);
    for (const table of tables) assert.deepEqual(table.head, ['Combination', 'Name']);
    assert.deepEqual(tables.flatMap((t) => t.rows), expectedCombinationRows(fs.readFileSync(exampleBank)));
  });

  await test.test('each kit is a keyboard naming the sound on every assigned key', async () => {
    const kits = await keyboards(section);
    assertKeyboards(kits, golden.kits, 'x3demo');
    const soundOn = (kit, key) => kits[kit].keys.find((k) => k.key === key).sound;
    assert.equal(soundOn(0, 36), 'Rock Kick');   // A1: sound 2 on key 36
    assert.equal(soundOn(3, 38), 'Ambi.Kick');   // B2: the later of two entries on key 38
    // Each kit of the example bank has "No Assign" on key 0, far below its drums.
    assert.deepEqual(kits.map((kit) => kit.outside), Array(4).fill('Also: key 0 (C-1) No Assign.'));
    assert.deepEqual(await section.locator('section.kit > p:first-of-type').allTextContents(),
      ['Played by A94.', 'Played by A95, B34.', 'Played by A96.', 'Played by A97.']);
    assert.deepEqual(await section.locator('.other-kits li').allTextContents(), [
      'GM-129 GM Kit: A98', 'GM-130 Power Kit: A99', 'GM-133 Brush Kit: B30',
      'GM-136 Orchestra Kit: B31', 'GM-134 Percussion Kit: B32', 'Kit C1 (CARD): B33',
    ]);
  });

  await test.test('every file is the one the programs write', async () => {
    const files = await downloadAll(page, section);
    assert.ok(files.get('x3demo.ins').equals(goldenIns), 'the .ins is the golden file');
    const directory = fs.mkdtempSync(path.join(scratch, 'example-'));
    fs.copyFileSync(exampleBank, path.join(directory, 'x3demo.pcg'));
    assert.ok(files.get('x3demo.ins').equals(tavrinIns(directory, 'x3demo', noon)));
    const exported = exportedFiles(path.join(directory, 'x3demo.pcg'), noon);
    assertSameFiles(files, exported, 'x3demo');
    // The .zip: ROMDEFS.INS first, then the bank's files in its folder.
    const zip = await downloadZip(page, noon);
    assert.equal([...zip.keys()][0], 'ROMDEFS.INS');
    assertSameFiles(zip, new Map([['ROMDEFS.INS', romdefs], ...inFolder('x3demo/', exported)]), 'the .zip');
    // Each file is told by what it is for, none by the words for a kind the page does not know.
    const told = await section.locator('ul.downloads li').allTextContents();
    assert.equal(told.length, files.size);
    assert.deepEqual(told.filter((line) => line.includes('for your sequencer')), []);
    assert.ok(told.some((line) => line.startsWith('x3demo.rgd \u2013 device file for Rosegarden')), told.join('\n'));
    assert.ok(told.some((line) => line.startsWith('x3demo Combi.idf \u2013 the combinations as an instrument ' +
      'definition for MusE')), told.join('\n'));
  });

  await test.test('only the places the converter reads were read, and nothing was sent', async () => {
    assert.deepEqual(await reads(page), [
      { name: 'x3demo.pcg', size: fs.statSync(exampleBank).size, start: 0, end: bankExtent },
    ]);
    assert.deepEqual(requests.slice(loaded).filter((url) => !url.startsWith('blob:')), []);
    assert.deepEqual(errors, []);
  });
  await context.close();
});

test('files that are no bank get their message and no download; the others still work', async () => {
  const { context, page, errors } = await openPage();
  const directory = fs.mkdtempSync(path.join(scratch, 'bad-'));
  const files = [
    ['korg4.pcg', Buffer.concat([Buffer.from('KORG4'), Buffer.alloc(70000, 0x55)])],
    ['empty.pcg', Buffer.alloc(0)],
    ['three.pcg', Buffer.from([0x41, 0x42, 0x07])],
    ['odd.pcg', Buffer.from([0x4b, 0x20, 0x7f, 0xe9, 0x35, 0x00])],
    ['korg5.pcg', fs.readFileSync(exampleBank)],
  ];
  for (const [name, bytes] of files) fs.writeFileSync(path.join(directory, name), bytes);
  await page.locator('#bank-files').setInputFiles(files.map(([name]) => path.join(directory, name)));
  await bankSection(page, 'korg5.pcg').locator('a[download]').first().waitFor();

  const notABank = 'This is not a Korg X3 bank file: a bank file begins with KORG5, and this one does not.';
  const expected = [
    ['korg4.pcg', [notABank, 'File type: KORG4 (bytes 4B 4F 52 47 34)']],
    ['empty.pcg', ['This file is empty (0 bytes): there is no bank in it.']],
    ['three.pcg', [notABank, 'File type: AB\u2407\u2400\u2400 (bytes 41 42 07 00 00)',
      'The file is only 3 bytes long; the bytes missing from the five read as 0.']],
    ['odd.pcg', [notABank, 'File type: K\u2420\u2421\u27e8E9\u27e95 (bytes 4B 20 7F E9 35)']],
  ];
  for (const [name, text] of expected) {
    assert.deepEqual(await problemOf(bankSection(page, name)), { text, links: 0 }, name);
  }
  const good = await downloadAll(page, bankSection(page, 'korg5.pcg'));
  assert.ok(good.get('korg5.ins').equals(tavrinIns(directory, 'korg5', noon)));

  // An empty file is told by its size, unread; of each other file only the
  // places a conversion reads.
  assert.deepEqual(await reads(page), files.filter(([, bytes]) => bytes.length > 0)
    .map(([name, bytes]) => ({ name, size: bytes.length, start: 0, end: bankExtent })));

  // Files that go away or change between choosing and reading: the browser
  // cannot read them. Chosen with an input of the test's own, then dropped.
  const unreadable = [
    ['gone.pcg', (file) => fs.rmSync(file), 'NotFoundError',
      'it is no longer where it was when it was chosen; it was moved, renamed or deleted.'],
    ['changed.pcg', (file) => {
      fs.writeFileSync(file, 'KORG5 and less');
      fs.utimesSync(file, new Date(noon), new Date(noon));
    }, 'NotReadableError',
    'the computer did not let the browser read it, or it changed after it was chosen.'],
  ];
  for (const [name] of unreadable) fs.copyFileSync(exampleBank, path.join(directory, name));
  await dropChosenFiles(page, unreadable.map(([name]) => path.join(directory, name)), () => {
    for (const [name, spoil] of unreadable) spoil(path.join(directory, name));
  });
  for (const [name, , report, reason] of unreadable) {
    assert.deepEqual(await problemOf(bankSection(page, name)), {
      text: [`The browser could not read this file: ${reason} Choose or drop it again to retry.`,
        `(The browser's report: ${report}.)`],
      links: 0,
    }, name);
  }
  assert.equal(await page.locator('#status').textContent(), 'changed.pcg: could not be read.');
  assert.deepEqual(errors, []);
  await context.close();
});

test('SysEx dumps from the instrument give the files of their bank', async () => {
  const { context, page, errors } = await openPage();
  const directory = fs.mkdtempSync(path.join(scratch, 'dumps-'));
  const dumps = bankDumps(fs.readFileSync(exampleBank));
  const broken = Buffer.from(dumps[0]);
  broken[40] = 0x80;  // a data byte with its top bit set
  const files = [
    ['x3demo.syx', Buffer.concat([dumps[2], dumps[0], dumps[1]])],
    ['programs.SYX', dumps[0]],
    ['broken.syx', broken],
  ];
  for (const [name, bytes] of files) fs.writeFileSync(path.join(directory, name), bytes);
  await page.locator('#bank-files').setInputFiles(files.map(([name]) => path.join(directory, name)));
  await bankSection(page, 'programs.SYX').locator('a[download]').first().waitFor();

  // The whole dump is read, and gives what the bank file gives.
  const fromDump = await downloadAll(page, bankSection(page, 'x3demo.syx'));
  assertSameFiles(fromDump, exportedFiles(path.join(directory, 'x3demo.syx'), noon), 'x3demo.syx');
  assertSameFiles(fromDump, exportedFiles(exampleBank, noon), 'x3demo.syx against x3demo.pcg');

  // A dump without two of its parts makes what the third allows, and says so.
  const programsOnly = bankSection(page, 'programs.SYX');
  assert.deepEqual(await programsOnly.locator('.notices li').allTextContents(), [
    'no all-combination dump in it: no Combi.ins, Combi.reabank, Combi.rgd or Combi.idf made',
    'no drum kit dump in it: no .ins, note name maps, drum maps of the bank\'s kits, pitch lists of ' +
      'the bank\'s kits, Rosegarden key mappings of the bank\'s kits or MusE drum maps of the bank\'s ' +
      'kits made',
  ]);
  assertSameFiles(await downloadAll(page, programsOnly),
    exportedFiles(path.join(directory, 'programs.SYX'), noon), 'programs.SYX');

  assert.deepEqual(await problemOf(bankSection(page, 'broken.syx')), {
    text: ['This SysEx dump cannot be read: byte 40: a data byte has its top bit set.',
      'Send the X3\u2019s all-program, all-combination and drum kit dumps again, and save them anew.'],
    links: 0,
  });
  assert.deepEqual(errors, []);
  await context.close();
});

test('random banks and a folder, dropped on the page, in a time zone a day ahead of UTC', async () => {
  // At noon UTC it is already the next day on Kiritimati (UTC+14): the .ins
  // file carries the browser's local date.
  const { context, page, errors } = await openPage({ timezoneId: 'Pacific/Kiritimati' });
  const directory = fs.mkdtempSync(path.join(scratch, 'random-'));
  const banks = [
    ['random1.pcg', randomBank(1, bankExtent)],
    ['Random Two.PCG', randomBank(2, bankExtent + 100000)],
    ['random3.Pcg', randomBank(3, bankExtent - 1)],  // ends before B99's kit byte
  ];
  for (const [name, bytes] of banks) fs.writeFileSync(path.join(directory, name), bytes);
  fs.mkdirSync(path.join(directory, 'More banks'));
  await dragAndDrop(page, [...banks.map(([name]) => path.join(directory, name)),
    path.join(directory, 'More banks')]);
  assert.deepEqual(await problemOf(bankSection(page, 'More banks')),
    { text: ['This is a folder. Choose or drop the bank files in it.'], links: 0 });
  for (const [name, bytes] of banks) {
    const stem = name.slice(0, -4);
    const section = bankSection(page, name);
    await section.locator('a[download]').first().waitFor();
    const files = await downloadAll(page, section);
    const ins = tavrinIns(directory, stem, noon + day);
    assert.ok(files.get(`${stem}.ins`).equals(ins), name);
    assertSameFiles(files, exportedFiles(path.join(directory, name), noon + day), name);
    // Of several banks, each is a summary until it is opened.
    assert.equal(await section.locator('table, .keyboard').count(), 0, name);
    await openView(section);
    assert.deepEqual((await programRows(section)).flatMap((t) => t.rows), expectedRows(bytes), name);
    assert.deepEqual((await combinationRows(section)).flatMap((t) => t.rows),
      expectedCombinationRows(bytes), name);
    assertKeyboards(await keyboards(section), insKits(ins, stem.toUpperCase()), name);
  }
  // A second bank of the first one's name, chosen later from another
  // folder: in the .zip each bank's files are in a folder named after it,
  // the second's numbered, and the entries are stamped with the local time,
  // 14 hours ahead of UTC.
  const elsewhere = fs.mkdtempSync(path.join(scratch, 'elsewhere-'));
  fs.writeFileSync(path.join(elsewhere, 'random1.pcg'), randomBank(4, bankExtent));
  await page.locator('#bank-files').setInputFiles(path.join(elsewhere, 'random1.pcg'));
  await bankSection(page, 'random1.pcg', 1).locator('a[download]').first().waitFor();
  const zip = await downloadZip(page, noon + 14 * 3600 * 1000);
  const expected = new Map([['ROMDEFS.INS', romdefs],
    ...banks.flatMap(([name]) => inFolder(`${name.slice(0, -4)}/`,
      exportedFiles(path.join(directory, name), noon + day))),
    ...inFolder('random1 (2)/', exportedFiles(path.join(elsewhere, 'random1.pcg'), noon + day))]);
  assertSameFiles(zip, expected, 'the .zip');
  assert.deepEqual(await reads(page), [...banks, ['random1.pcg', Buffer.alloc(bankExtent)]].map(([name, bytes]) =>
    ({ name, size: bytes.length, start: 0, end: bankExtent })));
  assert.deepEqual(errors, []);
  await context.close();
});

test('a hundred banks dropped at once', async (t) => {
  const { context, page, errors } = await openPage();
  const banks = hundredBanks(fs.mkdtempSync(path.join(scratch, 'hundred-')));
  const figures = await measureDrop(page, banks.map((bank) => bank.file));
  t.diagnostic(`bench: ${benchLine(figures)}`);
  const sections = page.locator('section.bank');
  assert.equal(await sections.count(), 100);
  // Nothing of a bank is drawn until it is opened, whatever the number.
  assert.equal(await page.locator('table, .keyboard').count(), 0);

  // What tavrin-export writes: the 98 banks of names of their own in one
  // run, the two of one name but for case each alone.
  const allExported = exportedFiles(banks.slice(0, 98).map((bank) => bank.file), noon);
  const twins = banks.slice(98).map((bank) => exportedFiles(bank.file, noon));
  const exported = (i) => {
    if (i >= 98) return twins[i - 98];
    const stem = banks[i].name.slice(0, -4);
    return new Map([...allExported].filter(([name]) => name.startsWith(`${stem}.`) || name.startsWith(`${stem} `)));
  };

  await test.test('every bank offers the files of the programs', async () => {
    const links = await sections.evaluateAll((all) => all.map((section) =>
      [...section.querySelectorAll('a[download]')].map((a) => a.getAttribute('download')).sort()));
    banks.forEach((bank, i) => assert.deepEqual(links[i], [...exported(i).keys()].sort(), bank.name));
    for (const i of [0, 41, 97, 98, 99]) {
      assertSameFiles(await downloadAll(page, sections.nth(i)), exported(i), banks[i].name);
    }
  });

  await test.test('the .zip holds every file once, each bank in a folder of its own', async () => {
    const zip = await downloadZip(page, noon);
    assert.equal(crc32(Buffer.from('123456789')), 0xcbf43926, 'the test\u2019s own CRC-32');
    const expected = new Map([['ROMDEFS.INS', romdefs],
      ...banks.slice(0, 98).flatMap((bank, i) => inFolder(`${bank.name.slice(0, -4)}/`, exported(i))),
      ...inFolder('Twin/', twins[0]), ...inFolder('TWIN (2)/', twins[1])]);
    assert.equal([...zip.keys()][0], 'ROMDEFS.INS');
    assertSameFiles(zip, expected, 'the .zip');
  });

  await test.test('a bank opened shows its tables, and closed leaves them', async () => {
    const section = sections.nth(57);
    const before = await page.evaluate(() => document.getElementsByTagName('*').length);
    await openView(section);
    assert.deepEqual((await programRows(section)).flatMap((t) => t.rows), expectedRows(banks[57].bytes));
    assert.deepEqual((await combinationRows(section)).flatMap((t) => t.rows),
      expectedCombinationRows(banks[57].bytes));
    const ins = exported(57).get('Bank 057.ins');
    assertKeyboards(await keyboards(section), insKits(ins, 'BANK 057'), 'Bank 057');
    assert.equal(await page.locator('table, .keyboard').count(), 8);
    await section.locator('details.bank-view > summary').click();
    await section.locator('table').first().waitFor({ state: 'detached' });
    assert.equal(await page.evaluate(() => document.getElementsByTagName('*').length), before);
  });

  assert.deepEqual(await reads(page), banks.map((bank) =>
    ({ name: bank.name, size: bank.bytes.length, start: 0, end: bankExtent })));
  assert.deepEqual(errors, []);
  await context.close();
});

test('headings, tables and controls for every reader', async () => {
  // 640 CSS pixels on a screen of 1280: the page at 200% zoom.
  const { context, page } = await openPage({ viewport: { width: 640, height: 800 }, deviceScaleFactor: 2 });
  await page.locator('#bank-files').setInputFiles(exampleBank);
  const section = bankSection(page, 'x3demo.pcg');
  await section.locator('a[download]').first().waitFor();

  assert.deepEqual(await page.getByRole('heading', { level: 1 }).allTextContents(), ['Tavrin']);
  assert.deepEqual(await section.getByRole('heading', { level: 3 }).allTextContents(),
    ['Files for your sequencer', 'Drum kits', 'Programs', 'Combinations']);
  assert.equal(await section.getByRole('table', { name: 'Bank A' }).getByRole('row').count(), 101);
  assert.equal(await section.getByRole('table', { name: 'Combi B' }).getByRole('row').count(), 101);
  assert.equal(await section.getByRole('rowheader', { name: 'B99' }).count(), 2);
  assert.equal(await section.getByRole('list', { name: 'Kit A1, keys 59 down to 24' }).count(), 1);

  // Nothing scrolls sideways at 200%.
  const widths = await page.evaluate(() => [document.documentElement.scrollWidth, window.innerWidth]);
  assert.ok(widths[0] <= widths[1], `the page is ${widths[0]} pixels wide in a window of ${widths[1]}`);

  // The tab key reaches the file input, every download link and the
  // control that opens and closes the bank's tables.
  const controls = 'input[type=file], a[download], details > summary';
  const wanted = await page.locator(controls).count();
  const reached = new Set();
  for (let i = 0; i < wanted + 60 && reached.size < wanted; i++) {
    await page.keyboard.press('Tab');
    const focused = await page.evaluate((selector) => {
      const el = document.activeElement;
      if (!el.matches(selector)) return null;
      return el.id || el.getAttribute('download') || `opens ${el.closest('section').id}`;
    }, controls);
    if (focused) reached.add(focused);
  }
  assert.equal(reached.size, wanted, [...reached].join(', '));
  assert.ok(reached.has('bank-files'));
  assert.ok(reached.has(`opens ${await section.getAttribute('id')}`));
  assert.ok(reached.has('tavrin-banks.zip'));
  await context.close();
});

test('a picture of the page with the example bank', async () => {
  const { context, page } = await openPage({ viewport: { width: 1280, height: 1000 } });
  await page.locator('#bank-files').setInputFiles(exampleBank);
  await bankSection(page, 'x3demo.pcg').locator('a[download]').first().waitFor();
  // From the top of the page to the upper octaves of the kits.
  const kits = await page.locator('.kits').boundingBox();
  const picture = await page.screenshot({
    clip: { x: 0, y: 0, width: 1280, height: Math.ceil(kits.y + 560) }, fullPage: true,
  });
  fs.writeFileSync(path.join(pageDir, 'screenshot.png'), picture);
  if (process.env.TAVRIN_SCREENSHOT) fs.writeFileSync(process.env.TAVRIN_SCREENSHOT, picture);
  await context.close();
});
