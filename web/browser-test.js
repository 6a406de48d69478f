#!/usr/bin/env node
// The viewer in a web page, in Debian's Chromium: after each group of keys, the canvas's
// framebuffer must equal, pixel for pixel, the headless display's screenshot after the
// same keys. Pages: index.html with a game text file chosen in the file picker, index.html?
// game= with a PGN file, an embedded data-pgn game, and two viewers on one page.
//
//   node browser-test.js BUILD_WEB_DIR NATIVE_VXREADER REPO_DIR
//
//   node browser-test.js --measure=N BUILD_WEB_DIR NATIVE_VXREADER REPO_DIR
// prints instead the start-up and key-to-frame figures over N runs (tools/measure-web).
//
// Exits 0 when every screen matched, 1 on a mismatch or failure, 77 when no Chromium or
// puppeteer-core is installed (ctest counts it as skipped).
'use strict';
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const { spawnSync } = require('child_process');

const SKIP = 77;
const measureOption = process.argv.find((a) => a.startsWith('--measure='));
const measureRuns = measureOption ? Math.max(1, parseInt(measureOption.slice(10), 10) || 1) : 0;
const [buildWeb, vxreader, repo] = process.argv.slice(2).filter((a) => !a.startsWith('--'))
  .map((p) => p && path.resolve(p));
if (!buildWeb || !vxreader || !repo) {
  console.error('usage: browser-test.js BUILD_WEB_DIR NATIVE_VXREADER REPO_DIR');
  process.exit(2);
}

function findOnPath(name) {
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    const candidate = path.join(dir, name);
    try {
      fs.accessSync(candidate, fs.constants.X_OK);
      return candidate;
    } catch (e) { /* not here */ }
  }
  return null;
}

let puppeteer;
try {
  puppeteer = require('puppeteer-core');
} catch (e) {
  console.log('skipped: puppeteer-core is not installed (scripts/setup web installs it)');
  process.exit(SKIP);
}
const chromium = findOnPath('chromium') || findOnPath('chromium-browser');
if (!chromium) {
  console.log('skipped: no chromium on PATH (scripts/setup web installs it)');
  process.exit(SKIP);
}

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'vx-web-test-'));
const site = path.join(scratch, 'site');
fs.mkdirSync(site);

// ---- The headless display's screens -------------------------------------------------

// An 8-bit grey PNG as the headless display writes it, as one 0/1 value a pixel.
function decodeGreyPng(file) {
  const bytes = fs.readFileSync(file);
  let width = 0, height = 0, depth = 0, colour = 0;
  const data = [];
  for (let at = 8; at < bytes.length;) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      depth = body[8];
      colour = body[9];
      if (body[12] !== 0) throw new Error(file + ': interlaced PNG');
    } else if (type === 'IDAT') {
      data.push(body);
    }
    at += 12 + length;
  }
  if (depth !== 8 || colour !== 0) throw new Error(`${file}: not 8-bit grey (${depth}, ${colour})`);
  const raw = zlib.inflateSync(Buffer.concat(data));
  const pixels = new Uint8Array(width * height);
  let previous = new Uint8Array(width);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (width + 1)];
    const line = raw.subarray(y * (width + 1) + 1, (y + 1) * (width + 1));
    const row = new Uint8Array(width);
    for (let x = 0; x < width; ++x) {
      const a = x ? row[x - 1] : 0, b = previous[x], c = x ? previous[x - 1] : 0;
      let predictor = 0;
      if (filter === 1) predictor = a;
      else if (filter === 2) predictor = b;
      else if (filter === 3) predictor = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        predictor = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      row[x] = (line[x] + predictor) & 0xff;
      pixels[y * width + x] = row[x] >= 128 ? 1 : 0;
    }
    previous = row;
  }
  return { width, height, pixels };
}

