// FEN is split into its fields first; each field has its own reader, so an error can say
// which one is wrong. Castling and en passant are checked against the placement, since a
// right or a square the board can't have would make the rules play an impossible move.
#include "chess/rules/fen.h"

#include <charconv>

namespace vx {

namespace {

// Carriage return and line feed count as blanks too, so a line handed over with its line ending
// still splits into the same fields.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Cuts the text at runs of blanks. When most is not 0, the last field allowed takes the whole
// rest, inner blanks included; 0 sets no limit, since size() + 1 can't be 0 there. The fields are
// views into the text, so the text must outlive them.
std::vector<std::string_view> SplitFields(std::string_view text, size_t most) {
    std::vector<std::string_view> fields;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && IsBlank(text[i])) ++i;
        // Blanks at the end of the text leave nothing to read; without this stop an empty field
        // would be added.
        if (i >= text.size()) break;
        if (fields.size() + 1 == most) {  // the rest, as EPD operations
            size_t end = text.size();
            while (end > i && IsBlank(text[end - 1])) --end;
            fields.push_back(text.substr(i, end - i));
            break;
        }
        const size_t start = i;
        while (i < text.size() && !IsBlank(text[i])) ++i;
        fields.push_back(text.substr(start, i - start));
    }
    return fields;
}

// The field must not be NONE: FenError turns true by its field alone, so such an error would pass
// for success.
FenError Fail(FenField field, std::string why) { return FenError{field, std::move(why)}; }

// Row 0 is rank 8 and column 0 the a-file: column 4, row 2 gives "e6".
std::string SquareText(int col, int row) { return {static_cast<char>('a' + col), static_cast<char>('8' - row)}; }

// Must run before ReadEnPassant, which takes the expected rank and the colour of the pawn from
// position.side.
FenError ReadSide(std::string_view text, ChessPosition& position) {
    if (text == "w" || text == "b") {
        position.side = text == "w" ? Color::WHITE : Color::BLACK;
        return {};
    }
    return Fail(FenField::SIDE, "\"" + std::string(text) + "\" is neither w nor b");
}

const char* ColourName(int side) { return side == 0 ? "white" : "black"; }

// The file of the outermost rook of the colour on its home row beyond the king, -1 if none.
int OutermostRook(const Board& board, int row, int kingCol, int wing, PieceCode rook) {
    // Wing 0 lies towards the h-file, wing 1 towards the a-file. Both loops start at the board's
    // edge and go inwards, so the first rook met is the outermost.
    if (wing == 0) {
        for (int c = 7; c > kingCol; --c)
            if (board[row][c] == rook) return c;
    } else {
        for (int c = 0; c < kingCol; ++c)
            if (board[row][c] == rook) return c;
    }
    return -1;
}

