// vxcheck FILE...: replays each game file, and each game of a PGN file, as the viewer steps
// through it, without a screen, and tells for every half-move whether it was played, refused
// (and why) or ended the game; refusals also go to standard error as FILE:LINE:COLUMN lines.
// The games are read here, one at a time, and checked on the pool's threads; the report
// comes out in the order of the files and games, the same for any number of threads.
#include <sched.h>

#include <cstdio>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "checker/checker_options.h"
#include "checker/game_check.h"
#include "checker/ordered_pool.h"
#include "checker/report_format.h"
#include "chess/base/file_bytes.h"
#include "chess/pgn/pgn_lexer.h"
#include "platform/input/input_stream.h"

namespace {

// Games go to the threads in batches, so handing over costs little beside checking.
using Batch = std::vector<vx::GameOutcome>;
using Pool = vx::OrderedPool<Batch>;
constexpr size_t BATCH_GAMES = 32;
constexpr size_t BATCH_BYTES = 256 * 1024;

// The checker's run: its options, the pool, a scratch record for each of its threads and the
// batch being gathered.
struct CheckerRun {
    const vx::CheckerOptions& options;
    Pool& pool;
    std::vector<vx::GameRecord>& records;
    std::vector<vx::CheckRequest> batch = {};
    size_t batchBytes = 0;

    void Check(vx::CheckRequest request) {
        request.wantLines = options.report.form == vx::ReportForm::LINES && !options.report.errorsOnly;
        request.wantRefusedLines = options.report.form == vx::ReportForm::LINES && options.report.errorsOnly;
        request.wantTags = options.report.form == vx::ReportForm::JSONL;
        batchBytes += request.text.size();
        batch.push_back(std::move(request));
        if (batch.size() >= BATCH_GAMES || batchBytes >= BATCH_BYTES) SendBatch();
    }
    void SendBatch() {
        if (batch.empty()) return;
        pool.Submit([this, requests = std::move(batch)](int thread) {
            Batch outcomes;
            outcomes.reserve(requests.size());
            for (const vx::CheckRequest& r : requests)
                outcomes.push_back(vx::CheckOneGame(r, records[static_cast<size_t>(thread)]));
            return outcomes;
        });
        batch.clear();
        batchBytes = 0;
    }
    // A file's problem comes after the games read before it.
    void Problem(const std::string& name, const std::string& problem, const std::string& why) {
        SendBatch();
        pool.Submit([outcome = vx::FileProblem(name, problem, why)](int) { return Batch{outcome}; });
    }
};

// Passes the reader's reads on and keeps what it read since the start of the oldest game not
// yet taken, so each game's text can go to a thread while the reader only finds where games
// begin and end.
class GameTextKeeper : public vx::ByteSource {
public:
    explicit GameTextKeeper(vx::ByteSource& inner) : inner_(inner) {}
    long ReadAt(uint64_t offset, char* buffer, size_t size) override {
        const long n = inner_.ReadAt(offset, buffer, size);
        if (n > 0) {
            if (offset != start_ + kept_.size()) {
                kept_.clear();
                start_ = offset;
            }
            kept_.append(buffer, static_cast<size_t>(n));
        }
        return n;
    }
    std::string Error() const override { return inner_.Error(); }
    // The bytes from `begin` to `end`; those before `end` are let go.
    std::string Take(uint64_t begin, uint64_t end) {
        std::string text;
        if (begin >= start_ && end >= begin && end <= start_ + kept_.size())
            text = kept_.substr(static_cast<size_t>(begin - start_), static_cast<size_t>(end - begin));
        // Dropped once half is behind, so each byte is moved about once.
        if (end > start_ && end - start_ > kept_.size() / 2 && end <= start_ + kept_.size()) {
            kept_.erase(0, static_cast<size_t>(end - start_));
            start_ = end;
        }
        return text;
    }

private:
    vx::ByteSource& inner_;
    std::string kept_;
    uint64_t start_ = 0;
};

// Finds where each game begins and ends, and reads no movetext.
class GameFinder : public vx::PgnVisitor {
public:
    void BeginGame(const vx::PgnPlace& at) override { place = at; }
    vx::PgnSkip BeginMovetext() override { return vx::PgnSkip::YES; }
    vx::PgnPlace place;
};

// Each game of a PGN file, found as the file streams by and handed to the threads as found
// (they read it), so memory holds the games in flight however long the file.
void CheckPgn(CheckerRun& run, const std::string& name, vx::InputStream& stream) {
    GameTextKeeper keeper(stream);
    vx::PgnReader reader(keeper, {}, vx::PgnReader::STREAM_BUFFER);
    GameFinder finder;
    int n = 1;
    for (; reader.ReadGame(finder); ++n) {
        vx::CheckRequest request;
        request.name = name;
        request.number = n;
        request.offset = finder.place.offset;
        request.place = finder.place;
        request.text = keeper.Take(finder.place.offset, reader.Place().offset);
        request.pgn = true;
        run.Check(std::move(request));
    }
    if (reader.Error().empty() && n > 1) return;
    const std::string why = reader.Error().empty() ? "not a PGN file: no games found" : reader.Error();
    run.Problem(name, why, why);
}

// The file is read once: its kind and its games come from the same bytes. Only a regular
// file or standard input holds games: a directory, FIFO or device named counts as a file not
// opened. A compressed file is decompressed as it is read.
void CheckFile(CheckerRun& run, const std::string& path) {
    const std::string name = path == "-" ? run.options.inputName : path;
    vx::OpenedInput input;
    std::string error;
    if (!vx::OpenInput(path, input, error)) {
        // A name that promises compressed data it does not hold says so.
        const bool mismatch = vx::CompressionOfName(path) != vx::Compression::NONE && vx::IsReadableRegularFile(path);
        run.Problem(name, "cannot open", mismatch ? error : "cannot open: " + error);
        return;
    }
    if (vx::InputLooksLikePgn(path == "-" ? "-" : name, *input.stream)) {
        CheckPgn(run, name, *input.stream);
        return;
    }
    vx::CheckRequest request;
    request.name = name;
    if (path != "-" && input.compression == vx::Compression::NONE) {
        // A plain file is read by its checker in fixed blocks, so a huge one costs no memory.
        request.gameTextFile = path;
        run.Check(std::move(request));
        return;
    }
    std::vector<char> bytes;
    // Standard input or a compressed file can't be read again in blocks, so the game text is
    // taken whole, but never far beyond what a record keeps: memory stays bounded.
    constexpr size_t MOST_GAME_TEXT_BYTES = 16 << 20;
    if (!input.stream->ReadAll(bytes, MOST_GAME_TEXT_BYTES)) {
        const std::string why =
            bytes.size() > MOST_GAME_TEXT_BYTES ? "a game text file over 16 MB" : input.stream->Error();
        run.Problem(name, "cannot read: " + why, why);
        return;
    }
    request.text.assign(bytes.begin(), bytes.end());
    run.Check(std::move(request));
}

// The cores this process may run on.
int CoreCount() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
    const unsigned n = std::thread::hardware_concurrency();
    return n > 0 ? static_cast<int>(n) : 1;
}

}  // namespace