// Runs the desktop viewer headless on `file` (with game number `game`), a SNAP before the
// first group of keys and after each; returns one screen a snapshot.
function headlessScreens(file, game, groups, settingsWords) {
  const run = fs.mkdtempSync(path.join(scratch, 'headless-'));
  fs.copyFileSync(file, path.join(run, path.basename(file)));
  if (settingsWords) {
    const record = Buffer.alloc(2 * settingsWords.length);
    settingsWords.forEach((word, i) => record.writeInt16LE(word, 2 * i));
    fs.writeFileSync(path.join(run, 'vxrdr.cfg'), record);
  }
  const keys = ['SNAP'].concat(...groups.map((g) => g.headless.concat('SNAP'))).join(' ');
  const args = [path.basename(file)].concat(game ? [String(game)] : []);
  const result = spawnSync(vxreader, args, {
    cwd: run,
    env: Object.assign({}, process.env, { VX_DISPLAY: 'headless', VX_KEYS: keys, VX_SCREENSHOTS: run }),
    timeout: 60000,
  });
  if (result.status !== 0) throw new Error(`headless vxreader ${args.join(' ')}: status ${result.status} ${result.stderr}`);
  return groups.map((g, i) => i).concat(groups.length).map((i) =>
    decodeGreyPng(path.join(run, `snap-${String(i + 1).padStart(3, '0')}.png`)));
}

// ---- The page side ------------------------------------------------------------------

const MIME = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
               '.pgn': 'application/x-chess-pgn', '.GAM': 'text/plain' };

