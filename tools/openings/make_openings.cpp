// Writes the opening table as C++: each named line of the data set played out with the full
// rules, one entry a position (the first line naming it), sorted by position key. With
// --tsv, the same entries as text, one a line (key, ECO code, name, tab-separated), for the
// web build, which reads the table from a file rather than carrying it in its module.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

#include "chess/rules/openings.h"
#include "chess/rules/san.h"

namespace {

struct Named {
    std::string eco, name;
};

// The C++ string literal of a text: quotes and backslashes escaped, bytes outside ASCII as octal.
std::string Literal(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x7F) {
            char octal[8];
            std::snprintf(octal, sizeof octal, "\\%03o", c);
            out += octal;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// Plays one line's moves; false (with a message) at a move that does not resolve.
bool PlayLine(const std::string& moves, vx::ChessPosition& position, std::string& error) {
    std::istringstream words(moves);
    std::string word;
    while (words >> word) {
        if (!word.empty() && word.back() == '.') continue;  // a move number
        vx::Move move;
        if (vx::ResolveSan(position, word, move) != vx::SanOutcome::RESOLVED) {
            error = "can't play " + word;
            return false;
        }
        vx::MakeMove(position, move);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const bool asText = argc > 1 && std::string(argv[1]) == "--tsv";
    const int first = asText ? 2 : 1;  // the output file; the data files follow it
    if (argc < first + 2) {
        std::cerr << "usage: make_openings [--tsv] OUT FILE.tsv...\n";
        return 2;
    }
    std::map<std::string, Named> table;
    for (int i = first + 1; i < argc; ++i) {
        std::ifstream in(argv[i]);
        if (!in) {
            std::cerr << "make_openings: can't read " << argv[i] << "\n";
            return 1;
        }
        std::string line;
        int lineNumber = 0;
        while (std::getline(in, line)) {
            if (++lineNumber == 1) continue;  // the header
            const size_t tab1 = line.find('\t'), tab2 = line.find('\t', tab1 + 1);
            if (tab1 == std::string::npos || tab2 == std::string::npos) continue;
            vx::ChessPosition position;
            std::string error;
            if (!PlayLine(line.substr(tab2 + 1), position, error)) {
                std::cerr << argv[i] << ":" << lineNumber << ": " << error << "\n";
                return 1;
            }
            table.emplace(vx::OpeningKey(position), Named{line.substr(0, tab1), line.substr(tab1 + 1, tab2 - tab1 - 1)});
        }
    }
    std::ofstream out(argv[first], std::ios::binary);
    if (asText) {
        // The data set's fields hold no tab or line break, so each entry is one line as it is.
        for (const auto& [key, named] : table) out << key << '\t' << named.eco << '\t' << named.name << '\n';
        return out ? 0 : 1;
    }
    out << "// Made by make_openings from the CC0 opening names of assets/openings; do not edit.\n"
           "#include \"chess/rules/openings.h\"\n\n"
           // Views made by the literal operator carry their length: taking it from each of
           // the thousands of strings at compile time made this the slowest file to build.
           "using namespace std::string_view_literals;\n\nnamespace vx {\n\nextern const OpeningEntry GENERATED_OPENINGS[];\n"
           "extern const size_t GENERATED_OPENING_COUNT;\n\nconst OpeningEntry GENERATED_OPENINGS[] = {\n";
    for (const auto& [key, named] : table)
        out << "    {" << Literal(key) << "sv, " << Literal(named.eco) << "sv, " << Literal(named.name) << "sv},\n";
    out << "};\n\nconst size_t GENERATED_OPENING_COUNT = " << table.size() << ";\n\n}  // namespace vx\n";
    return out ? 0 : 1;
}
