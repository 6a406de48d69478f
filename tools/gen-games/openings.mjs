// Writes games that follow named opening lines and go on from them, as one PGN file, for the
// opening-name tests: each starts with a line of the data set and goes on with moves that
// mostly keep to named positions (reached by other move orders too) while there are any, then
// with any legal moves, to move 20.
//   node openings.mjs OPENINGS_DIR OUTPUT.pgn [COUNT]
import fs from 'node:fs';
import path from 'node:path';
import { Chess } from 'chessops/chess';
import { makeFen } from 'chessops/fen';
import { makeSan, parseSan } from 'chessops/san';

const [dir, output, countText] = process.argv.slice(2);
const count = Number(countText ?? 100);
const key = (pos) => makeFen(pos.toSetup(), { epd: true });

// A small seeded generator, so the file is made the same each time.
let seed = 20261225;
const random = () => {
  seed = (seed * 1103515245 + 12345) % 2147483648;
  return seed / 2147483648;
};
const pick = (list) => list[Math.floor(random() * list.length)];

const lines = [];
const named = new Set();
for (const letter of ['a', 'b', 'c', 'd', 'e']) {
  for (const line of fs.readFileSync(path.join(dir, `${letter}.tsv`), 'utf8').split('\n').slice(1)) {
    const moves = (line.split('\t')[2] ?? '').trim().split(/\s+/).filter((w) => w && !/\.$/.test(w));
    if (moves.length === 0) continue;
    lines.push(moves);
    const pos = Chess.default();
    for (const m of moves) pos.play(parseSan(pos, m));
    named.add(key(pos));
  }
}

function legalMoves(pos) {
  const moves = [];
  for (const [from, targets] of pos.allDests()) for (const to of targets) moves.push({ from, to });
  return moves;
}

const games = [];
for (let g = 0; g < count; ++g) {
  const pos = Chess.default();
  const sans = [];
  for (const m of pick(lines)) {
    const move = parseSan(pos, m);
    sans.push(makeSan(pos, move));
    pos.play(move);
  }
  while (sans.length < 40 && !pos.isEnd()) {
    const moves = legalMoves(pos);
    const booked = moves.filter((m) => {
      const next = pos.clone();
      next.play(m);
      return named.has(key(next));
    });
    const move = booked.length > 0 && random() < 0.8 ? pick(booked) : pick(moves);
    sans.push(makeSan(pos, move));
    pos.play(move);
  }
  let text = '';
  sans.forEach((san, i) => { text += (i % 2 === 0 ? `${i / 2 + 1}. ` : '') + san + ' '; });
  games.push(`[Event "Opening line ${g + 1}"]\n[Site "?"]\n[Date "????.??.??"]\n[Round "?"]\n` +
    `[White "?"]\n[Black "?"]\n[Result "*"]\n\n${text.replace(/(.{1,79})( |$)/g, '$1\n').trim()} *\n`);
}
fs.writeFileSync(output, games.join('\n'));
