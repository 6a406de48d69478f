// Reading files and standard input, plain or compressed, as the programs do.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/input/input_stream.h"
#include "tests/support/run_program.h"

namespace vx {
namespace {

using test::TempDir;

// Packs generated text with the command-line gzip, bzip2, xz and zstd and checks what OpenInput
// and ReadAll give back. A row of FORMATS ties a file ending to its tool and to the compression
// OpenInput must report. WriteCompressed builds the file through the shell, and ReadWhole folds a
// failed open and a failed read into one false with an error text. The tests then turn to cut and
// damaged data, refused paths, and telling PGN apart without using up the stream. The four tools
// must be installed, as a missing one fails the check on the shell's status.
struct Format {
    const char* ending;
    const char* command;  // compresses standard input to standard output
    Compression compression;
};

// Gzip has to stay first: the PGN detection test packs its .gz names with FORMATS[0].
constexpr Format FORMATS[] = {
    {".gz", "gzip -c", Compression::GZIP},
    {".bz2", "bzip2 -c", Compression::BZIP2},
    {".xz", "xz -c", Compression::XZ},
    {".zst", "zstd -q -c", Compression::ZSTD},
};

// Writes `text` compressed with the format's own tool as dir/name; more than one piece makes
// one file of streams following each other, as `cat a.gz b.gz` does.
void WriteCompressed(const TempDir& dir, const std::string& name, const Format& f, const std::vector<std::string>& pieces) {
    // A first command that succeeds lets the loop join the pieces with && alike, and a tool that
    // fails stops the chain and shows in its status.
    std::string command = "true";
    for (size_t i = 0; i < pieces.size(); ++i) {
        dir.Write("piece" + std::to_string(i), pieces[i]);
        command += " && " + std::string(f.command) + " < '" + dir.File("piece" + std::to_string(i)) + "' >> '" +
                   dir.File(name) + "'";
    }
    // Pieces are appended with >>, so the old file must go first; otherwise the next content
    // written under the same name would follow the previous one.
    ASSERT_EQ(std::system(("rm -f '" + dir.File(name) + "' && " + command).c_str()), 0) << command;
}

// The number in the tag varies (0, 7919, 15838, and 2944 for i = 13), so the text isn't one block
// repeated. The final cut to exactly n bytes may fall inside a game; n = 0 gives an empty text.
std::string Bytes(size_t n) {
    std::string text;
    for (size_t i = 0; text.size() < n; ++i) text += "[Event \"game " + std::to_string(i * 7919 % 100003) + "\"]\n1. e4 e5 *\n\n";
    text.resize(n);
    return text;
}

// When the read fails, `text` still receives the bytes that were delivered; when the open fails,
// it is left as it was.
bool ReadWhole(const std::string& path, std::string& text, std::string& error) {
    OpenedInput input;
    if (!OpenInput(path, input, error)) return false;
    std::vector<char> bytes;
    const bool read = input.stream->ReadAll(bytes);
    text.assign(bytes.begin(), bytes.end());
    if (!read) error = input.stream->Error();
    return read;
}

TEST(InputStream, EveryFormatGivesBackItsBytesAcrossStreamsAndBufferSizes) {
    TempDir dir;
    // Empty, smaller than one read, and larger than the fixed buffers, each in two pieces too.
    const std::vector<std::vector<std::string>> contents = {
        {Bytes(0)}, {Bytes(100)}, {Bytes(600000)}, {Bytes(3000), Bytes(200000)}, {Bytes(0), Bytes(50)}};
    for (const Format& f : FORMATS) {
        for (const auto& pieces : contents) {
            std::string whole;
            for (const auto& p : pieces) whole += p;
            const std::string name = std::string("t.pgn") + f.ending;
            WriteCompressed(dir, name, f, pieces);
            std::string text, error;
            ASSERT_TRUE(ReadWhole(dir.File(name), text, error)) << f.ending << ": " << error;
            EXPECT_EQ(text.size(), whole.size()) << f.ending << " in " << pieces.size() << " pieces";
            // EXPECT_TRUE on the comparison keeps up to 600000 bytes out of a failure message; the
            // size check above gives the useful numbers.
            EXPECT_TRUE(text == whole) << f.ending;
            OpenedInput input;
            ASSERT_TRUE(OpenInput(dir.File(name), input, error));
            EXPECT_EQ(input.compression, f.compression);
        }
    }
}

TEST(InputStream, CutOrDamagedCompressedDataIsAnErrorNotAShorterFile) {
    TempDir dir;
    for (const Format& f : FORMATS) {
        WriteCompressed(dir, "whole", f, {Bytes(300000)});
        const std::string packed = dir.Read("whole");
        const std::string name = std::string("cut") + f.ending;
        dir.Write(name, packed.substr(0, packed.size() / 2));
        std::string text, error;
        EXPECT_FALSE(ReadWhole(dir.File(name), text, error)) << f.ending;
        EXPECT_FALSE(error.empty()) << f.ending;
        std::string damaged = packed;
        // XOR with a nonzero mask changes each of the 64 bytes. Starting a third of the way in
        // leaves the start of the file whole, and the packed data must be at least 96 bytes long
        // for the range to fit.
        for (size_t i = packed.size() / 3; i < packed.size() / 3 + 64; ++i) damaged[i] = static_cast<char>(damaged[i] ^ 0x5a);
        dir.Write(name, damaged);
        EXPECT_FALSE(ReadWhole(dir.File(name), text, error)) << f.ending << " damaged";
    }
}

TEST(InputStream, ANameThatPromisesCompressionItDoesNotHoldIsRefused) {
    TempDir dir;
    // Both files hold the same text, so only the name can make the difference.
    dir.Write("plain.pgn.gz", "[Event \"x\"]\n1. e4 *\n");
    dir.Write("plain.pgn", "[Event \"x\"]\n1. e4 *\n");
    struct Case {
        std::string path;
        bool opens;
        const char* error;
    } cases[] = {
        {dir.File("plain.pgn.gz"), false, "not gzip data"},
        {dir.File("plain.pgn"), true, ""},
        {dir.Path(), false, "a directory, not a regular file"},
        {dir.File("missing.pgn"), false, "No such file or directory"},
    };
    for (const auto& c : cases) {
        OpenedInput input;
        std::string error;
        EXPECT_EQ(OpenInput(c.path, input, error), c.opens) << c.path;
        EXPECT_EQ(error, c.error) << c.path;
    }
}

TEST(InputStream, PgnIsToldByTheNameUnderTheCompressionOrTheFirstNonBlankByte) {
    TempDir dir;
    // Pushes the first non-blank byte 10000 bytes or more into the unpacked data, so a look at
    // just the first few bytes can't find it.
    const std::string blanks(10000, ' ');
    struct Case {
        const char* name;
        std::string content;
        bool pgn;
    } cases[] = {
        {"a.PGN.gz", "1. e4 e5", true},
        {"b.gam.gz", "\xEF\xBB\xBF\n" + blanks + "[Event \"x\"]", true},
        {"c.gam.gz", blanks + "1. e2-e4", false},
        {"d.gam.gz", "", false},
    };
    for (const auto& c : cases) {
        WriteCompressed(dir, c.name, FORMATS[0], {c.content});
        OpenedInput input;
        std::string error;
        ASSERT_TRUE(OpenInput(dir.File(c.name), input, error)) << error;
        EXPECT_EQ(InputLooksLikePgn(dir.File(c.name), *input.stream), c.pgn) << c.name;
        std::vector<char> bytes;
        ASSERT_TRUE(input.stream->ReadAll(bytes));
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.content) << "looking ahead takes nothing: " << c.name;
    }
}

}  // namespace
}  // namespace vx
