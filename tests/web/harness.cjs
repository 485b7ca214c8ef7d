// What the browser test and bench/page_scale share: the banks they make,
// the small static server of the page's build directory, Chromium started
// the one way, and the measurement of a drop of many banks.
'use strict';

const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const { chromium } = require('playwright-core');

const root = path.resolve(__dirname, '..', '..');
const pageDir = path.resolve(root, process.env.TAVRIN_WEB_DIR || path.join('build', 'web'));

// ---- The bank file's layout, for the banks the test makes ---------------

const bankLayout = {
  kind: 0,
  names: 88,          // 400 names of 10 bytes: combinations A00 to B99, then programs A00 to B99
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

// Combinations whose names are all blank, or all control bytes, which read
// as blanks: the page shows them as empty names.
const blankCombinations = { 5: 0x20, 117: 0x00, 199: 0x7f };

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
  for (const [c, byte] of Object.entries(blankCombinations)) {
    const at = bankLayout.names + Number(c) * 10;
    if (at + 10 <= size) bytes.fill(byte, at, at + 10);
  }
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

// The hundred banks of a drop, in one folder: 98 of names of their own, and
// "Twin.pcg" and "TWIN.PCG", whose files' names differ only in case.
function hundredBanks(directory) {
  const banks = [];
  for (let i = 0; i < 100; i++) {
    const name = ['Twin.pcg', 'TWIN.PCG'][i - 98] || `Bank ${String(i).padStart(3, '0')}.pcg`;
    const file = path.join(directory, name);
    const bytes = randomBank(1000 + i, bankExtent + (i % 7) * 1000);
    fs.writeFileSync(file, bytes);
    banks.push({ file, name, bytes });
  }
  return banks;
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

function launchChromium() {
  const isRoot = typeof process.getuid === 'function' && process.getuid() === 0;
  return chromium.launch({
    executablePath: findChromium(),
    headless: true,
    // Chromium's own sandbox cannot start as root.
    chromiumSandbox: !isRoot,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync'],
  });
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

// ---- Measuring a drop ---------------------------------------------------

// Run in the page before its own scripts: notes every task of its main
// thread longer than 50 ms and the moment of the last drop.
function watchTasks() {
  window.tavrinTasks = [];
  new PerformanceObserver((list) => {
    for (const task of list.getEntries()) window.tavrinTasks.push({ start: task.startTime, duration: task.duration });
  }).observe({ type: 'longtask', buffered: true });
  window.addEventListener('drop', () => { window.tavrinDropAt = performance.now(); }, true);
}

// Drops the banks on the page and waits until the .zip of all of them is
// offered, which the page does once every bank's links are there. Gives
// the milliseconds from the drop until then, the longest main-thread task
// in that time (0 when none took over 50 ms), and the elements the page
// then holds.
async function measureDrop(page, paths) {
  await page.evaluate((count) => {
    const list = document.querySelector('#everything ul');
    const ready = () => list.querySelector('a[download]') && list.textContent.includes(`the ${count} banks`);
    window.tavrinAllReady = new Promise((resolve) => {
      new MutationObserver((_, observer) => {
        if (!ready()) return;
        observer.disconnect();
        resolve(performance.now());
      }).observe(list, { childList: true, subtree: true, characterData: true });
    });
  }, paths.length);
  await dragAndDrop(page, paths);
  return page.evaluate(async () => {
    const readyAt = await window.tavrinAllReady;
    // One more task, so that a long task ending just now is reported too.
    await new Promise((resolve) => setTimeout(resolve, 100));
    const during = window.tavrinTasks.filter((task) => task.start + task.duration >= window.tavrinDropAt &&
      task.start <= readyAt);
    return {
      readyMs: readyAt - window.tavrinDropAt,
      longestTaskMs: Math.max(0, ...during.map((task) => task.duration)),
      elements: document.getElementsByTagName('*').length,
    };
  });
}

function benchLine(figures) {
  const longest = figures.longestTaskMs > 0 ? `${Math.round(figures.longestTaskMs)} ms` : 'none over 50 ms';
  return `100 banks: every download ready in ${Math.round(figures.readyMs)} ms; ` +
    `longest main-thread task ${longest}; ${figures.elements} elements before a bank is opened`;
}

module.exports = {
  root, pageDir, bankLayout, bankExtent, blankCombinations, randomBank, hundredBanks,
  servePage, launchChromium, dragAndDrop, watchTasks, measureDrop, benchLine,
};
