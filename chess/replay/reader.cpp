#include "chess/replay/reader.h"

#include <algorithm>
#include <cstring>

#include <algorithm>

#include "chess/rules/fen.h"
#include "chess/base/file_bytes.h"
#include "chess/replay/notation.h"
#include "chess/replay/game_tags.h"
#include "chess/rules/san.h"

namespace vx {

namespace {

// The value of the number buffer: its leading decimal digits after an optional sign.
int NumberValue(const char (&buffer)[3]) {
    int i = 0;
    int sign = 1;
    if (buffer[0] == '-' || buffer[0] == '+') {
        sign = buffer[0] == '-' ? -1 : 1;
        i = 1;
    }
    int value = 0;
    for (; i < 3 && buffer[i] >= '0' && buffer[i] <= '9'; ++i) value = value * 10 + (buffer[i] - '0');
    return sign * value;
}

// The characters that may end a piece's reading (line ends, comment and remark marks), one
// table look-up per character, as most characters are none of them.
struct PieceEnders {
    bool ends[256] = {};
    constexpr PieceEnders() {
        for (const char c : {'\r', '\t', '\n', '@', '#', '$', '>', '<'}) ends[static_cast<unsigned char>(c)] = true;
    }
};
constexpr PieceEnders PIECE_ENDERS;

// What a character is to a move token: one it stores as it is (all but the others), a blank
// (a dot reads as one), or one the full reading looks at (the piece enders, the note marks, the
// promotion sign, the ';' read as '-', the NUL).
enum class MoveCharacter : uint8_t { PLAIN, BLANK, OTHER };
struct MoveCharacterKinds {
    MoveCharacter kind[256] = {};
    constexpr MoveCharacterKinds() {
        for (int c = 0; c < 256; ++c) kind[c] = PIECE_ENDERS.ends[c] ? MoveCharacter::OTHER : MoveCharacter::PLAIN;
        for (const char c : {';', '+', '!', '?', '=', '\0'}) kind[static_cast<unsigned char>(c)] = MoveCharacter::OTHER;
        kind[static_cast<unsigned char>(' ')] = kind[static_cast<unsigned char>('.')] = MoveCharacter::BLANK;
    }
};
constexpr MoveCharacterKinds MOVE_CHARACTERS;

bool IsNoteMark(char c) { return c == '+' || c == '!' || c == '?'; }

// Writes a note mark into the first free position of the slot; a fourth one is dropped.
void StoreNote(NoteText& notes, char c) {
    for (int p = 0; p < NoteText::Width(); ++p) {
        if (notes[p] == ' ') {
            notes[p] = c;
            return;
        }
    }
}

struct SideSlots {
    MoveText& move;
    NoteText& notes;
    PromotionText& promotion;
};

SideSlots SlotsOf(GameRecord& game, int16_t moveNumber, int side) {
    int k = moveNumber - 1;
    if (side == 0) return {game.whiteMoves[k], game.whiteNotes[k], game.whitePromotions[k]};
    return {game.blackMoves[k], game.blackNotes[k], game.blackPromotions[k]};
}

// The reader's token state, kept in locals while a piece is scanned (a store into the
// record's character slots could otherwise change it, for all the compiler knows, so each
// character would read it again) and written back when the scan of the piece ends.
struct TokenCursor {
    ReadingState& r;
    ReadingStep state;
    int16_t j;
    bool started;
    char* slot = nullptr;  // the move text being stored, once it has its first character here

    explicit TokenCursor(ReadingState& reading)
        : r(reading), state(reading.state), j(reading.j), started(reading.started) {}
    ~TokenCursor() {
        r.state = state;
        r.j = j;
        r.started = started;
    }
    TokenCursor(const TokenCursor&) = delete;
    TokenCursor& operator=(const TokenCursor&) = delete;

