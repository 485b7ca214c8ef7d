// The page: reads the bank files the musician opens, has the converter
// (tavrin.wasm, in a few copies of worker.js working side by side) turn
// each into its files, and offers a download link for every file and one
// .zip of them all. A bank's programs, combinations and drum kits are drawn
// when the musician opens the bank and taken down again when it is closed,
// so that a hundred banks cost the page a hundred short summaries. Nothing
// is sent anywhere.
'use strict';

(() => {
  const Problem = { none: 0, empty: 1, wrongKind: 2, badDump: 3, unreadable: 4, cutShort: 5 };

  // A dump is read whole, up to the size the converter tells.
  let largestDump = 0;
  // The length of a whole bank file, which a bank file cut short is told against.
  let bankFileLength = 0;
  // What a conversion's source held, as the converter tells it.
  const Part = { programs: 1, combinations: 2, kits: 4 };
  const KeyState = { noEntry: 0, sound: 1, noAssign: 2 };
  const kitLabels = ['A1', 'A2', 'B1', 'B2'];
  const pitchNames = ['C', 'C#', 'D', 'D#', 'E', 'F', 'F#', 'G', 'G#', 'A', 'A#', 'B'];
  const zipName = 'tavrin-banks.zip';

  const input = document.getElementById('bank-files');
  const dropZone = document.getElementById('drop-zone');
  const status = document.getElementById('status');
  const banks = document.getElementById('banks');
  const everything = document.getElementById('everything');

  const converters = [];
  let readyCount = 0;
  let bankExtent = 0;
  let romdefs = null;
  let bankCount = 0;
  let requestCount = 0;
  const answers = new Map();
  let converting = 0;
  let handing = Promise.resolve();
  let shown = Promise.resolve();

  // ---- Calling the converter --------------------------------------------

  // Sends a request to the next worker in turn; the answer comes back with
  // its id.
  function ask(request) {
    const id = ++requestCount;
    return new Promise((resolve) => {
      answers.set(id, resolve);
      converters[id % converters.length].postMessage({ ...request, id });
    });
  }

  // Banks are converted side by side but shown in the order they came.
  function inTurn(answer) {
    const turn = shown.then(() => answer);
    shown = turn;
    return turn;
  }

  function answered(event) {
    const answer = event.data;
    if (answer.ready !== undefined) {
      started(answer);
      return;
    }
    const resolve = answers.get(answer.id);
    answers.delete(answer.id);
    resolve(answer);
  }

  // ---- Reading the files ----------------------------------------------

  // The .ins file is named as tavrin names it beside the bank: the bank
  // file's name without its ".pcg", or a dump's without its ending.
  function stemOf(fileName) {
    return /.\.(pcg|syx|mid|exl)$/i.test(fileName) ? fileName.slice(0, -4) : fileName;
  }

  // Today's local date as the .ins header gives it: "MM-DD-YYYY".
  function localDateText() {
    const now = new Date();
    const two = (n) => String(n).padStart(2, '0');
    return `${two(now.getMonth() + 1)}-${two(now.getDate())}-${String(now.getFullYear()).padStart(4, '0')}`;
  }

  // Only the places the converter reads lie in the first bytes of a bank,
  // so only those are handed to the worker, which reads them; an empty file
  // is told by its size.
  function bankPart(file) {
    return file.size === 0 ? new Blob([]) : file.slice(0, bankExtent);
  }

  // Why the browser could not read a file, by the name of its error.
  const unreadableReasons = {
    NotFoundError: 'it is no longer where it was when it was chosen; it was moved, renamed or deleted.',
    NotReadableError: 'the computer did not let the browser read it, or it changed after it was chosen.',
  };

  async function openBank(entry, isFolder, batch) {
    const { file } = entry;
    const section = bankSection(file.name);
    banks.append(section);
    const told = (converted, message) => tell(batch, section, converted, message);
    if (isFolder) {
      showProblem(section, [el('p', {}, 'This is a folder. Choose or drop the bank files in it.')]);
      told(false, `${file.name}: a folder, not a bank file.`);
      return;
    }
    const pending = el('p', {}, 'Converting\u2026');
    section.append(pending);
    const stem = stemOf(file.name);
    const dateText = localDateText();
    const zipPlace = { folder: zipFolder(stem), ...tavrinZip.dosTime(new Date()) };
    const request = { kind: 'convert', stem, dateText, withView: batch.total === 1, zip: zipPlace, size: file.size };
    // A dump, told by its first bytes, is converted from the whole file.
    const result = await inTurn(ask({ ...request, bank: bankPart(file) }).then((first) => {
      if (!first.wantsWhole) return first;
      if (file.size > largestDump) return { problem: Problem.badDump, tooLarge: true };
      return ask({ ...request, bank: file.slice(0, file.size) });
    }));
    pending.remove();
    if (result.problem !== Problem.none || result.failure) zip.folders.delete(zipPlace.folder.toLowerCase());
    if (result.failure) {
      showProblem(section, [el('p', {}, `Something went wrong: ${result.failure}`)]);
      told(false, `${file.name}: something went wrong.`);
    } else if (result.problem === Problem.unreadable) {
      showProblem(section, [
        el('p', {}, `The browser could not read this file: ${unreadableReasons[result.errorName] ||
          'it gave no reason.'} Choose or drop it again to retry.`),
        el('p', {}, `(The browser's report: ${result.errorName}.)`),
      ]);
      told(false, `${file.name}: could not be read.`);
    } else if (result.problem === Problem.empty) {
      showProblem(section, [el('p', {}, 'This file is empty (0 bytes): there is no bank in it.')]);
      told(false, `${file.name}: the file is empty.`);
    } else if (result.problem === Problem.wrongKind) {
      const dumpName = /\.(syx|mid|exl)$/i.test(file.name);
      showProblem(section, wrongKindMessage(result.fileKind, file.size, dumpName));
      told(false, `${file.name}: ${dumpName ? 'neither a Korg X3 bank file nor a SysEx dump' : 'not a Korg X3 bank file'}.`);
    } else if (result.problem === Problem.cutShort) {
      showProblem(section, [
        el('p', {}, `This bank file is cut short: it ends at byte ${grouped(file.size)}; an X3 bank file ` +
          `holds ${grouped(bankFileLength)} bytes.`),
        el('p', {}, 'Copy it again from the disk the X3 saved it to, or save the bank anew.'),
      ]);
      told(false, `${file.name}: the bank file is cut short.`);
    } else if (result.problem === Problem.badDump) {
      showProblem(section, [
        el('p', {}, result.tooLarge
          ? `This file is too large for a dump of a bank (${file.size} bytes; a bank's dumps take some 71,000).`
          : `This SysEx dump cannot be read: ${result.dumpProblem}.`),
        el('p', {}, 'Send the X3\u2019s all-program, all-combination and drum kit dumps again, and save them anew.'),
      ]);
      told(false, `${file.name}: the dump cannot be read.`);
    } else {
      if (result.notices.length > 0) {
        section.append(el('ul', { class: 'notices' }, ...result.notices.map((notice) => el('li', {}, notice))));
      }
      showBank(section, { ...result, stem, dateText });
      addToZip(result);
      told(true, `${file.name}: converted; ${result.files.length} files are ready to download.`);
    }
  }

  // A number as the messages write it: "69,416".
  function grouped(n) { return n.toLocaleString('en-US'); }

  // The status line: a file opened alone says what became of it; of
  // several opened at once, the line counts, once every one is done, what
  // converted and what did not, with a link to each file that did not.
  function tell(batch, section, converted, message) {
    if (converted) batch.converted++;
    else batch.failed.push({ name: section.querySelector('h2').textContent, id: section.id });
    if (batch.total === 1) {
      announce(message);
      return;
    }
    const { total, failed } = batch;
    if (batch.converted + failed.length < total) return;
    // In the order the files were opened, as their sections stand.
    failed.sort((a, b) => Number(a.id.slice('bank-'.length)) - Number(b.id.slice('bank-'.length)));
    const counted = `${batch.converted} of ${total} files converted`;
    if (failed.length === 0) {
      announce(`${counted}.`);
      return;
    }
    const links = failed.flatMap(({ name, id }, i) => [i === 0 ? '' : ', ', el('a', { href: `#${id}` }, name)]);
    status.replaceChildren(`${counted}; ${failed.length} could not be read: see below (`, ...links, ').');
  }

  // Gives the page back to the browser for a moment, to draw and answer.
  function nextTask() {
    return window.scheduler && scheduler.yield ? scheduler.yield() : new Promise((resolve) => setTimeout(resolve));
  }

  // A bank chosen or dropped alone is opened at once; of several, each
  // shows its summary until it is opened. Cutting a bank's part out of its
  // file costs the page's thread a moment (the browser looks the file up),
  // so the banks are handed over a few at a time, between other tasks.
  function openAll(entries) {
    const batch = { total: entries.length, converted: 0, failed: [] };
    converting += entries.length;
    if (entries.length > 0) zipPending();
    handing = handing.then(async () => {
      const folders = await Promise.all(entries.map((entry) => entry.isFolder));
      let since = performance.now();
      for (const [i, entry] of entries.entries()) {
        if (performance.now() - since > 10) {
          await nextTask();
          since = performance.now();
        }
        openBank(entry, folders[i], batch).catch((error) => {
          announce(`Something went wrong: ${error.message}`);
        }).finally(() => {
          if (--converting === 0) offerZip();
        });
      }
    });
  }

  // ---- The .zip of every file -----------------------------------------

  // The workers write each bank's piece of the .zip, its files' local
  // headers and bytes, as they convert it; the page keeps the pieces and
  // the entries, and writes the central directory once every bank is done.
  // Each bank's files are in a folder named after the bank: "x3demo/"; a
  // bank of a name taken already, its letters in any case, in "x3demo (2)/".
  const zip = { pieces: [], entries: [], folders: new Set(), url: null };

  function zipFolder(stem) {
    const name = tavrinZip.safeName(stem);
    let folder = `${name}/`;
    for (let n = 2; zip.folders.has(folder.toLowerCase()); n++) folder = `${name} (${n})/`;
    zip.folders.add(folder.toLowerCase());
    return folder;
  }

  function addToZip({ piece, entries }) {
    zip.pieces.push(piece);
    zip.entries.push(...entries);
  }

  function zipPending() {
    everything.hidden = false;
    everything.querySelector('ul').replaceChildren(el('li', {}, 'The .zip follows once every bank is converted.'));
  }

  // The .zip of everything so far, offered once no bank is left to convert;
  // none when the files are more than a zip without its 64-bit extension
  // holds.
  function offerZip() {
    if (zip.url) URL.revokeObjectURL(zip.url);
    zip.url = null;
    const list = everything.querySelector('ul');
    const converted = zip.pieces.length - 1;  // the first piece is ROMDEFS.INS
    everything.hidden = converted === 0;
    const directory = converted > 0 ? tavrinZip.directory(zip.entries) : null;
    if (converted === 0) {
      list.replaceChildren();
    } else if (!directory) {
      list.replaceChildren(el('li', {}, 'These banks are too many for one .zip; take their files one by one.'));
    } else {
      const blob = new Blob([...zip.pieces, directory], { type: 'application/zip' });
      zip.url = URL.createObjectURL(blob);
      const banksText = converted === 1 ? 'the bank' : `the ${converted} banks`;
      list.replaceChildren(el('li', {}, el('a', { href: zip.url, download: zipName }, zipName),
        ` \u2013 every file of ${banksText} and ROMDEFS.INS (${sizeText(blob.size)})`));
    }
  }

  // ---- Showing the results --------------------------------------------

  function el(tag, attributes = {}, ...children) {
    const node = document.createElement(tag);
    for (const [name, value] of Object.entries(attributes)) node.setAttribute(name, value);
    node.append(...children);
    return node;
  }

  function announce(message) { status.textContent = message; }

  function bankSection(fileName) {
    const id = `bank-${++bankCount}`;
    const section = el('section', { class: 'bank', id, 'aria-labelledby': `${id}-heading` },
      el('h2', { id: `${id}-heading` }, fileName));
    return section;
  }

  function showProblem(section, message) {
    section.classList.add('failed');
    section.append(el('div', { class: 'problem' }, ...message));
  }

  // The five bytes as the converter's "File type:" line gives them, with
  // blanks, control bytes and bytes above 127 made visible, and in hex.
  function wrongKindMessage(fileKind, fileSize, dumpName) {
    const shown = fileKind.map((b) => {
      if (b < 32) return String.fromCharCode(0x2400 + b);
      if (b === 32) return '\u2420';
      if (b === 127) return '\u2421';
      if (b > 127) return `\u27e8${hex(b)}\u27e9`;
      return String.fromCharCode(b);
    }).join('');
    // A file named as a dump may have been meant as one.
    const kind = dumpName
      ? el('p', {}, 'This is neither a Korg X3 bank file nor a SysEx dump: a bank file begins with ',
        el('code', {}, 'KORG5'), ', a dump with byte ', el('code', {}, 'F0'), ' (in a MIDI file, ',
        el('code', {}, 'MThd'), '), and this one begins with neither.')
      : el('p', {}, 'This is not a Korg X3 bank file: a bank file begins with ',
        el('code', {}, 'KORG5'), ', and this one does not.');
    const parts = [
      kind,
      el('p', {}, el('code', { class: 'file-type' }, `File type: ${shown}`),
        ` (bytes ${fileKind.map(hex).join(' ')})`),
    ];
    if (fileSize < fileKind.length) {
      parts.push(el('p', {}, `The file is only ${fileSize} ${fileSize === 1 ? 'byte' : 'bytes'} ` +
        'long; the bytes missing from the five read as 0.'));
    }
    return parts;
  }

  function hex(b) { return b.toString(16).toUpperCase().padStart(2, '0'); }

  // A converted bank's summary: its programs' modes and its downloads, and
  // below them the bank's tables and kits, drawn only while it is open.
  function showBank(section, result) {
    const [, doubles, drums] = result.modes;
    const held = (part) => (result.parts & part) !== 0;
    const contents = el('details', { class: 'bank-view' }, el('summary', {}, viewTitle(result.parts)));
    const summary = [];
    if (held(Part.programs)) summary.push(el('p', {}, `200 programs: ${doubles} in double mode, ${drums} in drum mode.`));
    const lacked = [['programs', Part.programs], ['combinations', Part.combinations], ['drum kits', Part.kits]]
      .filter(([, part]) => !held(part)).map(([name]) => `no ${name}`);
    if (lacked.length > 0) summary.push(el('p', {}, `The dump held ${lacked.join(' and ')}.`));
    section.append(
      ...summary,
      el('h3', {}, 'Files for your sequencer'),
      downloadList(result.files),
      contents);
    let wanted = 0;
    const draw = (view) => contents.append(el('div', { class: 'view' }, ...bankView(section.id, view, result.parts)));
    contents.addEventListener('toggle', async () => {
      const drawn = contents.querySelector('.view');
      if (!contents.open) {
        wanted++;
        if (drawn) drawn.remove();
        return;
      }
      if (drawn) return;
      const asked = ++wanted;
      const answer = await ask({ kind: 'view', bank: result.bank, stem: result.stem, dateText: result.dateText });
      if (asked === wanted && contents.open && answer.view) draw(answer.view);
    });
    if (result.view) {
      draw(result.view);
      contents.open = true;
    }
  }

  // What opening a bank shows: what its source held, and only that.
  function viewTitle(parts) {
    const names = [[Part.programs, 'programs'], [Part.combinations, 'combinations'], [Part.kits, 'drum kits']]
      .filter(([part]) => (parts & part) !== 0).map(([, name]) => name);
    const text = names.length < 3 ? names.join(' and ') : `${names[0]}, ${names[1]} and ${names[2]}`;
    return text.charAt(0).toUpperCase() + text.slice(1);
  }

  function bankView(id, view, parts) {
    // The programs first, as a player looks for them; the kits last,
    // where each drum program's kit link leads.
    const shown = [];
    if (parts & Part.programs) {
      shown.push(el('h3', {}, 'Programs'),
        el('div', { class: 'program-banks' },
          programTable(id, 'Bank A', view.programs.slice(0, 100), 0, (parts & Part.kits) !== 0),
          programTable(id, 'Bank B', view.programs.slice(100), 100, (parts & Part.kits) !== 0)));
    }
    if (parts & Part.combinations) {
      shown.push(el('h3', {}, 'Combinations'),
        el('div', { class: 'program-banks' },
          combinationTable('Combi A', view.combinations.slice(0, 100)),
          combinationTable('Combi B', view.combinations.slice(100), 100)));
    }
    if (parts & Part.kits) shown.push(el('h3', {}, 'Drum kits'), kitsView(id, view, (parts & Part.programs) !== 0));
    return shown;
  }

  // What a file is for and where it goes, by the end of its name; a kind
  // the page does not know yet is offered all the same.
  function describe(name) {
    const lower = name.toLowerCase();
    if (name === 'ROMDEFS.INS') {
      return 'the X3\u2019s own banks, kits and controllers: import it into Cakewalk or Sonar ' +
        '(Preferences > MIDI - Instruments, Define...) before any .ins file';
    }
    if (lower.endsWith(' combi.ins')) return 'the combinations, for Cakewalk or Sonar: import it as the .ins file';
    if (lower.endsWith('.ins')) {
      return 'the programs and kits for Cakewalk or Sonar: import it in Preferences > MIDI - Instruments, ' +
        'Define...; Qtractor reads it too';
    }
    if (lower.endsWith('.midnam')) {
      return 'for Ardour and Mixbus (the patchfiles folder of their settings), Pro Tools (MIDI Patch ' +
        'Names, then Patch Select > Change) and Digital Performer';
    }
    if (lower.endsWith(' combi.reabank')) return 'the combinations, for REAPER: load it in ReaControlMIDI instead';
    if (lower.endsWith('.reabank')) return 'the programs for REAPER: load it in ReaControlMIDI on the X3\u2019s track';
    if (lower.endsWith(' cubase.txt')) {
      return 'the programs for Cubase and Nuendo: copy it into the Patchnames folder, then Install Device ' +
        'in the MIDI Device Manager';
    }
    if (lower.endsWith('.drm')) return 'a kit\u2019s drum map for Cubase and Nuendo: Load it in the Drum Map Setup';
    if (lower.endsWith('.pitchlist')) return 'a kit\u2019s pitch names for Studio One: import them in the instrument\u2019s editor';
    if (lower.endsWith(' combi.rgd')) {
      return 'the combinations, for Rosegarden: import it as a device of its own in Studio > Manage MIDI ' +
        'Devices, Banks..., Import...';
    }
    if (lower.endsWith('.rgd')) {
      return 'the programs and kits for Rosegarden: Studio > Manage MIDI Devices, Banks..., Import...';
    }
    if (lower.endsWith(' combi.idf')) return 'the combinations, for MusE: put it in its instruments folder too';
    if (lower.endsWith('.idf')) {
      return 'the programs and kits for MusE: put it in ~/.config/MusE/MusE/instruments and start MusE again';
    }
    if (lower.endsWith('.txt')) {
      return 'a kit\u2019s note names for REAPER: in the MIDI editor, File > Note/CC names > Load note/CC names from file';
    }
    return 'for your sequencer';
  }

  // A bank's files, those that name its programs and combinations first,
  // then those of its drum kits, each group in the converter's order.
  const kitFile = / Kit [AB][12]\.(txt|drm|pitchlist)$| GM-\d+ .*\.(drm|pitchlist)$/i;
  function programsFirst(files) {
    return [...files.filter((file) => !kitFile.test(file.name)), ...files.filter((file) => kitFile.test(file.name))];
  }

  function downloadList(files) {
    return el('ul', { class: 'downloads' }, ...programsFirst(files).map((file) =>
      el('li', {}, el('a', { href: file.url, download: file.name }, file.name),
        ` \u2013 ${describe(file.name)} (${sizeText(file.size)})`)));
  }

  function sizeText(bytes) {
    if (bytes < 1024) return `${bytes} bytes`;
    if (bytes < 1024 * 1024) return `${(bytes / 1024).toFixed(1)} KB`;
    return `${(bytes / 1024 / 1024).toFixed(1)} MB`;
  }

  // A program's or combination's label: A00 to A99, then B00 to B99.
  function label(n) { return (n < 100 ? 'A' : 'B') + String(n % 100).padStart(2, '0'); }

  function modeText(mode) {
    switch (mode) {
      case 0: return '';
      case 1: return 'Double (*)';
      case 2: return 'Drum (@)';
      default: return `Unknown (mode byte ${mode})`;
    }
  }

  // A drum program's kit, a link to its keyboard where the bank's source held the kit.
  function kitCell(id, program, withKits) {
    if (program.mode !== 2) return el('td');
    if (!program.kitName) return el('td', {}, `none (kit byte ${program.kitByte})`);
    if (program.kitByte < kitLabels.length && withKits) {
      return el('td', {}, el('a', { href: `#${id}-kit-${kitLabels[program.kitByte]}` }, program.kitName));
    }
    return el('td', {}, program.kitName);
  }

  function programTable(id, caption, programs, first, withKits) {
    return el('table', { class: 'programs' },
      el('caption', {}, caption),
      el('thead', {}, el('tr', {},
        el('th', { scope: 'col' }, 'Program'),
        el('th', { scope: 'col' }, 'Name'),
        el('th', { scope: 'col' }, 'Mode'),
        el('th', { scope: 'col' }, 'Drum kit'))),
      el('tbody', {}, ...programs.map((program, i) => el('tr', {},
        el('th', { scope: 'row' }, label(first + i)),
        el('td', { class: 'name' }, program.name),
        el('td', {}, modeText(program.mode)),
        kitCell(id, program, withKits)))));
  }

  function combinationTable(caption, names, first = 0) {
    return el('table', { class: 'combinations' },
      el('caption', {}, caption),
      el('thead', {}, el('tr', {},
        el('th', { scope: 'col' }, 'Combination'),
        el('th', { scope: 'col' }, 'Name'))),
      el('tbody', {}, ...names.map((name, i) => el('tr', {},
        el('th', { scope: 'row' }, label(first + i)),
        el('td', { class: 'name' }, name)))));
  }

  function pitch(key) { return pitchNames[key % 12] + (Math.floor(key / 12) - 1); }
  function isBlack(key) { return pitchNames[key % 12].endsWith('#'); }

  // The kits; with the programs, which drum programs play each.
  function kitsView(id, view, withPrograms) {
    const labelled = withPrograms ? view.programs.map((p, n) => ({ ...p, label: label(n) })) : [];
    const players = (kitByte) => (withPrograms ? labelled
      .filter((p) => p.mode === 2 && p.kitByte === kitByte).map((p) => p.label) : null);
    const kits = el('div', { class: 'kits' }, ...view.kits.map((keys, k) =>
      keyboard(`${id}-kit-${kitLabels[k]}`, `Kit ${kitLabels[k]}`, keys, players(k))));

    // Kits that drum programs play and that are not in the bank file.
    const elsewhere = new Map();
    for (const p of labelled) {
      if (p.mode !== 2 || p.kitByte < kitLabels.length) continue;
      const name = p.kitName || `no kit (kit byte ${p.kitByte})`;
      elsewhere.set(name, [...(elsewhere.get(name) || []), p.label]);
    }
    if (elsewhere.size === 0) return kits;
    return el('div', {}, kits,
      el('p', {}, 'Drum programs also play kits that are not in the bank file. The sequencer ' +
        'names the keys of the GM kits from ROMDEFS.INS; a card kit is on its card.'),
      el('ul', { class: 'other-kits' }, ...[...elsewhere].map(([name, labels]) =>
        el('li', {}, `${name}: ${labels.join(', ')}`))));
  }

  // A kit as a keyboard standing on its end, the highest key at the top, as
  // a sequencer's drum editor draws it: every octave from the lowest to the
  // highest key with a sound, each assigned key with its sound's name.
  function keyboard(id, title, keys, players) {
    const withSound = keys.map((k, key) => (k.state === KeyState.sound ? key : -1)).filter((key) => key >= 0);
    const assigned = keys.map((k, key) => (k.state !== KeyState.noEntry ? key : -1)).filter((key) => key >= 0);
    const drawn = withSound.length > 0 ? withSound : assigned;
    const section = el('section', { class: 'kit', id, 'aria-labelledby': `${id}-heading` },
      el('h4', { id: `${id}-heading` }, title));
    if (players) {
      section.append(el('p', {}, players.length > 0 ? `Played by ${players.join(', ')}.` : 'No drum program plays it.'));
    }
    if (drawn.length === 0) {
      section.append(el('p', {}, 'No key of this kit has a sound.'));
      return section;
    }
    const low = Math.floor(drawn[0] / 12) * 12;
    const high = Math.min(127, Math.floor(drawn[drawn.length - 1] / 12) * 12 + 11);
    const rows = [];
    for (let key = high; key >= low; key--) {
      const { state, name } = keys[key];
      const classes = ['key', isBlack(key) ? 'black' : 'white',
        state === KeyState.sound ? 'sound' : state === KeyState.noAssign ? 'no-assign' : 'empty'];
      if (key % 12 === 0) classes.push('octave');
      const attributes = { class: classes.join(' '), 'data-key': String(key) };
      if (state === KeyState.noEntry) attributes['aria-hidden'] = 'true';
      rows.push(el('li', attributes,
        el('span', { class: 'piano' }),
        el('span', { class: 'note' }, el('span', { class: 'number' }, String(key)), ' ',
          el('span', { class: 'pitch' }, pitch(key))),
        el('span', { class: 'sound-name' }, name)));
    }
    section.append(el('ol', { class: 'keyboard', 'aria-label': `${title}, keys ${high} down to ${low}` }, ...rows));
    const outside = assigned.filter((key) => key < low || key > high);
    if (outside.length > 0) {
      section.append(el('p', { class: 'outside' }, 'Also: ' +
        outside.map((key) => `key ${key} (${pitch(key)}) ${keys[key].name}`).join('; ') + '.'));
    }
    return section;
  }

  // ---- Opening files --------------------------------------------------

  input.addEventListener('change', () => {
    openAll([...input.files].map((file) => ({ file, isFolder: false })));
    input.value = '';
  });

  const carriesFiles = (event) => [...event.dataTransfer.types].includes('Files');

  // Whether a dropped item is a folder, in time. Its handle tells it for
  // next to nothing while the drop lasts; the older entry, which browsers
  // without handles have, costs the drop a moment for every item.
  function isFolder(item) {
    if (item.getAsFileSystemHandle) {
      return item.getAsFileSystemHandle().then((handle) => handle?.kind === 'directory', () => false);
    }
    const entry = item.webkitGetAsEntry ? item.webkitGetAsEntry() : null;
    return Boolean(entry && entry.isDirectory);
  }
  document.addEventListener('dragover', (event) => {
    if (!carriesFiles(event) || !romdefs) return;
    event.preventDefault();
    event.dataTransfer.dropEffect = 'copy';
    dropZone.classList.add('dragging');
  });
  document.addEventListener('dragleave', (event) => {
    if (event.relatedTarget === null) dropZone.classList.remove('dragging');
  });
  document.addEventListener('drop', (event) => {
    if (!carriesFiles(event)) return;
    event.preventDefault();
    dropZone.classList.remove('dragging');
    if (!romdefs) return;
    // What was dropped can be looked at only while the event lasts.
    const entries = [];
    for (const item of event.dataTransfer.items) {
      if (item.kind !== 'file') continue;
      const file = item.getAsFile();
      if (file) entries.push({ file, isFolder: isFolder(item) });
    }
    openAll(entries);
  });

  // Files handed over by another part of the page (what the instrument
  // sent, from instrument.js) open as a file dropped alone does. The page
  // takes them, and cancels the event to say so, only once it is ready.
  document.addEventListener('tavrin-open', (event) => {
    if (!romdefs) return;
    event.preventDefault();
    openAll(event.detail.files.map((file) => ({ file, isFolder: false })));
  });

  // ---- Start ----------------------------------------------------------

  function cannotStart(message) {
    announce(`This browser could not start the converter: ${message}`);
  }

  // Every worker says when it is ready; the page is, once all are.
  function started(answer) {
    if (!answer.ready) {
      cannotStart(answer.message);
      return;
    }
    if (++readyCount < converters.length) return;
    bankExtent = answer.bankExtent;
    largestDump = answer.largestDump;
    bankFileLength = answer.bankFileLength;
    ask({ kind: 'romdefs', zip: { folder: '', ...tavrinZip.dosTime(new Date()) } }).then((companion) => {
      romdefs = companion.files[0];
      addToZip(companion);
      document.getElementById('companion-downloads').append(downloadList([romdefs]).firstChild);
      input.disabled = false;
      announce('Ready: choose or drop your bank files.');
    });
  }

  // A few workers, leaving a core of the computer to the page.
  const workers = Math.max(1, Math.min(4, (navigator.hardwareConcurrency || 2) - 1));
  try {
    for (let i = 0; i < workers; i++) {
      const converter = new Worker('worker.js');
      converter.addEventListener('message', answered);
      converter.addEventListener('error', (event) => {
        event.preventDefault();
        if (!romdefs) cannotStart(event.message || 'its worker did not load.');
      });
      converters.push(converter);
    }
  } catch (error) {
    cannotStart(error.message || error);
  }
})();