function serve(root) {
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    const file = path.join(root, path.normalize(name).replace(/^(\.\.[/\\])+/, ''));
    fs.readFile(file, (error, body) => {
      if (error) {
        response.writeHead(404);
        response.end();
        return;
      }
      response.writeHead(200, { 'Content-Type': MIME[path.extname(file)] || 'application/octet-stream' });
      response.end(body);
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// A key group, as puppeteer presses it and as the headless script names it.
const key = (name, headless) => ({ browser: [name], headless: [headless] });
const DOWN = key('ArrowDown', 'DOWN');
const downs = (n) => ({ browser: Array(n).fill('ArrowDown'), headless: Array(n).fill('DOWN') });
const F2 = key('F2', 'F2');
const HOME = key('Home', 'HOME');
const goTo = (n) => ({ browser: ['Alt+g'].concat(String(n).split(''), ['Enter']),
                       headless: ['ALT+G'].concat(String(n).split(''), ['ENTER']) });

async function press(page, names) {
  for (const name of names) {
    if (name.startsWith('Alt+')) {
      await page.keyboard.down('Alt');
      await page.keyboard.press(name.slice(4));
      await page.keyboard.up('Alt');
    } else {
      await page.keyboard.press(name);
    }
  }
}

// Chooses `file` in the page's file picker and waits until the viewer has taken it up.
async function choose(page, picker, file, refused = false) {
  const before = await page.evaluate(() => window.vxMain.started());
  await picker.uploadFile(file);
  await page.waitForFunction((n) => window.vxMain.started() > n, {}, before);
  await page.evaluate(() => window.vxMain.whenIdle());
  if (refused) await page.waitForFunction(() => window.vxMain.status.textContent !== '');
}

async function canvasScreen(page, index) {
  const screen = await page.evaluate((i) => {
    const fb = VxReader.viewers[i].framebuffer();
    return { width: fb.width, height: fb.height, pixels: Array.from(fb.pixels).join('') };
  }, index);
  return { width: screen.width, height: screen.height, pixels: Uint8Array.from(screen.pixels, Number) };
}

// The same grey PNG back, so a failure leaves both screens to look at.
function writeGreyPng(file, screen) {
  const crcTable = Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
  });
  const crc = (buffer) => {
    let c = 0xffffffff;
    for (const byte of buffer) c = crcTable[(c ^ byte) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  };
  const chunk = (type, body) => {
    const out = Buffer.alloc(12 + body.length);
    out.writeUInt32BE(body.length, 0);
    out.write(type, 4, 'latin1');
    body.copy(out, 8);
    out.writeUInt32BE(crc(out.subarray(4, 8 + body.length)), 8 + body.length);
    return out;
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(screen.width, 0);
  header.writeUInt32BE(screen.height, 4);
  header[8] = 8;
  const raw = Buffer.alloc((screen.width + 1) * screen.height);
  for (let y = 0; y < screen.height; ++y)
    for (let x = 0; x < screen.width; ++x) raw[y * (screen.width + 1) + 1 + x] = screen.pixels[y * screen.width + x] ? 255 : 0;
  fs.writeFileSync(file, Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', header),
                                        chunk('IDAT', zlib.deflateSync(raw)), chunk('IEND', Buffer.alloc(0))]));
}

let failures = 0;
function check(label, holds) {
  if (holds) console.log(`ok   ${label}`);
  else {
    console.log(`FAIL ${label}`);
    ++failures;
  }
}
function compare(label, actual, expected) {
  const size = `${actual.width}x${actual.height}`;
  if (actual.width !== expected.width || actual.height !== expected.height) {
    console.log(`FAIL ${label}: canvas ${size}, headless ${expected.width}x${expected.height}`);
    ++failures;
    return;
  }
  let differ = 0, first = -1;
  for (let i = 0; i < actual.pixels.length; ++i) {
    if (actual.pixels[i] !== expected.pixels[i]) {
      if (first < 0) first = i;
      ++differ;
    }
  }
  if (differ) {
    const x = first % actual.width, y = Math.floor(first / actual.width);
    ++failures;
    const stem = path.join(scratch, `failure-${failures}`);
    writeGreyPng(`${stem}-canvas.png`, actual);
    writeGreyPng(`${stem}-headless.png`, expected);
    console.log(`FAIL ${label}: ${differ} pixels differ, the first at (${x}, ${y}); see ${stem}-*.png`);
  } else {
    console.log(`ok   ${label} (${size})`);
  }
}

// Presses each group in viewer `index` and compares after it; `others` are viewers on the
// same page whose screens must stay as they were.
async function checkSequence(page, label, index, expected, groups, others = []) {
  await page.evaluate((i) => VxReader.viewers[i].whenIdle(), index);
  const before = [];
  for (const other of others) before.push(await canvasScreen(page, other));
  compare(`${label}: start`, await canvasScreen(page, index), expected[0]);
  const canvases = await page.$$('canvas');
  await canvases[index].click();
  for (let g = 0; g < groups.length; ++g) {
    await press(page, groups[g].browser);
    await page.evaluate((i) => VxReader.viewers[i].whenIdle(), index);
    compare(`${label}: ${groups[g].headless.join(' ')}`, await canvasScreen(page, index), expected[g + 1]);
  }
  for (let o = 0; o < others.length; ++o)
    compare(`${label}: viewer ${others[o] + 1} untouched`, await canvasScreen(page, others[o]), before[o]);
}

function firstGames(pgnText, count) {
  const games = pgnText.replace(/^\uFEFF/, '').split(/\n(?=\[Event )/);
  return games.slice(0, count).join('\n');
}

function escapeAttribute(text) {
  return text.replace(/&/g, '&amp;').replace(/"/g, '&quot;').replace(/</g, '&lt;');
}

function median(values) {
  const sorted = values.slice().sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

// Page load to the first complete frame (drawn, and on screen at the next animation frame),
// and a key to its changed frame, which must come before the next animation frame.
async function measure(page, base, runs) {
  const loads = [], paints = [], steps = [];
  let inTime = 0;
  for (let i = 0; i < runs; ++i) {
    await page.goto(base + 'index.html?game=1.GAM');
    await page.waitForFunction(() => window.vxMain && window.vxMain.firstPaintAt !== undefined);
    loads.push(await page.evaluate(() => window.vxMain.firstFrameAt));
    paints.push(await page.evaluate(() => window.vxMain.firstPaintAt));
  }
  await page.evaluate(() => {
    window.vxMain.focus();
    document.addEventListener('keydown', () => {
      const at = performance.now();
      window.vxKeyAt = at;
      window.vxInTime = undefined;
      requestAnimationFrame(() => { window.vxInTime = window.vxMain.lastFrameAt > at; });
    }, true);
  });
  for (let i = 0; i < Math.max(10, runs); ++i) {
    await page.keyboard.press(i % 2 ? 'ArrowUp' : 'ArrowDown');
    await page.evaluate(() => window.vxMain.whenIdle());
    await page.waitForFunction(() => window.vxInTime !== undefined);
    steps.push(await page.evaluate(() => window.vxMain.lastFrameAt - window.vxKeyAt));
    if (await page.evaluate(() => window.vxInTime)) ++inTime;
  }
  const figure = (v) => `min ${Math.min(...v).toFixed(1)} median ${median(v).toFixed(1)} max ${Math.max(...v).toFixed(1)}`;
  console.log(`page load to first frame drawn (ms, ${runs} loads): ${figure(loads)}`);
  console.log(`page load to first frame on screen (ms): ${figure(paints)}`);
  console.log(`key to changed frame (ms, ${steps.length} keys): ${figure(steps)}; ` +
              `${inTime} of ${steps.length} before the next animation frame`);
}

async function main() {
  for (const name of ['index.html', 'vxreader.js', 'vxreader.wasm', 'openings.tsv'])
    fs.copyFileSync(path.join(buildWeb, name), path.join(site, name));
  const gameText = path.join(repo, 'games', '1.GAM');
  const pgnFile = path.join(repo, 'tests', 'data', 'pgn', 'games.pgn');
  fs.copyFileSync(pgnFile, path.join(site, 'games.pgn'));
  fs.copyFileSync(gameText, path.join(site, '1.GAM'));
  const embeddedPgn = firstGames(fs.readFileSync(pgnFile, 'utf8'), 3);
  const embeddedFile = path.join(scratch, 'embedded.pgn');
  fs.writeFileSync(embeddedFile, embeddedPgn);
  fs.writeFileSync(path.join(site, 'embed.html'),
    `<!DOCTYPE html><html><head><meta charset="utf-8"></head><body><p>A game on a page:</p>
<div class="vxreader" data-game="2" data-flipped data-pgn="${escapeAttribute(embeddedPgn)}"></div>
<script src="vxreader.js"></script></body></html>`);
  fs.writeFileSync(path.join(site, 'two.html'),
    `<!DOCTYPE html><html><head><meta charset="utf-8"></head><body>
<div class="vxreader" data-pgn="${escapeAttribute(embeddedPgn)}"></div>
<div class="vxreader" data-game="3"><script type="application/x-chess-pgn">
${embeddedPgn.replace(/<\//g, '<\\/')}
</script></div>
<script src="vxreader.js"></script></body></html>`);

  const server = await serve(site);
  const base = `http://127.0.0.1:${server.address().port}/`;
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                '--disable-background-networking', '--disable-component-update', '--disable-sync'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    args,
    userDataDir: fs.mkdtempSync(path.join(scratch, 'profile-')),
    timeout: 120000,
    protocolTimeout: 120000,
  });
  const started = Date.now();
  try {
    const page = await browser.newPage();
    page.setDefaultTimeout(60000);
    page.on('pageerror', (error) => { console.log(`FAIL page error: ${error.message}`); ++failures; });

    if (measureRuns) {
      await measure(page, base, measureRuns);
      return;
    }

    // A game text file through the file picker; ESC and Y end the replay, which starts again.
    const textGroups = [DOWN, downs(4), F2, goTo(12), HOME, downs(3),
                        { browser: ['Escape', 'y'], headless: ['ESC', 'Y'] }];
    const textExpected = headlessScreens(gameText, 0, textGroups.slice(0, -1));
    textExpected.push(textExpected[0]);
    await page.goto(base + 'index.html');
    await page.waitForFunction(() => window.vxMain && window.VxReader);
    await page.evaluate(() => window.vxMain.ready.then(() => true));
    const picker = await page.$('#file');
    await choose(page, picker, gameText);
    await checkSequence(page, '1.GAM', 0, textExpected, textGroups);
    check('ESC Y: a line says the replay has ended',
          /ended/.test(await page.evaluate(() => window.vxMain.status.textContent)));

    // Another file chosen while the help box waits for its key: the new game's start screen.
    const pgnGroups = [downs(2), key('Alt+n', 'ALT+N'), DOWN, F2, key('Alt+p', 'ALT+P'), goTo(7), HOME];
    const pgnExpected = headlessScreens(path.join(site, 'games.pgn'), 0, pgnGroups);
    await press(page, ['F1']);
    await page.evaluate(() => window.vxMain.whenIdle());
    await choose(page, picker, path.join(site, 'games.pgn'));
    compare('games.pgn chosen over the help box', await canvasScreen(page, 0), pgnExpected[0]);

    // A file that is no game says so under a blank canvas; the next good one shows.
    const broken = path.join(scratch, 'broken.pgn');
    fs.writeFileSync(broken, '');
    await choose(page, picker, broken, true);
    const said = await page.evaluate(() => window.vxMain.status.textContent);
    const blank = await canvasScreen(page, 0);
    check(`broken.pgn: blank canvas, "${said}"`, blank.pixels.every((v) => v === 0) && /^broken\.pgn/.test(said));
    await choose(page, picker, gameText);
    compare('1.GAM after broken.pgn', await canvasScreen(page, 0), textExpected[0]);

    // A PGN file dropped on the page: its first game.
    const before = await page.evaluate(() => window.vxMain.started());
    await page.evaluate((text) => {
      const transfer = new DataTransfer();
      transfer.items.add(new File([text], 'dropped.pgn'));
      document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
    }, fs.readFileSync(pgnFile, 'utf8'));
    await page.waitForFunction((n) => window.vxMain.started() > n, {}, before);
    await page.evaluate(() => window.vxMain.whenIdle());
    compare('games.pgn dropped on the page', await canvasScreen(page, 0), pgnExpected[0]);

    // The keys are the viewer's while the canvas has the focus: the page does not scroll.
    await page.setViewport({ width: 800, height: 300 });
    await page.evaluate(() => { window.scrollTo(0, 0); window.vxMain.focus(); });
    await press(page, ['PageDown', 'ArrowDown', 'End', ' ']);
    await page.evaluate(() => window.vxMain.whenIdle());
    check('page keys suppressed on the canvas', (await page.evaluate(() => window.scrollY)) === 0);

    // Whole factors at the monitor's pixel shape, following the page's size.
    for (const [width, height, sx, sy] of [[800, 600, 1, 2], [1400, 1200, 2, 5], [2200, 1700, 3, 7], [1400, 500, 1, 1]]) {
      await page.setViewport({ width, height });
      await page.waitForFunction((w, h) => window.vxMain.canvas.style.width === w + 'px' &&
                                 window.vxMain.canvas.style.height === h + 'px', { timeout: 10000 }, 640 * sx, 200 * sy)
        .then(() => check(`scaled ${sx}x${sy} in ${width}x${height}`, true))
        .catch(async () => check(`scaled ${sx}x${sy} in ${width}x${height}: canvas is ` +
                                 await page.evaluate(() => window.vxMain.canvas.style.cssText), false));
    }
    await page.setViewport({ width: 1400, height: 1000 });

    // A PGN file beside the page, game 1, then the next and previous games.
    await page.goto(base + 'index.html?game=games.pgn');
    await page.waitForFunction(() => window.vxMain && window.vxMain.frames() > 0);
    await checkSequence(page, 'games.pgn', 0, pgnExpected, pgnGroups);

    // An embedded game: game 2 of the data-pgn text, turned.
    const embedGroups = [downs(3), F2, goTo(5), HOME];
    const embedExpected = headlessScreens(embeddedFile, 2, [F2].concat(embedGroups)).slice(1);
    await page.goto(base + 'embed.html');
    await page.waitForFunction(() => window.VxReader && VxReader.viewers.length === 1 && VxReader.viewers[0].frames() > 0);
    await checkSequence(page, 'data-pgn game 2 flipped', 0, embedExpected, embedGroups);

    // The buttons press the same keys: three half-moves on from the start, then turned.
    const buttonExpected = headlessScreens(embeddedFile, 2, [F2].concat(embedGroups, [downs(3), F2])).slice(-2);
    const clickButton = async (title, times = 1) => {
      const button = await page.$(`button[title^="${title}"]`);
      for (let i = 0; i < times; ++i) await button.click();
      await page.evaluate(() => VxReader.viewers[0].whenIdle());
    };
    await clickButton('Next half-move', 3);
    compare('data-pgn game 2 flipped: the next button 3 times', await canvasScreen(page, 0), buttonExpected[0]);
    await clickButton('Turn the board');
    compare('data-pgn game 2 flipped: the turn button', await canvasScreen(page, 0), buttonExpected[1]);

    // Two viewers on one page, each its own game and keys.
    await page.goto(base + 'two.html');
    await page.waitForFunction(() => window.VxReader && VxReader.viewers.length === 2 &&
                               VxReader.viewers.every((v) => v.frames() > 0));
    const firstGroups = [downs(5), F2];
    const secondGroups = [downs(2), goTo(9)];
    await checkSequence(page, 'two viewers, the first', 0, headlessScreens(embeddedFile, 0, firstGroups), firstGroups, [1]);
    await checkSequence(page, 'two viewers, the second', 1, headlessScreens(embeddedFile, 3, secondGroups), secondGroups, [0]);

    // Settings from localStorage: the colours swapped, as a vxrdr.cfg saying so does.
    const swapped = [0, 1, 1, 0, 3, 33, 800, 950, 0];
    const swapGroups = [downs(3)];
    const swapExpected = headlessScreens(gameText, 0, swapGroups, swapped);
    await page.evaluate(() => VxReader.settings.write({ swapColours: 1 }));
    await page.goto(base + 'index.html?game=1.GAM');
    await page.waitForFunction(() => window.vxMain && window.vxMain.frames() > 0);
    await checkSequence(page, 'swapped colours from localStorage', 0, swapExpected, swapGroups);
    check('settings record kept in localStorage',
          (await page.evaluate(() => localStorage.getItem('vxreader.settings'))) === '0000010001000000030021002003b6030000');
    await page.evaluate(() => VxReader.settings.write({ swapColours: 0, autoDelay: 1 }));

    // data-autoplay: the game plays by itself (a step a second here).
    fs.writeFileSync(path.join(site, 'autoplay.html'),
      `<!DOCTYPE html><html><head><meta charset="utf-8"></head><body>
<div class="vxreader" data-autoplay data-view="nonesuch" data-pgn="${escapeAttribute(embeddedPgn)}"></div>
<script src="vxreader.js"></script></body></html>`);
    await page.goto(base + 'autoplay.html');
    await page.waitForFunction(() => window.VxReader && VxReader.viewers.length === 1 && VxReader.viewers[0].frames() > 2,
                               { timeout: 60000 })
      .then(() => check('data-autoplay steps by itself', true))
      .catch(() => check('data-autoplay steps by itself', false));
    check('data-view of a view this build lacks is said under the canvas',
          /"nonesuch" is not in this build/.test(await page.evaluate(() => VxReader.viewers[0].status.textContent)));
    await page.evaluate(() => localStorage.clear());

  } finally {
    await browser.close();
    server.close();
  }
  console.log(`browser test took ${((Date.now() - started) / 1000).toFixed(1)} s`);
  if (failures) {
    console.log(`${failures} failed; the scratch files are in ${scratch}`);
    process.exit(1);
  }
  fs.rmSync(scratch, { recursive: true, force: true });
}

main().catch((error) => {
  console.log(`FAIL ${error.stack || error}`);
  process.exit(1);
});
