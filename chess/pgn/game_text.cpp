// Import writes what the game text reader reads back into the very same record, and checks
// it by reading it back; export replays the from-to texts with the full rules to write SAN.
#include "chess/pgn/game_text.h"

#include <algorithm>
#include <span>

#include "chess/rules/fen.h"
#include "chess/replay/game_moves.h"
#include "chess/replay/notation.h"
#include "chess/rules/openings.h"
#include "chess/pgn/pgn_record.h"
#include "chess/rules/san.h"
#include "chess/replay/reader.h"

namespace vx {

namespace {

constexpr size_t HEADER_WIDTH = 80;

std::string Trimmed(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r' || s[b] == '\n')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r' || s[e - 1] == '\n')) --e;
    return std::string(s.substr(b, e - b));
}

// Where a UTF-8 text of at most `width` bytes ends, never inside a character.
size_t CharacterCut(std::string_view s, size_t width) {
    if (s.size() <= width) return s.size();
    size_t cut = width;
    while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;
    return cut;
}

// A header or tag text on one line, in UTF-8: control characters become spaces.
std::string OneLine(std::string_view s, size_t width) {
    const std::string out = Utf8Text(s);
    return Trimmed(std::string_view(out).substr(0, CharacterCut(out, width)));
}

std::string KnownTag(const std::vector<PgnTag>& tags, const char* name) {
    for (const PgnTag& t : tags) {
        if (t.name == name) return IsUnknownTagValue(t.value) ? std::string() : OneLine(t.value, HEADER_WIDTH);
    }
    return {};
}

// A part of the third description line: in quotes when a comma of its own would split it.
std::string DescriptionPart(const std::string& value) {
    if (value.find(',') == std::string::npos && (value.empty() || value.front() != '"')) return value;
    std::string out = "\"";
    for (char c : value) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + '"';
}

// The third description line cut into its parts at ", ", a quoted part read whole.
std::vector<std::string> DescriptionParts(std::string_view line) {
    std::vector<std::string> parts;
    size_t i = 0;
    while (true) {
        std::string part;
        if (i < line.size() && line[i] == '"') {
            for (++i; i < line.size() && line[i] != '"'; ++i) {
                if (line[i] == '\\' && i + 1 < line.size()) ++i;
                part += line[i];
            }
            if (i < line.size()) ++i;  // the closing quote
        }
        const size_t comma = line.find(", ", i);
        part += line.substr(i, comma == std::string_view::npos ? std::string_view::npos : comma - i);
        parts.push_back(Trimmed(part));
        if (comma == std::string_view::npos) break;
        i = comma + 2;
    }
    return parts;
}

// The longest tag text one line carries, so a tag line is always one piece for the reader.
constexpr size_t TAG_LINE_TEXT = static_cast<size_t>(PIECE_LENGTH) - 3;

// One tag as header lines: "@Name value", a long value going on in "@+more" lines.
void AppendTagLines(const PgnTag& tag, std::string& out) {
    if (tag.name.empty() || tag.name.size() + 1 >= TAG_LINE_TEXT) return;
    const std::string value = Utf8Text(tag.value);
    std::string_view rest = value;
    std::string line = tag.name + ' ';
    do {
        const size_t cut = CharacterCut(rest, TAG_LINE_TEXT - line.size());
        out += '@' + line;
        out.append(rest.substr(0, cut));
        out += '\n';
        rest.remove_prefix(cut);
        line = std::string(1, TAG_LINE_GOES_ON);
    } while (!rest.empty());
}

// How many of the first comment lines of move 0 are the summary the reader makes from the tags.
int SummaryLineCount(const GameRecord& record, const std::vector<PgnTag>& tags) {
    if (tags.empty()) return 0;
    const size_t n = TagSummaryLines(tags, RecordResult(record)).size();
    const CommentIndexEntry& index = record.commentIndex[0];
    if (index.hasComment[0] == 0 || index.firstLine[0] != 0) return 0;
    return static_cast<int>(std::min(n, static_cast<size_t>(index.lineCount[0])));
}

