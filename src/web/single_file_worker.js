// In tavrin.html, the page as one file, on a worker's side: the page cannot
// open a Blob URL a worker makes from a file:// page, so each Blob the
// worker would make a URL for goes to the page, which makes the URL
// (single_file_page.js), and the worker uses a name for it meanwhile.
(() => {
  'use strict';
  let made = 0;
  URL.createObjectURL = (blob) => {
    const name = `tavrin-blob:${++made}`;
    postMessage({ tavrinBlob: name, blob });
    return name;
  };
})();
