// Writes the same random legal games twice, as game text files and as one PGN file, for
// timing the checker against other PGN tools on equal work.
//   node corpus.js OUTPUT_DIR COUNT random|openings
'use strict';

const fs = require('fs');
const path = require('path');
const { Chess } = require('chess.js');
const { shortText, moveLines, mulberry32 } = require('./lib');

// The move slot of a game text file holds five characters before a promotion sign.
function fits(san) {
  const text = san.replace(/[+#]/g, '').split('=')[0];
  return text.length <= 5 && !/^[NBRQ][a-h][1-8]x?[a-h][1-8]$/.test(text);
}

function playGame(random, plies) {
  const chess = new Chess();
  const played = [];
  // No game-over test: it looks for repetitions every move and is most of the time; a game
  // ends here only when no move is left, which is all the checkers care about.
  while (played.length < plies) {
    // SAN strings only: the verbose form costs several times more to make.
    const moves = chess.moves().filter(fits);
    if (moves.length === 0) break;
    played.push(chess.move(moves[Math.floor(random() * moves.length)]));
  }
  return played;
}

function pgnGame(n, played) {
  const tags = [['Event', 'Random game'], ['Site', '?'], ['Date', '????.??.??'], ['Round', String(n)],
                ['White', 'White'], ['Black', 'Black'], ['Result', '*']];
  const words = [];
  played.forEach((m, i) => {
    if (i % 2 === 0) words.push(`${i / 2 + 1}.`);
    words.push(m.san);
  });
  words.push('*');
  const lines = [];
  let line = '';
  for (const w of words) {
    if (line.length + w.length + 1 > 79) { lines.push(line); line = w; } else line = line ? `${line} ${w}` : w;
  }
  lines.push(line);
  return tags.map(([k, v]) => `[${k} "${v}"]`).join('\n') + '\n\n' + lines.join('\n') + '\n\n';
}

function main() {
  const [out, countText, kind] = process.argv.slice(2);
  const count = Number(countText);
  if (!out || !count || !['random', 'openings'].includes(kind)) {
    console.error('usage: node corpus.js OUTPUT_DIR COUNT random|openings');
    process.exit(2);
  }
  fs.mkdirSync(path.join(out, 'games'), { recursive: true });
  const random = mulberry32(kind === 'random' ? 77 : 78);
  const pgn = [];
  for (let n = 1; n <= count; ++n) {
    const plies = kind === 'random' ? 200 : 8 + Math.floor(random() * 13);
    const played = playGame(random, plies);
    const lines = ['@White', '@Black', '@Random game', ...moveLines(played.map(shortText))];
    fs.writeFileSync(path.join(out, 'games', `${n}.GAM`), lines.join('\n') + '\n', 'latin1');
    pgn.push(pgnGame(n, played));
  }
  fs.writeFileSync(path.join(out, 'games.pgn'), pgn.join(''));
}

main();
