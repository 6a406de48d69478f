#include "chess/rules/openings.h"

#include <algorithm>

// OpeningTable() is in openings_builtin.cpp (the table compiled in) or, in the web build,
// openings_file.cpp (the table read from a file the page provides).

namespace vx {

const OpeningEntry* FindOpening(const ChessPosition& position) {
    const std::string key = OpeningKey(position);
    const std::span<const OpeningEntry> table = OpeningTable();
    const auto found = std::lower_bound(table.begin(), table.end(), key,
                                        [](const OpeningEntry& e, const std::string& k) { return e.key < k; });
    return found != table.end() && found->key == key ? &*found : nullptr;
}

const OpeningEntry* DeepestOpening(std::span<const ChessPosition> positions) {
    for (size_t i = positions.size(); i-- > 0;)
        if (const OpeningEntry* entry = FindOpening(positions[i])) return entry;
    return nullptr;
}

}  // namespace vx
