// The positions inside every variation of a PGN file's games, found with chessops alone: one
// line a half-move of a variation, "GAME<TAB>ROUTE<TAB>PLY<TAB>PLACEMENT", where ROUTE names
// the variation as the branch points on the way to it, "PLY.K" each (the K-th variation, from
// 0, of those replacing half-move PLY, from 0, of the line it branches from), joined by ",";
// PLY counts the half-moves played from the game's start: its FEN's position when it has one,
// castling by the Chess960 rules when its Variant tag says so. Variations come in the order written,
// each before the ones nested in it.
//   node variation-oracle.mjs FILE.pgn
import fs from 'node:fs';
import { makeBoardFen } from 'chessops/fen';
import { parseSan } from 'chessops/san';
import { parsePgn, startingPosition } from 'chessops/pgn';

const [pgnFile] = process.argv.slice(2);
const out = [];

function play(pos, san) {
  const move = parseSan(pos, san);
  if (!move) throw new Error(`no move ${san} in ${makeBoardFen(pos.board)}`);
  pos.play(move);
}

// The line that goes on from `node` (the position `pos` after `ply` half-moves).
function walk(game, pos, node, ply, route) {
  const [main, ...variations] = node.children;
  if (!main) return;
  variations.forEach((child, k) => {
    const inner = route.concat(`${ply}.${k}`);
    const p = pos.clone();
    play(p, child.data.san);
    out.push(`${game}\t${inner.join(',')}\t${ply + 1}\t${makeBoardFen(p.board)}`);
    walk(game, p, child, ply + 1, inner);
  });
  play(pos, main.data.san);
  if (route.length > 0) out.push(`${game}\t${route.join(',')}\t${ply + 1}\t${makeBoardFen(pos.board)}`);
  walk(game, pos, main, ply + 1, route);
}

parsePgn(fs.readFileSync(pgnFile, 'utf8')).forEach((game, i) => {
  const pos = startingPosition(game.headers).unwrap();
  walk(i + 1, pos, game.moves, 0, []);
});
process.stdout.write(out.map((line) => line + '\n').join(''));
