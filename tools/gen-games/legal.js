// Writes random legal games rich in the moves a geometry-only conversion gets wrong: a piece
// named without its origin because its twin is pinned, and en passant captures that answer a
// check. Every move is chess.js's own SAN, so the files hold what real game exports hold.
//   node legal.js OUTPUT_DIR [COUNT]
'use strict';

const fs = require('fs');
const path = require('path');
const { Chess } = require('chess.js');
const { geometricOrigins, shortText, moveLines, placement, mulberry32 } = require('./lib');

// Whether SAN leaves out an origin that geometry alone would need: the twin is pinned.
function pinOmitted(chess, move) {
  if (move.piece === 'p' || move.piece === 'k') return false;
  const m = /^[NBRQ]([a-h])?([1-8])?x?[a-h][1-8]/.exec(shortText(move));
  if (!m) return false;
  let origins = geometricOrigins(chess, move.piece, move.color, move.to);
  if (m[1]) origins = origins.filter((sq) => sq[0] === m[1]);
  if (m[2]) origins = origins.filter((sq) => sq[1] === m[2]);
  return origins.length > 1;
}

// The game file's move slot holds five characters before a promotion sign.
function fits(move) {
  const text = shortText(move).split('=')[0];
  return text.length <= 5 && !/^[NBRQ][a-h][1-8]x?[a-h][1-8]$/.test(text);
}

// Whether, after the candidate, the other side is in check and may answer en passant.
function setsUpEnPassantAnswer(chess, move) {
  if (move.piece !== 'p' || Math.abs(Number(move.from[1]) - Number(move.to[1])) !== 2) return false;
  chess.move(move);
  const answer = chess.inCheck() && chess.moves({ verbose: true }).some((m) => m.flags.includes('e'));
  chess.undo();
  return answer;
}

// Kings walking up the board meet enemy pawns that can give check by a two-square advance.
function weight(chess, move) {
  let w = 1 + (move.captured ? 2 : 0);
  if (pinOmitted(chess, move)) w += 400;
  if (move.flags.includes('e')) w += chess.inCheck() ? 5000 : 50;
  if (move.piece === 'k' && !move.captured) w += 4;
  if (setsUpEnPassantAnswer(chess, move)) w += 3000;
  return w;
}

function playGame(seed) {
  const random = mulberry32(seed);
  const chess = new Chess();
  const maxPlies = 40 + Math.floor(random() * 161);
  const played = [];
  const features = new Set();
  while (played.length < maxPlies && !chess.isGameOver()) {
    const moves = chess.moves({ verbose: true }).filter(fits);
    if (moves.length === 0) break;
    const scored = moves.map((m) => ({ m, w: weight(chess, m) }));
    let pick = random() * scored.reduce((s, x) => s + x.w, 0);
    let chosen = scored[scored.length - 1];
    for (const x of scored) {
      pick -= x.w;
      if (pick < 0) { chosen = x; break; }
    }
    if (pinOmitted(chess, chosen.m)) features.add('pin');
    if (chosen.m.flags.includes('e') && chess.inCheck()) features.add('ep-check');
    else if (chosen.m.flags.includes('e')) features.add('ep');
    played.push(chess.move(chosen.m));
  }
  return { chess, played, features };
}

function main() {
  const out = process.argv[2];
  const count = Number(process.argv[3] || 300);
  if (!out) { console.error('usage: node legal.js OUTPUT_DIR [COUNT]'); process.exit(2); }
  fs.mkdirSync(out, { recursive: true });
  const expected = [
    '# Random legal games in short notation (chess.js SAN): id, final piece placement (FEN field 1),',
    '# half-moves, features. pin: a piece named without the origin its pinned twin would need;',
    '# ep-check: an en passant capture made in check; ep: any other en passant capture.',
  ];
  const totals = {};
  let written = 0;
  for (let seed = 5000; written < count; ++seed) {
    const { chess, played, features } = playGame(seed);
    // Games with none of the moves this set is for add nothing the other sets lack.
    if (!features.has('pin') && !features.has('ep-check')) continue;
    ++written;
    const id = String(written).padStart(3, '0');
    const lines = [`@Legal game ${id}`, `@Seed ${seed}`, '@Short notation', ...moveLines(played.map(shortText))];
    fs.writeFileSync(path.join(out, `${id}.GAM`), lines.join('\n') + '\n', 'latin1');
    const feats = [...features].sort();
    for (const f of feats) totals[f] = (totals[f] || 0) + 1;
    expected.push([id, placement(chess), played.length, feats.join(',')].join(' '));
  }
  fs.writeFileSync(path.join(out, 'expected.txt'), expected.join('\n') + '\n');
  console.log('games with each feature:', totals);
}

main();
