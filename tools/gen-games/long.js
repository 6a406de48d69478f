// Writes one long PGN game, 300 moves of random legal play, and chess.js's record of it: the
// SAN and the FEN after every half-move, for the tests that replay a game past move 100.
//   node long.js OUTPUT_DIR
// The play is seeded, so the same game comes every time. A move that would end the game
// (mate or stalemate) is never picked, and captures are picked less often than the random
// choice would pick them, so pieces stay on the board and the game becomes a long endgame
// with promotions along the way.
'use strict';

const fs = require('fs');
const path = require('path');
const { Chess } = require('chess.js');
const { mulberry32 } = require('./lib');

const MOVES = 300;

function pickMove(chess, random) {
  const legal = chess.moves({ verbose: true });
  const goesOn = legal.filter((m) => {
    chess.move(m);
    const more = chess.moves().length > 0;
    chess.undo();
    return more;
  });
  const quiet = goesOn.filter((m) => !m.captured);
  const from = quiet.length > 0 && random() < 0.85 ? quiet : goesOn;
  return from[Math.floor(random() * from.length)];
}

function main() {
  const dir = process.argv[2];
  const random = mulberry32(20261225);
  const chess = new Chess();
  const lines = [`0 - ${chess.fen()}`];
  const tokens = [];
  for (let ply = 1; ply <= 2 * MOVES; ++ply) {
    const move = pickMove(chess, random);
    if (chess.turn() === 'w') tokens.push(`${chess.moveNumber()}.`);
    chess.move(move);
    tokens.push(move.san);
    lines.push(`${ply} ${move.san} ${chess.fen()}`);
  }
  tokens.push('1/2-1/2');
  const movetext = [];
  let line = '';
  for (const t of tokens) {
    if (line.length + 1 + t.length > 79) { movetext.push(line); line = ''; }
    line = line ? `${line} ${t}` : t;
  }
  movetext.push(line);
  const tags = ['[Event "A long endgame"]', '[Site "?"]', '[Date "2026.12.25"]', '[Round "1"]',
    '[White "Random, White"]', '[Black "Random, Black"]', '[Result "1/2-1/2"]'];
  fs.mkdirSync(dir, { recursive: true });
  fs.writeFileSync(path.join(dir, 'long-300.pgn'), `${tags.join('\n')}\n\n${movetext.join('\n')}\n`);
  // PLY SAN FEN: the start as ply 0 with SAN '-', then each half-move.
  fs.writeFileSync(path.join(dir, 'long-300.txt'), lines.join('\n') + '\n');
}

main();
