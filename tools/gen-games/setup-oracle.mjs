// After each half-move of each game of a PGN file, the piece placement, the side to move and
// the castling rights as chessops has them (its FEN's first three fields), one line each:
// "GAME<TAB>PLY<TAB>FIELDS", ply 0 being the start. A move chessops can't play ends its game.
//   node setup-oracle.mjs FILE.pgn
import fs from 'node:fs';
import { makeFen } from 'chessops/fen';
import { parseSan } from 'chessops/san';
import { parsePgn, startingPosition } from 'chessops/pgn';

const games = parsePgn(fs.readFileSync(process.argv[2], 'utf8'));
const fields = (pos) => makeFen(pos.toSetup()).split(' ').slice(0, 3).join(' ');
const lines = [];
games.forEach((game, i) => {
  const pos = startingPosition(game.headers).unwrap();
  let ply = 0;
  lines.push(`${i + 1}\t${ply}\t${fields(pos)}`);
  for (const node of game.moves.mainline()) {
    const move = parseSan(pos, node.san);
    if (!move) break;
    pos.play(move);
    lines.push(`${i + 1}\t${++ply}\t${fields(pos)}`);
  }
});
console.log(lines.join('\n'));
