// Loads the game's script, WebAssembly and data with one progress bar over all three (their sizes
// come from files.js), then hands the bytes to the game's runtime and starts its script.
(function () {
  var build = window.beastwayBuild || { sizes: {} };
  var names = ['beastway.js', 'beastway.wasm', 'beastway.data'];
  var total = names.reduce(function (n, f) { return n + (build.sizes[f] || 0); }, 0);
  var got = {};

  function shown() {
    var n = 0;
    for (var f in got) n += got[f];
    window.beastwayProgress(total ? n / total : 0);
  }

  // The file's bytes, counted as they arrive (after the server's compression is undone, as the
  // sizes in files.js are).
  function load(name) {
    return fetch(name).then(function (response) {
      if (!response.ok) throw new Error(name + ': ' + response.status);
      if (!response.body || !response.body.getReader) {
        return response.arrayBuffer().then(function (b) { got[name] = b.byteLength; shown(); return b; });
      }
      var reader = response.body.getReader();
      var parts = [];
      got[name] = 0;
      function next() {
        return reader.read().then(function (r) {
          if (r.done) {
            var all = new Uint8Array(got[name]);
            var at = 0;
            parts.forEach(function (p) { all.set(p, at); at += p.length; });
            return all.buffer;
          }
          parts.push(r.value);
          got[name] += r.value.length;
          shown();
          return next();
        });
      }
      return next();
    });
  }

  window.beastwayOffline.then(function () {
    return Promise.all(names.map(load));
  }).then(function (files) {
    var text = new TextDecoder().decode(files[0]);
    Module.wasmBinary = files[1];
    Module.getPreloadedPackage = function () { return files[2]; };
    var script = document.createElement('script');
    script.src = URL.createObjectURL(new Blob([text], { type: 'text/javascript' }));
    document.body.appendChild(script);
  }).catch(function (e) {
    console.warn('beastway: loading failed:', e);
    window.beastwayLoadFailed(String(e.message || e));
  });
})();
