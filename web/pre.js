// Runs before the game: the save folder lives in the browser's storage (IndexedDB), read in
// before the game starts and written back after each committed transaction. Where the browser has
// no IndexedDB or refuses it (some private modes), the game plays on a save in memory and the
// page says on screen that progress will not be kept.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  ENV.XDG_DATA_HOME = '/save';
  FS.mkdir('/save');
  var lost = function (why) {
    console.warn('beastway: progress will not be kept:', why);
    Module.storageRefused = true;
    if (Module.storageLost) Module.storageLost();
  };
  var idb = null;
  try {
    idb = window.indexedDB || null;
  } catch (e) {}
  if (!idb) {
    lost('this browser has no IndexedDB');
    return;
  }
  FS.mount(IDBFS, {}, '/save');
  addRunDependency('beastway-save');
  FS.syncfs(true, function (err) {
    if (err) lost(err && err.message ? err.message : String(err));
    removeRunDependency('beastway-save');
  });
});

(function () {
  ENV.XDG_DATA_HOME = '/save';
  FS.mkdir('/save');
  FS.mount(IDBFS, {}, '/save');
  addRunDependency('beastway-save');
  FS.syncfs(true, function (err) {
    if (err) console.warn('beastway: could not read the saved progress:', err);
    removeRunDependency('beastway-save');
  });
});

(function () {
  var copying = false;
  var again = false;
  // One copy at a time; a commit during a copy is taken by one more copy after it.
  Module.persistSave = function () {
    if (Module.storageRefused) return;
    if (copying) {
      again = true;
      return;
    }
    copying = true;
    FS.syncfs(false, function (err) {
      if (err) console.warn('beastway: could not keep the progress:', err);
      copying = false;
      Module.savedCopies = (Module.savedCopies || 0) + 1;
      if (again) {
        again = false;
        Module.persistSave();
      }
    });
  };
})();
