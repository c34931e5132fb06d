// The page around the game: a loading bar while the content downloads, full screen in landscape
// on the first tap, and the game held while the tab is hidden until the player taps to go on.
(function () {
  var canvas = document.getElementById('canvas');
  var loading = document.getElementById('loading');
  var fill = document.getElementById('fill');
  var status = document.getElementById('status');
  var paused = document.getElementById('paused');
  canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });
  canvas.addEventListener('webglcontextlost', function (e) {
    e.preventDefault();
    status.textContent = 'The graphics were lost: reload the page.';
    loading.style.display = 'flex';
  });

  var pending = 0;
  window.Module = {
    canvas: canvas,
    arguments: [],
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
    setStatus: function (text) {
      // "Downloading data... (1234/5678)" while the packed content arrives.
      var m = text && text.match(/\((\d+(?:\.\d+)?)\/(\d+)\)/);
      if (m) fill.style.width = (100 * Number(m[1]) / Number(m[2])).toFixed(1) + '%';
      if (text) status.textContent = text.replace(/\s*\(.*\)$/, '') || 'Loading…';
    },
    monitorRunDependencies: function (left) {
      pending = Math.max(pending, left);
      if (left === 0) status.textContent = 'Starting…';
    },
    onRuntimeInitialized: function () {
      fill.style.width = '100%';
    },
    postRun: [function () {
      loading.style.display = 'none';
    }],
  };
  // The first frame is drawn inside main: hide the cover as soon as the game runs.
  window.beastwayStarted = function () { loading.style.display = 'none'; };

  function resumeSound() {
    var al = window.AL;
    if (!al || !al.contexts) return;
    for (var id in al.contexts) {
      var c = al.contexts[id];
      if (c && c.audioCtx && c.audioCtx.state === 'suspended') c.audioCtx.resume();
    }
  }

  var wentFull = false;
  function firstTap() {
    resumeSound();
    if (wentFull) return;
    wentFull = true;
    var el = document.documentElement;
    var ask = el.requestFullscreen || el.webkitRequestFullscreen;
    if (ask) {
      try {
        var p = ask.call(el, { navigationUI: 'hide' });
        if (p && p.then) p.then(lockLandscape, function () {});
      } catch (e) {}
    }
  }
  function lockLandscape() {
    if (screen.orientation && screen.orientation.lock)
      screen.orientation.lock('landscape').catch(function () {});
  }
  ['touchend', 'mouseup', 'keydown'].forEach(function (type) {
    document.addEventListener(type, firstTap, { passive: true });
  });

  // A hidden tab (or a phone turned off) stops the browser's frames: the game's own pause panel
  // opens when it comes back; this cover says so until the player taps.
  document.addEventListener('visibilitychange', function () {
    if (document.hidden) paused.style.display = 'flex';
  });
  paused.addEventListener('touchend', function () { paused.style.display = 'none'; resumeSound(); });
  paused.addEventListener('mouseup', function () { paused.style.display = 'none'; resumeSound(); });
})();
