// vxpgn: PGN files to game text files (import) and game text files to PGN (export).
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <limits>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "chess/base/file_bytes.h"
#include "chess/pgn/game_text.h"
#include "chess/pgn/pgn_file.h"
#include "chess/pgn/pgn_lexer.h"
#include "chess/pgn/pgn_record.h"
#include "chess/base/shown_text.h"
#include "chess/replay/reader.h"
#include "platform/input/input_stream.h"
#include "platform/system/program_info.h"
#include "platform/system/safe_file.h"

namespace {

constexpr const char* USAGE =
    "usage: vxpgn import [--force] FILE.pgn DIR   write each game as DIR/1.GAM, ...\n"
    "       vxpgn export FILE...                  write the game text files as PGN\n"
    "                                             on standard output\n";

constexpr const char* HELP =
    "Usage: vxpgn import [--force] FILE.pgn DIR   write each game as DIR/1.GAM, ...\n"
    "       vxpgn export FILE...                  write the game text files as PGN\n"
    "                                             on standard output\n"
    "       vxpgn --help | --version\n"
    "\n"
    "import writes short notation with the header lines @White, @Black,\n"
    "@Event, Site, Date and a line @Name value for each tag (@FEN and @Variant\n"
    "start a set-up or Chess960 game from its position), note marks and comment\n"
    "lines; games of other variants and games with a move that does not resolve\n"
    "are skipped, each named on\n"
    "standard error as FILE:LINE:COLUMN. It writes nothing when DIR already holds\n"
    "a game file it would write, unless --force. FILE.pgn may be '-' (standard\n"
    "input) or compressed (.gz, .bz2, .xz, .zst).\n"
    "export writes the tags the file keeps (else the Seven Tag Roster), SAN with\n"
    "check and mate marks, and the comments.\n"
    "Exit status: 0 done, 1 no game written or a file not valid PGN, unreadable or\n"
    "not written, or a move not legal on export; 2 wrong use. See vxpgn(1).\n";

// The most a game text file gives export: far more than a record keeps.
constexpr off_t MAX_GAME_TEXT_BYTES = 4 << 20;

// Progress on a terminal only, and only for files worth waiting for.
class Progress {
public:
    explicit Progress(uint64_t size) : shown_(isatty(STDERR_FILENO) != 0 && size > (4u << 20)) {}
    void Show(int games, uint64_t done, uint64_t size) {
        if (!shown_ || games % 500 != 0) return;
        const int percent = size > 0 ? static_cast<int>(100.0 * static_cast<double>(done) / static_cast<double>(size)) : 0;
        std::fprintf(stderr, "\rvxpgn: %d games, %d%%", games, percent);
    }
    void Finish() {
        if (shown_) std::fprintf(stderr, "\r\033[K");
    }

private:
    bool shown_;
};

std::string Name(const std::string& path) { return vx::PrintableText(path); }

// Opens a regular file, or says why not: a FIFO, device or directory is refused at once.
int OpenGameTextFile(const std::string& path, off_t& size) {
    const int fd = vx::OpenRegularFile(path, size);
    if (fd >= 0) return fd;
    struct stat info {};
    const bool exists = ::stat(path.c_str(), &info) == 0;
    const int error = errno;
    std::cerr << "vxpgn: can't read " << Name(path) << ": "
              << (exists && !S_ISREG(info.st_mode) ? (S_ISDIR(info.st_mode) ? "a directory" : "not a regular file")
                                                   : std::strerror(exists ? EACCES : error))
              << "\n";
    return -1;
}

// Writes the text to a new file beside `path`, syncs and closes it, checking each step, and
// renames it into place: a symlink at the name is replaced, never followed, and a failure
// leaves what was there and no partial file.
bool WriteWhole(const std::string& path, const std::string& text, std::string& error) {
    // The platform's replacement also removes what an interrupted earlier write left beside it.
    return vx::ReplaceFile(path, text, error);
}

// The numbers of the game files DIR/N.GAM already there (regular files, symlinks or not).
std::vector<long> NumberedGameFiles(const std::string& dir) {
    std::vector<long> numbers;
    DIR* d = ::opendir(dir.c_str());
    if (d == nullptr) return numbers;
    while (const dirent* entry = ::readdir(d)) {
        const std::string name = entry->d_name;
        if (name.size() < 5 || name.compare(name.size() - 4, 4, ".GAM") != 0) continue;
        const std::string digits = name.substr(0, name.size() - 4);
        if (digits.empty() || digits.size() > 9 || digits[0] == '0' ||
            digits.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        numbers.push_back(std::stol(digits));
    }
    ::closedir(d);
    return numbers;
}

// A PGN file or standard input ("-"), plain or compressed, or says why not as for a file.
bool OpenPgnInput(const std::string& path, vx::OpenedInput& input) {
    std::string error;
    if (vx::OpenInput(path, input, error)) return true;
    struct stat info {};
    if (error == "not a regular file" && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) error = "a directory";
    std::cerr << "vxpgn: can't read " << Name(path) << ": " << error << "\n";
    return false;
}

// The games of the file, counted by the index alone (no move is resolved); standard input
// can't be read twice, so every game file there counts as one it could write.
int CountGames(const std::string& path) {
    if (path == "-") return std::numeric_limits<int>::max();
    vx::OpenedInput input;
    std::string error;
    if (!vx::OpenInput(path, input, error)) return 0;
    vx::PgnFile file;
    file.Open(std::move(input.stream));
    return file.GameCount();
}

std::string SkipReason(const vx::PgnLoadResult& result) {
    if (!result.notShown.empty()) return vx::PrintableText(result.notShown);
    if (result.failed) {
        return std::to_string(result.errorMoveNumber) + (result.errorSide == 0 ? "w " : "b ") +
               vx::QuotedToken(result.errorText) + ": " + result.errorMessage;
    }
    return vx::PrintableText(vx::PgnProblem(result));
}

// The directory the import writes to: one that exists or one it makes. Game files there that
// this file's games would replace stop it unless forced; those beyond its last game are kept
// in `beyond`, to be named at the end.
bool CheckTargetDirectory(const std::string& pgnPath, const std::string& dir, bool force, bool& dirExists,
                          std::vector<long>& beyond) {
    struct stat dirInfo {};
    dirExists = ::stat(dir.c_str(), &dirInfo) == 0;
    if (dirExists && !S_ISDIR(dirInfo.st_mode)) {
        std::cerr << "vxpgn: " << Name(dir) << " is not a directory\n";
        return false;
    }
    const std::vector<long> existing = dirExists ? NumberedGameFiles(dir) : std::vector<long>{};
    const int count = existing.empty() ? 0 : CountGames(pgnPath);
    std::vector<long> clashes;
    for (long n : existing) (n <= count ? clashes : beyond).push_back(n);
    if (!clashes.empty() && !force) {
        std::cerr << "vxpgn: " << Name(dir) << " already holds " << clashes.size()
                  << " of the game files this import would write (such as " << clashes.front()
                  << ".GAM); nothing written (--force replaces them)\n";
        return false;
    }
    return true;
}

// One game read as game text, or why it is skipped, with the place in the file to name.
std::string GameTextOrProblem(const vx::PgnGame& game, const vx::GameRecord& record, const vx::PgnLoadResult& result,
                              std::string& text, int& line, int& column) {
    std::string problem = SkipReason(result);
    line = result.failed ? result.errorLine : result.readProblemLine;
    column = result.failed ? result.errorColumn : result.readProblemColumn;
    if (problem.empty() && !vx::WriteGameText(record, result.moves, vx::HeadersFromTags(result.tags), text, problem))
        problem = vx::PrintableText(problem);
    if (!problem.empty() && line == 0) line = game.line, column = game.column;
    return problem;
}

// Game n's file in the directory, made first when `makeDirectory` says so.
bool WriteGameFile(const std::string& dir, int n, const std::string& text, bool makeDirectory, Progress& progress) {
    if (makeDirectory && ::mkdir(dir.c_str(), 0777) != 0 && errno != EEXIST) {
        std::cerr << "vxpgn: can't make directory " << Name(dir) << ": " << std::strerror(errno) << "\n";
        return false;
    }
    const std::string path = dir + "/" + std::to_string(n) + ".GAM";
    std::string error;
    if (!WriteWhole(path, text, error)) {
        progress.Finish();
        std::cerr << "vxpgn: can't write " << Name(path) << ": " << error << "\n";
        return false;
    }
    return true;
}

void ReportFilesLeftAlone(const std::vector<long>& beyond) {
    if (beyond.empty()) return;
    std::cerr << "vxpgn: left alone beyond the last game:";
    for (size_t i = 0; i < beyond.size() && i < 10; ++i) std::cerr << " " << beyond[i] << ".GAM";
    if (beyond.size() > 10) std::cerr << " and " << beyond.size() - 10 << " more";
    std::cerr << "\n";
}

int Import(const std::string& pgnPath, const std::string& dir, bool force) {
    vx::OpenedInput input;
    if (!OpenPgnInput(pgnPath, input)) return 1;
    // The size on disk says how far through a plain file the reading is, not a compressed one.
    const uint64_t size = input.compression == vx::Compression::NONE ? input.size : 0;
    bool dirExists = false;
    std::vector<long> beyond;
    if (!CheckTargetDirectory(pgnPath, dir, force, dirExists, beyond)) return 1;

    Progress progress(size);
    int written = 0, skipped = 0;
    vx::PgnReader reader(*input.stream);
    vx::PgnGame game;
    vx::PgnGameCollector collector(game);
    vx::GameRecord record;
    vx::PgnLoadResult result;
    int n = 1;
    for (; reader.ReadGame(collector); ++n) {
        result.found = true;
        // A game text file numbers moves up to 100 only: a longer game is cut there, with the note.
        vx::FillGameRecord(game, record, result, vx::GAME_TEXT_MAX_MOVES);
        progress.Show(n, reader.Place().offset, size);
        int line = 0, column = 0;
        std::string text;
        const std::string problem = GameTextOrProblem(game, record, result, text, line, column);
        if (!problem.empty()) {
            progress.Finish();
            std::cerr << Name(pgnPath) << ":" << line << ":" << column << ": game " << n << " skipped: " << problem
                      << "\n";
            ++skipped;
            continue;
        }
        if (!WriteGameFile(dir, n, text, written == 0 && !dirExists, progress)) return 1;
        ++written;
    }
    progress.Finish();
    if (!reader.Error().empty()) std::cerr << Name(pgnPath) << ": " << reader.Error() << "\n";
    if (n == 1 && reader.Error().empty()) std::cerr << Name(pgnPath) << ": not a PGN file: no games found\n";
    std::cerr << "vxpgn: " << written << " games written to " << Name(dir) << ", " << skipped << " skipped\n";
    if (force) ReportFilesLeftAlone(beyond);
    return written > 0 && reader.Error().empty() ? 0 : 1;
}

bool IsBinaryByte(unsigned char c) {
    return c == 0 || (c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != 0x1a && c != 0x1b);
}

// A game text file's first bytes, at most MAX_GAME_TEXT_BYTES, refused when they are binary
// from the start: the first 4 KB are looked at before anything more is read.
std::optional<std::vector<char>> ReadGameTextFile(const std::string& path) {
    off_t size = 0;
    const int fd = OpenGameTextFile(path, size);
    if (fd < 0) return std::nullopt;
    std::vector<char> bytes;
    const size_t limit = static_cast<size_t>(MAX_GAME_TEXT_BYTES);
    bool failed = false, binary = false;
    while (bytes.size() < limit) {
        const size_t step = bytes.empty() ? 4096 : std::min<size_t>(limit - bytes.size(), 1 << 16);
        const size_t old = bytes.size();
        bytes.resize(old + step);
        const ssize_t n = ::read(fd, bytes.data() + old, step);
        if (n < 0 && errno == EINTR) {
            bytes.resize(old);
            continue;
        }
        bytes.resize(old + static_cast<size_t>(std::max<ssize_t>(n, 0)));
        if (n < 0) failed = true;
        if (n <= 0) break;
        if (old == 0) {
            for (size_t i = 0; i < bytes.size() && !binary; ++i) binary = IsBinaryByte(static_cast<unsigned char>(bytes[i]));
            if (binary) break;
        }
    }
    ::close(fd);
    if (failed) {
        std::cerr << "vxpgn: can't read " << Name(path) << "\n";
        return std::nullopt;
    }
    if (binary) {
        std::cerr << Name(path) << ": not a game text file: binary data\n";
        return std::nullopt;
    }
    return bytes;
}

int Export(const std::vector<std::string>& paths) {
    int status = 0;
    for (const std::string& path : paths) {
        const std::optional<std::vector<char>> bytes = ReadGameTextFile(path);
        if (!bytes) {
            status = 1;
            continue;
        }
        vx::GameRecord record;
        vx::LoadGameFromBytes(record, std::span<const char>(bytes->data(), bytes->size()));
        const vx::GameHeaders headers = vx::HeadersFromGameText(std::string_view(bytes->data(), bytes->size()));
        // A game of tags alone, as import writes one, is a game; a file of nothing is not.
        if (record.moveNumbers[0] == 0 && headers.tags.empty()) {
            std::cerr << Name(path) << ": no game in the file\n";
            status = 1;
            continue;
        }
        std::string pgn, error;
        if (!vx::ExportPgn(record, headers, pgn, error)) {
            std::cerr << Name(path) << ": " << vx::PrintableText(error) << "\n";
            status = 1;
        }
        std::cout << pgn;
    }
    std::cout.flush();
    if (!std::cout) {
        std::cerr << "vxpgn: can't write standard output\n";
        status = 1;
    }
    return status;
}

int Run(const std::vector<std::string>& args) {
    if (!args.empty() && args[0] == "import") {
        const bool force = args.size() == 4 && args[1] == "--force";
        if (args.size() == 3) return Import(args[1], args[2], false);
        if (force) return Import(args[2], args[3], true);
    }
    if (args.size() >= 2 && args[0] == "export") return Export({args.begin() + 1, args.end()});
    std::cerr << USAGE;
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (const auto status = vx::AnswerInfoOption(argc, argv, {"vxpgn", HELP})) return *status;
    try {
        return Run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::bad_alloc&) {
        std::fflush(stdout);
        std::fputs("vxpgn: out of memory\n", stderr);
        return 1;
    }
}
