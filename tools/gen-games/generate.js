// Writes random legal games in both move forms, with the final position and the from-to
// text of every half-move, for the replay and conversion tests.
//   node generate.js OUTPUT_DIR [COUNT]
'use strict';

const fs = require('fs');
const path = require('path');
const { Chess } = require('chess.js');
const { geometricOrigins, shortText, fromToText, convertible, moveLines, placement, mulberry32 } = require('./lib');

// What makes a move interesting to the tests; such moves are chosen more often.
function describe(chess, move, promotedSquares) {
  const text = shortText(move);
  const tags = [];
  if (move.flags.includes('e')) tags.push('ep');
  if (move.promotion) tags.push('promo');
  if (move.flags.includes('k') || move.flags.includes('q')) tags.push(move.color === 'w' ? 'castle-w' : 'castle-b');
  if (/^[NBRQ][1-8]/.test(text)) tags.push('rank-hint');
  if (/^[NBRQ][a-h]x?[a-h][1-8]$/.test(text)) tags.push('file-hint');
  if (promotedSquares.has(move.from)) tags.push('promoted-moves');
  if (move.piece === 'p' && move.captured) {
    const file = move.from[0];
    for (let r = 1; r <= 8; ++r) {
      const sq = file + r;
      const p = chess.get(sq);
      if (sq !== move.from && p && p.type === 'p' && p.color === move.color) tags.push('doubled-capture');
    }
  }
  if (move.piece !== 'p' && move.piece !== 'k' &&
      geometricOrigins(chess, move.piece, move.color, move.to).length > 1) tags.push('two-candidates');
  return tags;
}

const WEIGHTS = { ep: 60, promo: 40, 'castle-w': 25, 'castle-b': 25, 'rank-hint': 40, 'file-hint': 15,
                  'promoted-moves': 6, 'doubled-capture': 40, 'two-candidates': 5 };

function playGame(seed) {
  const random = mulberry32(seed);
  const chess = new Chess();
  const longGame = random() < 0.45;
  const maxPlies = longGame ? 200 : 20 + Math.floor(random() * 160);
  const played = [];
  const features = new Set();
  const promotedSquares = new Set();
  while (played.length < maxPlies && !chess.isGameOver()) {
    // Promotions in from-to form can't carry a letter, so random games promote to queens.
    const moves = chess.moves({ verbose: true })
      .filter((m) => !m.promotion || m.promotion === 'q')
      .filter((m) => convertible(chess, m));
    if (moves.length === 0) break;
    const scored = moves.map((m) => {
      const tags = describe(chess, m, promotedSquares);
      let w = 1 + (m.captured ? 2 : 0) + (m.piece === 'p' ? 1 : 0);
      for (const t of tags) w += WEIGHTS[t];
      return { m, tags, w };
    });
    let pick = random() * scored.reduce((s, x) => s + x.w, 0);
    let chosen = scored[scored.length - 1];
    for (const x of scored) {
      pick -= x.w;
      if (pick < 0) { chosen = x; break; }
    }
    for (const t of chosen.tags) features.add(t);
    const move = chess.move(chosen.m);
    if (promotedSquares.has(move.from)) { promotedSquares.delete(move.from); promotedSquares.add(move.to); }
    else promotedSquares.delete(move.to);
    if (move.promotion) promotedSquares.add(move.to);
    played.push(move);
  }
  return { chess, played, features };
}

function writeGame(file, headers, texts, crlf) {
  const eol = crlf ? '\r\n' : '\n';
  fs.writeFileSync(file, [...headers, ...moveLines(texts)].join(eol) + eol, 'latin1');
}

function main() {
  const out = process.argv[2];
  const count = Number(process.argv[3] || 300);
  if (!out) { console.error('usage: node generate.js OUTPUT_DIR [COUNT]'); process.exit(2); }
  fs.mkdirSync(out, { recursive: true });
  const expected = [
    '# Generated games: id, final piece placement (FEN field 1), half-moves played, features, then',
    '# the from-to text of every half-move. NNN-fromto.GAM and NNN-short.GAM hold the same game.',
    '# Features: ep en passant, promo promotion (always to a queen), castle-w/castle-b, rank-hint (N1d2),',
    '# file-hint (Nbd2), doubled-capture (a pawn captures with another own pawn on its file),',
    '# promoted-moves (a promoted piece moves again), two-candidates (two pieces of the kind reach the',
    '# destination). Files ending in 0 use CR LF line ends.',
  ];
  const totals = {};
  for (let i = 1; i <= count; ++i) {
    const id = String(i).padStart(3, '0');
    const { chess, played, features } = playGame(1000 + i);
    const crlf = i % 10 === 0;
    const fromTo = played.map(fromToText);
    const short = played.map(shortText);
    const headers = [`@Generated game ${id}`, '@Random legal moves', ''];
    writeGame(path.join(out, `${id}-fromto.GAM`), [headers[0], headers[1], '@From-to form'], fromTo, crlf);
    writeGame(path.join(out, `${id}-short.GAM`), [headers[0], headers[1], '@Short notation'], short, crlf);
    const feats = [...features].sort();
    for (const f of feats) totals[f] = (totals[f] || 0) + 1;
    expected.push([id, placement(chess), played.length, feats.length ? feats.join(',') : '-', ...fromTo].join(' '));
  }
  fs.writeFileSync(path.join(out, 'expected.txt'), expected.join('\n') + '\n');
  console.log('games with each feature:', totals);
}

main();
