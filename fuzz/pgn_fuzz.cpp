// Any bytes as a PGN file: the index, the reader, SAN resolution and the record filling must
// stay inside the record; a game written as game text must read back to the same moves, and
// that game exported as PGN must read back to the same main line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "chess/game_text.h"
#include "chess/pgn_file.h"
#include "chess/pgn_record.h"
#include "chess/reader.h"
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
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
        if (result.moves.size() > 2u * vx::MAX_MOVES) std::abort();
        if (!result.failed && result.notShown.empty()) {
            std::string text, error, pgn;
            if (!vx::WriteGameText(record, result.moves, vx::HeadersFromTags(result.tags), text, error)) continue;
            static vx::GameRecord back;
            vx::LoadGameFromBytes(back, std::span<const char>(text.data(), text.size()));
            if (!SameMoves(record, back)) std::abort();
            if (!vx::ExportPgn(back, vx::HeadersFromGameText(text), pgn, error)) std::abort();
            vx::PgnFile exported;
            exported.SetBytes(pgn);
            static vx::GameRecord again;
            vx::PgnLoadResult reread;
            if (!vx::LoadPgnGame(exported, 1, again, reread) || reread.failed) std::abort();
            const size_t kept = std::min(result.moves.size(), reread.moves.size());
            if (reread.moves.size() != result.moves.size() && kept < 2u * vx::MAX_MOVES) std::abort();
            for (size_t i = 0; i < kept; ++i) {
                if (!(reread.moves[i] == result.moves[i])) std::abort();
            }
        }
    }
    return 0;
}