bool LooksLikeDate(const std::string& s) {
    return s.size() >= 4 && std::all_of(s.begin(), s.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.' || c == '?'; });
}

std::string SlotText(const TextSlot<6>& slot) { return Trimmed(std::string_view(slot.text, 5)); }

// A game text token for one half-move: its text, the promotion before or after, its notes.
std::string Token(std::string_view text, char promotion, const NoteText& notes, bool promotionFirst) {
    std::string token;
    if (promotion != ' ' && promotionFirst) token += std::string("=") + promotion;
    token += text;
    if (promotion != ' ' && !promotionFirst) token += std::string("=") + promotion;
    for (int i = 0; i < 3; ++i) {
        if (notes[i] != ' ') token += notes[i];
    }
    return token;
}

// Whether the record starts from a position of its own (a FEN's), or plays Chess960.
bool StartsSetUp(const GameRecord& record) {
    return record.start.chess960 || WriteFen(record.start) != WriteFen(ChessPosition{});
}

// The SAN of each half-move from the set-up position, promotion letters left to the record:
// the reader resolves a set-up game's texts with the full rules, so SAN reads back as it is.
std::vector<std::string> SetUpTexts(const GameRecord& record, const std::vector<Move>& moves) {
    std::vector<std::string> texts;
    ChessPosition position = record.start;
    for (const Move& m : moves) {
        std::string san = MoveToSanWithoutCheck(position, m);
        const size_t eq = san.find('=');
        if (eq != std::string::npos) san.erase(eq);
        texts.push_back(san);
        MakeMove(position, m);
    }
    return texts;
}

// A game that needs more origin files than this is written in from-to form, as the writer
// has always written such games.
constexpr int MOST_ORIGIN_FILES = 7;

// The short text of a half-move without the promotion letter, which is written from the record.
std::string ShortText(const ChessPosition& position, const Move& m, bool withFile) {
    std::string san = MoveToSanWithoutCheck(position, m);
    const PieceType type = TypeOf(position.At(m.from));
    if (withFile && type != PieceType::PAWN && type != PieceType::KING) {
        san = std::string(1, san[0]) + FileLetter(m.from.FileOf()) +
              (CapturedPiece(position, m) != Piece::NONE ? "x" : "") + SquareName(m.to);
    }
    const size_t eq = san.find('=');
    if (eq != std::string::npos) san.erase(eq);
    return san;
}

// Whether the conversion, asked about the text on this board, takes the move's own piece.
bool ConversionTakes(const ChessPosition& position, const std::string& text, const Move& m) {
    if (m.kind == KIND_CASTLING) return true;  // castling names no origin
    Square origin;
    return ConversionOrigin(position.board, static_cast<int16_t>(IndexOf(position.side)), text, origin) &&
           origin == m.from;
}

// The short-notation text of each half-move: a piece move names its origin file where the
// conversion, which searches the board without the full rules, would take another piece.
// False when even that does not lead it to the right piece.
bool ShortTexts(const std::vector<Move>& moves, std::vector<std::string>& texts) {
    texts.clear();
    ChessPosition position;
    int originFiles = 0;
    for (const Move& m : moves) {
        std::string text = ShortText(position, m, false);
        if (!ConversionTakes(position, text, m)) {
            text = ShortText(position, m, true);
            if (++originFiles > MOST_ORIGIN_FILES || !ConversionTakes(position, text, m)) return false;
        }
        texts.push_back(text);
        MakeMove(position, m);
    }
    return true;
}

// The comment lines of one move number, White's first `skipped` left out.
void AppendComments(const GameRecord& record, int entry, std::string& out, int skipped = 0) {
    const CommentIndexEntry& index = record.commentIndex[static_cast<size_t>(entry)];
    for (int side = 0; side < 2; ++side) {
        if (index.hasComment[side] == 0) continue;
        for (int l = side == 0 ? skipped : 0; l < index.lineCount[side]; ++l) {
            const CommentLine& line = record.commentLines[static_cast<size_t>(index.firstLine[side] + l)];
            std::string text(line.text, COMMENT_WIDTH);
            while (!text.empty() && text.back() == ' ') text.pop_back();
            out += side == 0 ? '#' : '$';
            out += text;
            out += '\n';
        }
    }
}

// The game text with the given texts for the half-moves (result words come from the record).
std::string Compose(const GameRecord& record, const std::vector<std::string>& texts, bool fromTo,
                    const GameHeaders& headers) {
    std::string out;
    out += "@" + headers.white + "\n@" + headers.black + "\n@";
    std::string where;
    for (const std::string* part : {&headers.event, &headers.site, &headers.date}) {
        if (part->empty()) continue;
        if (!where.empty()) where += ", ";
        where += DescriptionPart(*part);
    }
    out += where + "\n";
    for (const PgnTag& tag : headers.tags) AppendTagLines(tag, out);
    // A set-up game whose tags do not set it up (no FEN among them) gets tag lines of its own:
    // older readers skip them as remarks, ours start the game from that position.
    const auto hasTag = [&](const char* name) {
        return std::any_of(headers.tags.begin(), headers.tags.end(), [&](const PgnTag& t) { return t.name == name; });
    };
    if (WriteFen(record.start) != WriteFen(ChessPosition{}) && !hasTag("FEN"))
        AppendTagLines(PgnTag{"FEN", WriteFen(record.start)}, out);
    if (record.start.chess960 && !hasTag("Variant")) AppendTagLines(PgnTag{"Variant", "Chess960"}, out);
    AppendComments(record, 0, out, SummaryLineCount(record, headers.tags));
    const int moves = std::min(MoveSlots(record), static_cast<int>(GAME_TEXT_MAX_MOVES));
    for (int k = 0; k < moves && record.moveNumbers[static_cast<size_t>(k)] != 0; ++k) {
        out += std::to_string(k + 1) + ".";
        for (int side = 0; side < 2; ++side) {
            const size_t index = static_cast<size_t>(2 * k + side);
            const MoveText& slot = side == 0 ? record.whiteMoves[static_cast<size_t>(k)] : record.blackMoves[static_cast<size_t>(k)];
            const char promotion = side == 0 ? record.whitePromotions[static_cast<size_t>(k)][0]
                                             : record.blackPromotions[static_cast<size_t>(k)][0];
            const NoteText& notes = side == 0 ? record.whiteNotes[static_cast<size_t>(k)] : record.blackNotes[static_cast<size_t>(k)];
            if (IsResultWord(slot) && SlotText(slot).empty()) break;
            // White's slot of a game Black starts: a token that stands for no move ('.' reads as a blank).
            if (k == 0 && side < record.StartSide()) {
                out += " --";
                continue;
            }
            const size_t played = index - static_cast<size_t>(record.StartSide());
            const std::string text = played < texts.size() && !fromTo ? texts[played] : SlotText(slot);
            out += ' ' + Token(text, promotion, notes, fromTo);
        }
        out += '\n';
        AppendComments(record, k + 1, out);
    }
    return out;
}

// The first half-move whose text or promotion differs, -1 when the moves agree.
int FirstDifference(const GameRecord& a, const GameRecord& b) {
    if (MoveSlots(a) != MoveSlots(b)) return 2 * std::min(MoveSlots(a), MoveSlots(b));
    for (int k = 0; k < MoveSlots(a); ++k) {
        const size_t i = static_cast<size_t>(k);
        if (SlotText(a.whiteMoves[i]) != SlotText(b.whiteMoves[i]) || a.whitePromotions[i][0] != b.whitePromotions[i][0]) return 2 * k;
        if (SlotText(a.blackMoves[i]) != SlotText(b.blackMoves[i]) || a.blackPromotions[i][0] != b.blackPromotions[i][0]) return 2 * k + 1;
    }
    return -1;
}

std::string Escaped(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out;
}

// PGN's result from the last result word: MATE goes to the side that moved last; RESIG to the other side.
std::string ResultOf(const MoveText& slot, int side) {
    const std::string t = SlotText(slot);
    if (t == "1-0") return "1-0";
    if (t == "0-1") return "0-1";
    if (t == "DRAW" || t == "draw") return "1/2-1/2";
    if (t == "MATE" || t == "mate") return side == 0 ? "0-1" : "1-0";
    if (t == "RESIG" || t == "resig" || t == "RES" || t == "res") return side == 0 ? "0-1" : "1-0";
    return "*";
}

// Note marks as a PGN suffix: the check mark is written from the position, the rest as one of the six.
std::string Suffix(const NoteText& notes) {
    std::string s;
    for (int i = 0; i < 3; ++i) {
        if (notes[i] == '!' || notes[i] == '?') s += notes[i];
    }
    if (s.size() > 2) s.resize(2);
    return s;
}

// One move number's comment lines of a side as one comment, the first `skipped` lines left out.
std::string CommentOf(const GameRecord& record, int entry, int side, int skipped = 0) {
    const CommentIndexEntry& index = record.commentIndex[static_cast<size_t>(entry)];
    if (index.hasComment[side] == 0) return {};
    std::string text;
    for (int l = skipped; l < index.lineCount[side]; ++l) {
        const size_t n = static_cast<size_t>(index.firstLine[side] + l);
        if (n >= record.commentLines.size()) break;
        const std::string line = Trimmed(std::string_view(record.commentLines[n].text, COMMENT_WIDTH));
        if (line.empty()) continue;
        if (!text.empty()) text += ' ';
        text += line;
    }
    // A hand-written file may be Latin-1; what export writes is UTF-8.
    text = Utf8Text(text);
    std::replace(text.begin(), text.end(), '}', ')');
    std::replace(text.begin(), text.end(), '{', '(');
    return text;
}

// Movetext words joined into lines of at most 79 characters.
class LineWriter {
public:
    explicit LineWriter(std::string& out) : out_(out) {}
    void Word(const std::string& w) {
        if (column_ > 0 && column_ + 1 + w.size() > 79) {
            out_ += '\n';
            column_ = 0;
        } else if (column_ > 0) {
            out_ += ' ';
            ++column_;
        }
        out_ += w;
        column_ += w.size();
    }
    void Comment(const std::string& text) {
        if (text.empty()) return;
        // Comments are broken at spaces too, so no line runs long.
        std::string word = "{";
        for (char c : text) {
            if (c == ' ') {
                Word(word);
                word.clear();
            } else {
                word += c;
            }
        }
        Word(word + "}");
    }
    void End() {
        if (column_ > 0) out_ += '\n';
        column_ = 0;
    }

private:
    std::string& out_;
    size_t column_ = 0;
};

// A record square name, its file letter in either case.
bool LookUp(char file, char rank, Square& square) {
    return ParseSquare(file >= 'A' && file <= 'H' ? static_cast<char>(file + 32) : file, rank, square);
}

}  // namespace

