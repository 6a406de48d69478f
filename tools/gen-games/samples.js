// The sample games: famous games from before 1960 with our own comments. Every game is
// replayed with the rules library before it is written, so a wrong move stops the writing.
//   node samples.js GAMES_DIR EXPECTED_FILE
'use strict';

const fs = require('fs');
const path = require('path');
const { Chess } = require('chess.js');
const { shortText, fromToText, convertible, placement } = require('./lib');

// moves: the game in short notation; notes: extra marks by half-move number (1 = White's
// first); comments: lines after a half-move, '#' lines for White and '$' lines for Black.
const GAMES = [
  {
    white: 'Adolf Anderssen', black: 'Lionel Kieseritzky', event: 'London 1851', form: 'fromto', result: '1-0',
    moves: 'e4 e5 f4 exf4 Bc4 Qh4+ Kf1 b5 Bxb5 Nf6 Nf3 Qh6 d3 Nh5 Nh4 Qg5 Nf5 c6 g4 Nf6 Rg1 cxb5 h4 Qg6 ' +
      'h5 Qg5 Qf3 Ng8 Bxf4 Qf6 Nc3 Bc5 Nd5 Qxb2 Bd6 Bxg1 e5 Qxa1+ Ke2 Na6 Nxg7+ Kd8 Qf6+ Nxf6 Be7#',
    intro: ['# The Immortal Game, played between rounds of the first international', '# tournament.'],
    notes: { 2: '', 8: '?', 35: '!!', 37: '!', 43: '!' },
    comments: {
      4: ['$ Black offers a pawn back at once to gain time against the bishop.'],
      17: ['# White lets both rooks go: the attack counts more than the material.'],
      35: ['# 18. Bd6: every white piece now takes part.', '# Black may take the rook on g1.'],
      36: ['$ Black takes the rook; the queen is already far away on b2.'],
      45: ['# The king cannot escape the two bishops and the knight.'],
    },
  },
  {
    white: 'Paul Morphy', black: 'Duke Karl and Count Isouard', event: 'Paris 1858', form: 'short', result: '1-0',
    moves: 'e4 e5 Nf3 d6 d4 Bg4 dxe5 Bxf3 Qxf3 dxe5 Bc4 Nf6 Qb3 Qe7 Nc3 c6 Bg5 b5 Nxb5 cxb5 Bxb5+ Nbd7 ' +
      'O-O-O Rd8 Rxd7 Rxd7 Rd1 Qe6 Bxd7+ Nxd7 Qb8+ Nxb8 Rd8#',
    intro: ['# Played in a box at the opera, during a performance.'],
    notes: { 6: '?', 19: '!', 31: '!' },
    comments: {
      6: ['$ Giving up the bishop for the knight lets White develop with tempo.'],
      23: ['# White castles long and brings the rook to the open d-file.'],
      24: ['$ The black king is still in the middle and the pieces are tied up.'],
      31: ['# The queen is given up to open the way for the rook.'],
    },
  },
  {
    white: 'Adolf Anderssen', black: 'Jean Dufresne', event: 'Berlin 1852', form: 'short', result: '1-0',
    moves: 'e4 e5 Nf3 Nc6 Bc4 Bc5 b4 Bxb4 c3 Ba5 d4 exd4 O-O d3 Qb3 Qf6 e5 Qg6 Re1 Nge7 Ba3 b5 Qxb5 Rb8 ' +
      'Qa4 Bb6 Nbd2 Bb7 Ne4 Qf5 Bxd3 Qh5 Nf6+ gxf6 exf6 Rg8 Rad1 Qxf3 Rxe7+ Nxe7 Qxd7+ Kxd7 Bf5+ Ke8 ' +
      'Bd7+ Kf8 Bxe7#',
    intro: ['# The Evergreen Game, an Evans Gambit.', '$ Black accepts the pawn and keeps it for a while.'],
    notes: { 7: '', 37: '!', 39: '!', 41: '!!' },
    comments: {
      13: ['# White castles and opens lines before Black is ready.'],
      20: ['$ The knight comes out from g8, the only one that can.'],
      38: ['$ Black threatens mate on g2, but White is first.'],
      41: ['# The queen is sacrificed on d7 and the bishops finish the game.'],
    },
  },
  {
    white: 'Donald Byrne', black: 'Robert James Fischer', event: 'New York 1956', form: 'short', result: '0-1',
    moves: 'Nf3 Nf6 c4 g6 Nc3 Bg7 d4 O-O Bf4 d5 Qb3 dxc4 Qxc4 c6 e4 Nbd7 Rd1 Nb6 Qc5 Bg4 Bg5 Na4 Qa3 ' +
      'Nxc3 bxc3 Nxe4 Bxe7 Qb6 Bc4 Nxc3 Bc5 Rfe8+ Kf1 Be6 Bxb6 Bxc4+ Kg1 Ne2+ Kf1 Nxd4+ Kg1 Ne2+ Kf1 ' +
      'Nc3+ Kg1 axb6 Qb4 Ra4 Qxb6 Nxd1 h3 Rxa2 Kh2 Nxf2 Re1 Rxe1 Qd8+ Bf8 Nxe1 Bd5 Nf3 Ne4 Qb8 b5 h4 ' +
      'h5 Ne5 Kg7 Kg1 Bc5+ Kf1 Ng3+ Ke1 Bb4+ Kd1 Bb3+ Kc1 Ne2+ Kb1 Nc3+ Kc1 Rc2#',
    intro: ['# The Game of the Century: Black was thirteen years old.'],
    notes: { 22: '!!', 34: '!', 37: '' },
    comments: {
      8: ['$ Black castles early and waits to strike in the centre.'],
      22: ['$ The knight jumps into a4 and the whole white position starts to shake.'],
      34: ['$ Black gives up the queen for a rook, two bishops and a pawn.'],
      35: ['# White has the queen, but the king cannot find a quiet square.'],
      81: ['$ The pieces work together and the rook gives mate.'],
    },
  },
  {
    white: 'Richard Reti', black: 'Savielly Tartakower', event: 'Vienna 1910', form: 'fromto', result: '1-0',
    moves: 'e4 c6 d4 d5 Nc3 dxe4 Nxe4 Nf6 Qd3 e5 dxe5 Qa5+ Bd2 Qxe5 O-O-O Nxe4 Qd8+ Kxd8 Bg5+ Kc7 Bd8#',
    intro: ['# A short game in the Caro-Kann Defence.'],
    notes: { 16: '?', 17: '!!' },
    comments: {
      15: ['# White castles long and leaves the knight on e4 to its fate.'],
      16: ['$ Taking the knight is the mistake that loses at once.'],
      17: ['# The queen is given up: now the double check and mate follow.'],
    },
  },
  {
    white: 'Edward Lasker', black: 'George Alan Thomas', event: 'London 1912', form: 'fromto', result: '1-0',
    moves: 'd4 e6 Nf3 f5 Nc3 Nf6 Bg5 Be7 Bxf6 Bxf6 e4 fxe4 Nxe4 b6 Ne5 O-O Bd3 Bb7 Qh5 Qe7 Qxh7+ Kxh7 ' +
      'Nxf6+ Kh6 Neg4+ Kg5 h4+ Kf4 g3+ Kf3 Be2+ Kg2 Rh2+ Kg1 Kd2#',
    intro: ['# The king hunt: the black king walks from g8 to g1.'],
    notes: { 21: '!!' },
    comments: {
      16: ['$ Black castles short, and the king seems safe behind the pawns.'],
      21: ['# The queen is sacrificed on h7 and the king has to come out.'],
      28: ['$ Every move of the king is forced from here on.'],
      35: ['# A quiet king move gives mate.'],
    },
  },
  {
    white: 'Efim Bogoljubov', black: 'Alexander Alekhine', event: 'Hastings 1922', form: 'short', result: '0-1',
    moves: 'd4 f5 c4 Nf6 g3 e6 Bg2 Bb4+ Bd2 Bxd2+ Nxd2 Nc6 Ngf3 O-O O-O d6 Qb3 Kh8 Qc3 e5 e3 a5 b3 Qe8 ' +
      'a3 Qh5 h4 Ng4 Ng5 Bd7 f3 Nf6 f4 e4 Rfd1 h6 Nh3 d5 Nf1 Ne7 a4 Nc6 Rd2 Nb4 Bh1 Qe8 Rg2 dxc4 ' +
      'bxc4 Bxa4 Nf2 Bd7 Nd2 b5 Nd1 Nd3 Rxa5 b4 Rxa8 bxc3 Rxe8 c2 Rxf8+ Kh7 Nf2 c1=Q+ Nf1 Ne1 Rh2 ' +
      'Qxc4 Rb8 Bb5 Rxb5 Qxb5 g4 Nf3+ Bxf3 exf3 gxf5 Qe2 d5 Kg8 h5 Kh7 e4 Nxe4 Nxe4 Qxe4 d6 cxd6 f6 ' +
      'gxf6 Rd2 Qe2 Rxe2 fxe2 Kf2 exf1=Q+ Kxf1 Kg7 Kf2 Kf7 Ke3 Ke6 Ke4 d5+',
    intro: ['# A Dutch Defence with two promotions for Black.'],
    notes: { 14: '', 60: '!', 66: '' },
    comments: {
      14: ['$ Both sides have castled short.'],
      60: ['$ The pawn runs through while White collects the queen.'],
      66: ['$ A new queen with check.'],
      70: ['$ The new queen takes a pawn at once.'],
      98: ['$ Another pawn becomes a queen, and the ending is won.'],
    },
  },
  {
    white: 'Carlos Torre', black: 'Emanuel Lasker', event: 'Moscow 1925', form: 'fromto', result: '1-0',
    moves: 'd4 Nf6 Nf3 e6 Bg5 c5 e3 cxd4 exd4 Be7 Nbd2 d6 c3 Nbd7 Bd3 b6 Nc4 Bb7 Qe2 Qc7 O-O O-O Rfe1 ' +
      'Rfe8 Rad1 Nf8 Bc1 Nd5 Ng5 b5 Na3 b4 cxb4 Nxb4 Qh5 Bxg5 Bxg5 Nxd3 Rxd3 Qa5 b4 Qf5 Rg3 h6 Nc4 ' +
      'Qd5 Ne3 Qb5 Bf6 Qxh5 Rxg7+ Kh8 Rxf7+ Kg8 Rg7+ Kh8 Rxb7+ Kg8 Rg7+ Kh8 Rg5+ Kh7 Rxh5 Kg6 Rh3 ' +
      'Kxf6 Rxh6+ Kg5 Rh3 Reb8 Rg3+ Kf6 Rf3+ Kg6 a3 a5 bxa5 Rxa5 Nc4 Rd5 Rf4 Nd7 Rxe6+ Kg5 g3',
    intro: ['# The windmill: a rook takes pawn and bishop with discovered checks.'],
    notes: { 49: '!!', 51: '' },
    comments: {
      22: ['$ Both kings are castled and the heavy pieces come to the centre files.'],
      49: ['# The queen stays attacked: White gives it up for the windmill.'],
      52: ['$ Black has to accept; the rook now turns like a windmill.'],
      63: ['# The rook takes back the queen and White is well ahead.'],
    },
  },
  {
    white: 'Georg Rotlewi', black: 'Akiba Rubinstein', event: 'Lodz 1907', form: 'short', result: '0-1',
    moves: 'd4 d5 Nf3 e6 e3 c5 c4 Nc6 Nc3 Nf6 dxc5 Bxc5 a3 a6 b4 Bd6 Bb2 O-O Qd2 Qe7 Bd3 dxc4 Bxc4 b5 ' +
      'Bd3 Rd8 Qe2 Bb7 O-O Ne5 Nxe5 Bxe5 f4 Bc7 e4 Rac8 e5 Bb6+ Kh1 Ng4 Be4 Qh4 g3 Rxc3 gxh4 Rd2 ' +
      'Qxd2 Bxe4+ Qg2 Rh3',
    intro: ['# Rubinstein\'s immortal: the queen is offered and both bishops aim at g2.'],
    notes: { 42: '!!', 43: '', 44: '!!' },
    comments: {
      18: ['$ Black castles and finishes the development first.'],
      42: ['$ The queen goes to h4 and stays there, offered.'],
      44: ['$ The rook on c3 is sacrificed as well.'],
      52: ['$ The rook on h3 cannot be stopped from mating on h2.'],
    },
  },
];