// One castling letter: K and Q give the outermost rook of their wing (X-FEN), a file letter
// the rook on that file (Shredder-FEN), its wing the side of the king it stands on. The king
// must stand on its home row; a right with the king off the e-file or a rook off the corner
// is castling by the Chess960 rules.
FenError ReadCastlingLetter(char letter, const Board& board, ChessPosition& position) {
    const Color colour = letter >= 'a' && letter <= 'z' ? Color::BLACK : Color::WHITE;
    const int side = IndexOf(colour);
    const char upper = AsciiUpper(letter);
    const bool named = upper >= 'A' && upper <= 'H';
    if (upper != 'K' && upper != 'Q' && !named)
        return Fail(FenField::CASTLING, std::string("'") + letter + "' names no castling right");
    // White's home row is 7 (rank 1), Black's is 0 (rank 8).
    const int row = side == 0 ? 7 : 0;
    const PieceCode king = CodeOf(colour, PieceType::KING), rook = CodeOf(colour, PieceType::ROOK);
    int kingCol = -1;
    for (int c = 0; c < 8; ++c)
        if (board[row][c] == king) kingCol = c;
    if (kingCol < 0)
        return Fail(FenField::CASTLING, std::string(1, letter) + " needs the " + ColourName(side) + " king on rank " +
                                            (side == 0 ? "1" : "8"));
    // For a file letter this wing is only a placeholder; the branch below sets it from the king's
    // place. With the king on e1 (column 4), H gives column 7 and wing 0, A gives column 0 and
    // wing 1.
    int wing = upper == 'K' ? 0 : 1, rookCol = -1;
    if (named) {
        rookCol = upper - 'A';
        wing = rookCol > kingCol ? 0 : 1;
        if (board[row][rookCol] != rook || rookCol == kingCol) rookCol = -1;
    } else {
        rookCol = OutermostRook(board, row, kingCol, wing, rook);
    }
    // Both ways of finding the rook end here with -1 on failure. A missing rook reads "H needs a
    // white rook on h1" for a file letter and "K needs a white rook right of its king on e1" for a
    // wing letter.
    if (rookCol < 0)
        return Fail(FenField::CASTLING, std::string(1, letter) + " needs a " + ColourName(side) + " rook " +
                                            (named ? std::string("on ") + SquareText(upper - 'A', row)
                                                   : std::string(wing == 0 ? "right" : "left") + " of its king on " +
                                                         SquareText(kingCol, row)));
    // There is one right for each wing, however it is named: with a rook on h1 and the king on e1,
    // "KH" asks twice for the same one and is refused.
    if (position.castling[side][wing]) return Fail(FenField::CASTLING, std::string("'") + letter + "' is given twice");
    position.castling[side][wing] = true;
    position.castlingRookCol[side][wing] = static_cast<int8_t>(rookCol);
    // Earlier letters' finding is kept, so a single right off the normal squares marks the whole
    // position, even when the others are ordinary.
    position.chess960 = position.chess960 || kingCol != 4 || rookCol != (wing == 0 ? 7 : 0);
    return {};
}

// Needs the board already read. The rook columns start at the corners, 7 and 0, so a wing without
// a right still holds a defined column. Letters may come in any order, but "-" counts only when it
// stands alone.
FenError ReadCastling(std::string_view text, ChessPosition& position) {
    position.castling = {{{false, false}, {false, false}}};
    position.castlingRookCol = {{{7, 0}, {7, 0}}};
    position.chess960 = false;
    if (text == "-") return {};
    for (char letter : text)
        if (FenError error = ReadCastlingLetter(letter, position.board, position)) return error;
    return {};
}

// The square a pawn just passed over: on rank 6 with White to move (rank 3 with Black), the
// pawn in front of it, and it and the square behind it empty.
FenError ReadEnPassant(std::string_view text, ChessPosition& position) {
    position.enPassantCol = -1;
    if (text == "-") return {};
    int16_t col = -1, row = -1;
    // The file letter is tested before the lookup, so a capital such as in "E6" is refused without
    // asking LookUpSquare.
    if (text.size() != 2 || text[0] < 'a' || text[0] > 'h' || !LookUpSquare(text[0], text[1], col, row))
        return Fail(FenField::EN_PASSANT, "\"" + std::string(text) + "\" is not a square or -");
    const bool white = position.side == Color::WHITE;
    // For "e6" with White to move, the passed square is on row 2 (rank 6), the black pawn must be
    // on row 3 (e5), and its start on row 1 (e7) must be empty.
    const int passedRow = white ? 2 : 5, pawnRow = white ? 3 : 4, startRow = white ? 1 : 6;
    if (row != passedRow)
        return Fail(FenField::EN_PASSANT, std::string(text) + " is not on rank " + (white ? "6" : "3"));
    const Board& b = position.board;
    if (b[pawnRow][col] != CodeOf(~position.side, PieceType::PAWN) || b[row][col] != EMPTY ||
        b[startRow][col] != EMPTY)
        return Fail(FenField::EN_PASSANT, "no pawn has just passed over " + std::string(text));
    // Only the column is kept; the row follows from the side to move. Whether a pawn can really
    // take there is not asked here, only when the position is written.
    position.enPassantCol = static_cast<int8_t>(col);
    return {};
}

