// Writes random legal games as one PGN file with what real files hold (tags or none, comments,
// clock annotations, NAGs, suffix marks, variations, escape lines, CRLF, 0-0, e.p., bare
// promotion letters, long lines), and the final placement of each game from chess.js, for the
// PGN reader tests, and the whole FEN there; and the placement after at most 100 moves, where
// a game text file cuts a game, for the import tests.
//   node pgn.js OUTPUT_DIR [COUNT]
'use strict';

const fs = require('fs');
const path = require('path');
const { Chess } = require('chess.js');
const { placement, mulberry32 } = require('./lib');

const WORDS = ['a', 'quiet', 'move', 'the', 'knight', 'wants', 'd5', 'better', 'was', 'sharp', 'centre',
  'pressure', 'on', 'king', 'side', 'endgame', 'pawn', 'structure', 'an', 'idea', 'from', 'theory'];
const NAMES = ['Anderssen, Adolf', 'Kieseritzky, Lionel', 'Morphy, Paul', 'Steinitz, Wilhelm', 'Müller, Hans',
  'Lasker, Emanuel', 'Capablanca, Jose', '?', 'Réti, Richard'];

// Moves the tests care about are picked more often: en passant, promotions, castling, captures.
function pickMove(moves, random) {
  const special = moves.filter((m) => m.flags.includes('e') || m.promotion || m.flags.includes('k') ||
    m.flags.includes('q') || /^[NBRQ][a-h1-8]/.test(m.san.replace(/x/, '')) && /^[NBRQ][a-h1-8][a-h]/.test(m.san.replace('x', '')));
  if (special.length > 0 && random() < 0.6) return special[Math.floor(random() * special.length)];
  const captures = moves.filter((m) => m.captured);
  if (captures.length > 0 && random() < 0.3) return captures[Math.floor(random() * captures.length)];
  return moves[Math.floor(random() * moves.length)];
}

function sentence(random) {
  const n = 1 + Math.floor(random() * 12);
  const w = [];
  for (let i = 0; i < n; ++i) w.push(WORDS[Math.floor(random() * WORDS.length)]);
  return w.join(' ');
}

function clock(random) {
  const s = Math.floor(random() * 3600);
  return `[%clk ${Math.floor(s / 3600)}:${String(Math.floor(s / 60) % 60).padStart(2, '0')}:${String(s % 60).padStart(2, '0')}.${Math.floor(random() * 10)}]`;
}

// A short variation from the position before a main-line move, with a comment and maybe a nested one.
function variation(fen, random, depth) {
  const chess = new Chess(fen);
  const parts = [];
  const plies = 1 + Math.floor(random() * 4);
  for (let i = 0; i < plies; ++i) {
    const turn = chess.turn();
    const number = chess.moveNumber();
    const m = chess.moves({ verbose: true });
    if (m.length === 0) break;
    const move = m[Math.floor(random() * m.length)];
    if (i === 0 || turn === 'w') parts.push(turn === 'w' ? `${number}.` : `${number}...`);
    parts.push(move.san);
    if (random() < 0.3) parts.push(`{${sentence(random)}}`);
    if (depth < 2 && random() < 0.2) parts.push(variation(chess.fen(), random, depth + 1));
    chess.move(move);
  }
  return `(${parts.join(' ')})`;
}

