// The page: reads the bank files the musician opens, has the converter
// (tavrin.wasm) turn each into its files, and shows the bank's programs and
// drum kits with a download link for every file. Nothing is sent anywhere.
'use strict';

(() => {
  const Problem = { none: 0, empty: 1, wrongKind: 2 };
  const KeyState = { noEntry: 0, sound: 1, noAssign: 2 };
  const kitLabels = ['A1', 'A2', 'B1', 'B2'];
  const pitchNames = ['C', 'C#', 'D', 'D#', 'E', 'F', 'F#', 'G', 'G#', 'A', 'A#', 'B'];
  const utf8 = new TextEncoder();
  const utf8Text = new TextDecoder('utf-8');

  const input = document.getElementById('bank-files');
  const dropZone = document.getElementById('drop-zone');
  const status = document.getElementById('status');
  const banks = document.getElementById('banks');

  let tavrin = null;
  let bankCount = 0;
  let queue = Promise.resolve();

  // ---- Calling the converter --------------------------------------------

  // The bytes of the converter's result buffer, size long, copied out.
  function resultBytes(size) {
    const at = tavrin._tavrin_result_data();
    return tavrin.HEAPU8.slice(at, at + size);
  }

  // Copies each of parts (Uint8Arrays) into the converter's memory, calls
  // use with their places and sizes, and frees them again.
  function withBytes(parts, use) {
    const places = parts.map((bytes) => {
      const at = tavrin._malloc(Math.max(bytes.length, 1));
      tavrin.HEAPU8.set(bytes, at);
      return at;
    });
    try {
      return use(places.flatMap((at, i) => [at, parts[i].length]));
    } finally {
      places.forEach((at) => tavrin._free(at));
    }
  }

  function convert(bankBytes, stem, dateText) {
    const code = withBytes([bankBytes, utf8.encode(stem), utf8.encode(dateText)],
      (args) => tavrin._tavrin_convert(...args));
    const result = { problem: code, fileKind: [], files: [], programs: [], kits: [] };
    for (let i = 0; i < 5; i++) result.fileKind.push(tavrin._tavrin_file_kind_byte(i));
    if (code !== Problem.none) return result;

    for (let i = 0; i < tavrin._tavrin_file_count(); i++) {
      const name = utf8Text.decode(resultBytes(tavrin._tavrin_file_name(i)));
      result.files.push({ name, bytes: resultBytes(tavrin._tavrin_file_bytes(i)) });
    }
    for (let p = 0; p < 200; p++) {
      const mode = tavrin._tavrin_program_mode(p);
      const kitByte = tavrin._tavrin_program_kit(p);
      result.programs.push({
        label: (p < 100 ? 'A' : 'B') + String(p % 100).padStart(2, '0'),
        name: utf8Text.decode(resultBytes(tavrin._tavrin_program_name(p))),
        mode,
        kitByte,
        kitName: mode === 2 ? latin(resultBytes(tavrin._tavrin_kit_name(kitByte))) : '',
      });
    }
    for (let k = 0; k < kitLabels.length; k++) {
      const keys = [];
      for (let key = 0; key < 128; key++) {
        const state = tavrin._tavrin_key(k, key);
        const name = state === KeyState.noEntry ? '' :
          latin(resultBytes(tavrin._tavrin_result_size())).trimEnd();
        keys.push({ state, name });
      }
      result.kits.push(keys);
    }
    return result;
  }

  function latin(bytes) { return String.fromCharCode(...bytes); }

  // ---- Reading the files ----------------------------------------------

  // The .ins file is named as tavrin names it beside the bank: the bank
  // file's name without its ".pcg".
  function stemOf(fileName) {
    return /.\.pcg$/i.test(fileName) ? fileName.slice(0, -4) : fileName;
  }

  // Today's local date as the .ins header gives it: "MM-DD-YYYY".
  function localDateText() {
    const now = new Date();
    const two = (n) => String(n).padStart(2, '0');
    return `${two(now.getMonth() + 1)}-${two(now.getDate())}-${String(now.getFullYear()).padStart(4, '0')}`;
  }

  // Only the places the converter reads lie in the first bytes of a bank,
  // so only those are read, whatever the size of the file.
  async function readBank(file) {
    if (file.size === 0) return new Uint8Array(0);
    const prefix = file.slice(0, tavrin._tavrin_bank_extent());
    return new Uint8Array(await prefix.arrayBuffer());
  }

  // Why the browser could not read a file, by the name of its error.
  const unreadableReasons = {
    NotFoundError: 'it is no longer where it was when it was chosen; it was moved, renamed or deleted.',
    NotReadableError: 'the computer did not let the browser read it, or it changed after it was chosen.',
  };

  async function openBank(entry) {
    const { file, isFolder } = entry;
    const section = bankSection(file.name);
    banks.append(section);
    if (isFolder) {
      showProblem(section, [el('p', {}, 'This is a folder. Choose or drop the bank files in it.')]);
      announce(`${file.name}: a folder, not a bank file.`);
      return;
    }
    let bytes;
    try {
      bytes = await readBank(file);
    } catch (error) {
      showProblem(section, [
        el('p', {}, `The browser could not read this file: ${unreadableReasons[error.name] ||
          'it gave no reason.'} Choose or drop it again to retry.`),
        el('p', {}, `(The browser's report: ${error.name}.)`),
      ]);
      announce(`${file.name}: could not be read.`);
      return;
    }
    const result = convert(bytes, stemOf(file.name), localDateText());
    if (result.problem === Problem.empty) {
      showProblem(section, [el('p', {}, 'This file is empty (0 bytes): there is no bank in it.')]);
      announce(`${file.name}: the file is empty.`);
    } else if (result.problem === Problem.wrongKind) {
      showProblem(section, wrongKindMessage(result.fileKind, file.size));
      announce(`${file.name}: not a Korg X3 bank file.`);
    } else {
      showBank(section, result);
      announce(`${file.name}: converted; ${result.files.length} files are ready to download.`);
    }
  }

  function openAll(entries) {
    for (const entry of entries) {
      queue = queue.then(() => openBank(entry)).catch((error) => {
        announce(`Something went wrong: ${error.message}`);
      });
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
  function wrongKindMessage(fileKind, fileSize) {
    const shown = fileKind.map((b) => {
      if (b < 32) return String.fromCharCode(0x2400 + b);
      if (b === 32) return '\u2420';
      if (b === 127) return '\u2421';
      if (b > 127) return `\u27e8${hex(b)}\u27e9`;
      return String.fromCharCode(b);
    }).join('');
    const parts = [
      el('p', {}, 'This is not a Korg X3 bank file: a bank file begins with ',
        el('code', {}, 'KORG5'), ', and this one does not.'),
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

  function showBank(section, result) {
    const id = section.id;
    const drums = result.programs.filter((p) => p.mode === 2).length;
    const doubles = result.programs.filter((p) => p.mode === 1).length;
    section.append(
      el('p', {}, `200 programs: ${doubles} in double mode, ${drums} in drum mode.`),
      el('h3', {}, 'Files for your sequencer'),
      downloadList(result.files),
      el('h3', {}, 'Drum kits'),
      kitsView(id, result),
      el('h3', {}, 'Programs'),
      el('div', { class: 'program-banks' },
        programTable(id, 'Bank A', result.programs.slice(0, 100)),
        programTable(id, 'Bank B', result.programs.slice(100))),
    );
  }

  function describe(name) {
    const lower = name.toLowerCase();
    if (name === 'ROMDEFS.INS') return 'the workstation\u2019s own banks, drum kits and controllers, for every .ins file';
    if (lower.endsWith('.ins')) return 'instrument definitions for CakeWalk and the sequencers that read .ins files';
    if (lower.endsWith('.midnam')) return 'MIDI Name Document for Ardour, Mixbus, Digital Performer and Pro Tools';
    if (lower.endsWith('.reabank')) return 'bank file for REAPER';
    return 'note names of a drum kit, for REAPER\u2019s MIDI editor';
  }

  function downloadList(files) {
    return el('ul', { class: 'downloads' }, ...files.map((file) => {
      const url = URL.createObjectURL(new Blob([file.bytes], { type: 'application/octet-stream' }));
      return el('li', {}, el('a', { href: url, download: file.name }, file.name),
        ` \u2013 ${describe(file.name)} (${sizeText(file.bytes.length)})`);
    }));
  }

  function sizeText(bytes) {
    return bytes < 1024 ? `${bytes} bytes` : `${(bytes / 1024).toFixed(1)} KB`;
  }

  function modeText(mode) {
    switch (mode) {
      case 0: return '';
      case 1: return 'Double (*)';
      case 2: return 'Drum (@)';
      default: return `Unknown (mode byte ${mode})`;
    }
  }

  function kitCell(id, program) {
    if (program.mode !== 2) return el('td');
    if (!program.kitName) return el('td', {}, `none (kit byte ${program.kitByte})`);
    if (program.kitByte < kitLabels.length) {
      return el('td', {}, el('a', { href: `#${id}-kit-${kitLabels[program.kitByte]}` }, program.kitName));
    }
    return el('td', {}, program.kitName);
  }

  function programTable(id, caption, programs) {
    return el('table', { class: 'programs' },
      el('caption', {}, caption),
      el('thead', {}, el('tr', {},
        el('th', { scope: 'col' }, 'Program'),
        el('th', { scope: 'col' }, 'Name'),
        el('th', { scope: 'col' }, 'Mode'),
        el('th', { scope: 'col' }, 'Drum kit'))),
      el('tbody', {}, ...programs.map((program) => el('tr', {},
        el('th', { scope: 'row' }, program.label),
        el('td', { class: 'name' }, program.name),
        el('td', {}, modeText(program.mode)),
        kitCell(id, program)))));
  }

  function pitch(key) { return pitchNames[key % 12] + (Math.floor(key / 12) - 1); }
  function isBlack(key) { return pitchNames[key % 12].endsWith('#'); }

  function kitsView(id, result) {
    const players = (kitByte) => result.programs
      .filter((p) => p.mode === 2 && p.kitByte === kitByte).map((p) => p.label);
    const kits = el('div', { class: 'kits' }, ...result.kits.map((keys, k) =>
      keyboard(`${id}-kit-${kitLabels[k]}`, `Kit ${kitLabels[k]}`, keys, players(k))));

    // Kits that drum programs play and that are not in the bank file.
    const elsewhere = new Map();
    for (const p of result.programs) {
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
      el('h4', { id: `${id}-heading` }, title),
      el('p', {}, players.length > 0 ? `Played by ${players.join(', ')}.` : 'No drum program plays it.'));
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
  document.addEventListener('dragover', (event) => {
    if (!carriesFiles(event) || !tavrin) return;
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
    if (!tavrin) return;
    // What was dropped can be looked at only while the event lasts.
    const entries = [];
    for (const item of event.dataTransfer.items) {
      if (item.kind !== 'file') continue;
      const file = item.getAsFile();
      const entry = item.webkitGetAsEntry ? item.webkitGetAsEntry() : null;
      if (file) entries.push({ file, isFolder: Boolean(entry && entry.isDirectory) });
    }
    openAll(entries);
  });

  // ---- Start ----------------------------------------------------------

  createTavrin().then((module) => {
    tavrin = module;
    const romdefs = resultBytes(tavrin._tavrin_romdefs());
    const companion = document.getElementById('companion-downloads');
    companion.append(downloadList([{ name: 'ROMDEFS.INS', bytes: romdefs }]).firstChild);
    input.disabled = false;
    announce('Ready: choose or drop your bank files.');
  }, (error) => {
    announce(`This browser could not start the converter: ${error.message || error}`);
  });
})();
