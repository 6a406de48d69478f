// The page's side of vxreader.js: viewers made in page elements, each a module instance of
// its own over one compiled vxreader.wasm, with the keys of the desktop window, crisp
// whole-factor scaling at the pixel shape of a 4:3 monitor, and embedding by markup:
//   <div class="vxreader" data-pgn="1. e4 e5 2. Nf3 *"></div>
// (or a <script type="application/x-chess-pgn"> inside the div), with data-game (the game
// of the PGN to show), data-flipped, data-autoplay and data-view.
(function () {
  'use strict';
  var script = document.currentScript;
  var base = script && script.src ? script.src.replace(/[?#].*$/, '').replace(/[^/]*$/, '') : '';
  var compiled = null;

  // The wasm is fetched and compiled once for every viewer on the page.
  function compileWasm() {
    if (!compiled) {
      var url = base + 'vxreader.wasm';
      var viaBytes = function () {
        return fetch(url).then(function (r) {
          if (!r.ok) throw new Error('vxreader.wasm: ' + r.status);
          return r.arrayBuffer();
        }).then(function (bytes) { return WebAssembly.compile(bytes); });
      };
      compiled = WebAssembly.compileStreaming
        ? WebAssembly.compileStreaming(fetch(url)).catch(viaBytes)
        : viaBytes();
    }
    return compiled;
  }

  // The opening names, fetched once for every viewer: their bytes, or null when the file
  // can't be had (the viewers then name no openings).
  var openings = null;
  function fetchOpenings() {
    if (!openings) {
      openings = fetch(base + 'openings.tsv').then(function (r) {
        if (!r.ok) throw new Error('openings.tsv: ' + r.status);
        return r.arrayBuffer();
      }).then(function (bytes) { return new Uint8Array(bytes); }, function (error) {
        if (window.console) console.warn('vxreader: no opening names: ' + error.message);
        return null;
      });
    }
    return openings;
  }

  // Extended keys arrive as 0 and a PC scan code, as the viewer reads them everywhere.
  var SCAN = {
    ArrowUp: 72, ArrowDown: 80, ArrowLeft: 75, ArrowRight: 77, Home: 71, End: 79,
    PageUp: 73, PageDown: 81, Delete: 83,
    F1: 59, F2: 60, F3: 61, F4: 62, F5: 63, F6: 64, F7: 65, F8: 66, F9: 67, F10: 68
  };
  var CHAR = { Escape: 27, Enter: 13, Backspace: 8 };
  // data-view: each view the viewer has, with the keys that switch a new replay to it.
  // The views a page may ask for, as the viewer numbers them; none asked: the game's own.
  var VIEWS = { classic: 1, player: 2 };
  var ALT_SCAN = [30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                  49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44];

  // The codes of a key event, or null for a key the viewer has no use for (left to the page).
  function codesOfKey(event) {
    if (event.ctrlKey || event.metaKey) return null;
    if (event.altKey) {
      var letter = /^Key([A-Z])$/.exec(event.code || '');
      return letter ? [0, ALT_SCAN[letter[1].charCodeAt(0) - 65]] : null;
    }
    if (event.key === 'Tab') return event.shiftKey ? [0, 15] : null;
    if (event.shiftKey && event.key === 'ArrowRight') return [0, 141];
    if (event.shiftKey && event.key === 'ArrowLeft') return [0, 140];
    if (SCAN[event.key]) return [0, SCAN[event.key]];
    if (CHAR[event.key]) return [CHAR[event.key]];
    if (event.key === ' ' || event.key === 'Spacebar') return [32];
    if (event.key.length === 1 && event.key.charCodeAt(0) < 127) return [event.key.charCodeAt(0)];
    return null;
  }

  // Whole factors per axis, the widest that fits first, with the height factor nearest the
  // mode's pixel shape on a 4:3 monitor (640x200: 1x2, 2x5, 3x7), as the window scales.
  function chooseScale(width, height, areaWidth, areaHeight) {
    var aspect = (3 * width) / (4 * height);
    var error = function (sx, sy) { return Math.abs(Math.log(sy / (sx * aspect))); };
    var maxX = Math.floor(areaWidth / width), maxY = Math.floor(areaHeight / height);
    if (maxX < 1 || maxY < 1) return { x: 1, y: Math.max(1, Math.round(aspect)) };
    for (var sx = maxX; sx >= 1; --sx) {
      var best = 0;
      for (var sy = 1; sy <= maxY; ++sy) {
        if (error(sx, sy) > Math.log(1.25)) continue;
        if (!best || error(sx, sy) < error(sx, best)) best = sy;
      }
      if (best) return { x: sx, y: best };
    }
    var one = 1;
    for (var y = 1; y <= maxY; ++y) if (error(1, y) < error(1, one)) one = y;
    return { x: 1, y: one };
  }

  var KEY_HELP =
    '\u2193 \u2191 next and previous half-move \u00b7 Alt+G go to a move \u00b7 SPACE mark \u00b7 ' +
    'Alt+J next mark \u00b7 Alt+X clear marks \u00b7 Alt+V / Shift+\u2192 into a variation, Shift+\u2190 out \u00b7 ' +
    'Alt+C more of the comment \u00b7 F1 help \u00b7 F2 turn the board \u00b7 ' +
    'F3 play by itself \u00b7 F4 player\'s or classic view \u00b7 F5 the file\'s games \u00b7 ' +
    'Home start again \u00b7 Alt+N / Alt+P next and previous game \u00b7 ESC end';


  // The viewer's settings record (nine little-endian words, as its settings file holds
  // them), kept in localStorage for every viewer of this site.
  var SETTINGS_KEY = 'vxreader.settings';
  var SETTINGS_DEFAULTS = [0, 0, 1, 0, 3, 33, 800, 950, 0];
  var SETTINGS_FIELDS = { swapColours: 1, autoDelay: 4 };
  var settings = {
    words: function () {
      var words = SETTINGS_DEFAULTS.slice(), stored = null;
      try { stored = window.localStorage.getItem(SETTINGS_KEY); } catch (e) {}
      if (stored && /^([0-9a-f]{4}){9}$/.test(stored)) {
        for (var i = 0; i < 9; ++i) {
          var value = parseInt(stored.substr(4 * i + 2, 2) + stored.substr(4 * i, 2), 16);
          words[i] = value > 32767 ? value - 65536 : value;
        }
      }
      return words;
    },
    read: function () {
      var words = settings.words(), out = {};
      for (var name in SETTINGS_FIELDS) out[name] = words[SETTINGS_FIELDS[name]];
      return out;
    },
    write: function (values) {
      var words = settings.words(), hex = '';
      for (var name in SETTINGS_FIELDS) if (name in values) words[SETTINGS_FIELDS[name]] = values[name] | 0;
      words.forEach(function (word) {
        var v = word & 0xffff;
        hex += ('0' + (v & 0xff).toString(16)).slice(-2) + ('0' + (v >> 8).toString(16)).slice(-2);
      });
      try { window.localStorage.setItem(SETTINGS_KEY, hex); } catch (e) {}
    }
  };

  var viewers = [];

  function Viewer(container, options) {
    this.container = container;
    this.options = options || {};
    this.canvas = document.createElement('canvas');
    this.canvas.className = 'vxreader-screen';
    this.canvas.width = 640;
    this.canvas.height = 200;
    this.canvas.tabIndex = 0;
    this.canvas.setAttribute('role', 'img');
    this.canvas.setAttribute('aria-label', 'Chess game viewer: click, then use the keys below');
    this.canvas.style.imageRendering = 'pixelated';
    this.canvas.style.display = 'block';
    this.canvas.style.background = '#000';
    this.canvas.style.outline = 'none';
    this.status = document.createElement('div');
    this.status.className = 'vxreader-status';
    this.status.setAttribute('aria-live', 'polite');
    container.appendChild(this.canvas);
    if (this.options.buttons !== false) container.appendChild(this.makeButtons());
    if (this.options.keyHelp !== false) {
      var help = document.createElement('div');
      help.className = 'vxreader-keys';
      help.textContent = KEY_HELP;
      help.style.font = '12px sans-serif';
      container.appendChild(help);
    }
    container.appendChild(this.status);
    this.module = null;
    this.ready = this.start();
    viewers.push(this);
  }

  // The commands as buttons, for a pointer or a touch screen; each presses its key.
  var BUTTONS = [
    ['\u23ee', 'Start of the game (Home)', [0, 71]],
    ['\u25c0', 'Previous half-move (\u2191)', [0, 72]],
    ['\u25b6', 'Next half-move (\u2193)', [0, 80]],
    ['Go to\u2026', 'Go to a move (Alt+G)', null],
    ['\u21c5', 'Turn the board (F2)', [0, 60]],
    ['\u23ef', 'Play by itself, or stop (F3)', [0, 61]],
    ['\u21e4', 'Previous game of a PGN file (Alt+P)', [0, 25]],
    ['\u21e5', 'Next game of a PGN file (Alt+N)', [0, 49]],
    ['?', 'Help (F1)', [0, 59]]
  ];

  Viewer.prototype.makeButtons = function () {
    var self = this;
    var bar = document.createElement('div');
    bar.className = 'vxreader-buttons';
    bar.style.margin = '4px 0';
    BUTTONS.forEach(function (button) {
      var element = document.createElement('button');
      element.type = 'button';
      element.textContent = button[0];
      element.title = button[1];
      element.setAttribute('aria-label', button[1]);
      element.style.marginRight = '4px';
      element.addEventListener('click', function () {
        var codes = button[2];
        if (!codes) {
          // The move number typed where there is no keyboard to type it in the box.
          var number = window.prompt('Go to move number:');
          if (!number || !/^\d{1,4}$/.test(number.trim())) return self.focus();
          codes = [0, 34];
          number.trim().split('').forEach(function (digit) { codes.push(digit.charCodeAt(0)); });
          codes.push(13);
        }
        if (self.module) self.module.vxPress(codes);
        self.focus();
      });
      bar.appendChild(element);
    });
    return bar;
  };

  Viewer.prototype.start = function () {
    var self = this;
    var canvas = this.canvas;
    canvas.addEventListener('keydown', function (event) {
      var codes = codesOfKey(event);
      if (!codes) return;
      event.preventDefault();
      event.stopPropagation();
      if (self.module) self.module.vxPress(codes);
    });
    canvas.addEventListener('mousedown', function () { canvas.focus(); });
    canvas.addEventListener('focus', function () { canvas.style.boxShadow = '0 0 0 2px #4a90d9'; });
    canvas.addEventListener('blur', function () { canvas.style.boxShadow = 'none'; });
    if (window.ResizeObserver) new ResizeObserver(function () { self.fit(); }).observe(this.container);
    window.addEventListener('resize', function () { self.fit(); });
    this.fit();
    return createVxReaderModule({
      vxCanvas: canvas,
      vxOpenings: fetchOpenings(),
      vxOnResize: function () { self.fit(); },
      vxOnReport: function (ended, message) { self.say(message); if (self.options.onReport) self.options.onReport(ended, message); },
      vxOnBell: function () { self.bell(); },
      vxOnFrame: function () {
        self.lastFrameAt = performance.now();
        if (self.firstFrameAt === undefined) {
          self.firstFrameAt = self.lastFrameAt;
          requestAnimationFrame(function () { self.firstPaintAt = performance.now(); });
        }
        if (self.options.onFrame) self.options.onFrame();
      },
      print: function () {},
      printErr: function (text) { if (window.console) console.warn('vxreader: ' + text); },
      instantiateWasm: function (imports, receive) {
        compileWasm().then(function (module) {
          return WebAssembly.instantiate(module, imports).then(function (instance) { receive(instance, module); });
        }).catch(function (error) { self.say('The viewer could not be loaded: ' + error.message); });
        return {};
      }
    }).then(function (module) {
      self.module = module;
      return self;
    });
  };

  // The canvas at whole factors of device pixels, as large as its place allows.
  Viewer.prototype.fit = function () {
    var ratio = window.devicePixelRatio || 1;
    var width = Math.max(this.container.clientWidth, 320) * ratio;
    var height = (this.options.maxHeight ? this.options.maxHeight() : 1e6) * ratio;
    var scale = chooseScale(this.canvas.width, this.canvas.height, width, height);
    this.canvas.style.width = (this.canvas.width * scale.x) / ratio + 'px';
    this.canvas.style.height = (this.canvas.height * scale.y) / ratio + 'px';
  };

  Viewer.prototype.say = function (message) { this.status.textContent = message || ''; };

  Viewer.prototype.bell = function () {
    var canvas = this.canvas;
    canvas.style.filter = 'invert(1)';
    setTimeout(function () { canvas.style.filter = ''; }, 60);
    try {
      var Audio = window.AudioContext || window.webkitAudioContext;
      if (!Audio) return;
      this.audio = this.audio || new Audio();
      var tone = this.audio.createOscillator(), gain = this.audio.createGain();
      tone.type = 'square';
      tone.frequency.value = 800;
      gain.gain.value = 0.05;
      tone.connect(gain).connect(this.audio.destination);
      tone.start();
      tone.stop(this.audio.currentTime + 0.12);
    } catch (e) {}
  };

  // Shows a game: name (a PGN file is told by its name ending in .pgn or by its first
  // character), its bytes (a string, an ArrayBuffer or a typed array), and options
  // game (number in a PGN file), flipped, autoplay.
  Viewer.prototype.load = function (name, data, options) {
    var self = this;
    options = options || {};
    var bytes = typeof data === 'string' ? new TextEncoder().encode(data)
              : data instanceof ArrayBuffer ? new Uint8Array(data) : data;
    var startKeys = [];
    if (options.flipped) startKeys.push(0, 60);
    if (options.autoplay) startKeys.push(0, 61);
    var view = 0;
    if (!options.view) {
      self.say('');
    } else if (VIEWS.hasOwnProperty(options.view)) {
      view = VIEWS[options.view];
      self.say('');
    } else {
      self.say('The view "' + options.view + '" is not in this build; the game\'s own view is shown.');
    }
    return this.ready.then(function () {
      self.module.vxLoad(name, bytes, { game: options.game | 0, view: view, startKeys: startKeys });
      return self.whenIdle();
    });
  };

  Viewer.prototype.press = function (codes) { this.module.vxPress(codes); };
  Viewer.prototype.whenIdle = function () {
    var self = this;
    return this.ready.then(function () { return self.module.vxWhenIdle(); });
  };
  Viewer.prototype.focus = function () { this.canvas.focus(); };
  Viewer.prototype.frames = function () { return this.module ? this.module.vxFrames : 0; };
  Viewer.prototype.started = function () { return this.module ? this.module.vxStarted : 0; };
  // The screen as the viewer drew it: width, height and one 0/1 value a pixel.
  Viewer.prototype.framebuffer = function () {
    var w = this.canvas.width, h = this.canvas.height;
    var rgba = this.canvas.getContext('2d').getImageData(0, 0, w, h).data;
    var pixels = new Uint8Array(w * h);
    for (var i = 0; i < pixels.length; ++i) pixels[i] = rgba[4 * i] ? 1 : 0;
    return { width: w, height: h, pixels: pixels };
  };

  function flag(value) { return value !== undefined && value !== 'false' && value !== '0' && value !== 'no'; }

  // A <div class="vxreader" data-pgn="..."> as a viewer; each once.
  function embed(div) {
    if (div.vxreader) return div.vxreader;
    var inner = div.querySelector('script[type="application/x-chess-pgn"]');
    var pgn = div.getAttribute('data-pgn');
    if (pgn === null && inner) pgn = inner.textContent;
    var viewer = new Viewer(div, { keyHelp: div.getAttribute('data-keys') !== 'off',
                                   buttons: div.getAttribute('data-buttons') !== 'off' });
    div.vxreader = viewer;
    if (pgn !== null) {
      viewer.load('embedded.pgn', pgn.replace(/^\s+/, ''), {
        game: parseInt(div.getAttribute('data-game') || '0', 10) || 0,
        flipped: flag(div.dataset.flipped),
        autoplay: flag(div.dataset.autoplay),
        view: div.dataset.view
      });
    }
    return viewer;
  }

  function embedAll(root) {
    return Array.prototype.map.call((root || document).querySelectorAll('div.vxreader'), embed);
  }

  window.VxReader = {
    Viewer: Viewer,
    create: function (container, options) { return new Viewer(container, options); },
    embed: embed,
    embedAll: embedAll,
    viewers: viewers,
    settings: settings,
    keyHelp: KEY_HELP,
    chooseScale: chooseScale,
    codesOfKey: codesOfKey
  };
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', function () { embedAll(); });
  else embedAll();
})();
