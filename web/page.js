// The page around the game: a loading bar while the game's files download (web/loader.js fills
// it), full screen in landscape on the first tap, the sound held while the tab is hidden (the
// game's own pause panel holds the race; the tap that resumes it brings the sound back), and a
// notice when the browser will not keep the progress.
(function () {
  var canvas = document.getElementById('canvas');
  var loading = document.getElementById('loading');
  var fill = document.getElementById('fill');
  var status = document.getElementById('status');
  var storage = document.getElementById('storage');
  canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });
  canvas.addEventListener('webglcontextlost', function (e) {
    e.preventDefault();
    status.textContent = 'The graphics were lost: reload the page.';
    loading.style.display = 'flex';
  });

  // The canvas draws at most two pixels a CSS pixel (a 3x phone's full resolution is more than
  // twice the pixels for a sharpness nobody sees at arm's length), or the render scale's share
  // of the device's own pixels (Module.renderScale, set by the game). The game's window layer
  // reads the ratio from here.
  var ratioOf = (function () {
    var d = Object.getOwnPropertyDescriptor(window, 'devicePixelRatio') ||
      Object.getOwnPropertyDescriptor(Window.prototype, 'devicePixelRatio');
    return d && d.get ? function () { return d.get.call(window); } : function () { return 1; };
  })();
  try {
    Object.defineProperty(window, 'devicePixelRatio', {
      configurable: true,
      get: function () {
        var device = ratioOf() || 1;
        var share = (window.Module && Module.renderScale) || 0;
        return share > 0 ? Math.max(0.5, device * share) : Math.min(device, 2);
      },
    });
  } catch (e) {}

  window.beastwayProgress = function (part) {
    fill.style.width = (100 * Math.min(1, part)).toFixed(1) + '%';
    status.textContent = part < 1 ? 'Loading… ' + Math.floor(100 * part) + '%' : 'Starting…';
  };
  window.beastwayLoadFailed = function (why) {
    status.textContent = 'The game could not be loaded (' + why + '): reload the page.';
  };

  window.Module = {
    canvas: canvas,
    arguments: [],
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
    // The runtime's own steps once the files are here ("Running...").
    setStatus: function (text) {
      if (text) status.textContent = 'Starting…';
    },
    onRuntimeInitialized: function () {
      fill.style.width = '100%';
    },
    postRun: [function () {
      loading.style.display = 'none';
    }],
    // web/pre.js: the browser's storage is missing or refused; the game plays on in memory.
    storageLost: function () {
      Module.progressKept = false;
      storage.style.display = 'flex';
      setTimeout(function () { storage.style.display = 'none'; }, 10000);
    },
    // Called after each frame with whether the game's clock runs (not on a pause panel).
    frameDone: function (running) {
      if (heldSound && running && !document.hidden && Module.frameCount >= shownAgainAt)
        setSound(true);
    },
  };
  // The first frame is drawn inside main: hide the cover as soon as the game runs.
  window.beastwayStarted = function () { loading.style.display = 'none'; };

  function setSound(on) {
    var al = window.AL;
    if (on) heldSound = false;
    if (!al || !al.contexts) return;
    for (var id in al.contexts) {
      var c = al.contexts[id];
      if (!c || !c.audioCtx) continue;
      if (on && c.audioCtx.state === 'suspended') c.audioCtx.resume();
      if (!on && c.audioCtx.state === 'running') c.audioCtx.suspend();
    }
  }
  function resumeSound() {
    if (!heldSound) setSound(true);
  }
  var heldSound = false;
  var shownAgainAt = 0;

  // The phone's tilt for the steering (the game reads Module.tiltDegrees while its setting is
  // on): gravity as the motion sensor reports it, turned into the screen's frame by the screen's
  // orientation, as the angle the phone is turned like a wheel, positive to the right.
  function readTilt(e) {
    var g = e.accelerationIncludingGravity;
    if (!g || g.x === null || g.y === null) return;
    var a = ((screen.orientation && screen.orientation.angle) || window.orientation || 0) * Math.PI / 180;
    var sx = g.x * Math.cos(a) - g.y * Math.sin(a);
    var sy = g.x * Math.sin(a) + g.y * Math.cos(a);
    // iOS reports gravity the other way round.
    if (/iPhone|iPad|iPod/.test(navigator.userAgent)) { sx = -sx; sy = -sy; }
    Module.tiltDegrees = Math.atan2(-sx, sy) * 180 / Math.PI;
  }
  var tiltAsked = false;
  function askTilt() {
    if (tiltAsked || !window.DeviceMotionEvent) return;
    tiltAsked = true;
    // iOS asks the player first, and only from a tap.
    if (typeof DeviceMotionEvent.requestPermission === 'function') {
      DeviceMotionEvent.requestPermission().then(function (answer) {
        if (answer === 'granted') window.addEventListener('devicemotion', readTilt);
      }, function () {});
    } else {
      window.addEventListener('devicemotion', readTilt);
    }
  }

  var wentFull = false;
  function firstTap() {
    resumeSound();
    askTilt();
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

  // A hidden tab (or a phone turned off) stops the browser's frames but not its sound: hold it.
  // The game pauses the race in its first frame back; the sound returns with the first frames
  // whose clock runs again (at once in the menu, on the pause panel's Resume in a race).
  document.addEventListener('visibilitychange', function () {
    if (document.hidden) {
      heldSound = true;
      setSound(false);
    } else {
      shownAgainAt = (Module.frameCount || 0) + 2;
    }
  });
})();