// The number must fill the whole text: "12x" stops early, "+3" doesn't start, and a number too
// large for int gives an error code. A negative one is read but falls below least. The value is
// changed only on success.
FenError ReadCounter(std::string_view text, FenField field, int least, int& value) {
    int read = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), read);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() || read < least)
        return Fail(field, "\"" + std::string(text) + "\" is not a number from " + std::to_string(least));
    value = read;
    return {};
}

// The order matters: castling is checked against the board, en passant against the board and the
// side. A missing field is reported only after those before it were read well, so the error names
// the first wrong field.
FenError ReadPositionFields(const std::vector<std::string_view>& fields, ChessPosition& position) {
    if (fields.empty()) return Fail(FenField::PLACEMENT, "the text is empty");
    if (FenError error = ReadPlacement(fields[0], position.board)) return error;
    if (fields.size() < 2) return Fail(FenField::SIDE, "missing");
    if (FenError error = ReadSide(fields[1], position)) return error;
    if (fields.size() < 3) return Fail(FenField::CASTLING, "missing");
    if (FenError error = ReadCastling(fields[2], position)) return error;
    if (fields.size() < 4) return Fail(FenField::EN_PASSANT, "missing");
    return ReadEnPassant(fields[3], position);
}

// One right's letter: K or Q (k, q) when its rook is the outermost of its wing, as X-FEN
// and chessops write it, else the rook's file.
char CastlingLetter(const ChessPosition& position, int side, int wing) {
    const int row = side == 0 ? 7 : 0, rookCol = position.castlingRookCol[side][wing];
    const PieceCode rook = CodeOf(ColorOfSide(side), PieceType::ROOK);
    // K or Q would be read back as the outermost rook, so any other rook of the colour beyond this
    // one forces the file letter. With the king on e1, rooks on f1 and h1 and the right on f1, the
    // scan of g1 and h1 meets a rook and the letter is F.
    bool outermost = true;
    for (int c = wing == 0 ? rookCol + 1 : 0; c < (wing == 0 ? 8 : rookCol); ++c)
        outermost = outermost && position.board[row][c] != rook;
    const char letter = outermost ? (wing == 0 ? 'K' : 'Q') : static_cast<char>('A' + rookCol);
    return side == 0 ? letter : static_cast<char>(letter - 'A' + 'a');
}

// Side and wing are walked in the order that gives KQkq, whatever order the letters were read in.
std::string CastlingText(const ChessPosition& position) {
    std::string text;
    for (int side = 0; side < 2; ++side)
        for (int wing = 0; wing < 2; ++wing)
            if (position.castling[side][wing]) text += CastlingLetter(position, side, wing);
    return text.empty() ? "-" : text;
}

std::string PositionFields(const ChessPosition& position) {
    std::string text = PiecePlacement(position.board);
    text += position.side == Color::WHITE ? " w " : " b ";
    text += CastlingText(position);
    text += ' ';
    const int passedRow = position.side == Color::WHITE ? 2 : 5;
    // CanTakeEnPassant asks for a legal capture, so a square that was read without complaint is
    // written as "-" when no pawn can take there or taking would expose the king.
    text += CanTakeEnPassant(position) ? SquareText(position.enPassantCol, passedRow) : "-";
    return text;
}

