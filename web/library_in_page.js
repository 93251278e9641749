// The import library's reader in the page's import worker: for the formats our own readers do not
// take. Loaded at the worker's start; the library itself only when a file needs it.
"use strict";

// Set when the import asked for the library before it was loaded: the worker loads it and
// imports again.
globalThis.zelLibraryWanted = false;
globalThis.zelLibraryRead = () => {
  globalThis.zelLibraryWanted = true;
  return 0;
};
