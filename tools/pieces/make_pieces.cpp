// Turns the piece shapes of assets/pieces.txt into the 36 piece picture records: the file
// chess.fnt, or a C++ source with the same bytes built into the viewer.
//   make_pieces SHAPES --fnt OUT     make_pieces SHAPES --cpp OUT
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "viewer/display/piece_images.h"

namespace {

constexpr int ART_WIDTH = vx::SQUARE_WIDTH - 1;   // the interior; column 0 is the outline
constexpr int ART_HEIGHT = vx::SQUARE_HEIGHT - 1;
// Rounded up so that rows start on a whole byte: a width of 17 would take (17 + 7) / 8 = 3 bytes.
constexpr int ROW_BYTES = (vx::SQUARE_WIDTH + 7) / 8;

using Shape = std::vector<std::string>;
using Record = std::array<uint8_t, vx::PIECE_IMAGE_BYTES>;

// Index by the piece kind of a PieceCode (1 pawn .. 6 king).
const char* const KIND_NAMES[7] = {"", "pawn", "rook", "knight", "bishop", "queen", "king"};

// A "piece NAME" line opens a shape, and the rows after it go to that shape until the next such
// line. The loop at the end makes sure all six kinds have their full height, which MakeRecords
// relies on in at() and Render when it indexes rows.
bool ReadShapes(const std::string& path, std::map<std::string, Shape>& shapes) {
    std::ifstream in(path);
    if (!in) {
        std::cerr << "make_pieces: can't open " << path << "\n";
        return false;
    }
    std::string line, current;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        // The '\r' that getline leaves from a CRLF file would make rows one character too long and
        // names that match no kind.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        if (line.rfind("piece ", 0) == 0) {
            current = line.substr(6);
            // A name met a second time starts again from no rows, so the later shape replaces the
            // earlier one.
            shapes[current].clear();
            continue;
        }
        if (current.empty() || static_cast<int>(line.size()) != ART_WIDTH ||
            line.find_first_not_of(".o+#") != std::string::npos || shapes[current].size() >= ART_HEIGHT) {
            std::cerr << path << ":" << lineNumber << ": expected a row of " << ART_WIDTH << " of '.', 'o', '+', '#'\n";
            return false;
        }
        shapes[current].push_back(line);
    }
    for (int kind = 1; kind <= 6; ++kind) {
        auto it = shapes.find(KIND_NAMES[kind]);
        if (it == shapes.end() || it->second.size() != ART_HEIGHT) {
            std::cerr << path << ": shape '" << KIND_NAMES[kind] << "' missing or not " << ART_HEIGHT << " rows\n";
            return false;
        }
    }
    return true;
}

