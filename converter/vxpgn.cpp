// vxpgn: PGN files to game text files (import) and game text files to PGN (export).
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "chess/game_text.h"
#include "chess/pgn_file.h"
#include "chess/pgn_record.h"
#include "chess/reader.h"
#include "platform/system/program_info.h"

namespace {

constexpr const char* USAGE =
    "usage: vxpgn import FILE.pgn DIR   write each game as DIR/1.GAM, DIR/2.GAM, ...\n"
    "       vxpgn export FILE...        write the game text files as PGN on standard output\n";

constexpr const char* HELP =
    "Usage: vxpgn import FILE.pgn DIR   write each game as DIR/1.GAM, DIR/2.GAM, ...\n"
    "       vxpgn export FILE...        write the game text files as PGN on standard output\n"
    "       vxpgn --help | --version\n"
    "\n"
    "import writes short notation with the header lines @White, @Black, @Event, Site, Date,\n"
    "note marks and comment lines; games from a set-up position and games with a move that\n"
    "does not resolve are skipped, each named on standard error as FILE:LINE:COLUMN.\n"
    "export writes the Seven Tag Roster, SAN with check and mate marks, and the comments.\n"
    "Exit status: 0 done, 1 no game written or a file not valid PGN, unreadable or not\n"
    "written, or a move not legal on export; 2 wrong use. See vxpgn(1).\n";

// Progress on a terminal only, and only for files worth waiting for.
class Progress {
public:
    explicit Progress(size_t size) : shown_(isatty(STDERR_FILENO) != 0 && size > (4u << 20)) {}
    void Show(int games, size_t done, size_t size) {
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

bool WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out.flush());
}

int Import(const std::string& pgnPath, const std::string& dir) {
    vx::PgnFile file;
    std::string error;
    if (!file.Open(pgnPath, error)) {
        std::cerr << "vxpgn: " << error << "\n";
        return 1;
    }
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec || !std::filesystem::is_directory(dir)) {
        std::cerr << "vxpgn: can't make directory " << dir << ": " << ec.message() << "\n";
        return 1;
    }
    Progress progress(file.FileSize());
    int written = 0, skipped = 0;
    vx::GameRecord record;
    vx::PgnLoadResult result;
    int n = 1;
    for (; file.HasGame(n); ++n) {
        vx::LoadPgnGame(file, n, record, result);
        progress.Show(n, file.BytesRead(), file.FileSize());
        const vx::PgnGameSpan& span = file.GameSpan(n);
        std::string problem = vx::PgnProblem(result);
        int line = span.line, column = span.column;
        if (result.failed) {
            line = result.errorLine;
            column = result.errorColumn;
        }
        std::string text;
        if (problem.empty() && !vx::WriteGameText(record, result.moves, vx::HeadersFromTags(result.tags), text, problem)) {
            // problem says why
        }
        if (!problem.empty()) {
            progress.Finish();
            std::cerr << pgnPath << ":" << line << ":" << column << ": game " << n << " skipped: " << problem << "\n";
            ++skipped;
            continue;
        }
        const auto path = std::filesystem::path(dir) / (std::to_string(n) + ".GAM");
        if (!WriteFile(path, text)) {
            progress.Finish();
            std::cerr << "vxpgn: can't write " << path.string() << "\n";
            return 1;
        }
        ++written;
    }
    progress.Finish();
    if (!file.Error().empty()) std::cerr << pgnPath << ": " << file.Error() << "\n";
    if (n == 1 && file.Error().empty()) std::cerr << pgnPath << ": not a PGN file: no games found\n";
    std::cerr << "vxpgn: " << written << " games written to " << dir << ", " << skipped << " skipped\n";
    return written > 0 && file.Error().empty() ? 0 : 1;
}

int Export(const std::vector<std::string>& paths) {
    int status = 0;
    for (const std::string& path : paths) {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            std::cerr << "vxpgn: can't open " << path << "\n";
            status = 1;
            continue;
        }
        std::stringstream bytes;
        bytes << in.rdbuf();
        const std::string text = bytes.str();
        vx::GameRecord record;
        vx::LoadGameFromBytes(record, std::span<const char>(text.data(), text.size()));
        std::string pgn, error;
        if (!vx::ExportPgn(record, vx::HeadersFromGameText(text), pgn, error)) {
            std::cerr << path << ": " << error << "\n";
            status = 1;
        }
        std::cout << pgn;
    }
    std::cout.flush();
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    if (const auto status = vx::AnswerInfoOption(argc, argv, {"vxpgn", HELP})) return *status;
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 3 && args[0] == "import") return Import(args[1], args[2]);
    if (args.size() >= 2 && args[0] == "export") return Export({args.begin() + 1, args.end()});
    std::cerr << USAGE;
    return 2;
}
