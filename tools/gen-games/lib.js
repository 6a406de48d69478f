// Helpers shared by the game writers: move texts in both forms, and the check that a
// short-notation move names its piece the way the viewer's conversion finds it.
'use strict';

const FILES = 'abcdefgh';

// Squares a piece of the given kind could come from to reach `to`, by geometry alone
// (pins ignored, as the viewer's conversion ignores them).
function geometricOrigins(chess, kind, colour, to) {
  const f = FILES.indexOf(to[0]);
  const r = Number(to[1]);
  const found = [];
  const at = (ff, rr) => (ff >= 0 && ff < 8 && rr >= 1 && rr <= 8 ? FILES[ff] + rr : null);
  const own = (sq) => {
    const p = chess.get(sq);
    return p && p.type === kind && p.color === colour;
  };
  if (kind === 'n') {
    for (const [df, dr] of [[2, -1], [1, -2], [-2, -1], [-1, -2], [2, 1], [1, 2], [-2, 1], [-1, 2]]) {
      const sq = at(f + df, r + dr);
      if (sq && own(sq)) found.push(sq);
    }
    return found;
  }
  const lines = [];
  if (kind === 'r' || kind === 'q' || kind === 'k') lines.push([0, -1], [0, 1], [1, 0], [-1, 0]);
  if (kind === 'b' || kind === 'q' || kind === 'k') lines.push([1, 1], [1, -1], [-1, -1], [-1, 1]);
  for (const [df, dr] of lines) {
    for (let step = 1; step < 8; ++step) {
      const sq = at(f + df * step, r + dr * step);
      if (!sq) break;
      const p = chess.get(sq);
      if (!p) continue;
      if (own(sq)) found.push(sq);
      break;
    }
  }
  return found;
}

// The short-notation text the game file gets: SAN without check and mate signs.
function shortText(move) {
  return move.san.replace(/[+#]/g, '');
}

// The from-to text: origin, '-' or 'x', destination.
function fromToText(move) {
  const capture = move.captured !== undefined;
  return move.from + (capture ? 'x' : '-') + move.to;
}

// Whether the file can carry this move in short notation and the conversion will find the
// very piece that moved: at most 5 move-text characters, and exactly one candidate piece.
function convertible(chess, move) {
  const text = shortText(move);
  const beforePromotion = text.split('=')[0];
  if (beforePromotion.length > 5) return false;
  if (text.includes('=') && beforePromotion.length > 4) return false;
  if (move.piece === 'p' || move.piece === 'k') return true;
  const m = /^([NBRQK])([a-h])?([1-8])?x?([a-h][1-8])$/.exec(text);
  if (!m) return false;
  if (m[2] && m[3]) return false;  // full-square hints don't fit the conversion
  let origins = geometricOrigins(chess, move.piece, move.color, move.to);
  if (m[2]) origins = origins.filter((sq) => sq[0] === m[2]);
  if (m[3]) origins = origins.filter((sq) => sq[1] === m[3]);
  return origins.length === 1 && origins[0] === move.from;
}

// Move lines "N. white black", one move a line.
function moveLines(texts) {
  const lines = [];
  for (let i = 0; i < texts.length; i += 2) {
    const n = i / 2 + 1;
    lines.push(`${n}. ${texts[i]}` + (i + 1 < texts.length ? ` ${texts[i + 1]}` : ''));
  }
  return lines;
}

// Only the piece-placement field of a FEN.
function placement(chess) {
  return chess.fen().split(' ')[0];
}

// Small seeded generator, so the same files come out every time.
function mulberry32(seed) {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

module.exports = { mulberry32, geometricOrigins, shortText, fromToText, convertible, moveLines, placement };
