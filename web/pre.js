// Runs before the game: the save folder lives in the browser's storage (IndexedDB), read in
// before the game starts and written back after each committed transaction. One tab of the site
// at a time keeps it: a second tab would copy its own folder back over the first's progress, so
// it is told and plays without saving. Where the browser has no IndexedDB or refuses it (some
// private modes), the game plays on a save in memory and the page says on screen that progress
// will not be kept.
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

Module.preRun.push(function () {
  if (!navigator.locks) return;  // no Web Locks here: every tab saves
  addRunDependency('beastway-save-lock');
  var told = function () {
    Module.saveHeldElsewhere = true;
    var notice = document.createElement('div');
    notice.id = 'save-in-use';
    notice.textContent = 'Beastway is open in another tab: this tab plays without saving.';
    notice.style.cssText = 'position:fixed;left:0;right:0;top:0;z-index:4;padding:8px;' +
      'background:#f2b134;color:#10141c;font:600 15px sans-serif;text-align:center';
    notice.addEventListener('click', function () { notice.remove(); });
    document.body.appendChild(notice);
  };
  // A reload's old page lets the lock go as it unloads: wait for it a moment before deciding
  // that another tab has it.
  var stop = typeof AbortController !== 'undefined' ? new AbortController() : null;
  var timer = stop ? setTimeout(function () { stop.abort(); }, 1500) : 0;
  navigator.locks.request('beastway-save', stop ? { signal: stop.signal } : { ifAvailable: true },
    function (lock) {
      clearTimeout(timer);
      removeRunDependency('beastway-save-lock');
      if (lock) return new Promise(function () {});  // held for as long as the tab is open
      told();
    }).catch(function () {
      removeRunDependency('beastway-save-lock');
      told();
    });
});

(function () {
  var copying = false;
  var again = false;
  // One copy at a time; a commit during a copy is taken by one more copy after it.
  Module.persistSave = function () {
    if (Module.saveHeldElsewhere || Module.storageRefused) return;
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
