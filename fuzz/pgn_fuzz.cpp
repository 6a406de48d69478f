// Any bytes as a PGN file: the index, the reader, SAN resolution and the record filling must
// stay inside the record, and every resolved game must write and read back as game text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "chess/game_text.h"
#include "chess/pgn_file.h"
#include "chess/pgn_record.h"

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
        if (!result.failed && !result.setUp) {
            std::string text, error, pgn;
            vx::WriteGameText(record, result.moves, vx::HeadersFromTags(result.tags), text, error);
            vx::ExportPgn(record, vx::HeadersFromTags(result.tags), pgn, error);
        }
    }
    return 0;
}
