// The layer table of docs/architecture.md as a rule: a file of a folder the table names
// includes only its own row's folders and those its row may include. The table is read
// from the document itself, so moving or adding a folder is one edit there.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run_program.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

// One row: its folders ("chess/") and files ("viewer/context.h"), and what it may include.
struct LayerRow {
    std::string layer;
    std::vector<std::string> own;
    std::vector<std::string> allowed;
};

// The backticked entries of a cell that are paths (they have a '/'); target names are not.
std::vector<std::string> PathsIn(const std::string& cell) {
    std::vector<std::string> paths;
    static const std::regex backticked("`([^`]+)`");
    for (std::sregex_iterator it(cell.begin(), cell.end(), backticked), end; it != end; ++it) {
        const std::string entry = (*it)[1];
        if (entry.find('/') != std::string::npos) paths.push_back(entry);
    }
    return paths;
}

std::vector<std::string> Cells(const std::string& line) {
    std::vector<std::string> cells;
    std::stringstream in(line);
    std::string cell;
    while (std::getline(in, cell, '|')) cells.push_back(cell);
    return cells;  // cells[0] is what stands before the first '|'
}

// The table whose header begins "| Layer |": each row's second and third columns.
std::vector<LayerRow> ReadLayerTable(const std::string& document) {
    std::vector<LayerRow> rows;
    std::istringstream in(document);
    std::string line;
    bool inTable = false;
    while (std::getline(in, line)) {
        if (line.rfind("| Layer |", 0) == 0) {
            inTable = true;
            continue;
        }
        if (!inTable) continue;
        if (line.rfind("|", 0) != 0) break;
        const auto cells = Cells(line);
        if (cells.size() < 4 || cells[1].find("---") != std::string::npos) continue;
        rows.push_back({cells[1], PathsIn(cells[2]), PathsIn(cells[3])});
    }
    return rows;
}

// Whether a path falls under an entry: a folder ("chess/") holds all below it.
bool Covers(const std::string& entry, const std::string& path) {
    return entry.back() == '/' ? path.rfind(entry, 0) == 0 : path == entry;
}

// The row whose entry is the longest one covering the file, or none.
const LayerRow* RowOf(const std::vector<LayerRow>& rows, const std::string& file) {
    const LayerRow* best = nullptr;
    size_t bestLength = 0;
    for (const LayerRow& row : rows)
        for (const std::string& entry : row.own)
            if (Covers(entry, file) && entry.size() > bestLength) best = &row, bestLength = entry.size();
    return best;
}

std::string FirstComponent(const std::string& path) { return path.substr(0, path.find('/')); }

// Every include of a project path in the file ("a/b.h" or <a/b.h> whose first folder is a
// folder of the tree or one the table names) with its line number.
std::vector<std::pair<int, std::string>> ProjectIncludes(const fs::path& file, const std::set<std::string>& roots) {
    std::vector<std::pair<int, std::string>> includes;
    static const std::regex include(R"(^\s*#\s*include\s*["<]([^">]+)[">])");
    std::ifstream in(file);
    std::string line;
    std::smatch match;
    for (int number = 1; std::getline(in, line); ++number)
        if (std::regex_search(line, match, include) && roots.count(FirstComponent(match[1])) != 0)
            includes.emplace_back(number, match[1]);
    return includes;
}

bool IsSourceFile(const fs::path& path) {
    const std::string ext = path.extension().string();
    return ext == ".h" || ext == ".hpp" || ext == ".cpp" || ext == ".cc" || ext == ".inc";
}

// One line per wrong include and per source file no row holds, under the table's folders.
std::vector<std::string> IncludeRuleBreaks(const std::vector<LayerRow>& rows, const fs::path& tree) {
    std::set<std::string> checkedRoots, projectRoots;
    for (const LayerRow& row : rows) {
        for (const std::string& entry : row.own) checkedRoots.insert(FirstComponent(entry));
        for (const std::string& entry : row.allowed) projectRoots.insert(FirstComponent(entry));
    }
    for (const auto& entry : fs::directory_iterator(tree))
        if (entry.is_directory()) projectRoots.insert(entry.path().filename().string());
    projectRoots.insert(checkedRoots.begin(), checkedRoots.end());

    std::vector<std::string> breaks;
    for (const std::string& root : checkedRoots) {
        if (!fs::is_directory(tree / root)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(tree / root)) {
            if (!entry.is_regular_file() || !IsSourceFile(entry.path())) continue;
            const std::string file = entry.path().lexically_relative(tree).generic_string();
            const LayerRow* row = RowOf(rows, file);
            if (row == nullptr) {
                breaks.push_back(file + ": no row of the layer table holds it");
                continue;
            }
            for (const auto& [line, included] : ProjectIncludes(entry.path(), projectRoots)) {
                const auto covers = [&](const std::string& e) { return Covers(e, included); };
                if (std::any_of(row->own.begin(), row->own.end(), covers) ||
                    std::any_of(row->allowed.begin(), row->allowed.end(), covers))
                    continue;
                breaks.push_back(file + ":" + std::to_string(line) + ": the" + row->layer + "row may not include " +
                                 included);
            }
        }
    }
    return breaks;
}

