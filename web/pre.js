// Runs before the game: the save folder lives in the browser's storage (IndexedDB), read in
// before the game starts and written back after each committed transaction.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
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