// One operation up to its ';': the opcode, then operands parted by blanks, a quoted one whole.
bool ReadEpdOperation(std::string_view& rest, EpdOperation& operation) {
    operation = {};
    size_t i = 0;
    std::string word;
    bool quoted = false, inWord = false;
    // Ends the word being gathered: the first becomes the opcode, later ones operands. It goes by
    // inWord, not by the word's length, so an operand written as "" is kept as an empty one.
    auto endWord = [&] {
        if (!inWord) return;
        if (operation.opcode.empty()) operation.opcode = word;
        else operation.operands.push_back(word);
        word.clear();
        inWord = false;
    };
    for (; i < rest.size(); ++i) {
        const char c = rest[i];
        // Tested before all else, so blanks and semicolons between quotes belong to the operand.
        // The closing quote doesn't end the word; the next blank or ';' does.
        if (quoted) {
            if (c == '"') quoted = false;
            else word += c;
        } else if (c == '"') {
            // A quote opens a whole operand: never an opcode, never inside a word.
            if (operation.opcode.empty() || inWord) return false;
            quoted = inWord = true;
        } else if (c == ';') {
            break;
        } else if (IsBlank(c)) {
            endWord();
        } else {
            word += c;
            inWord = true;
        }
    }
    // Running off the end means no ';' was found. The rest is then left as it was.
    if (quoted || i >= rest.size()) return false;
    // The last word usually touches the ';' with no blank between, as Nf3 does in "bm Nf3;", so it
    // is still open here.
    endWord();
    rest.remove_prefix(i + 1);
    return !operation.opcode.empty();
}

// An empty operand written bare would vanish, a blank would split it in two, and a ';' would end
// the operation early.
bool NeedsQuotes(const std::string& operand) {
    return operand.empty() || operand.find_first_of(" \t\r\n;\"") != std::string::npos;
}

}  // namespace

const char* FenFieldName(FenField field) {
    switch (field) {
        case FenField::NONE: return "none";
        case FenField::PLACEMENT: return "placement";
        case FenField::SIDE: return "side";
        case FenField::CASTLING: return "castling";
        case FenField::EN_PASSANT: return "en passant";
        case FenField::HALF_MOVE_CLOCK: return "half-move clock";
        case FenField::FULL_MOVE_NUMBER: return "full-move number";
        case FenField::EXTRA: return "extra text";
    }
    // Reached only by a value that is none of the enumerators.
    return "?";
}

std::string FenError::Message() const { return std::string(FenFieldName(field)) + ": " + why; }

// Ranks from 8 down, each of eight squares; a digit counts empty squares and two digits may
// not follow each other (the writer never makes "44").
FenError ReadPlacement(std::string_view text, Board& board) {
    // Digits only move the column on and write nothing, so their squares rely on this clearing.
    // After an error the board holds whatever was placed before it.
    board = {};
    int row = 0, col = 0;
    bool lastWasDigit = false;
    int kings[2] = {0, 0};
    for (char c : text) {
        if (c == '/') {
            if (col != 8) return Fail(FenField::PLACEMENT, "rank " + std::to_string(8 - row) + " has not eight squares");
            // Refused at the ninth rank's slash, before a piece could be written to row 8; a slash
            // after rank 1 ends here too.
            if (++row > 7) return Fail(FenField::PLACEMENT, "more than eight ranks");
            col = 0;
            lastWasDigit = false;
            continue;
        }
        const PieceCode piece = PieceFromFenLetter(c);
        const bool digit = c >= '1' && c <= '8';
        if (!digit && piece == EMPTY) return Fail(FenField::PLACEMENT, std::string("'") + c + "' is no piece letter");
        if (digit && lastWasDigit) return Fail(FenField::PLACEMENT, "two digits follow each other");
        const int width = digit ? c - '0' : 1;
        // Checked before the piece is placed, which keeps the column within 0 to 7 for the write:
        // after "7", a piece brings it to 8 and one more is refused.
        if (col + width > 8) return Fail(FenField::PLACEMENT, "rank " + std::to_string(8 - row) + " has more than eight squares");
        if (piece != EMPTY) {
            if (KindOf(piece) == PAWN && (row == 0 || row == 7))
                return Fail(FenField::PLACEMENT, "a pawn on rank " + std::to_string(8 - row));
            // Only a second king of a colour is refused. A board lacking one or both kings is
            // accepted, and the move rules treat a side without a king as never in check.
            if (KindOf(piece) == KING && ++kings[IsBlack(piece) ? 1 : 0] > 1)
                return Fail(FenField::PLACEMENT, std::string("more than one ") + (IsBlack(piece) ? "black" : "white") + " king");
            board[row][col] = piece;
        }
        col += width;
        lastWasDigit = digit;
    }
    // The last rank has no slash after it, so its width is checked here, as is a text that ends
    // too soon or is empty.
    if (row != 7 || col != 8) return Fail(FenField::PLACEMENT, "not eight ranks of eight squares");
    return {};
}

