// Any bytes as a PGN file: the index, the reader, SAN resolution and the record filling must
// stay inside the record; a game written as game text must read back to the same moves, and
// that game exported as PGN must read back to the same main line. Skipping movetext by runs
// must find the games, places and problems that skipping it token by token finds. Read with
// its variations, a game keeps the same main line, and every variation's line fills a record too.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "chess/pgn/game_text.h"
#include "chess/pgn/pgn_file.h"
#include "chess/pgn/pgn_lexer.h"
#include "chess/pgn/pgn_record.h"
#include "chess/replay/reader.h"
#include <span>

namespace {

// The same half-move texts and promotion letters, slot by slot.
bool SameMoves(const vx::GameRecord& a, const vx::GameRecord& b) {
    if (a.moveNumbers != b.moveNumbers) return false;
    for (size_t k = 0; k < a.moveNumbers.size(); ++k) {
        if (std::string(a.whiteMoves[k].c_str()) != b.whiteMoves[k].c_str() ||
            std::string(a.blackMoves[k].c_str()) != b.blackMoves[k].c_str() ||
            a.whitePromotions[k][0] != b.whitePromotions[k][0] || a.blackPromotions[k][0] != b.blackPromotions[k][0]) {
            return false;
        }
    }
    return true;
}

// Where each game begins and ends, and its problems, as one text.
class Boundaries : public vx::PgnVisitor {
public:
    void BeginGame(const vx::PgnPlace& at) override { Add('b', at); }
    vx::PgnSkip BeginMovetext() override { return vx::PgnSkip::YES; }
    void Problem(const vx::PgnPlace& at, std::string_view message) override {
        Add('p', at);
        log.append(message);
    }
    void Add(char what, const vx::PgnPlace& at) {
        log += what + std::to_string(at.offset) + ':' + std::to_string(at.line) + ':' + std::to_string(at.column) + ' ';
    }
    std::string log;
};

std::string BoundariesOf(const uint8_t* data, size_t size, bool fast, vx::PgnScanWidth width = vx::PgnScanWidth::AVX512) {
    vx::MemorySource source(std::string(reinterpret_cast<const char*>(data), size));
    vx::PgnReader reader(source);
    reader.SetFastSkip(fast);
    reader.SetScanWidth(width);
    Boundaries visitor;
    while (reader.ReadGame(visitor)) visitor.Add('e', reader.Place());
    return visitor.log + reader.Error();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string reference = BoundariesOf(data, size, false);
    for (const auto width : {vx::PgnScanWidth::NARROW, vx::PgnScanWidth::AVX2, vx::PgnScanWidth::AVX512}) {
        if (BoundariesOf(data, size, true, width) != reference) std::abort();
    }
    static vx::GameRecord record;  // reused like the viewer's one record
    vx::PgnFile file;
    file.SetBytes(std::string(reinterpret_cast<const char*>(data), size));
    vx::PgnLoadResult result;
    for (int n = 1; n <= 8 && vx::LoadPgnGame(file, n, record, result); ++n) {
        if (record.commentLines.size() > static_cast<size_t>(vx::MAX_COMMENT_LINES)) std::abort();
        for (const auto& line : record.commentLines) {
            if (line.text[vx::COMMENT_WIDTH] != '\0') std::abort();
        }
        for (const auto& entry : record.commentIndex) {
            for (int side = 0; side < 2; ++side) {
                if (entry.hasComment[side] != 0 &&
                    entry.firstLine[side] + entry.lineCount[side] > static_cast<int>(record.commentLines.size())) {
                    std::abort();
                }
            }
        }
        if (result.moves.size() > 2 * static_cast<size_t>(vx::MAX_RECORD_MOVES)) std::abort();
        if (!result.failed && result.notShown.empty()) {
            // As the import fills it: cut where the game text form ends.
            static vx::GameRecord cut;
            vx::PgnLoadResult cutResult;
            vx::LoadPgnGame(file, n, cut, cutResult, vx::GAME_TEXT_MAX_MOVES);
            const size_t cutMoves = std::min(result.moves.size(), 2 * static_cast<size_t>(vx::GAME_TEXT_MAX_MOVES));
            if (cutResult.moves.size() != cutMoves) std::abort();
            std::string text, error, pgn;
            if (!vx::WriteGameText(cut, cutResult.moves, vx::HeadersFromTags(cutResult.tags), text, error)) continue;
            static vx::GameRecord back;
            vx::LoadGameFromBytes(back, std::span<const char>(text.data(), text.size()));
            if (!SameMoves(cut, back)) std::abort();
            if (!vx::ExportPgn(back, vx::HeadersFromGameText(text), pgn, error)) std::abort();
            vx::PgnFile exported;
            exported.SetBytes(pgn);
            static vx::GameRecord again;
            vx::PgnLoadResult reread;
            if (!vx::LoadPgnGame(exported, 1, again, reread) || reread.failed) std::abort();
            if (reread.moves.size() != cutResult.moves.size()) std::abort();
            for (size_t i = 0; i < reread.moves.size(); ++i) {
                if (!(reread.moves[i] == cutResult.moves[i])) std::abort();
            }
        }
    }
    // The viewer's reading: variations kept within their bounds, the main line unchanged.
    static vx::GameRecord viewed;
    vx::PgnLoadResult shown;
    vx::PgnGame game;
    for (int n = 1; n <= 2 && vx::LoadPgnGameWithVariations(file, n, viewed, shown, game); ++n) {
        vx::LoadPgnGame(file, n, record, result);
        if (!SameMoves(record, viewed) || shown.moves.size() != result.moves.size()) std::abort();
        if (shown.notShown.empty() && shown.shownComments.size() != shown.moves.size() + 1) std::abort();
        for (size_t ply = 0; ply < game.moves.size() && ply < 8; ++ply) {
            for (size_t k = 0; k < game.moves[ply].variations.size() && k < 2; ++k) {
                const vx::PgnGame line = vx::VariationLine(game, ply, k);
                vx::PgnLoadResult lineResult;
                vx::FillGameRecord(line, viewed, lineResult, vx::MAX_RECORD_MOVES, vx::PgnShownComments::WITH_VARIATIONS);
            }
        }
    }
    return 0;
}
