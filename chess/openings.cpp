/*
 * Finds positions in the generated opening table by binary search on their key, and names a game
 * by its latest position found there.
 */
#include "chess/openings.h"

#include <algorithm>


namespace vx {

// Made by tools/openings from the data set.
extern const OpeningEntry GENERATED_OPENINGS[];
extern const size_t GENERATED_OPENING_COUNT;

std::span<const OpeningEntry> OpeningTable() { return {GENERATED_OPENINGS, GENERATED_OPENING_COUNT}; }

const OpeningEntry* FindOpening(const ChessPosition& position) {
    const std::string key = OpeningKey(position);
    const std::span<const OpeningEntry> table = OpeningTable();
    // Needs the table sorted ascending by key; lower_bound may stop at a larger key, hence the
    // equality test.
    const auto found = std::lower_bound(table.begin(), table.end(), key,
                                        [](const OpeningEntry& e, const std::string& k) { return e.key < k; });
    return found != table.end() && found->key == key ? &*found : nullptr;
}

const OpeningEntry* DeepestOpening(std::span<const ChessPosition> positions) {
    // Testing before decrementing keeps the unsigned index from wrapping, also when positions is
    // empty.
    for (size_t i = positions.size(); i-- > 0;)
        if (const OpeningEntry* entry = FindOpening(positions[i])) return entry;
    return nullptr;
}

}  // namespace vx