// The position starts afresh, so with four fields the counters keep their starting values. After
// an error it may be partly filled and must not be used.
FenError ReadFen(std::string_view text, ChessPosition& position) {
    position = ChessPosition{};
    const auto fields = SplitFields(text, 0);
    if (FenError error = ReadPositionFields(fields, position)) return error;
    if (fields.size() == 4) return {};
    // A clock without a move number is refused: the counters come as a pair or not at all.
    if (fields.size() == 5) return Fail(FenField::FULL_MOVE_NUMBER, "missing");
    if (fields.size() > 6) return Fail(FenField::EXTRA, "\"" + std::string(fields[6]) + "\" after the six fields");
    if (FenError error = ReadCounter(fields[4], FenField::HALF_MOVE_CLOCK, 0, position.halfMoveClock)) return error;
    return ReadCounter(fields[5], FenField::FULL_MOVE_NUMBER, 1, position.fullMoveNumber);
}

std::string WriteFen(const ChessPosition& position) {
    return PositionFields(position) + ' ' + std::to_string(position.halfMoveClock) + ' ' +
           std::to_string(position.fullMoveNumber);
}

FenError ReadEpd(std::string_view text, ChessPosition& position, std::vector<EpdOperation>& operations) {
    position = ChessPosition{};
    operations.clear();
    // At most five fields: the four of the position, then all operations as one text with their
    // inner blanks kept.
    const auto fields = SplitFields(text, 5);
    if (FenError error = ReadPositionFields(fields, position)) return error;
    std::string_view rest = fields.size() > 4 ? fields[4] : std::string_view{};
    while (!rest.empty()) {
        EpdOperation operation;
        if (!ReadEpdOperation(rest, operation))
            return Fail(FenField::EXTRA, "an operation without its opcode or its closing ';'");
        // These two set the counters and are also kept in the list like any other operation. Only
        // the first operand is read, and an operation without one is refused by ReadCounter as no
        // number.
        if (operation.opcode == "hmvc" || operation.opcode == "fmvn") {
            const bool clock = operation.opcode == "hmvc";
            const std::string value = operation.operands.empty() ? "" : operation.operands[0];
            if (FenError error = ReadCounter(value, clock ? FenField::HALF_MOVE_CLOCK : FenField::FULL_MOVE_NUMBER,
                                             clock ? 0 : 1, clock ? position.halfMoveClock : position.fullMoveNumber))
                return error;
        }
        operations.push_back(std::move(operation));
        while (!rest.empty() && IsBlank(rest.front())) rest.remove_prefix(1);
    }
    return {};
}

// The counters are written only if the list holds operations for them, and then with the list's
// operands: a halfMoveClock changed since reading does not alter an "hmvc" in it.
std::string WriteEpd(const ChessPosition& position, const std::vector<EpdOperation>& operations) {
    std::string text = PositionFields(position);
    for (const EpdOperation& operation : operations) {
        text += ' ' + operation.opcode;
        for (const std::string& operand : operation.operands)
            text += NeedsQuotes(operand) ? " \"" + operand + "\"" : ' ' + operand;
        text += ';';
    }
    return text;
}

}  // namespace vx
