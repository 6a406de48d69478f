#include "checker/checker_options.h"

#include "platform/system/program_info.h"
#include <cerrno>
#include <cstdlib>
#include <string_view>

namespace vx {

namespace {

constexpr const char* CHECKER_HELP =
    "Usage: vxcheck [OPTION]... FILE...\n"
    "       vxcheck --help | --version\n"
    "\n"
    "Replays each game file with the viewer's own reader and rules, with no screen.\n"
    "For each file: '== FILE', a line a half-move ('12w e2-e4: played',\n"
    "'12b e7-e5: refused MESSAGE', '40b 1-0: end') and 'final' with the placement\n"
    "of the last position.\n"
    "A PGN file (*.pgn, or a file that begins with '[') gives one '== FILE#N' block\n"
    "a game. FILE '-' is standard input; gzip, bzip2, xz and zstd files are read\n"
    "as they come. Refusals also go to standard error as\n"
    "'FILE:LINE:COLUMN: error: 12w TEXT: MESSAGE'.\n"
    "\n"
    "  --jobs N        check on N threads (default: every core); the same report\n"
    "  --summary       a line a game: FILE#N, played, refused, first refusal, FEN\n"
    "  --format=FORM   lines (the default), summary, or jsonl: a JSON object a game\n"
    "  --errors-only   only the games with a refused half-move, and files not read\n"
    "  --first-game N  number the games of a PGN file from N (for a part of a file)\n"
    "  --name NAME     the name standard input is reported under\n"
    "\n"
    "Exit status: 0 nothing refused, 1 a half-move was refused or memory ran out,\n"
    "2 a file could not be opened or is not valid PGN, or a wrong option.\n"
    "See vxcheck(1).\n";

// A whole number from 1 to `most`.
bool ParseCount(std::string_view text, int most, int& value) {
    if (text.empty() || text.size() > 9) return false;
    long n = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + (c - '0');
    }
    if (n < 1 || n > most) return false;
    value = static_cast<int>(n);
    return true;
}

}  // namespace

std::optional<int> AnswerCheckerOptions(int argc, const char* const* argv) {
    return AnswerInfoOption(argc, argv, {"vxcheck", CHECKER_HELP});
}

bool ParseCheckerOptions(int argc, const char* const* argv, int defaultJobs, CheckerOptions& options,
                         std::string& error) {
    options = CheckerOptions();
    options.jobs = defaultJobs;
    bool filesOnly = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (filesOnly) {
            options.files.emplace_back(arg);
            continue;
        }
        // An option's value follows it, or follows '=' in the same word.
        std::string_view name = arg, value;
        bool inlineValue = false;
        if (const size_t eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
            inlineValue = true;
        }
        const auto takeValue = [&]() -> bool {
            if (inlineValue) return true;
            if (i + 1 >= argc) return false;
            value = argv[++i];
            return true;
        };
        if (arg == "--") {
            filesOnly = true;
        } else if (name == "--jobs" || name == "-j") {
            if (!takeValue() || !ParseCount(value, 4096, options.jobs)) {
                error = "--jobs wants a number of threads from 1 to 4096";
                return false;
            }
        } else if (arg == "--summary") {
            options.report.form = ReportForm::SUMMARY;
        } else if (name == "--format") {
            if (!takeValue()) value = "";
            if (value == "lines") options.report.form = ReportForm::LINES;
            else if (value == "summary") options.report.form = ReportForm::SUMMARY;
            else if (value == "jsonl") options.report.form = ReportForm::JSONL;
            else {
                error = "--format is lines, summary or jsonl";
                return false;
            }
        } else if (arg == "--errors-only") {
            options.report.errorsOnly = true;
        } else if (name == "--first-game") {
            if (!takeValue() || !ParseCount(value, 999999999, options.report.firstGame)) {
                error = "--first-game wants a game number from 1";
                return false;
            }
        } else if (name == "--name") {
            if (!takeValue()) {
                error = "--name wants the name standard input is reported under";
                return false;
            }
            options.inputName = std::string(value);
        } else {
            options.files.emplace_back(arg);
        }
    }
    return true;
}

}  // namespace vx
