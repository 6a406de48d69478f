// Turns a text-art font into a .FON file, and into a C++ source holding that file's bytes
// so the program carries the face as the adapter's own font.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/gfx/fon_font.h"
#include "tools/font/font_art.h"

namespace {

bool WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out.flush());
}

std::string CppSource(const std::vector<uint8_t>& fon) {
    std::ostringstream s;
    s << "// Made by make_font from the text-art font; do not edit.\n"
         "#include \"platform/gfx/fon_font.h\"\n\n"
         "namespace vx {\n\nnamespace {\n\nconst uint8_t BUILTIN_FON[] = {";
    for (size_t i = 0; i < fon.size(); ++i) s << (i % 16 ? " " : "\n    ") << static_cast<int>(fon[i]) << ",";
    s << "\n};\n\n}  // namespace\n\n"
         "std::span<const uint8_t> BuiltinFonFile() { return BUILTIN_FON; }\n\n}  // namespace vx\n";
    return s.str();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: make_font FONT.txt OUT.FON OUT.cpp\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "make_font: cannot read %s\n", argv[1]);
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    vx::BitmapFont font;
    std::string error;
    if (!vx::ParseFontArt(text.str(), font, error)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
        return 1;
    }
    std::string module = font.faceName;
    const std::vector<uint8_t> fon = vx::WriteFonFile({font}, module);
    // The file must read back as the face it was made from.
    const auto back = vx::ParseFonFile(fon);
    if (!back || back->size() != 1 || back->front().glyphPixels != font.glyphPixels) {
        std::fprintf(stderr, "make_font: the written file does not read back\n");
        return 1;
    }
    if (!WriteFile(argv[2], std::string(fon.begin(), fon.end())) || !WriteFile(argv[3], CppSource(fon))) {
        std::fprintf(stderr, "make_font: cannot write the output\n");
        return 1;
    }
    return 0;
}