function playGame(index, random) {
  const chess = new Chess();
  const long = random() < 0.15;
  const target = long ? 201 + Math.floor(random() * 60) : 4 + Math.floor(random() * 150);
  const style = {
    tags: random() < 0.9,
    crlf: random() < 0.2,
    zeros: random() < 0.2,
    ep: random() < 0.5,
    barePromotion: random() < 0.3,
    oneLine: random() < 0.1,
    comments: random() < 0.7,
    latin1: random() < 0.05,
  };
  const tokens = [];
  let placementAt100 = null;
  let fenAt100 = null;
  let plies = 0;
  const sans = [];
  if (style.comments && random() < 0.5) tokens.push(`{${sentence(random)}}`);
  if (random() < 0.05) tokens.push('\n% an escape line the reader skips\n');
  let afterComment = false;
  // Only mate and stalemate end a game early: the draw rules' history scans are slow.
  while (plies < target) {
    const legal = chess.moves({ verbose: true });
    if (legal.length === 0) break;
    const fenBefore = chess.fen();
    const move = pickMove(legal, random);
    const turn = chess.turn();
    const number = chess.moveNumber();
    chess.move(move);
    ++plies;
    if (plies <= 200) sans.push(move.san);
    if (plies === 200) placementAt100 = placement(chess);
    if (plies === 200) fenAt100 = chess.fen();
    let san = move.san;
    if (style.zeros) san = san.replace(/O-O-O/, '0-0-0').replace(/O-O/, '0-0');
    if (style.barePromotion) san = san.replace(/=([QRBN])/, '$1');
    if (style.ep && move.flags.includes('e')) san = san.replace(/([+#]?)$/, ' e.p.$1');
    if (turn === 'w') tokens.push(`${number}.`);
    else if (afterComment) tokens.push(`${number}...`);
    afterComment = false;
    const r = random();
    if (r < 0.04) san += ['!', '?', '!!', '??', '!?', '?!'][Math.floor(random() * 6)];
    tokens.push(san);
    if (r >= 0.04 && r < 0.08) tokens.push(`$${1 + Math.floor(random() * 6)}`);
    if (r >= 0.08 && r < 0.09) tokens.push(`$${10 + Math.floor(random() * 130)}`);
    if (style.comments) {
      const c = random();
      if (c < 0.12) { tokens.push(`{${sentence(random)}}`); afterComment = true; }
      else if (c < 0.22) { tokens.push(`{${clock(random)}}`); afterComment = true; }
      else if (c < 0.26) { tokens.push(`{${clock(random)} ${sentence(random)}}`); afterComment = true; }
      else if (c < 0.28) { tokens.push(`; ${sentence(random)}\n`); afterComment = true; }
      if (c > 0.97) { tokens.push(variation(fenBefore, random, 0)); afterComment = true; }
    }
  }
  if (placementAt100 === null) placementAt100 = placement(chess);
  if (fenAt100 === null) fenAt100 = chess.fen();
  const finalPlacement = placement(chess);
  const finalFen = chess.fen();
  let result = ['1-0', '0-1', '1/2-1/2', '*'][Math.floor(random() * 4)];
  if (chess.isCheckmate()) result = chess.turn() === 'w' ? '0-1' : '1-0';
  tokens.push(result);
  const lines = [];
  if (style.tags) {
    const tag = (n, v) => lines.push(`[${n} "${v}"]`);
    tag('Event', random() < 0.2 ? '?' : `Generated ${index}`);
    tag('Site', random() < 0.5 ? '?' : 'Nowhere');
    tag('Date', random() < 0.3 ? '????.??.??' : `19${10 + (index % 80)}.0${1 + (index % 9)}.1${index % 10}`);
    tag('Round', String(1 + (index % 9)));
    tag('White', NAMES[index % NAMES.length]);
    tag('Black', NAMES[(index * 7 + 3) % NAMES.length]);
    tag('Result', result);
    if (random() < 0.5) tag('WhiteElo', String(1800 + Math.floor(random() * 900)));
    if (random() < 0.5) tag('BlackElo', String(1800 + Math.floor(random() * 900)));
    lines.push('');
  }
  // Movetext wrapped at 79 characters, or one very long line.
  let line = '';
  for (const t of tokens) {
    if (t.startsWith('\n')) { lines.push(line); line = ''; lines.push(t.trim()); continue; }
    if (t.endsWith('\n')) { lines.push(line ? `${line} ${t.trim()}` : t.trim()); line = ''; continue; }
    if (!style.oneLine && line.length + 1 + t.length > 79) { lines.push(line); line = ''; }
    line = line ? `${line} ${t}` : t;
  }
  if (line) lines.push(line);
  const text = lines.join(style.crlf ? '\r\n' : '\n') + (style.crlf ? '\r\n' : '\n');
  return {
    text, latin1: style.latin1, plies, placement: finalPlacement, fen: finalFen,
    cutPlies: Math.min(plies, 200), cutPlacement: placementAt100, cutFen: fenAt100, sans,
  };
}

// The same games every time: one seeded stream for the whole file.
function generateGames(count) {
  const random = mulberry32(20240613);
  const games = [];
  for (let i = 1; i <= count; ++i) {
    const game = playGame(i, random);
    game.gap = random() < 0.1 ? '' : '\n';
    games.push(game);
  }
  return games;
}

function main() {
  const dir = process.argv[2];
  const count = Number(process.argv[3] || 300);
  const chunks = [];
  const expected = [];
  const fens = [];
  const cut = [];
  const games = generateGames(count);
  for (let i = 1; i <= count; ++i) {
    const game = games[i - 1];
    // Some files run games together without a blank line.
    chunks.push(Buffer.from(game.text + game.gap, game.latin1 ? 'latin1' : 'utf8'));
    expected.push(`${i} ${game.plies} ${game.placement}`);
    fens.push(`${i} ${game.plies} ${game.fen}`);
    cut.push(`${i} ${game.cutPlies} ${game.cutPlacement}`);
  }
  fs.mkdirSync(dir, { recursive: true });
  fs.writeFileSync(path.join(dir, 'games.pgn'), Buffer.concat([Buffer.from([0xef, 0xbb, 0xbf]), ...chunks]));
  fs.writeFileSync(path.join(dir, 'placements.txt'), expected.join('\n') + '\n');
  // The whole FEN by chess.js, for the installed core's example (N PLIES FEN a game).
  fs.writeFileSync(path.join(dir, 'final-fens.txt'), fens.join('\n') + '\n');
  // Where vxpgn import cuts a game: a game text file numbers its moves up to 100.
  fs.writeFileSync(path.join(dir, 'placements-cut.txt'), cut.join('\n') + '\n');
}

module.exports = { generateGames };

if (require.main === module) main();