static int CheckAll(int argc, char** argv) {
    if (const auto status = vx::AnswerCheckerOptions(argc, argv)) return *status;
    vx::CheckerOptions options;
    std::string error;
    if (!vx::ParseCheckerOptions(argc, argv, CoreCount(), options, error)) {
        std::fprintf(stderr, "vxcheck: %s\n", error.c_str());
        return 2;
    }
    if (options.files.empty()) {
        std::fputs("usage: vxcheck FILE...\n       vxcheck --help for the options\n", stdout);
        return 2;
    }
    vx::ReportWriter writer(options.report, stdout, stderr);
    std::vector<vx::GameRecord> records(static_cast<size_t>(options.jobs));
    {
        // Two batches a thread in flight keep every thread busy while the report is written.
        Pool pool(options.jobs, static_cast<size_t>(options.jobs) * 2, [&writer](Batch& outcomes) {
            for (const vx::GameOutcome& outcome : outcomes) writer.Add(outcome);
        });
        CheckerRun run{options, pool, records};
        for (const std::string& file : options.files) CheckFile(run, file);
        run.SendBatch();
        pool.Finish();
    }
    writer.Finish();
    return writer.ExitStatus();
}

int main(int argc, char** argv) {
    try {
        return CheckAll(argc, argv);
    } catch (const std::bad_alloc&) {
        // What was reported so far is already out; the rest of the report would be a lie.
        std::fflush(stdout);
        std::fputs("vxcheck: out of memory\n", stderr);
        return 1;
    }
}