class Picture {
public:
    Picture() { pixels_.fill({}); }
    void Set(int x, int y, bool white) { pixels_[y][x] = white; }
    // Width and height come first, two bytes each, low byte first; then the rows from the top,
    // leftmost pixel in the highest bit, white as 1. Pixel x = 10 of row 0 goes to byte 4 + 10 / 8
    // = 5 with mask 0x80 >> 2 = 0x20. The record starts zeroed, so black pixels need no writing.
    Record Encode() const {
        Record r{};
        r[0] = vx::SQUARE_WIDTH & 0xFF;
        r[1] = vx::SQUARE_WIDTH >> 8;
        r[2] = vx::SQUARE_HEIGHT & 0xFF;
        r[3] = vx::SQUARE_HEIGHT >> 8;
        for (int y = 0; y < vx::SQUARE_HEIGHT; ++y)
            for (int x = 0; x < vx::SQUARE_WIDTH; ++x)
                if (pixels_[y][x]) r[4 + y * ROW_BYTES + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        return r;
    }

private:
    std::array<std::array<bool, vx::SQUARE_WIDTH>, vx::SQUARE_HEIGHT> pixels_;
};

// The square as the board paints it: outline on top and left, white or dithered. The dither
// is in the phase of the squares in even rows (their origin's x + y is even).
bool Background(int x, int y, bool dark) {
    if (x == 0 || y == 0) return false;
    return !(dark && (x + y) % 2 == 0);
}

Record Render(const Shape* shape, bool blackPiece, bool darkSquare) {
    // Anything beyond the art counts as outside, like '.', so the tests below may ask for
    // neighbours past its edge. A null shape has no inside, which leaves the bare square.
    auto inside = [&](int a, int b) {
        return shape && a >= 0 && a < ART_WIDTH && b >= 0 && b < ART_HEIGHT && (*shape)[b][a] != '.';
    };
    // Horizontal reach is two pixels and vertical one, so rims look as thick across as down.
    auto onRim = [&](int a, int b) {
        // With the rows above and below filled, a run over columns 5 to 12 has its rim at 5, 6, 11
        // and 12.
        for (int d : {-2, -1, 1, 2})
            if (!inside(a + d, b)) return true;
        return !inside(a, b - 1) || !inside(a, b + 1);
    };
    auto nearBody = [&](int a, int b) {
        for (int d : {-2, -1, 1, 2})
            if (inside(a + d, b)) return true;
        for (int dy : {-1, 1})
            for (int dx : {-1, 0, 1})
                if (inside(a + dx, b + dy)) return true;
        return false;
    };
    Picture p;
    for (int y = 0; y < vx::SQUARE_HEIGHT; ++y) {
        for (int x = 0; x < vx::SQUARE_WIDTH; ++x) {
            bool white = Background(x, y, darkSquare);
            const int a = x - 1, b = y - 1;
            if (x > 0 && y > 0) {
                if (inside(a, b)) {
                    const char c = (*shape)[b][a];
                    const bool line = c == '+';
                    // '#' is black on both colours, and '+' contrasts with the body: white on a
                    // black piece, black on a white one. The rest takes the body's colour, but a
                    // white piece gets a black rim, without which it would merge with a light
                    // square.
                    white = c == '#' ? false : blackPiece ? line : !(line || onRim(a, b));
                } else if (darkSquare && nearBody(a, b)) {
                    // A white margin keeps the dither's black dots from touching the piece; a
                    // light square is white there already.
                    white = true;
                }
            }
            p.Set(x, y, white);
        }
    }
    return p.Encode();
}

std::vector<Record> MakeRecords(const std::map<std::string, Shape>& shapes) {
    // Slots no piece uses hold an empty light square.
    std::vector<Record> records(vx::PIECE_IMAGE_COUNT, Render(nullptr, false, false));
    for (const auto& row : vx::pieceImageTable) {
        // Code 12 gives kind 2 and is above 10, so it is a black rook.
        const int kind = row[0] % 10;
        const bool black = row[0] > 10;
        const Shape& shape = shapes.at(KIND_NAMES[kind]);
        // The row's second number is the slot for the dark square, its third for the light one.
        // Both must be below PIECE_IMAGE_COUNT, as they index the vector unchecked.
        records[row[1]] = Render(&shape, black, true);
        records[row[2]] = Render(&shape, black, false);
    }
    return records;
}

bool WriteFnt(const std::string& path, const std::vector<Record>& records) {
    std::ofstream out(path, std::ios::binary);
    // Records follow one another with no file header, so record n starts at byte n *
    // PIECE_IMAGE_BYTES.
    for (const Record& r : records) out.write(reinterpret_cast<const char*>(r.data()), r.size());
    return static_cast<bool>(out);
}

bool WriteCpp(const std::string& path, const std::vector<Record>& records) {
    std::ostringstream s;
    s << "// Made by tools/pieces from assets/pieces.txt at build time.\n"
         "#include \"viewer/display/piece_images.h\"\n\n"
         "namespace vx {\n\n"
         "const uint8_t BUILTIN_PIECE_IMAGES[PIECE_IMAGE_COUNT][PIECE_IMAGE_BYTES] = {\n";
    for (const Record& r : records) {
        s << "    {";
        for (size_t i = 0; i < r.size(); ++i) {
            if (i % 16 == 0) s << "\n        ";
            char hex[8];
            std::snprintf(hex, sizeof hex, "0x%02x,", r[i]);
            s << hex;
        }
        s << "\n    },\n";
    }
    s << "};\n\n}  // namespace vx\n";
    std::ofstream out(path);
    out << s.str();
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 || (std::string(argv[2]) != "--fnt" && std::string(argv[2]) != "--cpp")) {
        std::cerr << "usage: make_pieces SHAPES --fnt|--cpp OUT\n";
        return 2;
    }
    std::map<std::string, Shape> shapes;
    if (!ReadShapes(argv[1], shapes)) return 1;
    // The output is opened after this, so a bad shapes file leaves an earlier OUT as it was.
    const std::vector<Record> records = MakeRecords(shapes);
    const bool ok = std::string(argv[2]) == "--fnt" ? WriteFnt(argv[3], records) : WriteCpp(argv[3], records);
    if (!ok) {
        std::cerr << "make_pieces: can't write " << argv[3] << "\n";
        return 1;
    }
    return 0;
}
