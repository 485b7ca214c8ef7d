// In tavrin.html, the page as one file, on the page's side. A worker cannot
// be loaded from a file:// address, so each worker's source is kept in the
// page, in a data block named after the worker's file, and started from a
// Blob URL where the page asks for that file. And a Blob URL a worker makes
// there cannot be opened by the page, so the worker sends each Blob it
// would make a URL for (single_file_worker.js), with the name it gave it in
// the URL's place; the page makes the URL and puts it in place of that name
// in the answers, before the page's own handlers see them.
'use strict';

(() => {
  const sources = new Map([...document.querySelectorAll('script[data-worker]')].map((block) =>
    [block.dataset.worker, URL.createObjectURL(new Blob([block.textContent], { type: 'text/javascript' }))]));
  const standIn = /^tavrin-blob:\d+$/;

  // Puts the page's URLs in place of the names in an answer, wherever they are.
  function replaceNames(value, urls) {
    if (Array.isArray(value) || (value && Object.getPrototypeOf(value) === Object.prototype)) {
      for (const [key, item] of Object.entries(value)) {
        if (typeof item === 'string' && standIn.test(item)) value[key] = urls.get(item);
        else if (typeof item === 'object') replaceNames(item, urls);
      }
    }
  }

  const PageWorker = window.Worker;
  window.Worker = class extends PageWorker {
    constructor(url, options) {
      super(sources.get(String(url)) || url, options);
      const urls = new Map();
      this.addEventListener('message', (event) => {
        const { data } = event;
        if (data && data.tavrinBlob) {
          urls.set(data.tavrinBlob, URL.createObjectURL(data.blob));
          event.stopImmediatePropagation();
        } else {
          replaceNames(data, urls);
        }
      });
    }
  };
})();
