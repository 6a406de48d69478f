// Reads a PGN exported from the generated games back with chess.js: each game must give the
// very SAN the export wrote, and end on the generated game's placement after at most 100 moves,
// where the import cut it.
//   node check-export.js EXPORTED.pgn PLACEMENTS.txt
'use strict';

const fs = require('fs');
const { Chess } = require('chess.js');
const { placement } = require('./lib');

const exported = fs.readFileSync(process.argv[2], 'utf8').split(/\n(?=\[Event )/).filter((g) => g.trim() !== '');
const expected = fs.readFileSync(process.argv[3], 'utf8').trim().split('\n').map((l) => l.split(' '));

// The SAN words of a movetext: comments, move numbers, suffixes and the result left out.
function sanWords(pgn) {
  const movetext = pgn.replace(/^\[.*\]$/gm, '').replace(/\{[^}]*\}/g, ' ');
  return movetext.split(/\s+/).filter((w) => w && !/^\d+\.+$/.test(w) && !/^(1-0|0-1|1\/2-1\/2|\*)$/.test(w))
    .map((w) => w.replace(/[!?]+$/, ''));
}

let bad = 0;
if (exported.length !== expected.length) {
  console.log(`${exported.length} games exported, ${expected.length} expected`);
  bad = 1;
}
for (let i = 0; i < Math.min(expected.length, exported.length); ++i) {
  const chess = new Chess();
  try {
    chess.loadPgn(exported[i]);
  } catch (e) {
    console.log(`game ${i + 1}: chess.js can't read it: ${e.message}`);
    ++bad;
    continue;
  }
  const got = chess.history().join(' ');
  const written = sanWords(exported[i]).join(' ');
  const [, plies, want] = expected[i];
  if (got !== written || chess.history().length !== Number(plies) || placement(chess) !== want) {
    console.log(`game ${i + 1}: differs\n  chess.js ${got}\n  written  ${written}\n  placement ${placement(chess)} want ${want}`);
    ++bad;
  }
}
console.log(bad === 0 ? `${expected.length} games read back with the same moves` : `${bad} games differ`);
process.exit(bad === 0 ? 0 : 1);
