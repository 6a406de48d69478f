// The opening name of each game of a PGN file after a given move, found with chessops alone:
// every named line of the data set played out, keyed by its EPD (first line naming a position
// wins), then the deepest position of the game up to White's and Black's half of that move
// with an entry. One line a game: "N<TAB>ECO<TAB>name", or "N<TAB>-<TAB>-" when none.
//   node opening-oracle.mjs OPENINGS_DIR FILE.pgn GAMES MOVE
import fs from 'node:fs';
import path from 'node:path';
import { Chess } from 'chessops/chess';
import { makeFen } from 'chessops/fen';
import { parseSan } from 'chessops/san';
import { parsePgn, startingPosition } from 'chessops/pgn';

const [dir, pgnFile, gamesText, moveText] = process.argv.slice(2);
const key = (pos) => makeFen(pos.toSetup(), { epd: true });

const table = new Map();
for (const letter of ['a', 'b', 'c', 'd', 'e']) {
  const lines = fs.readFileSync(path.join(dir, `${letter}.tsv`), 'utf8').split('\n').slice(1);
  for (const line of lines) {
    const [eco, name, moves] = line.split('\t');
    if (!moves) continue;
    const pos = Chess.default();
    for (const word of moves.trim().split(/\s+/)) {
      if (/\.$/.test(word)) continue;
      pos.play(parseSan(pos, word));
    }
    const k = key(pos);
    if (!table.has(k)) table.set(k, `${eco}\t${name}`);
  }
}

const games = parsePgn(fs.readFileSync(pgnFile, 'utf8')).slice(0, Number(gamesText));
const plies = 2 * Number(moveText);
games.forEach((game, i) => {
  const pos = startingPosition(game.headers).unwrap();
  let found = table.get(key(pos)) ?? '-\t-';
  let ply = 0;
  for (const node of game.moves.mainline()) {
    if (ply++ >= plies) break;
    const move = parseSan(pos, node.san);
    if (!move) break;
    pos.play(move);
    found = table.get(key(pos)) ?? found;
  }
  console.log(`${i + 1}\t${found}`);
});
