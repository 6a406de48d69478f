// vxcheck FILE...: replays each game file, and each game of a PGN file, as the viewer steps
// through it, without a screen, and tells for every half-move whether it was played, refused
// (and why) or ended the game; refusals also go to standard error as FILE:LINE:COLUMN lines.
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "checker/checker_options.h"
#include "chess/file_bytes.h"
#include "chess/pgn_file.h"
#include "chess/pgn_record.h"
#include "chess/play.h"
#include "chess/reader.h"

namespace {

// Characters outside printable ASCII would garble the report; they show as '?'.
void AppendPrintable(std::string& out, const char* text, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        out += (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '?';
    }
}

// The move text without its trailing blanks.
std::string SlotText(const vx::MoveText& text) {
    size_t length = vx::MoveText::Width();
    while (length > 0 && text[static_cast<int>(length) - 1] == ' ') --length;
    std::string out;
    AppendPrintable(out, text.c_str(), length);
    return out;
}

enum FileStatus { FILE_CLEAN = 0, FILE_REFUSED = 1, FILE_UNREADABLE = 2 };

// The report on standard output and the error lines on standard error, each one buffer
// written whenever it passes FLUSH_AT, so memory stays flat however many files are checked.
constexpr size_t FLUSH_AT = 64 * 1024;

struct Report {
    std::string out, err;