GameHeaders HeadersFromTags(const std::vector<PgnTag>& tags) {
    GameHeaders h;
    h.tags = tags;
    for (PgnTag& tag : h.tags) tag.value = Utf8Text(tag.value);
    h.white = KnownTag(tags, "White");
    h.black = KnownTag(tags, "Black");
    h.event = KnownTag(tags, "Event");
    h.site = KnownTag(tags, "Site");
    h.date = KnownTag(tags, "Date");
    return h;
}

GameHeaders HeadersFromGameText(std::string_view bytes) {
    GameHeaders h;
    std::vector<std::string> lines;
    size_t pos = 0;
    while (lines.size() < 3 && pos < bytes.size() && bytes[pos] == '@') {
        size_t end = bytes.find('\n', pos);
        if (end == std::string_view::npos) end = bytes.size();
        lines.push_back(OneLine(bytes.substr(pos + 1, end - pos - 1), HEADER_WIDTH));
        pos = end + 1;
    }
    if (lines.size() > 0) h.white = lines[0];
    if (lines.size() > 1) h.black = lines[1];
    if (lines.size() > 2) {
        const std::string& l = lines[2];
        std::vector<std::string> parts = DescriptionParts(l);
        if (parts.size() > 1 && LooksLikeDate(parts.back())) {
            h.date = parts.back();
            parts.pop_back();
        }
        if (parts.size() <= 2) {
            h.event = parts[0];
            if (parts.size() == 2) h.site = parts[1];
        } else {
            h.event = l;  // commas of its own: the whole line is the event
            h.date.clear();
        }
    }
    // The tag lines say it all, with no line's width to keep to.
    std::vector<PgnTag> tags = GameTextTags(bytes);
    if (!tags.empty()) {
        h = HeadersFromTags(tags);
        h.tags = std::move(tags);
    }
    return h;
}

