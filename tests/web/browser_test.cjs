// The page in headless Chromium, driven by playwright-core: it is served
// from the build directory by a small static server of the test's own,
// opens banks through its file input and by drops, and the files it offers
// are compared byte for byte with those of the command-line programs.
//
// Settings, all optional: TAVRIN_WEB_DIR (the built page, build/web),
// TAVRIN_PROGRAM and TAVRIN_EXPORT (the two programs, in build/release),
// TAVRIN_CHROMIUM (the browser, else chromium on PATH), TAVRIN_SCREENSHOT
// (a second place for the screenshot, which always goes into the page's
// build directory).
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const { chromium } = require('playwright-core');

const root = path.resolve(__dirname, '..', '..');
const pageDir = process.env.TAVRIN_WEB_DIR || path.join(root, 'build', 'web');
const tavrinProgram = process.env.TAVRIN_PROGRAM || path.join(root, 'build', 'release', 'tavrin');
const exportProgram =
  process.env.TAVRIN_EXPORT || path.join(root, 'build', 'release', 'tavrin-export');
const exampleBank = path.join(root, 'examples', 'x3demo.pcg');
const goldenIns = fs.readFileSync(path.join(root, 'tests', 'golden', 'x3demo.ins'));
const romdefs = fs.readFileSync(path.join(root, 'examples', 'ROMDEFS.INS'));

// The files the page is made of; it may load these and nothing else.
const pageFiles = ['index.html', 'style.css', 'tavrin.js', 'app.js', 'tavrin.wasm'];
const pageBudget = 500 * 1000;

// 1995-03-07 12:00 UTC, the date of the golden file's header.
const noon = Date.UTC(1995, 2, 7, 12);
const day = 24 * 3600 * 1000;

// ---- The bank file's layout, for the banks the test makes ---------------

const bankLayout = {
  kind: 0,
  names: 88,          // 400 names of 10 bytes; programs A00 to B99 are entries 200 to 399
  kits: [4136, 5456, 36776, 38096],  // A1, A2, B1, B2: 60 entries of 22 bytes
  kitEntry: 22,       // byte 0 the drum sound, byte 2 the key
  mode: 20386,        // program A i's mode byte at 20386 + 164 i
  kitByte: 20388,     // and its kit byte at 20388 + 164 i
  record: 164,
  bankB: 32640,       // bank B's places lie this far after bank A's
};
// The last byte a conversion reads is the kit byte of program B99.
const bankExtent = bankLayout.kitByte + bankLayout.bankB + 99 * bankLayout.record + 1;

// A small generator of its own, so that every run makes the same banks.
function randomBytes(seed) {
  let state = seed >>> 0;
  return (limit) => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return (((t ^ (t >>> 14)) >>> 0) % limit);
  };
}

// A bank of random bytes behind "KORG5": names of every byte, modes plain,
// double, drum and unknown, kit bytes 0 to 17, kit entries with sounds and
// keys past the tables, and program B99 in drum mode, so that its kit byte,
// the last byte read, shows in the .ins file. Bytes past what the
// converter reads follow, up to size.
function randomBank(seed, size) {
  const next = randomBytes(seed);
  const bytes = Buffer.alloc(size);
  for (let i = 0; i < size; i++) bytes[i] = next(256);
  bytes.write('KORG5', bankLayout.kind, 'latin1');
  const modes = [0, 0, 0, 1, 2, 2, 2, 3, 254];
  for (let p = 0; p < 200; p++) {
    const record = (p < 100 ? 0 : bankLayout.bankB) + (p % 100) * bankLayout.record;
    bytes[bankLayout.mode + record] = p === 199 ? 2 : modes[next(modes.length)];
    bytes[bankLayout.kitByte + record] = p === 199 ? 8 + next(8) : next(18);
  }
  for (const kit of bankLayout.kits) {
    for (let e = 0; e < 60; e++) {
      bytes[kit + e * bankLayout.kitEntry] = next(170);
      bytes[kit + e * bankLayout.kitEntry + 2] = next(136);
    }
  }
  return bytes;
}

// ---- The command-line programs -----------------------------------------

// What tavrin writes, run in the bank's own directory with the stem as its
// argument, for the date of the moment given.
function tavrinIns(directory, stem, moment) {
  const env = { ...process.env, SOURCE_DATE_EPOCH: String(Math.floor(moment / 1000)) };
  execFileSync(tavrinProgram, [stem], { cwd: directory, env, stdio: 'pipe' });
  return fs.readFileSync(path.join(directory, `${stem}.ins`));
}