    void Flush(bool always) {
        if (always || out.size() >= FLUSH_AT) {
            std::fwrite(out.data(), 1, out.size(), stdout);
            out.clear();
        }
        if (always || err.size() >= FLUSH_AT) {
            std::fwrite(err.data(), 1, err.size(), stderr);
            err.clear();
        }
    }
};

// The start of the report's line for the current half-move: number, side and text.
void AppendStep(std::string& out, const vx::PositionState& p, const vx::GameRecord& game) {
    out += std::to_string(p.moveNumber);
    out += p.halfMoveSide == 0 ? 'w' : 'b';
    out += ' ';
    out += SlotText(vx::CurrentMoveText(p, game));
    out += ": ";
}

// FILE:LINE:COLUMN: error: 12w Nf3: message, in the form editors jump to.
void AppendErrorLine(std::string& err, const std::string& name, vx::MoveSource source, int moveNumber, int side,
                     const std::string& text, const std::string& message) {
    AppendPrintable(err, name.data(), name.size());
    err += ':' + std::to_string(source.line) + ':' + std::to_string(source.column) + ": error: ";
    err += std::to_string(moveNumber);
    err += side == 0 ? "w " : "b ";
    AppendPrintable(err, text.data(), text.size());
    err += ": ";
    err += message;
    err += '\n';
}

// Steps through a loaded record to its end as the Down arrow does, appending the report.
FileStatus ReplayGame(const vx::GameRecord& game, const std::string& name, const vx::PgnLoadResult* pgn,
                      Report& report) {
    std::string& out = report.out;
    vx::PositionState p;
    FileStatus status = FILE_CLEAN;
    bool unresolvedShown = false;
    for (;;) {
        const vx::StepReport step = vx::StepForward(p, game);
        if (step.outcome == vx::StepOutcome::NOTHING || step.outcome == vx::StepOutcome::END_OF_LIST) break;
        AppendStep(out, p, game);
        if (step.outcome == vx::StepOutcome::RESULT_WORD) {
            out += "end\n";
            break;
        }
        if (step.outcome != vx::StepOutcome::REFUSED) {
            out += "played\n";
            continue;
        }
        status = FILE_REFUSED;
        const char* message = vx::MessageTable[step.result.verdict.refusal];
        out += "refused ";
        out += message;
        out += '\n';
        const vx::MoveSource source = game.moveSources[static_cast<size_t>(p.moveNumber - 1)][static_cast<size_t>(p.halfMoveSide)];
        // The PGN move that did not resolve says in its own words what is wrong with it.
        if (pgn && pgn->failed && pgn->errorMoveNumber == p.moveNumber && pgn->errorSide == p.halfMoveSide) {
            AppendErrorLine(report.err, name, source, p.moveNumber, p.halfMoveSide, pgn->errorText, pgn->errorMessage);
            unresolvedShown = true;
        } else {
            AppendErrorLine(report.err, name, source, p.moveNumber, p.halfMoveSide,
                            SlotText(vx::CurrentMoveText(p, game)), message);
        }
    }
    // A move that did not resolve ends the game's moves even where its text happens to play.
    if (pgn && pgn->failed && !unresolvedShown) {
        status = FILE_REFUSED;
        AppendErrorLine(report.err, name, {pgn->errorLine, pgn->errorColumn}, pgn->errorMoveNumber, pgn->errorSide,
                        pgn->errorText, pgn->errorMessage);
    }
    out += "final ";
    out += vx::PiecePlacement(p.board);
    out += '\n';
    return status;
}

void AppendHeader(std::string& out, const std::string& name, int gameNumber) {
    out += "== ";
    AppendPrintable(out, name.data(), name.size());
    if (gameNumber > 0) out += '#' + std::to_string(gameNumber);
    out += '\n';
}

// Reads one game text file's bytes into the record and steps through it to its end.
FileStatus CheckGameText(vx::GameRecord& game, const std::string& name, std::span<const char> bytes,
                         Report& report) {
    AppendHeader(report.out, name, 0);
    vx::LoadGameFromBytes(game, bytes);
    return ReplayGame(game, name, nullptr, report);
}

// Each game of a PGN file as its own block, taken one at a time from the file's index.
FileStatus CheckPgn(vx::GameRecord& game, const std::string& name, std::span<const char> bytes, Report& report) {
    vx::PgnFile file;
    file.SetBytes(std::string(bytes.begin(), bytes.end()));
    FileStatus status = FILE_CLEAN;
    vx::PgnLoadResult result;
    int n = 1;
    for (; vx::LoadPgnGame(file, n, game, result); ++n) {
        AppendHeader(report.out, name, n);
        if (result.setUp) {
            report.out += vx::PgnProblem(result);
            report.out += '\n';
        } else if (ReplayGame(game, name, &result, report) == FILE_REFUSED) {
            status = FILE_REFUSED;
        }
        report.Flush(false);
    }
    if (file.Error().empty() && n > 1) return status;
    const std::string why = file.Error().empty() ? "not a PGN file: no games found" : file.Error();
    AppendHeader(report.out, name, 0);
    report.out += why + '\n';
    AppendPrintable(report.err, name.data(), name.size());
    report.err += ": error: " + why + '\n';
    return FILE_UNREADABLE;
}

// The file is read once: its kind and its games come from the same bytes. Only a regular
// file holds games: a directory, FIFO or device counts as a file not opened.
FileStatus CheckFile(vx::GameRecord& game, const std::string& name, Report& report) {
    const std::optional<std::vector<char>> bytes = vx::ReadFileBytes(name);
    FileStatus status = FILE_UNREADABLE;
    if (!bytes) {
        AppendHeader(report.out, name, 0);
        report.out += "cannot open\n";
        const std::string why = vx::FileReadProblem(name);
        AppendPrintable(report.err, name.data(), name.size());
        report.err += ": error: cannot open: " + (why.empty() ? std::string("read error") : why) + '\n';
    } else if (vx::LooksLikePgn(name, *bytes)) {
        status = CheckPgn(game, name, *bytes, report);
    } else {
        status = CheckGameText(game, name, *bytes, report);
    }
    report.Flush(false);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    if (const auto status = vx::AnswerCheckerOptions(argc, argv)) return *status;
    if (argc < 2) {
        std::fputs("usage: vxcheck FILE...\n", stdout);
        return 2;
    }
    vx::GameRecord game;
    int exitStatus = 0;
    Report report;
    for (int i = 1; i < argc; ++i) {
        const FileStatus status = CheckFile(game, argv[i], report);
        if (status == FILE_UNREADABLE)
            exitStatus = 2;
        else if (status == FILE_REFUSED && exitStatus == 0)
            exitStatus = 1;
    }
    report.Flush(true);
    std::fflush(stdout);
    return exitStatus;
}
