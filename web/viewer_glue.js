// One viewer's side of the page, inside its module instance: the key queue the viewer
// reads, the waits it hands to the page, the canvas it draws on, the game it is given, the
// opening names, and its settings kept in the page's localStorage. The page glue
// (page_glue.js) drives it.

var vxWaker = null;        // ends the viewer's current wait
var vxIdleWaiters = [];    // promises of whenIdle, kept until the viewer waits with no key
var vxWaiting = false;
var vxRequest = null;      // the game the viewer is to show next
var vxRequestWaker = null;
var vxGamePath = null;     // the file the viewer was given last, in the module's memory
var vxRefused = false;     // the game given last could not be shown

Module.vxKeys = [];
Module.vxReplaced = false;
Module.vxFrames = 0;
Module.vxStarted = 0;     // games taken up so far

addOnPreRun(function () {
  try { FS.mkdir('/vx'); } catch (e) {}
  try { FS.mkdir('/vx/games'); } catch (e) {}
  FS.chdir('/vx');
});

function vxWake() {
  if (vxWaker) vxWaker();
}

function vxSettleIdle() {
  if (vxRequest || !(vxRefused || (vxWaiting && !Module.vxKeys.length))) return;
  var waiters = vxIdleWaiters;
  vxIdleWaiters = [];
  waiters.forEach(function (resolve) { resolve(); });
}

Module.vxTakeCode = function () {
  return Module.vxKeys.length ? Module.vxKeys.shift() : -1;
};

// Until a key comes, the page asks for another game, or timeoutMs passes (negative: no limit).
Module.vxWait = function (timeoutMs) {
  return new Promise(function (resolve) {
    var timer = 0;
    vxWaker = function () {
      if (timer) clearTimeout(timer);
      vxWaker = null;
      vxWaiting = false;
      resolve();
    };
    if (timeoutMs >= 0) timer = setTimeout(vxWaker, timeoutMs);
    vxWaiting = true;
    if (Module.vxKeys.length || Module.vxReplaced) vxWaker();
    else vxSettleIdle();
  });
};

// One key press: a character code, or 0 and a scan code.
Module.vxPress = function (codes) {
  Array.prototype.push.apply(Module.vxKeys, codes);
  vxWake();
};

// Resolves once the viewer has taken every key pressed so far and waits for the next, or
// has refused the game it was given.
Module.vxWhenIdle = function () {
  return new Promise(function (resolve) {
    vxIdleWaiters.push(resolve);
    vxSettleIdle();
  });
};

// A game to show: its file's bytes under its own name, and the number of the game in a PGN
// file (0: the first); the replay being shown ends.
Module.vxLoad = function (name, bytes, options) {
  // Its own name, so a .pgn stays PGN; never a path, never a dot file such as '..'.
  var safe = String(name).replace(/^.*[\\/]/, '').replace(/[^A-Za-z0-9._-]/g, '_').replace(/^\.+/, '');
  if (!safe) safe = 'game';
  var path = '/vx/games/' + safe;
  FS.writeFile(path, bytes);
  vxRequest = { path: path, game: options.game | 0, view: options.view | 0, keys: options.startKeys || [] };
  Module.vxKeys.length = 0;
  Module.vxReplaced = true;
  vxWake();
  if (vxRequestWaker) vxRequestWaker();
};

Module.vxNextRequest = async function (pathBuffer, size) {
  while (!vxRequest) {
    await new Promise(function (resolve) { vxRequestWaker = resolve; });
    vxRequestWaker = null;
  }
  // The opening names go into the module's memory before the first game, where the table
  // reads them on first use (chess/rules/openings_file.cpp).
  if (Module.vxOpenings) {
    var openings = await Module.vxOpenings;
    Module.vxOpenings = null;
    if (openings) FS.writeFile('/vx/openings.tsv', openings);
  }
  var request = vxRequest;
  vxRequest = null;
  vxRefused = false;
  Module.vxRequestedView = request.view;
  Module.vxStarted++;
  Module.vxReplaced = false;
  if (vxGamePath && vxGamePath !== request.path) {
    try { FS.unlink(vxGamePath); } catch (e) {}
  }
  vxGamePath = request.path;
  vxRestoreSettings();
  Array.prototype.push.apply(Module.vxKeys, request.keys);
  stringToUTF8(request.path, pathBuffer, size);
  return request.game;
};

// The settings record lives in localStorage; the viewer reads and repairs it as its file.
var VX_SETTINGS_KEY = 'vxreader.settings';

function vxRestoreSettings() {
  var stored = null;
  try { stored = window.localStorage.getItem(VX_SETTINGS_KEY); } catch (e) {}
  try { FS.unlink('/vx/vxrdr.cfg'); } catch (e) {}
  if (stored && /^([0-9a-f]{2})+$/.test(stored)) {
    var bytes = new Uint8Array(stored.length / 2);
    for (var i = 0; i < bytes.length; ++i) bytes[i] = parseInt(stored.substr(2 * i, 2), 16);
    FS.writeFile('/vx/vxrdr.cfg', bytes);
  } else {
    // The file a missing one is made as, in the working directory, so the viewer keeps its
    // settings there rather than in a configuration folder of its own.
    FS.writeFile('/vx/vxrdr.cfg', new Uint8Array([0, 0, 0, 0, 1, 0, 0, 0, 3, 0, 0x21, 0, 0x20, 3, 0xb6, 3, 0, 0]));
  }
}

Module.vxSaveSettings = function () {
  try {
    var bytes = FS.readFile('/vx/vxrdr.cfg');
    var hex = '';
    for (var i = 0; i < bytes.length; ++i) hex += (bytes[i] < 16 ? '0' : '') + bytes[i].toString(16);
    window.localStorage.setItem(VX_SETTINGS_KEY, hex);
  } catch (e) {}
};

Module.vxOpen = function (width, height) {
  var canvas = Module.vxCanvas;
  if (canvas.width !== width || canvas.height !== height) {
    canvas.width = width;
    canvas.height = height;
  }
  if (Module.vxOnResize) Module.vxOnResize();
};

Module.vxShow = function (pixels, width, height, x, y, w, h) {
  var context = Module.vxCanvas.getContext('2d');
  var image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4), width, height);
  context.putImageData(image, 0, 0, x, y, w, h);
  Module.vxFrames++;
  if (Module.vxOnFrame) Module.vxOnFrame();
};

Module.vxBell = function () {
  if (Module.vxOnBell) Module.vxOnBell();
};

// A replay ended by ESC, or a game that could not be shown (its canvas then goes blank, so
// no earlier game stands there as if it were this one).
Module.vxReport = function (ended, message) {
  if (!ended) {
    var canvas = Module.vxCanvas;
    canvas.getContext('2d').clearRect(0, 0, canvas.width, canvas.height);
    vxRefused = true;
    vxSettleIdle();
  }
  if (Module.vxOnReport) Module.vxOnReport(!!ended, message);
};