// Replays the game with the rules library and writes it in the given form.
function writeGame(game, form, file) {
  const chess = new Chess();
  const sans = game.moves.split(/\s+/);
  const lines = [`@${game.white}`, `@${game.black}`, `@${game.event}`, ...game.intro];
  const fromTo = [];
  let line = '';
  let pending = [];
  sans.forEach((san, i) => {
    const legal = chess.moves({ verbose: true }).find((m) => m.san === san);
    if (!legal) throw new Error(`${game.white}-${game.black}: move ${i + 1} (${san}) is not legal`);
    if (form === 'short' && !convertible(chess, legal)) {
      throw new Error(`${game.white}-${game.black}: ${san} can't be found by the conversion`);
    }
    const move = chess.move(legal);
    fromTo.push(fromToText(move));
    if (form === 'fromto' && move.promotion && move.promotion !== 'q') {
      throw new Error('from-to games can only promote to a queen');
    }
    // The check mark is a note, the mate sign is not: a '#' would start a comment.
    const plain = form === 'short' ? shortText(move) : fromToText(move);
    const check = move.san.endsWith('+') ? '+' : '';
    const token = plain + check + (game.notes[i + 1] || '');
    // Comments belong to the move number: they follow the line of the whole move.
    pending.push(...(game.comments[i + 1] || []));
    if (i % 2 === 0) line = `${i / 2 + 1}. ${token}`;
    else { lines.push(`${line} ${token}`, ...pending); line = ''; pending = []; }
  });
  // The result goes where the next half-move would be, so the replay stops there.
  if (line) lines.push(`${line} ${game.result}`, ...pending);
  else lines.push(`${sans.length / 2 + 1}. ${game.result}`);
  fs.writeFileSync(file, lines.join('\r\n') + '\r\n', 'latin1');
  return { finalPlacement: placement(chess), fromTo };
}

function main() {
  const [gamesDir, expectedFile] = process.argv.slice(2);
  if (!gamesDir || !expectedFile) { console.error('usage: node samples.js GAMES_DIR EXPECTED_FILE'); process.exit(2); }
  const expected = ['# Sample games: file, final piece placement, half-moves, form, then the from-to texts.'];
  GAMES.forEach((game, index) => {
    const other = game.form === 'short' ? 'fromto' : 'short';
    const { finalPlacement, fromTo } = writeGame(game, game.form, path.join(gamesDir, `${index + 1}.GAM`));
    // The same game in the other form, for the tests only.
    writeGame(game, other, path.join(path.dirname(expectedFile), `sample-${index + 1}-${other}.GAM`));
    expected.push([`${index + 1}.GAM`, finalPlacement, fromTo.length, game.form, ...fromTo].join(' '));
    console.log(`${index + 1}.GAM: ${game.white} - ${game.black}, ${game.event}: ${fromTo.length} half-moves`);
  });
  fs.writeFileSync(expectedFile, expected.join('\n') + '\n');
}

main();