    // The reader moves on to the next token of the line.
    void Start(ReadingStep next) {
        state = next;
        j = 0;
        started = false;
        slot = nullptr;
    }
};

// Finds the side's move text for the token's characters; its first one (at i) notes where
// the text stands in the file.
void FindMoveText(TokenCursor& t, int side, int i) {
    ReadingState& r = t.r;
    const int k = r.currentMoveNumber - 1;
    if (t.j == 0) r.game->moveSources[k][side] = {r.pieceLine, r.pieceColumn + i};
    t.slot = (side == 0 ? r.game->whiteMoves[k] : r.game->blackMoves[k]).text;
}

// Stores c as the next character of the side's move text (which has room for it).
inline void StoreInMoveText(TokenCursor& t, int side, char c, int i) {
    if (t.slot == nullptr) [[unlikely]]
        FindMoveText(t, side, i);
    t.slot[t.j++] = c;
    t.started = true;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A move number of one to three digits ended by a blank, at piece[i], read at once as the
// number token would read it character by character; false (nothing read) for any other.
// On a number the record has no room for, `ended` says the line's reading ends.
bool ReadPlainMoveNumber(TokenCursor& t, const char* piece, int& i, bool& ended) {
    int digits = 1, v = piece[i] - '0';
    for (; digits < 3 && IsDigit(piece[i + digits]); ++digits) v = v * 10 + (piece[i + digits] - '0');
    if (MOVE_CHARACTERS.kind[static_cast<unsigned char>(piece[i + digits])] != MoveCharacter::BLANK) return false;
    ReadingState& r = t.r;
    // The number buffer as the token leaves it: the digits, blanks after them.
    r.numberBuffer[0] = piece[i];
    r.numberBuffer[1] = digits > 1 ? piece[i + 1] : ' ';
    r.numberBuffer[2] = digits > 2 ? piece[i + 2] : ' ';
    i += digits;  // on the blank that ends it
    if (v < 1 || v > GAME_TEXT_MAX_MOVES) {
        t.state = ReadingStep::EXPECTING_NUMBER;
        ended = true;
        return true;
    }
    r.currentMoveNumber = static_cast<int16_t>(v);
    r.game->moveNumbers[v - 1] = static_cast<int16_t>(v);
    t.Start(ReadingStep::IN_WHITE_MOVE);
    return true;
}

// The characters most lines are made of, read at once without the full reading's steps: one
// more of a move text, a blank in a move token, the move number that opens a line with the
// blank after it. True when piece[i] was read so (i on the last character taken); `ended`
// when the line's reading ends there.
inline bool ReadCommonCharacter(TokenCursor& t, const char* piece, int& i, bool& ended) {
    if (t.state >= ReadingStep::IN_WHITE_MOVE) {
        const MoveCharacter kind = MOVE_CHARACTERS.kind[static_cast<unsigned char>(piece[i])];
        if (kind == MoveCharacter::PLAIN && t.j < MoveText::Width()) {
            StoreInMoveText(t, t.state == ReadingStep::IN_WHITE_MOVE ? 0 : 1, piece[i], i);
            return true;
        }
        // A blank ends a begun move token; before one it is passed over.
        if (kind != MoveCharacter::BLANK) return false;
        if (t.started)
            t.Start(t.state == ReadingStep::IN_WHITE_MOVE ? ReadingStep::IN_BLACK_MOVE : ReadingStep::EXPECTING_NUMBER);
        return true;
    }
    return IsDigit(piece[i]) && (t.state == ReadingStep::EXPECTING_NUMBER || !t.started) &&
           ReadPlainMoveNumber(t, piece, i, ended);
}

// Takes one more move-text character of a side's token (the shared part of both move steps).
// Returns false when the token already holds 5 characters, leaving the overflow to the caller.
bool StoreMoveCharacter(TokenCursor& t, int side, char c, int& i) {
    ReadingState& r = t.r;
    if (c == ';') c = '-';
    // Only a move number of 1 or more leads into a move token, so the slot always exists.
    if (IsNoteMark(c)) {
        StoreNote(SlotsOf(*r.game, r.currentMoveNumber, side).notes, c);
        return true;
    }
    if (t.j >= MoveText::Width()) return false;
    if (c == '=') {
        // Whatever follows is the letter, also the line-feed or the NUL that ends the piece.
        SlotsOf(*r.game, r.currentMoveNumber, side).promotion[0] = r.piece[i + 1];
        ++i;
    } else {
        StoreInMoveText(t, side, c, i);
    }
    return true;
}

// A header line holds no more than this: far more than a tag the PGN reader keeps.
constexpr size_t MOST_HEADER_LINE_BYTES = 1 << 16;

bool IsTagNameCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// The header line gathered so far is complete: past the description lines it may be a tag.
void EndHeaderLine(ReadingState& r) {
    if (r.headerLines > DESCRIPTION_LINES) ReadTagLine(r.headerLine, r.headerTags);
    r.headerLine.clear();
}

// The remark lines the file starts with are gathered whole, a long one across its pieces;
// the scan still sees each piece as the reader always has (a remark ends its piece at once).
void GatherHeader(ReadingState& r, int n) {
    if (!r.inHeader) return;
    if (r.pieceColumn == 1) {
        if (r.headerLines > 0) EndHeaderLine(r);
        if (r.piece[0] != '@') {
            r.inHeader = false;
            return;
        }
        ++r.headerLines;
        r.headerLine.assign(r.piece + 1, static_cast<size_t>(n - 1));
        return;
    }
    const size_t room = MOST_HEADER_LINE_BYTES - std::min(MOST_HEADER_LINE_BYTES, r.headerLine.size());
    r.headerLine.append(r.piece, std::min(room, static_cast<size_t>(n)));
}

// The tag lines' summary stands first in the comment lines of move 0, as a PGN game shows it;
// the file's own comment lines follow it, and what runs past the most lines kept is dropped.
void AddTagSummary(ReadingState& r) {
    if (r.headerTags.empty()) return;
    GameRecord& game = *r.game;
    std::vector<std::string> summary = TagSummaryLines(r.headerTags, RecordResult(game));
    const size_t n = std::min(summary.size(), static_cast<size_t>(MAX_COMMENT_LINES));
    if (n == 0) return;
    std::vector<CommentLine> lines(n);
    for (size_t i = 0; i < n; ++i) {
        CommentLine& line = lines[i];
        line.text[COMMENT_WIDTH] = '\0';
        line.text[COMMENT_WIDTH + 1] = '\0';
        for (size_t c = 0; c < summary[i].size() && c < static_cast<size_t>(COMMENT_WIDTH); ++c) {
            line[static_cast<int>(c)] = summary[i][c];
        }
    }
    game.commentLines.insert(game.commentLines.begin(), lines.begin(), lines.end());
    for (CommentIndexEntry& entry : game.commentIndex) {
        for (int side = 0; side < 2; ++side) {
            if (entry.hasComment[side] != 0) entry.firstLine[side] = static_cast<int16_t>(entry.firstLine[side] + n);
        }
    }
    CommentIndexEntry& first = game.commentIndex[0];
    first.lineCount[0] = static_cast<int16_t>(first.lineCount[0] + n);
    first.firstLine[0] = 0;
    first.hasComment[0] = 1;
    if (game.commentLines.size() <= static_cast<size_t>(MAX_COMMENT_LINES)) return;
    game.commentLines.resize(static_cast<size_t>(MAX_COMMENT_LINES));
    for (CommentIndexEntry& entry : game.commentIndex) {
        for (int side = 0; side < 2; ++side) {
            if (entry.hasComment[side] == 0) continue;
            const int room = MAX_COMMENT_LINES - entry.firstLine[side];
            if (room <= 0) {
                entry.hasComment[side] = 0;
                entry.firstLine[side] = 0;
                entry.lineCount[side] = 0;
            } else if (entry.lineCount[side] > room) {
                entry.lineCount[side] = static_cast<int16_t>(room);
            }
        }
    }
}

// The piece gathered so far is complete: it is scanned where it stands in the file.
void EndPiece(ReadingState& r) {
    const int n = r.pieceLength;
    r.piece[n] = '\0';
    r.pieceLength = 0;
    r.pieceLine = r.nextLine;
    r.pieceColumn = r.nextColumn;
    GatherHeader(r, n);
    // A piece ends its line, or leaves off in the middle of a long one.
    if (r.piece[n - 1] == '\n') {
        ++r.nextLine;
        r.nextColumn = 1;
    } else {
        r.nextColumn += n;
    }
    ScanPiece(r);
}

}  // namespace

// Starts a reading of a file into an already emptied record.
void BeginReading(ReadingState& reading, GameRecord& game) {
    reading.game = &game;
    reading.state = ReadingStep::EXPECTING_NUMBER;
    reading.currentMoveNumber = 0;
    reading.j = 0;
    reading.started = false;
    reading.pieceLength = 0;
    reading.pieceLine = reading.pieceColumn = reading.nextLine = reading.nextColumn = 1;
    std::memset(reading.numberBuffer, ' ', sizeof reading.numberBuffer);
}

// Stores the piece's text from `position` on as one comment line of that move number and side.
void ReadCommentLine(ReadingState& reading, int16_t moveNumber, int position, int16_t side) {
    GameRecord& game = *reading.game;
    if (static_cast<int>(game.commentLines.size()) >= MAX_COMMENT_LINES) return;
    if (moveNumber < 0 || moveNumber > GAME_TEXT_MAX_MOVES) return;
    game.commentLines.emplace_back();
    auto line = static_cast<int16_t>(game.commentLines.size() - 1);
    CommentIndexEntry& entry = game.commentIndex[static_cast<size_t>(moveNumber)];
    if (entry.hasComment[side] == 0) {
        entry.firstLine[side] = line;
        entry.hasComment[side] = 1;
    }
    ++entry.lineCount[side];
    CommentLine& text = game.commentLines.back();
    // Exactly 80 characters, then the NUL and the spare byte.
    text[COMMENT_WIDTH] = '\0';
    text[COMMENT_WIDTH + 1] = '\0';
    const char* from = reading.piece + position;
    for (int p = 0; p < COMMENT_WIDTH; ++p) {
        char c = from[p];
        if (c == '\r' || c == '\t' || c == '\n' || c == '\0') break;
        text[p] = c;
    }
}

namespace {

// Line ends, comment lines and remarks end what the piece has to say; true when c is one.
bool EndsPiece(ReadingState& r, char c, int i) {
    if (!PIECE_ENDERS.ends[static_cast<unsigned char>(c)]) return false;
    if (c == '#' || c == '$') ReadCommentLine(r, r.currentMoveNumber, i + 1, c == '#' ? 0 : 1);
    return true;
}

// One character of the move number token; false when it ends the line's reading.
bool ScanNumberCharacter(TokenCursor& t, char c) {
    ReadingState& r = t.r;
    if (t.started && c == ' ') {
        int v = NumberValue(r.numberBuffer);
        // Numbers the record has no room for end the line like a zero does.
        if (v < 1 || v > GAME_TEXT_MAX_MOVES) {
            t.state = ReadingStep::EXPECTING_NUMBER;
            return false;
        }
        r.currentMoveNumber = static_cast<int16_t>(v);
        r.game->moveNumbers[v - 1] = static_cast<int16_t>(v);
        t.Start(ReadingStep::IN_WHITE_MOVE);
    } else if (c != ' ') {
        // A fourth character makes the token no move number: the line is skipped.
        if (t.j >= 3) {
            t.state = ReadingStep::EXPECTING_NUMBER;
            return false;
        }
        r.numberBuffer[t.j++] = c;
        t.started = true;
    }
    return true;
}

}  // namespace

// Scans the piece held in reading.piece character by character into the record.
void ScanPiece(ReadingState& r) {
    const char* piece = r.piece;
    // A NUL byte in the file ends the piece, as it ends any C string.
    const int length = static_cast<int>(std::strlen(piece));
    TokenCursor t(r);
    for (int i = 0; i < length; ++i) {
        bool ended = false;
        if (ReadCommonCharacter(t, piece, i, ended)) {
            if (ended) return;
            continue;
        }
        // A dot reads as a blank (the characters after it are read as the file has them).
        char c = piece[i] == '.' ? ' ' : piece[i];
        if (EndsPiece(r, c, i)) {
            t.state = ReadingStep::EXPECTING_NUMBER;
            return;
        }
        if (t.state == ReadingStep::EXPECTING_NUMBER) {
            t.Start(ReadingStep::IN_NUMBER);
            std::memset(r.numberBuffer, ' ', sizeof r.numberBuffer);
        }
        if (t.state == ReadingStep::IN_NUMBER) {
            if (!ScanNumberCharacter(t, c)) return;
            continue;
        }
        if (t.state == ReadingStep::IN_WHITE_MOVE) {
            if (c == ' ') {
                if (t.started) t.Start(ReadingStep::IN_BLACK_MOVE);
                continue;
            }
            if (StoreMoveCharacter(t, 0, c, i)) continue;
            // White's text is full: c is dropped and the next character opens Black's token
            // at once, without the line-end and comment tests.
            t.Start(ReadingStep::IN_BLACK_MOVE);
            ++i;
            if (i >= length) return;  // the piece ended: nothing to hand over
            c = piece[i];
            if (c == ' ') continue;
        }
        // In Black's move.
        if (c == ' ') {
            if (t.started) t.Start(ReadingStep::EXPECTING_NUMBER);
            continue;
        }
        if (StoreMoveCharacter(t, 1, c, i)) continue;
        // Black's text is full: c and the character after it are dropped unseen.
        t.Start(ReadingStep::EXPECTING_NUMBER);
        ++i;
    }
}

// The file cut into pieces as a line reader would: up to a line break or PIECE_LENGTH
// bytes. Pieces run across blocks, so the file can come in blocks of any size.
void ReadBytes(ReadingState& reading, std::span<const char> bytes) {
    while (!bytes.empty()) {
        const size_t room = static_cast<size_t>(PIECE_LENGTH - reading.pieceLength);
        const size_t size = std::min(room, bytes.size());
        const auto* lineEnd = static_cast<const char*>(std::memchr(bytes.data(), '\n', size));
        const size_t taken = lineEnd != nullptr ? static_cast<size_t>(lineEnd - bytes.data()) + 1 : size;
        std::memcpy(reading.piece + reading.pieceLength, bytes.data(), taken);
        reading.pieceLength = static_cast<int16_t>(reading.pieceLength + static_cast<int>(taken));
        bytes = bytes.subspan(taken);
        if (lineEnd != nullptr || reading.pieceLength == PIECE_LENGTH) EndPiece(reading);
    }
}

namespace {

// The text the full rules are asked about: the slot's characters and its promotion letter.
std::string ResolvableText(const MoveText& slot, const PromotionText& promotion) {
    std::string text(slot.c_str(), static_cast<size_t>(MoveText::Width()));
    while (!text.empty() && text.back() == ' ') text.pop_back();
    if (promotion[0] != ' ' && promotion[0] != '\0') text += std::string("=") + AsciiUpper(promotion[0]);
    return text;
}

// Resolves each half-move from the set-up position, up to a result word, the list's end or
// the first the full rules refuse (which keeps its text and is refused by the replay).
void ResolveFromSetUp(GameRecord& game) {
    game.fullRules = true;
    const int first = game.FirstMoveNumber();
    for (int k = 0; k < MoveSlots(game); ++k)
        if (game.moveNumbers[static_cast<size_t>(k)] != 0) game.moveNumbers[static_cast<size_t>(k)] = static_cast<int16_t>(first + k);
    if (game.StartSide() == BLACK_SIDE && game.moveNumbers[0] != 0) {
        game.whiteMoves[0].Clear();
        for (int i = 0; i < 3; ++i) game.whiteMoves[0][i] = '.';
    }
    ChessPosition position = game.start;
    for (int slot = game.StartSide(); slot < 2 * MoveSlots(game); ++slot) {
        const size_t k = static_cast<size_t>(slot / 2);
        if (game.moveNumbers[k] == 0) return;
        MoveText& text = slot % 2 == 0 ? game.whiteMoves[k] : game.blackMoves[k];
        if (IsResultWordAnyCase(text)) return;
        const PromotionText& promotion = slot % 2 == 0 ? game.whitePromotions[k] : game.blackPromotions[k];
        Move move;
        if (ResolveSan(position, ResolvableText(text, promotion), move) != SanOutcome::RESOLVED) {
            game.refusedHalfMove = static_cast<int16_t>(slot);
            return;
        }
        const std::string fromTo = FromToText(position, move);
        text.Clear();
        for (int i = 0; i < MoveText::Width() && i < static_cast<int>(fromTo.size()); ++i) text[i] = fromTo[static_cast<size_t>(i)];
        game.resolvedMoves.push_back(move);
        MakeMove(position, move);
    }
}

const PgnTag* FindTag(const std::vector<PgnTag>& tags, const char* name) {
    for (const PgnTag& tag : tags)
        if (tag.name == name) return &tag;
    return nullptr;
}

}  // namespace

bool FinishReading(ReadingState& reading) {
    GameRecord& game = *reading.game;
    const PgnTag* fen = FindTag(reading.headerTags, "FEN");
    const PgnTag* variant = FindTag(reading.headerTags, "Variant");
    const bool chess960 = variant != nullptr && KindOfVariant(variant->value) == VariantKind::CHESS960;
    if ((fen == nullptr || fen->value.empty()) && !chess960) {
        ConvertShortNotation(game);
        return true;
    }
    // Chess960 from the normal start needs no FEN; its castling still takes the full rules.
    if (fen != nullptr && !fen->value.empty() && ReadFen(fen->value, game.start)) {
        game.start = ChessPosition{};
        ConvertShortNotation(game);
        return false;
    }
    game.start.chess960 = game.start.chess960 || chess960;
    ResolveFromSetUp(game);
    return true;
}

void EndReading(ReadingState& reading) {
    if (reading.pieceLength > 0) EndPiece(reading);
    if (reading.inHeader && reading.headerLines > 0) EndHeaderLine(reading);
    reading.inHeader = false;
    AddTagSummary(reading);
}

void ReadTagLine(std::string_view text, std::vector<PgnTag>& tags) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
    if (!text.empty() && text[0] == TAG_LINE_GOES_ON) {
        if (!tags.empty()) tags.back().value += text.substr(1);
        return;
    }
    size_t name = 0;
    while (name < text.size() && IsTagNameCharacter(text[name])) ++name;
    if (name == 0 || (name < text.size() && text[name] != ' ') || tags.size() >= MAX_KEPT_TAGS) return;
    tags.push_back(PgnTag{std::string(text.substr(0, name)), std::string(text.substr(std::min(text.size(), name + 1)))});
}

std::vector<PgnTag> GameTextTags(std::string_view bytes) {
    std::vector<PgnTag> tags;
    int lines = 0;
    for (size_t pos = 0; pos < bytes.size() && bytes[pos] == '@';) {
        size_t end = bytes.find('\n', pos);
        if (end == std::string_view::npos) end = bytes.size();
        if (++lines > DESCRIPTION_LINES) ReadTagLine(bytes.substr(pos + 1, end - pos - 1), tags);
        pos = end + 1;
    }
    return tags;
}

std::string RecordResult(const GameRecord& game) {
    for (int k = 0; k < MoveSlots(game) && game.moveNumbers[static_cast<size_t>(k)] != 0; ++k) {
        for (int side = 0; side < 2; ++side) {
            const MoveText& slot = side == 0 ? game.whiteMoves[static_cast<size_t>(k)] : game.blackMoves[static_cast<size_t>(k)];
            if (!IsResultWord(slot)) continue;
            std::string word(slot.text, 5);
            for (char& c : word) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
            while (!word.empty() && word.back() == ' ') word.pop_back();
            if (word == "1-0" || word == "0-1") return word;
            if (word == "DRAW") return "1/2-1/2";
            // Mate goes to the side that moved last, a resignation to the other side.
            if (word == "MATE" || word == "RESIG" || word == "RES") return side == 0 ? "0-1" : "1-0";
            return {};
        }
    }
    return {};
}

// Empties the record, fills it from the file and converts short notation. The file goes
// through one fixed buffer, so a file of any size costs the record and that buffer alone.
int16_t LoadGame(GameRecord& game, const std::string& gameFileName) {
    std::string why;
    return LoadGame(game, gameFileName, why);
}

int16_t LoadGame(GameRecord& game, const std::string& gameFileName, std::string& why) {
    InputFile file;
    if (!file.Open(gameFileName, why)) {
        ResetGameRecord(game);
        return -1;
    }
    // The reading from the open file empties the record itself.
    return LoadGame(game, file, why);
}

int16_t LoadGame(GameRecord& game, InputFile& file, std::string& why) {
    ResetGameRecord(game);
    if (LooksBinary(file.Start())) {
        why = BINARY_FILE_REASON;
        return -2;
    }
    ReadingState reading;
    BeginReading(reading, game);
    const bool read = file.ForEachBlock([&](std::span<const char> block) { ReadBytes(reading, block); });
    EndReading(reading);
    if (!read) why = "read error";  // what was read stays, as when a line reader stops early
    FinishReading(reading);
    return 0;
}

// Empties the record and reads the bytes into it, without converting short notation.
void ReadGameText(GameRecord& game, std::span<const char> bytes) {
    ResetGameRecord(game);
    ReadingState reading;
    BeginReading(reading, game);
    ReadBytes(reading, bytes);
    EndReading(reading);
}

// The same reading, from bytes already in memory.
void LoadGameFromBytes(GameRecord& game, std::span<const char> bytes) {
    ResetGameRecord(game);
    ReadingState reading;
    BeginReading(reading, game);
    ReadBytes(reading, bytes);
    EndReading(reading);
    FinishReading(reading);
}

}  // namespace vx
