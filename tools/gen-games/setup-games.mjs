// Writes games that start from a set-up position, played by chessops: Chess960 games from
// starts of the 960 numbering (castling chosen whenever it is legal, so every kind of
// castling turns up, the king on its rook's square and beside it included), and standard
// games set up after some random opening moves (Black to move, counters, en passant squares).
// Random but repeatable: the same seed writes the same file.
//   node setup-games.mjs OUT.pgn CHESS960_GAMES SETUP_GAMES
import fs from 'node:fs';
import { Chess } from 'chessops/chess';
import { makeFen, parseFen } from 'chessops/fen';
import { makeSan } from 'chessops/san';

const [out, count960Text, countSetUpText] = process.argv.slice(2);

// A small linear congruential generator: the same numbers on every machine.
let seed = 960;
const random = (n) => {
  seed = (seed * 1103515245 + 12345) % 2147483648;
  return Math.floor((seed / 2147483648) * n);
};

// The back rank of Chess960 start n (0..959), by the usual numbering: the bishops, the
// queen and the knights placed from n's digits, then rook, king, rook on the squares left.
function backRank(n) {
  const rank = Array(8).fill(null);
  rank[2 * (n % 4) + 1] = 'b';
  n = Math.floor(n / 4);
  rank[2 * (n % 4)] = 'b';
  n = Math.floor(n / 4);
  const free = () => rank.map((p, i) => (p ? -1 : i)).filter((i) => i >= 0);
  rank[free()[n % 6]] = 'q';
  n = Math.floor(n / 6);
  const knights = [[0, 1], [0, 2], [0, 3], [0, 4], [1, 2], [1, 3], [1, 4], [2, 3], [2, 4], [3, 4]][n];
  const empty = free();
  rank[empty[knights[0]]] = 'n';
  rank[empty[knights[1]]] = 'n';
  const last = free();
  rank[last[0]] = 'r';
  rank[last[1]] = 'k';
  rank[last[2]] = 'r';
  return rank.join('');
}

// Every legal move of the position, castling as chessops writes it (the king onto its rook).
function legalMoves(pos) {
  const moves = [];
  for (const [from, dests] of pos.allDests()) {
    for (const to of dests) {
      const piece = pos.board.get(from);
      const lastRank = piece.role === 'pawn' && (to >> 3 === 7 || to >> 3 === 0);
      if (lastRank) for (const promotion of ['queen', 'rook', 'bishop', 'knight']) moves.push({ from, to, promotion });
      else moves.push({ from, to });
    }
  }
  return moves;
}

const isCastling = (pos, move) => {
  const piece = pos.board.get(move.from);
  const target = pos.board.get(move.to);
  return piece.role === 'king' && target && target.role === 'rook' && target.color === piece.color;
};

// Plays up to `plies` half-moves, castling whenever it can; returns the SAN list.
function playOut(pos, plies) {
  const san = [];
  for (let i = 0; i < plies && !pos.isEnd(); ++i) {
    const moves = legalMoves(pos);
    const castlings = moves.filter((m) => isCastling(pos, m));
    const move = castlings.length > 0 ? castlings[random(castlings.length)] : moves[random(moves.length)];
    san.push(makeSan(pos, move));
    pos.play(move);
  }
  return san;
}

function movetext(fen, san) {
  const [, turn, , , , fullmoves] = fen.split(' ');
  let number = Number(fullmoves);
  let white = turn === 'w';
  const words = [];
  if (!white) words.push(`${number}...`);
  for (const s of san) {
    if (white) words.push(`${number}.`);
    words.push(s);
    if (!white) ++number;
    white = !white;
  }
  words.push('*');
  const lines = [];
  let line = '';
  for (const w of words) {
    if (line.length + w.length + 1 > 79) {
      lines.push(line);
      line = w;
    } else line = line ? `${line} ${w}` : w;
  }
  lines.push(line);
  return lines.join('\n');
}

// The castling field with the rooks named by their files, as Shredder-FEN writes it.
function shredder(fen) {
  const fields = fen.split(' ');
  const board = fields[0].split('/');
  const rowFiles = (row, rook) => {
    let files = '';
    let col = 0;
    for (const ch of row) {
      if (/\d/.test(ch)) col += Number(ch);
      else {
        if (ch === rook) files += 'abcdefgh'[col];
        ++col;
      }
    }
    return files;
  };
  const castle = fields[2];
  if (castle === '-') return fen;
  const white = rowFiles(board[7], 'R'), black = rowFiles(board[0], 'r');
  let text = '';
  for (const ch of castle) {
    if (ch === 'K') text += white[white.length - 1].toUpperCase();
    else if (ch === 'Q') text += white[0].toUpperCase();
    else if (ch === 'k') text += black[black.length - 1];
    else if (ch === 'q') text += black[0];
    else text += ch;
  }
  fields[2] = text;
  return fields.join(' ');
}

const games = [];
const variants = ['Chess960', 'Fischerandom', 'chess 960'];
const count960 = Number(count960Text), countSetUp = Number(countSetUpText);
for (let g = 0; g < count960; ++g) {
  const n = g < 960 ? (g * 337) % 960 : random(960);
  const rank = backRank(n);
  let fen = `${rank}/pppppppp/8/8/8/8/PPPPPPPP/${rank.toUpperCase()} w KQkq - 0 1`;
  const pos = Chess.fromSetup(parseFen(fen).unwrap()).unwrap();
  const san = playOut(pos, 60 + random(80));
  if (g % 4 === 1) fen = shredder(fen);
  games.push(`[Event "Chess960 start ${n}"]\n[Variant "${variants[g % 3]}"]\n[SetUp "1"]\n[FEN "${fen}"]\n\n${movetext(fen, san)}\n`);
}
for (let g = 0; g < countSetUp; ++g) {
  const pos = Chess.default();
  playOut(pos, 8 + random(40));
  if (pos.isEnd()) continue;
  const fen = makeFen(pos.toSetup());
  const san = playOut(pos, 20 + random(60));
  games.push(`[Event "Set-up game ${g + 1}"]\n[SetUp "1"]\n[FEN "${fen}"]\n\n${movetext(fen, san)}\n`);
}
fs.writeFileSync(out, games.join('\n'));
