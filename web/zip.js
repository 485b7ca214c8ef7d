// The page's .zip writer, shared by the page and its workers: every entry
// stored as it is (method 0), its name in UTF-8 (flag bit 11), one disk, no
// comment. A worker writes each file's local header and bytes as it
// converts the bank; the page writes the central directory and end record
// over all of them once every bank is converted.
'use strict';

const tavrinZip = (() => {
  const utf8 = new TextEncoder();

  // CRC-32 as zip files carry it (the polynomial 0xEDB88320, reflected).
  const crcTable = Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
  });

  function crc32(bytes) {
    let crc = 0xffffffff;
    for (let i = 0; i < bytes.length; i++) crc = crcTable[(crc ^ bytes[i]) & 0xff] ^ (crc >>> 8);
    return (crc ^ 0xffffffff) >>> 0;
  }

  // Little-endian fields, each [width in bytes, value].
  function fields(...pairs) {
    const bytes = new Uint8Array(pairs.reduce((sum, [width]) => sum + width, 0));
    const view = new DataView(bytes.buffer);
    let at = 0;
    for (const [width, value] of pairs) {
      if (width === 2) view.setUint16(at, value, true);
      else view.setUint32(at, value, true);
      at += width;
    }
    return bytes;
  }

  // What the local and the central header of an entry ({ name, crc, size,
  // time, date }) both say, from "version needed" to the extra's length.
  function common(entry, nameLength) {
    return [[2, 20], [2, 0x0800], [2, 0], [2, entry.time], [2, entry.date],
      [4, entry.crc], [4, entry.size], [4, entry.size], [2, nameLength], [2, 0]];
  }

  // An entry's local header with its name; its bytes follow it.
  function localHeader(entry) {
    const name = utf8.encode(entry.name);
    const header = new Uint8Array(30 + name.length);
    header.set(fields([4, 0x04034b50], ...common(entry, name.length)));
    header.set(name, 30);
    return header;
  }

  // The central directory and end record for entries that lie one after
  // another from the start, each a local header and its bytes; null when
  // they are more than a zip without its 64-bit extension can hold.
  function directory(entries) {
    const parts = [];
    let offset = 0;
    for (const entry of entries) {
      const name = utf8.encode(entry.name);
      parts.push(fields([4, 0x02014b50], [2, 20], ...common(entry, name.length),
        [2, 0], [2, 0], [2, 0], [4, 0], [4, offset]), name);
      offset += 30 + name.length + entry.size;
    }
    const size = parts.reduce((sum, part) => sum + part.length, 0);
    if (entries.length > 0xffff || offset + size > 0xffffffff) return null;
    const end = fields([4, 0x06054b50], [2, 0], [2, 0], [2, entries.length], [2, entries.length],
      [4, size], [4, offset], [2, 0]);
    const bytes = new Uint8Array(size + end.length);
    parts.concat(end).reduce((at, part) => { bytes.set(part, at); return at + part.length; }, 0);
    return bytes;
  }

  // A bank's name as a folder or the front of a file name in the .zip, so
  // that no extractor writes outside the folder the player chose, on any
  // system: no "/" or "\", no ":" that names a drive or a stream, no
  // control character and none of the others Windows refuses in a name,
  // each written as "_"; leading and trailing dots and blanks (which make
  // "." and "..", hidden files, or names Windows cuts short) as "_" too,
  // and a name Windows keeps for a device ("con", "nul") after a "_".
  function safeName(name) {
    const safe = name.replace(/[\u0000-\u001f\u007f/\\:*?"<>|]/g, '_')
      .replace(/^[. ]+|[. ]+$/g, (run) => '_'.repeat(run.length));
    if (safe === '') return '_';
    return /^(con|prn|aux|nul|com[0-9]|lpt[0-9])(\.|$)/i.test(safe) ? `_${safe}` : safe;
  }

  // The entry name of a bank's file, named by the converter after its stem
  // ("x3demo Kit A1.txt"): the stem made safe, then the format's ending.
  function fileEntryName(name, stem) {
    return name.startsWith(stem) ? safeName(stem) + name.slice(stem.length) : safeName(name);
  }

  // The MS-DOS date and time of a moment, local time, as zip entries carry them.
  function dosTime(moment) {
    const year = Math.min(Math.max(moment.getFullYear(), 1980), 2107);
    return {
      time: (moment.getHours() << 11) | (moment.getMinutes() << 5) | (moment.getSeconds() >> 1),
      date: ((year - 1980) << 9) | ((moment.getMonth() + 1) << 5) | moment.getDate(),
    };
  }

  return { crc32, localHeader, directory, dosTime, safeName, fileEntryName };
})();