// Every file tavrin-export writes for a bank, in every format, by name.
function exportedFiles(bankPath, moment) {
  const out = fs.mkdtempSync(path.join(os.tmpdir(), 'tavrin-export-'));
  const env = { ...process.env, SOURCE_DATE_EPOCH: String(Math.floor(moment / 1000)) };
  execFileSync(exportProgram, ['--format', 'all', '--output-dir', out, bankPath],
    { env, stdio: 'pipe' });
  const files = new Map(fs.readdirSync(out).map((name) => [name, fs.readFileSync(path.join(out, name))]));
  fs.rmSync(out, { recursive: true });
  return files;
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

// ---- Serving the page ---------------------------------------------------

const contentTypes = {
  '.html': 'text/html; charset=utf-8',
  '.css': 'text/css',
  '.js': 'text/javascript',
  '.wasm': 'application/wasm',
};

// A static file server for the page's directory that notes every request.
function servePage() {
  const requests = [];
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname).slice(1) || 'index.html';
    requests.push(name);
    const file = path.join(pageDir, name);
    if (name.includes('..') || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404).end();
      return;
    }
    const body = fs.readFileSync(file);
    response.writeHead(200, {
      'Content-Type': contentTypes[path.extname(name)] || 'application/octet-stream',
      'Content-Length': body.length,
    });
    response.end(body);
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      resolve({ server, requests, url: `http://127.0.0.1:${server.address().port}/` });
    });
  });
}

function findChromium() {
  if (process.env.TAVRIN_CHROMIUM) return process.env.TAVRIN_CHROMIUM;
  for (const directory of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = path.join(directory, name);
      if (fs.existsSync(candidate)) return candidate;
    }
  }
  throw new Error('No chromium on PATH; set TAVRIN_CHROMIUM to the browser');
}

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
  const isRoot = typeof process.getuid === 'function' && process.getuid() === 0;
  browser = await chromium.launch({
    executablePath: findChromium(),
    headless: true,
    // Chromium's own sandbox cannot start as root.
    chromiumSandbox: !isRoot,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync'],
  });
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
  const page = await context.newPage();
  const requests = [];
  page.on('request', (request) => requests.push(request.url()));
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.on('console', (message) => { if (message.type() === 'error') errors.push(message.text()); });
  await page.goto(site.url);
  await page.locator('#status', { hasText: 'Ready' }).waitFor();
  return { context, page, requests, errors };
}

// The section the page made for a file; the n-th of that name.
function bankSection(page, fileName, n = 0) {
  return page.locator('section.bank').filter({
    has: page.getByRole('heading', { level: 2, name: fileName, exact: true }),
  }).nth(n);
}

// Every link a section offers, downloaded: the file name each link shows,
// the name the download takes, and the bytes.
async function downloadAll(page, section) {
  const files = new Map();
  const links = section.locator('a[download]');
  for (let i = 0; i < await links.count(); i++) {
    const link = links.nth(i);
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

// Drags files and folders onto the page and drops them, as from a file
// manager: the browser's own drag with the paths.
async function dragAndDrop(page, paths) {
  const browserInput = await page.context().newCDPSession(page);
  const data = { items: [], files: paths, dragOperationsMask: 1 };
  for (const type of ['dragEnter', 'dragOver', 'drop']) {
    await browserInput.send('Input.dispatchDragEvent', { type, x: 200, y: 200, data });
  }
  await browserInput.detach();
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
    assertSameFiles(files, exportedFiles(path.join(directory, 'x3demo.pcg'), noon), 'x3demo');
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
    assert.deepEqual((await programRows(section)).flatMap((t) => t.rows), expectedRows(bytes), name);
    assertKeyboards(await keyboards(section), insKits(ins, stem.toUpperCase()), name);
  }
  assert.deepEqual(await reads(page), banks.map(([name, bytes]) =>
    ({ name, size: bytes.length, start: 0, end: bankExtent })));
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
    ['Files for your sequencer', 'Drum kits', 'Programs']);
  assert.equal(await section.getByRole('table', { name: 'Bank A' }).getByRole('row').count(), 101);
  assert.equal(await section.getByRole('rowheader', { name: 'B99' }).count(), 1);
  assert.equal(await section.getByRole('list', { name: 'Kit A1, keys 59 down to 24' }).count(), 1);

  // Nothing scrolls sideways at 200%.
  const widths = await page.evaluate(() => [document.documentElement.scrollWidth, window.innerWidth]);
  assert.ok(widths[0] <= widths[1], `the page is ${widths[0]} pixels wide in a window of ${widths[1]}`);

  // The tab key reaches the file input and every download link.
  const wanted = await page.locator('input[type=file], a[download]').count();
  const reached = new Set();
  for (let i = 0; i < wanted + 60 && reached.size < wanted; i++) {
    await page.keyboard.press('Tab');
    const focused = await page.evaluate(() => {
      const el = document.activeElement;
      return el.matches('input[type=file], a[download]') ? el.id || el.getAttribute('download') : null;
    });
    if (focused) reached.add(focused);
  }
  assert.equal(reached.size, wanted, [...reached].join(', '));
  assert.ok(reached.has('bank-files'));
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