std::string ReadWhole(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(IncludeRules, EveryLayeredFileKeepsToTheArchitectureTable) {
    const fs::path tree = test::SourceDir();
    const auto rows = ReadLayerTable(ReadWhole(tree / "docs/architecture.md"));
    ASSERT_GE(rows.size(), 5u) << "the layer table was not found in docs/architecture.md";
    for (const std::string folder :
         {"chess/base/", "chess/rules/", "chess/replay/", "chess/pgn/", "platform/", "viewer/display/", "viewer/control/"})
        EXPECT_TRUE(std::any_of(rows.begin(), rows.end(),
                                [&](const LayerRow& r) { return std::count(r.own.begin(), r.own.end(), folder) > 0; }))
            << folder;
    std::string report;
    for (const std::string& line : IncludeRuleBreaks(rows, tree)) report += line + "\n";
    EXPECT_EQ(report, "");
}

// The rule itself, on a small tree: an include up a layer, a file no row holds, a file entry
// and the longest entry winning, both include forms.
TEST(IncludeRules, FindsWhatBreaksThem) {
    test::TempDir dir;
    const std::string table =
        "Text.\n\n| Layer | Folder | May include | Holds |\n|---|---|---|---|\n"
        "| low | `core/`, `vx_core` | the standard library | x |\n"
        "| middle | `mid/`, `app/settings.h` | `core/` | x |\n"
        "| high | `app/` | `core/`, `mid/`, `app/settings.h` | x |\n\nAfter.\n";
    fs::create_directories(dir.Path() + "/core/deep");
    fs::create_directories(dir.Path() + "/mid");
    fs::create_directories(dir.Path() + "/app");
    dir.Write("core/a.h", "#include <vector>\n#include \"core/deep/b.h\"\n");
    dir.Write("core/deep/b.h", "#include \"core/a.h\"\n#include <mid/m.h>\n");  // up a layer
    dir.Write("mid/m.cpp", "#include \"core/a.h\"\n#include \"app/settings.h\"\n  #  include \"app/main.h\"\n");
    dir.Write("app/settings.h", "#include \"mid/m.h\"\n");  // a middle file: may include mid/
    dir.Write("app/main.cpp", "#include \"app/settings.h\"\n#include \"mid/m.h\"\n#include \"elsewhere.h\"\n");
    fs::create_directories(dir.Path() + "/lost");
    const auto rows = ReadLayerTable(table);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].own, (std::vector<std::string>{"mid/", "app/settings.h"}));
    auto breaks = IncludeRuleBreaks(rows, dir.Path());
    std::sort(breaks.begin(), breaks.end());
    const std::vector<std::string> expected = {
        "core/deep/b.h:2: the low row may not include mid/m.h",
        "mid/m.cpp:3: the middle row may not include app/main.h",
    };
    EXPECT_EQ(breaks, expected);

    // A row of one file: the folder's other files are held by no row.
    const std::string tableOfOneFile =
        "| Layer | Folder | May include | Holds |\n|---|---|---|---|\n| low | `core/` | - | x |\n"
        "| high | `app/main.cpp` | `core/` | x |\n";
    breaks = IncludeRuleBreaks(ReadLayerTable(tableOfOneFile), dir.Path());
    std::sort(breaks.begin(), breaks.end());
    const std::vector<std::string> expectedOfOneFile = {
        "app/main.cpp:1: the high row may not include app/settings.h",
        "app/main.cpp:2: the high row may not include mid/m.h",
        "app/settings.h: no row of the layer table holds it",
        "core/deep/b.h:2: the low row may not include mid/m.h",
    };
    EXPECT_EQ(breaks, expectedOfOneFile);
}

}  // namespace
}  // namespace vx