bool SameGame(const GameRecord& a, const GameRecord& b) {
    if (a.moveNumbers != b.moveNumbers || FirstDifference(a, b) != -1) return false;
    for (int k = 0; k < MoveSlots(a); ++k) {
        const size_t i = static_cast<size_t>(k);
        if (std::string(a.whiteNotes[i].text) != b.whiteNotes[i].text) return false;
        if (std::string(a.blackNotes[i].text) != b.blackNotes[i].text) return false;
    }
    if (a.commentLines.size() != b.commentLines.size()) return false;
    for (size_t i = 0; i < a.commentLines.size(); ++i) {
        if (std::string(a.commentLines[i].text) != b.commentLines[i].text) return false;
    }
    if (a.commentIndex.size() != b.commentIndex.size()) return false;
    for (size_t e = 0; e < a.commentIndex.size(); ++e) {
        const auto& x = a.commentIndex[e];
        const auto& y = b.commentIndex[e];
        for (int s = 0; s < 2; ++s) {
            if (x.hasComment[s] != y.hasComment[s] || x.lineCount[s] != y.lineCount[s]) return false;
            if (x.hasComment[s] != 0 && x.firstLine[s] != y.firstLine[s]) return false;
        }
    }
    return true;
}

bool WriteGameText(const GameRecord& record, const std::vector<Move>& moves, const GameHeaders& headers,
                   std::string& text, std::string& error) {
    GameRecord readBack;
    // Short notation when the conversion reads every half-move back as it was, else from-to.
    std::vector<std::string> texts;
    text.clear();
    const bool setUp = StartsSetUp(record);
    if (setUp) texts = SetUpTexts(record, moves);
    if (setUp || ShortTexts(moves, texts)) {
        text = Compose(record, texts, false, headers);
        LoadGameFromBytes(readBack, std::span<const char>(text.data(), text.size()));
    }
    if (text.empty() || FirstDifference(record, readBack) >= 0) {
        text = Compose(record, {}, true, headers);
        LoadGameFromBytes(readBack, std::span<const char>(text.data(), text.size()));
    }
    if (!SameGame(record, readBack)) {
        error = "the game text form can't hold this game";
        return false;
    }
    return true;
}

