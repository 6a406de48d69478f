// vxcheck FILE...: replays each game file, and each game of a PGN file, as the viewer steps
// through it, without a screen, and tells for every half-move whether it was played, refused
// (and why) or ended the game; refusals also go to standard error as FILE:LINE:COLUMN lines.
#include <cstdio>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "checker/checker_options.h"
#include "chess/file_bytes.h"
#include "chess/pgn_file.h"
#include "chess/pgn_lexer.h"
#include "chess/pgn_record.h"
#include "chess/play.h"
#include "chess/reader.h"
#include "chess/shown_text.h"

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
    err += vx::QuotedToken(text);  // a PGN token may be a whole line of a hostile file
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
        const bool unresolved = pgn && pgn->failed && pgn->errorMoveNumber == p.moveNumber && pgn->errorSide == p.halfMoveSide;
        if (step.outcome != vx::StepOutcome::REFUSED && !unresolved) {
            out += "played\n";
            continue;
        }
        status = FILE_REFUSED;
        if (step.outcome == vx::StepOutcome::PLAYED) vx::TakeBackHalfMove(p, game);  // the replay knew less
        // A PGN move the full rules refused is refused in their words, whatever the replay says.
        const char* message = unresolved ? pgn->errorMessage.c_str() : vx::MessageTable[step.result.verdict.refusal];
        out += "refused ";
        out += message;
        out += '\n';
        const vx::MoveSource source = game.moveSources[static_cast<size_t>(p.moveNumber - 1)][static_cast<size_t>(p.halfMoveSide)];
        // The PGN move that did not resolve says in its own words what is wrong with it.
        if (unresolved) {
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

// A PGN game's moves were each resolved by the full rules once, as it was read: the report
// is written from them, the way the replay would step through the record, with no second
// check of each move.
FileStatus ReportResolvedGame(const vx::GameRecord& game, const std::string& name, const vx::PgnLoadResult& pgn,
                              Report& report) {
    std::string& out = report.out;
    FileStatus status = FILE_CLEAN;
    const size_t failedAt = pgn.failed ? static_cast<size_t>(2 * (pgn.errorMoveNumber - 1) + pgn.errorSide) : SIZE_MAX;
    bool failedShown = false;
    for (size_t i = 0;; ++i) {
        const int number = static_cast<int>(i / 2) + 1, side = static_cast<int>(i % 2);
        if (number > vx::MAX_MOVES || game.moveNumbers[static_cast<size_t>(number - 1)] == 0) break;
        const vx::MoveText& slot = side == 0 ? game.whiteMoves[static_cast<size_t>(number - 1)]
                                             : game.blackMoves[static_cast<size_t>(number - 1)];
        out += std::to_string(number);
        out += side == 0 ? 'w' : 'b';
        out += ' ';
        out += SlotText(slot);
        out += ": ";
        if (vx::IsResultWordAnyCase(slot)) {
            out += "end\n";
            break;
        }
        if (i != failedAt) {
            out += "played\n";
            continue;
        }
        status = FILE_REFUSED;
        failedShown = true;
        out += "refused " + pgn.errorMessage + '\n';
        AppendErrorLine(report.err, name, game.moveSources[static_cast<size_t>(number - 1)][static_cast<size_t>(side)],
                        number, side, pgn.errorText, pgn.errorMessage);
    }
    if (pgn.failed && !failedShown) {
        status = FILE_REFUSED;
        AppendErrorLine(report.err, name, {pgn.errorLine, pgn.errorColumn}, pgn.errorMoveNumber, pgn.errorSide,
                        pgn.errorText, pgn.errorMessage);
    }
    out += "final ";
    out += vx::PiecePlacement(pgn.finalPosition.board);
    out += '\n';
    return status;
}

// A file that holds no games to check: the reason in its block and on standard error.
void AppendFileError(Report& report, const std::string& name, const std::string& why) {
    report.out += why + '\n';
    AppendPrintable(report.err, name.data(), name.size());
    report.err += ": error: " + why + '\n';
}

// Whether the file is PGN: by its name, else by its first non-blank byte, looked for past
// the first block only when that block is all blank.
bool LooksLikePgn(const std::string& name, const vx::InputFile& file) {
    if (vx::LooksLikePgn(name, file.Start())) return true;
    if (file.Start().size() < vx::InputFile::BLOCK_BYTES || vx::FirstNonBlankByte(file.Start()) >= 0) return false;
    return vx::FirstNonBlankByte(name) == '[';
}

void AppendHeader(std::string& out, const std::string& name, int gameNumber) {
    out += "== ";
    AppendPrintable(out, name.data(), name.size());
    if (gameNumber > 0) out += '#' + std::to_string(gameNumber);
    out += '\n';
}

// Reads one game text file into the record and steps through it to its end; a file whose
// first bytes are binary data is refused before anything of it is taken as moves.
FileStatus CheckGameText(vx::GameRecord& game, const std::string& name, vx::InputFile& file, Report& report) {
    AppendHeader(report.out, name, 0);
    std::string why;
    if (vx::LoadGame(game, file, why) == -2) {
        AppendFileError(report, name, "not a game file: " + why);
        return FILE_UNREADABLE;
    }
    return ReplayGame(game, name, nullptr, report);
}

// Each game of a PGN file as its own block, read one at a time as the file streams by, so
// memory holds one game however long the file.
FileStatus CheckPgn(vx::GameRecord& game, const std::string& name, vx::ByteSource& source, Report& report) {
    vx::PgnReader reader(source);
    FileStatus status = FILE_CLEAN;
    vx::PgnGame pgn;
    vx::PgnGameCollector collector(pgn);
    vx::PgnLoadResult result;
    int n = 1;
    for (; reader.ReadGame(collector); ++n) {
        result.found = true;
        vx::FillGameRecord(pgn, game, result);
        AppendHeader(report.out, name, n);
        if (result.setUp) {
            report.out += vx::PgnProblem(result);
            report.out += '\n';
        } else if (ReportResolvedGame(game, name, result, report) == FILE_REFUSED) {
            status = FILE_REFUSED;
        }
        if (!result.resultTagDisagrees.empty()) {
            AppendPrintable(report.err, name.data(), name.size());
            report.err += ':' + std::to_string(result.resultTagLine) + ':' + std::to_string(result.resultTagColumn) +
                          ": warning: the Result tag says " + vx::QuotedToken(result.resultTagDisagrees) +
                          ", the moves end " + pgn.termination + '\n';
        }
        if (!result.readProblem.empty()) {
            // The moves before it were checked; the rest of the game could not be read.
            status = FILE_REFUSED;
            AppendPrintable(report.err, name.data(), name.size());
            report.err += ':' + std::to_string(result.readProblemLine) + ':' + std::to_string(result.readProblemColumn) +
                          ": error: " + result.readProblem + '\n';
        }
        report.Flush(false);
    }
    if (reader.Error().empty() && n > 1) return status;
    const std::string why = reader.Error().empty() ? "not a PGN file: no games found" : reader.Error();
    AppendHeader(report.out, name, 0);
    AppendFileError(report, name, why);
    return FILE_UNREADABLE;
}

// The file is opened once: its kind comes from its name or its first block, and its games
// from the same descriptor. Only a regular file holds games: a directory, FIFO or device
// counts as a file not opened.
FileStatus CheckFile(vx::GameRecord& game, const std::string& name, Report& report) {
    vx::InputFile file;
    std::string why;
    FileStatus status = FILE_UNREADABLE;
    if (!file.Open(name, why)) {
        AppendHeader(report.out, name, 0);
        report.out += "cannot open\n";
        AppendPrintable(report.err, name.data(), name.size());
        report.err += ": error: cannot open: " + why + '\n';
    } else if (LooksLikePgn(name, file)) {
        vx::FdSource source(file.TakeDescriptor());  // streamed by offsets from its start
        status = CheckPgn(game, name, source, report);
    } else {
        status = CheckGameText(game, name, file, report);
    }
    report.Flush(false);
    return status;
}

// Checks every file named; the exit status says the worst that was found.
int CheckFiles(int argc, char** argv) {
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
    return exitStatus;
}

}  // namespace

int main(int argc, char** argv) {
    if (const auto status = vx::AnswerCheckerOptions(argc, argv)) return *status;
    if (argc < 2) {
        std::fputs("usage: vxcheck FILE...\n", stdout);
        return 2;
    }
    int exitStatus = 0;
    try {
        exitStatus = CheckFiles(argc, argv);
    } catch (const std::bad_alloc&) {
        // What was reported so far is already out; the rest of the report would be a lie.
        std::fflush(stdout);
        std::fputs("vxcheck: out of memory\n", stderr);
        return 1;
    }
    std::fflush(stdout);
    return exitStatus;
}
