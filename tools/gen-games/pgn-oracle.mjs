// What chessops reads in PGN files, game by game, for the checker's comparison: one line a
// file, "FILE<TAB>games<TAB>N", then one line a game:
//   FILE<TAB>n<TAB>start<TAB>sans<TAB>played<TAB>refused<TAB>placement<TAB>placement-at-200
// start is "normal", "set-up" (a FEN other than the normal start) or "error" (no position
// from the headers); sans counts the main line's moves, played those chessops could play,
// refused is the 1-based half-move it could not play (0 when none), the placements are the
// board after the moves played and after at most the first 200.
//   node pgn-oracle.mjs FILE.pgn...
import fs from 'node:fs';
import path from 'node:path';
import { makeBoardFen, makeFen } from 'chessops/fen';
import { parseSan } from 'chessops/san';
import { parsePgn, startingPosition } from 'chessops/pgn';

const NORMAL = 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -';
const RECORD_PLIES = 200;

for (const file of process.argv.slice(2)) {
  const name = path.basename(file);
  const games = parsePgn(fs.readFileSync(file, 'utf8'));
  console.log(`${name}\tgames\t${games.length}`);
  games.forEach((game, i) => {
    const sans = [...game.moves.mainline()].map((node) => node.san);
    const started = startingPosition(game.headers);
    if (started.isErr) {
      console.log(`${name}\t${i + 1}\terror\t${sans.length}\t0\t0\t-\t-`);
      return;
    }
    const pos = started.value;
    const start = makeFen(pos.toSetup(), { epd: true }) === NORMAL ? 'normal' : 'set-up';
    let played = 0;
    let refused = 0;
    let at200 = makeBoardFen(pos.board);
    for (const san of sans) {
      const move = parseSan(pos, san);
      if (!move) {
        refused = played + 1;
        break;
      }
      pos.play(move);
      played += 1;
      if (played <= RECORD_PLIES) at200 = makeBoardFen(pos.board);
    }
    console.log(`${name}\t${i + 1}\t${start}\t${sans.length}\t${played}\t${refused}\t${makeBoardFen(pos.board)}\t${at200}`);
  });
}
