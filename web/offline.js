// The page's offline worker (sw.js): registered on every visit. The first visit waits briefly for
// it to take the page, so the game files it loads pass through it once and are kept; a later
// build shows a banner once its files are all here, and a tap on it reloads into the new one.
(function () {
  var banner = document.getElementById('update');
  var asked = false;

  function offer(worker) {
    banner.style.display = 'flex';
    banner.onclick = function () {
      asked = true;
      worker.postMessage('take-over');
    };
  }

  function watch(registration) {
    if (registration.waiting && navigator.serviceWorker.controller) offer(registration.waiting);
    registration.addEventListener('updatefound', function () {
      var worker = registration.installing;
      if (!worker) return;
      worker.addEventListener('statechange', function () {
        if (worker.state === 'installed' && navigator.serviceWorker.controller) offer(worker);
      });
    });
  }

  // Resolves once the worker serves this page, or at once where there is none to wait for.
  window.beastwayOffline = new Promise(function (done) {
    if (!('serviceWorker' in navigator) || !window.isSecureContext) return done(false);
    navigator.serviceWorker.addEventListener('controllerchange', function () {
      if (asked) location.reload();
      done(true);
    });
    navigator.serviceWorker.register('sw.js').then(watch, function (e) {
      console.warn('beastway: no offline copy:', e);
      done(false);
    });
    if (navigator.serviceWorker.controller) return done(true);
    // A worker that cannot take over soon (a browser that holds it back) costs no more than this.
    setTimeout(function () { done(false); }, 4000);
  });
})();
