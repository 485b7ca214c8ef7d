// bench/page_scale's measurement: drops the hundred banks of the browser
// test on the page, each run in a fresh page of one headless Chromium, and
// prints each run's figures and their medians. TAVRIN_BENCH_RUNS sets the
// number of runs (3).
'use strict';

const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { hundredBanks, servePage, launchChromium, watchTasks, measureDrop, benchLine } = require('./harness.cjs');

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

async function main() {
  const runs = Number(process.env.TAVRIN_BENCH_RUNS || 3);
  const directory = fs.mkdtempSync(path.join(os.tmpdir(), 'tavrin-page-scale-'));
  const site = await servePage();
  const browser = await launchChromium();
  try {
    const paths = hundredBanks(directory).map((bank) => bank.file);
    const figures = [];
    for (let run = 1; run <= runs; run++) {
      const context = await browser.newContext();
      await context.addInitScript(watchTasks);
      const page = await context.newPage();
      await page.goto(site.url);
      await page.locator('#status', { hasText: /^Ready:/ }).waitFor();
      const measured = await measureDrop(page, paths);
      console.log(`run ${run}: ${benchLine(measured)}`);
      figures.push(measured);
      await context.close();
    }
    const medians = Object.fromEntries(['readyMs', 'longestTaskMs', 'elements']
      .map((key) => [key, median(figures.map((f) => f[key]))]));
    console.log(`median of ${runs}: ${benchLine(medians)}`);
    console.log('goal: every download ready within 1500 ms, no main-thread task over 100 ms, ' +
      'at most 20000 elements before a bank is opened');
  } finally {
    await browser.close();
    site.server.close();
    fs.rmSync(directory, { recursive: true, force: true });
  }
}

main().catch((error) => {
  console.error(`page_scale: ${error.stack || error}`);
  process.exit(1);
});
