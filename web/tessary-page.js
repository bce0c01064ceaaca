// The page around the game: checks what the browser offers, fetches the data archives into
// the game's file system, starts the game with the page's query parameters as its options
// (?renderer=soft&step=33&frames=47&mute: --renderer soft --step 33 --frames 47 --mute;
// input=FILE fetches an input script from the site), and shows the renderer, what it draws
// through (WebGL2, or a 2D canvas where the browser offers no WebGL2) and the frame rate.
(function () {
  'use strict';
  var canvas = document.getElementById('canvas');
  var status = document.getElementById('status');
  var start = document.getElementById('start');

  function fail(text) {
    var box = document.getElementById('message');
    box.textContent = text;
    box.style.display = 'block';
    document.getElementById('stage').style.display = 'none';
    status.textContent = 'Not running';
  }

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    fail('This browser cannot run WebAssembly, which Tessary needs. ' +
         'Please use a current Firefox, Chrome, Edge or Safari, with WebAssembly enabled.');
    return;
  }
  // Without WebGL2 (no GPU, a blocklisted driver, WebGL turned off) the software renderer
  // draws through the canvas's 2D context.
  var webgl2 = !!document.createElement('canvas').getContext('webgl2');
  window.tessaryDrawsThrough = webgl2 ? 'WebGL2' : '2D canvas';

  var args = [];
  var inputFile = null;
  new URLSearchParams(location.search).forEach(function (value, key) {
    if (key === 'input') { inputFile = value; return; }
    args.push('--' + key);
    if (value !== '') args.push(value);
  });

  function fetchBytes(url) {
    return fetch(url).then(function (response) {
      if (!response.ok) throw new Error(url + ': ' + response.status + ' ' + response.statusText);
      return response.arrayBuffer();
    });
  }

  var names = ['gfx.bin', 'sfx.bin'];
  var wanted = names.map(fetchBytes);
  if (inputFile) {
    wanted.push(fetchBytes(inputFile));
    args.push('--input', '/input.txt');
  }

  // Browsers start sound only after the player touches the page.
  var started = false;
  function startSound() {
    started = true;
    start.style.display = 'none';
    canvas.focus();
    if (window.Module && Module.audioContext) Module.audioContext.resume();
  }
  start.addEventListener('click', startSound);
  window.addEventListener('keydown', function () { if (!started) startSound(); });
  document.addEventListener('visibilitychange', function () {
    if (!window.Module || !Module.audioContext) return;
    if (document.hidden) Module.audioContext.suspend();
    else if (started) Module.audioContext.resume();
  });
  document.getElementById('fullscreen').addEventListener('click', function () {
    var stage = document.getElementById('stage');
    if (stage.requestFullscreen) stage.requestFullscreen().then(function () { canvas.focus(); });
  });

  // The page's own counter: frames per second, and the time the game spends in each.
  var last = { frames: 0, busy: 0 };
  function readStats() {
    var at = Module._tessary_stats() >> 3;
    return { frames: Module.HEAPF64[at], busy: Module.HEAPF64[at + 1] };
  }
  function watchFirstFrame() {
    if (readStats().frames > 0) {
      window.tessaryLoadMs = performance.now();
      status.textContent = 'Loaded in ' + (window.tessaryLoadMs / 1000).toFixed(2) + ' s';
      setInterval(function () {
        var now = readStats();
        var frames = now.frames - last.frames;
        var perFrame = frames > 0 ? (now.busy - last.busy) / frames : 0;
        var renderer = Module.UTF8ToString(Module._tessary_renderer());
        window.tessaryFps = { fps: frames, msPerFrame: perFrame, renderer: renderer };
        document.getElementById('fps').textContent =
          (renderer ? renderer + ' on ' + window.tessaryDrawsThrough + ': ' : '') + frames + ' fps, ' + perFrame.toFixed(2) + ' ms a frame';
        last = now;
      }, 1000);
      return;
    }
    requestAnimationFrame(watchFirstFrame);
  }

  var lastWarning = '';
  Promise.all(wanted).then(function (buffers) {
    window.Module = {
      canvas: canvas,
      print: function (text) { console.log(text); },
      printErr: function (text) { lastWarning = text; console.warn(text); },
      preRun: [function () {
        Module.FS.mkdir('/data');
        names.forEach(function (name, i) { Module.FS.writeFile('/data/' + name, new Uint8Array(buffers[i])); });
        if (inputFile) Module.FS.writeFile('/input.txt', new Uint8Array(buffers[2]));
      }],
      onRuntimeInitialized: function () {
        status.textContent = 'Starting…';
        requestAnimationFrame(watchFirstFrame);
        // Returns at once: the game goes on in animation frames. A status comes back only
        // when it stopped (options it could not use, no renderer).
        var code = Module.callMain(args);
        if (code) fail('Tessary stopped at start-up: ' + (lastWarning || 'status ' + code));
      },
      showError: fail,
      onGameEnd: function () {
        window.tessaryEnded = true;
        status.textContent = 'Ended';
      },
      onAbort: function (what) { fail('Tessary stopped: ' + what); }
    };
    var script = document.createElement('script');
    script.src = 'tessary.js';
    script.onerror = function () { fail('tessary.js could not be loaded.'); };
    document.body.appendChild(script);
  }).catch(function (error) {
    fail('The game data could not be loaded: ' + error.message);
  });
})();
