#pragma once
// The checker's report in its three forms: a line a half-move (the default), a line a game
// (--summary, with a last line of totals), or a JSON object a game (--format=jsonl); any of
// them for the games with a refusal alone (--errors-only). Written in pieces of about 64 KB.
#include <cstdio>
#include <string>

#include "checker/game_check.h"

namespace vx {

enum class ReportForm { LINES, SUMMARY, JSONL };

struct ReportOptions {
    ReportForm form = ReportForm::LINES;
    bool errorsOnly = false;
    int firstGame = 1;  // the number the first game of a PGN file is given
};

class ReportWriter {
public:
    ReportWriter(const ReportOptions& options, std::FILE* out, std::FILE* err);
    void Add(const GameOutcome& game);
    // The totals line (for --summary) and whatever is still buffered.
    void Finish();
    // 0 nothing refused, 1 a half-move refused, 2 a file not read.
    int ExitStatus() const { return exitStatus_; }

private:
    void AddLines(const GameOutcome& game);
    void AddSummary(const GameOutcome& game);
    void AddJson(const GameOutcome& game);
    void AppendName(const GameOutcome& game);
    int ShownNumber(const GameOutcome& game) const;
    void Flush(bool always);

    ReportOptions options_;
    std::FILE* outFile_;
    std::FILE* errFile_;
    std::string out_, err_;
    long long games_ = 0, played_ = 0, refused_ = 0, gamesRefused_ = 0, filesNotRead_ = 0;
    int exitStatus_ = 0;
};

// `text` as a JSON string, quotes included: control characters escaped, and bytes that are
// not UTF-8 replaced by U+FFFD, so every line parses whatever the file held.
std::string JsonString(const std::string& text);

}  // namespace vx
