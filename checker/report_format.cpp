/*
 * Turns game outcomes into report text in one of three forms, and keeps the run's totals and exit
 * status. Add counts one outcome, appends it to out_ in the chosen form and its error lines to
 * err_, then lets Flush write out a buffer that has grown large. The report therefore follows the
 * order of the Add calls. Finish belongs after the last Add: it appends the summary's totals and
 * empties both buffers whatever their size.
 */
#include "checker/report_format.h"

#include "chess/base/shown_text.h"

namespace vx {

namespace {

// Tested only after a whole game is added, so a buffer can pass this size by one game's text.
constexpr size_t FLUSH_AT = 64 * 1024;

// The length of the UTF-8 sequence at `at`, 0 when the bytes there are no valid sequence.
size_t Utf8Length(const std::string& s, size_t at) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char c = byte(at);
    size_t n = 0;
    // The smallest code point that needs n bytes: E0 80 80 decodes to 0, under 0x800, and is
    // turned down.
    unsigned int low = 0;
    if (c >= 0xC2 && c <= 0xDF) n = 2, low = 0x80;
    else if (c >= 0xE0 && c <= 0xEF) n = 3, low = 0x800;
    else if (c >= 0xF0 && c <= 0xF4) n = 4, low = 0x10000;
    else return 0;
    if (at + n > s.size()) return 0;
    // The shift leaves the lead byte's payload bits: for E2 82 AC, n is 3, the mask 0x0F gives 2,
    // and the two following bytes bring it to 0x20AC.
    unsigned int code = c & (0x7F >> n);
    for (size_t i = 1; i < n; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (byte(at + i) & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    if (code < low || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return 0;
    return n;
}

std::string RefusalLabel(const Refusal& r) {
    return std::to_string(r.moveNumber) + (r.side == 0 ? "w" : "b");
}

}  // namespace

// Valid UTF-8 passes through unchanged and every other byte from 0x80 up becomes an escape, so the
// result is valid UTF-8 whatever the input.
std::string JsonString(const std::string& text) {
    static const char HEX[] = "0123456789abcdef";
    std::string out = "\"";
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c < 0x20 || c == 0x7F) {
            out += "\\u00";
            out += HEX[c >> 4];
            out += HEX[c & 15];
        } else if (c >= 0x80) {
            const size_t n = Utf8Length(text, i);
            if (n == 0) {
                out += "\\ufffd";
                // Only one byte is skipped, so what follows is tested afresh: E2 82 before a quote
                // gives two replacement characters and the quote is still escaped.
                ++i;
                continue;
            }
            out.append(text, i, n);
            i += n;
            continue;
        } else {
            out += static_cast<char>(c);
        }
        ++i;
    }
    out += '"';
    return out;
}

ReportWriter::ReportWriter(const ReportOptions& options, std::FILE* out, std::FILE* err)
    : options_(options), outFile_(out), errFile_(err) {}

// With firstGame 10, the third game of the input shows as 12; 0 still means a file without game
// numbers.
int ReportWriter::ShownNumber(const GameOutcome& game) const {
    return game.number > 0 ? game.number + options_.firstGame - 1 : 0;
}

void ReportWriter::AppendName(const GameOutcome& game) {
    AppendPrintable(out_, game.name);
    if (game.number > 0) out_ += '#' + std::to_string(ShownNumber(game));
}

void ReportWriter::Add(const GameOutcome& game) {
    if (game.kind == GameOutcome::Kind::FILE_PROBLEM) {
        ++filesNotRead_;
        // Status 2 outranks 1: it overwrites a 1 here, and the test for 0 below keeps a later
        // refusal from lowering it.
        exitStatus_ = 2;
    } else {
        ++games_;
        played_ += game.played;
        refused_ += game.refused;
        // A game whose text broke off without a refused move is not counted here, yet its status
        // still makes the exit status 1.
        if (game.refused > 0) ++gamesRefused_;
        if (game.status == FILE_REFUSED && exitStatus_ == 0) exitStatus_ = 1;
    }
    // Hiding a game affects the report alone; its counts above and its error lines below are kept.
    const bool shown = !options_.errorsOnly || game.status != FILE_CLEAN;
    if (shown) {
        switch (options_.form) {
            case ReportForm::LINES: AddLines(game); break;
            case ReportForm::SUMMARY: AddSummary(game); break;
            case ReportForm::JSONL: AddJson(game); break;
        }
    }
    err_ += game.errors;
    Flush(false);
}

void ReportWriter::AddLines(const GameOutcome& game) {
    out_ += "== ";
    AppendName(game);
    out_ += '\n';
    // Other kinds have no refused half-moves to list; their problem text stands in lines.
    const bool refusalsAlone = options_.errorsOnly && game.kind == GameOutcome::Kind::CHECKED;
    out_ += refusalsAlone ? game.refusedLines : game.lines;
    // A game whose text broke off says so here too, or it would stand there with no line.
    if (refusalsAlone && !game.problem.empty()) out_ += game.problem + '\n';
}

// FILE#N, half-moves played, refused, the first refusal (or what stopped the game, or -) and
// the final FEN, separated by tabs: cut, awk and sort take them apart.
void ReportWriter::AddSummary(const GameOutcome& game) {
    AppendName(game);
    out_ += '\t' + std::to_string(game.played) + '\t' + std::to_string(game.refused) + '\t';
    if (game.kind != GameOutcome::Kind::CHECKED) {
        // The dash fills the FEN column, so each row has the same five fields.
        out_ += game.problem + "\t-\n";
        return;
    }
    if (game.firstRefusal) {
        const Refusal& r = *game.firstRefusal;
        out_ += RefusalLabel(r) + ' ' + QuotedToken(r.text);
        out_ += ": " + r.message;
    } else {
        // Reached with a problem when a checked game's text broke off with no move refused; a
        // refusal takes precedence over it.
        out_ += game.problem.empty() ? std::string("-") : game.problem;
    }
    out_ += '\t' + game.fen + '\n';
}

// Writes one object on one line; JsonString escapes line breaks inside values, so a reader can
// split the output at newlines.
void ReportWriter::AddJson(const GameOutcome& game) {
    out_ += "{\"file\":" + JsonString(game.name);
    out_ += ",\"game\":" + (game.number > 0 ? std::to_string(ShownNumber(game)) : std::string("null"));
    out_ += ",\"offset\":" + std::to_string(game.offset);
    out_ += ",\"played\":" + std::to_string(game.played) + ",\"refused\":" + std::to_string(game.refused);
    out_ += ",\"first_refusal\":";
    if (game.firstRefusal) {
        const Refusal& r = *game.firstRefusal;
        out_ += "{\"half_move\":\"" + RefusalLabel(r) + "\",\"move\":" + JsonString(r.text) +
                ",\"message\":" + JsonString(r.message) + ",\"line\":" + std::to_string(r.line) +
                ",\"column\":" + std::to_string(r.column) + '}';
    } else {
        out_ += "null";
    }
    // A game that was not checked has no final position, so the key stays with null.
    out_ += ",\"fen\":" + (game.kind == GameOutcome::Kind::CHECKED ? JsonString(game.fen) : std::string("null"));
    out_ += ",\"problem\":" + (game.problem.empty() ? std::string("null") : JsonString(game.problem));
    out_ += ",\"tags\":{";
    // A tag named twice keeps its first value: JSON objects have no second key.
    bool first = true;
    // Each name is compared with all the earlier ones, which keeps the tags in their written
    // order.
    for (size_t i = 0; i < game.tags.size(); ++i) {
        bool seen = false;
        for (size_t j = 0; j < i && !seen; ++j) seen = game.tags[j].name == game.tags[i].name;
        if (seen) continue;
        if (!first) out_ += ',';
        first = false;
        out_ += JsonString(game.tags[i].name) + ':' + JsonString(game.tags[i].value);
    }
    out_ += "}}\n";
}

void ReportWriter::Finish() {
    if (options_.form == ReportForm::SUMMARY) {
        out_ += "# total\t" + std::to_string(games_) + " games\t" + std::to_string(played_) + " played\t" +
                std::to_string(refused_) + " refused\t" + std::to_string(gamesRefused_) + " games with a refusal\t" +
                std::to_string(filesNotRead_) + " files not read\n";
    }
    Flush(true);
    std::fflush(outFile_);
    std::fflush(errFile_);
}

// Each buffer is measured on its own, so error lines may reach their file before or after the
// report text of the same game.
void ReportWriter::Flush(bool always) {
    if (always || out_.size() >= FLUSH_AT) {
        std::fwrite(out_.data(), 1, out_.size(), outFile_);
        out_.clear();
    }
    if (always || err_.size() >= FLUSH_AT) {
        std::fwrite(err_.data(), 1, err_.size(), errFile_);
        err_.clear();
    }
}

}  // namespace vx