namespace {

// A game from a set-up position names it, and Chess960 its variant.
std::string SetUpTags(const GameRecord& record) {
    if (!StartsSetUp(record)) return {};
    return std::string(record.start.chess960 ? "[Variant \"Chess960\"]\n" : "") + "[SetUp \"1\"]\n[FEN \"" +
           WriteFen(record.start) + "\"]\n";
}

// A game text file has no tags of its own: its opening is named from its moves.
std::string OpeningTags(const GameRecord& record) {
    const PlayedGame played = PlayRecordMoves(record);
    const OpeningEntry* opening = DeepestOpening(played.positions);
    if (opening == nullptr) return {};
    return "[ECO \"" + std::string(opening->eco) + "\"]\n[Opening \"" + Escaped(std::string(opening->name)) + "\"]\n";
}

}  // namespace

namespace {

// A game cut where its record ran out of room has no result word; the Result tag kept with it
// is the game's own result then, "*" when it has none.
std::string KeptResult(const std::vector<PgnTag>& tags) {
    for (const PgnTag& t : tags)
        if (t.name == "Result" && (t.value == "1-0" || t.value == "0-1" || t.value == "1/2-1/2")) return t.value;
    return "*";
}

// The legal move a record's slot holds in `position`: a full-rules game's as it was resolved
// when read, a game text's found by its from and to squares (and promotion letter).
bool FindRecordedMove(const GameRecord& record, const ChessPosition& position, int k, int side, Move& move) {
    const size_t i = static_cast<size_t>(k);
    if (record.fullRules) {
        const int played = record.PlayedIndex(k + 1, side);
        if (played < 0 || played >= static_cast<int>(record.resolvedMoves.size())) return false;
        move = record.resolvedMoves[static_cast<size_t>(played)];
        return true;
    }
    const MoveText& slot = side == 0 ? record.whiteMoves[i] : record.blackMoves[i];
    Square from, to;
    if (position.side != ColorOfSide(side) || !LookUp(slot[0], slot[1], from) || !LookUp(slot[3], slot[4], to))
        return false;
    const char letter = side == 0 ? record.whitePromotions[i][0] : record.blackPromotions[i][0];
    MoveList list;
    GenerateLegalMoves(position, list);
    for (int m = 0; m < list.count; ++m) {
        const Move& c = list.moves[m];
        if (c.from != from || c.to != to) continue;
        if (c.promotion != PieceType::NONE && c.promotion != PromotionKind(letter)) continue;
        move = c;
        return true;
    }
    return false;
}

// The record's half-moves in SAN with their numbers and comments, up to a result word (given
// in `result`); false, with `error` naming it, at a move that is not legal.
bool WriteMovetextMoves(const GameRecord& record, LineWriter& writer, std::string& result, std::string& error) {
    ChessPosition position = record.start;
    bool needNumber = true;
    for (int k = 0; k < MoveSlots(record) && record.moveNumbers[static_cast<size_t>(k)] != 0; ++k) {
        for (int side = 0; side < 2; ++side) {
            const size_t i = static_cast<size_t>(k);
            const MoveText& slot = side == 0 ? record.whiteMoves[i] : record.blackMoves[i];
            if (IsResultWord(slot)) {
                result = ResultOf(slot, side);
                return true;
            }
            if (k == 0 && side < record.StartSide()) continue;  // Black starts: White's slot holds no move
            Move move;
            if (!FindRecordedMove(record, position, k, side, move)) {
                error = std::to_string(record.moveNumbers[i]) + (side == 0 ? "w " : "b ") + SlotText(slot) + ": not a legal move";
                return false;
            }
            const std::string number = std::to_string(record.moveNumbers[i]);
            if (side == 0) writer.Word(number + ".");
            else if (needNumber) writer.Word(number + "...");
            const NoteText& notes = side == 0 ? record.whiteNotes[i] : record.blackNotes[i];
            writer.Word(MoveToSan(position, move) + Suffix(notes));
            MakeMove(position, move);
            const std::string comment = CommentOf(record, k + 1, side);
            writer.Comment(comment);
            needNumber = !comment.empty();
        }
    }
    return true;
}

// The tag section: the tags as they were read, so a round trip gives back what it took; else
// the seven the standard asks for, with the set-up and opening tags.
std::string TagSection(const GameRecord& record, const GameHeaders& headers, const std::string& result) {
    std::string tags;
    if (!headers.tags.empty()) {
        for (const PgnTag& t : headers.tags) tags += "[" + t.name + " \"" + Escaped(t.value) + "\"]\n";
        return tags;
    }
    auto tag = [](const char* name, const std::string& value) {
        return std::string("[") + name + " \"" + Escaped(value.empty() ? "?" : value) + "\"]\n";
    };
    return tag("Event", headers.event) + tag("Site", headers.site) +
           tag("Date", headers.date.empty() ? "????.??.??" : headers.date) + tag("Round", "") + tag("White", headers.white) +
           tag("Black", headers.black) + tag("Result", result) + SetUpTags(record) + OpeningTags(record);
}

}  // namespace

bool ExportPgn(const GameRecord& record, const GameHeaders& headers, std::string& pgn, std::string& error) {
    std::string movetext;
    LineWriter writer(movetext);
    writer.Comment(CommentOf(record, 0, 0, SummaryLineCount(record, headers.tags)));
    writer.Comment(CommentOf(record, 0, 1));
    std::string result = "*";
    const bool ok = WriteMovetextMoves(record, writer, result, error);
    if (ok && result == "*" && MoveCount(record) == MoveSlots(record)) result = KeptResult(headers.tags);
    writer.Word(result);
    writer.End();
    pgn = TagSection(record, headers, result) + "\n" + movetext + "\n";
    return ok;
}

}  // namespace vx
