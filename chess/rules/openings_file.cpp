// The opening table of the web build: not compiled in (it would be a third of the module),
// but read from the file the page fetches beside it and writes into the module's memory.
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chess/base/file_bytes.h"
#include "chess/rules/openings.h"

namespace vx {

namespace {

// Where the page's glue (web/viewer_glue.js) puts the table: one entry a line, its key, ECO
// code and name separated by tabs, sorted by key as make_openings --tsv writes it.
constexpr const char* OPENINGS_FILE = "/vx/openings.tsv";

struct LoadedTable {
    std::vector<char> text;  // the entries' views point into it
    std::vector<OpeningEntry> entries;
};

LoadedTable Load() {
    LoadedTable table;
    std::optional<std::vector<char>> bytes = ReadFileBytes(OPENINGS_FILE);
    if (!bytes) return table;  // no file: no names, the viewer shows none
    table.text = std::move(*bytes);
    const std::string_view all(table.text.data(), table.text.size());
    for (size_t at = 0; at < all.size();) {
        size_t end = all.find('\n', at);
        if (end == std::string_view::npos) end = all.size();
        std::string_view line = all.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const size_t tab1 = line.find('\t');
        const size_t tab2 = tab1 == std::string_view::npos ? tab1 : line.find('\t', tab1 + 1);
        if (tab2 == std::string_view::npos || tab1 == 0) continue;  // not an entry
        table.entries.push_back({line.substr(0, tab1), line.substr(tab1 + 1, tab2 - tab1 - 1), line.substr(tab2 + 1)});
    }
    // FindOpening searches by key, so a file out of order is put in order, first line of a
    // key kept, rather than trusted.
    const auto byKey = [](const OpeningEntry& a, const OpeningEntry& b) { return a.key < b.key; };
    if (!std::is_sorted(table.entries.begin(), table.entries.end(), byKey))
        std::stable_sort(table.entries.begin(), table.entries.end(), byKey);
    const auto sameKey = [](const OpeningEntry& a, const OpeningEntry& b) { return a.key == b.key; };
    table.entries.erase(std::unique(table.entries.begin(), table.entries.end(), sameKey), table.entries.end());
    return table;
}

}  // namespace

std::span<const OpeningEntry> OpeningTable() {
    // Read on first use and kept for the program's life, as the compiled-in table is.
    static const LoadedTable table = Load();
    return table.entries;
}

}  // namespace vx
