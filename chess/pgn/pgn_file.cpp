// The index is the reader with a visitor that notes where each game begins and skips its
// movetext; opening a game reads it again from there with the game's own visitor.
#include "chess/pgn/pgn_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "chess/base/file_bytes.h"
#include "chess/base/types.h"

namespace vx {

namespace {

class IndexVisitor : public PgnVisitor {
public:
    explicit IndexVisitor(std::vector<PgnGameSpan>& games) : games_(games) {}
    void BeginGame(const PgnPlace& at) override { games_.push_back(PgnGameSpan{at.offset, at.offset, at.line, at.column}); }
    PgnSkip BeginMovetext() override { return PgnSkip::YES; }

private:
    std::vector<PgnGameSpan>& games_;
};

}  // namespace

PgnFile::PgnFile() = default;
PgnFile::~PgnFile() = default;
PgnFile::PgnFile(PgnFile&&) noexcept = default;
PgnFile& PgnFile::operator=(PgnFile&&) noexcept = default;

bool PgnFile::Open(const std::string& path, std::string& error) {
    // Without waiting for a writer: a FIFO would block.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        error = "can't open " + path + ": " + std::strerror(errno);
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        error = "can't open " + path + ": not a regular file";
        return false;
    }
    *this = PgnFile();
    fileSize_ = static_cast<uint64_t>(info.st_size);
    ReserveIndex();
    source_ = std::make_unique<FdSource>(fd);
    index_ = std::make_unique<PgnReader>(*source_, PgnPlace{}, PgnReader::STREAM_BUFFER);
    done_ = false;
    return true;
}

void PgnFile::Open(std::unique_ptr<ByteSource> source, uint64_t size) {
    *this = PgnFile();
    fileSize_ = size;
    source_ = std::move(source);
    index_ = std::make_unique<PgnReader>(*source_, PgnPlace{}, PgnReader::STREAM_BUFFER);
    done_ = false;
}

void PgnFile::SetBytes(std::string bytes) {
    *this = PgnFile();
    fileSize_ = bytes.size();
    source_ = std::make_unique<MemorySource>(std::move(bytes));
    index_ = std::make_unique<PgnReader>(*source_, PgnPlace{}, PgnReader::STREAM_BUFFER);
    done_ = false;
}

// Room for as many games as the file's size suggests (a kilobyte a game, few games are
// shorter), so a long file's index is not copied again as it grows; only the part the games
// fill is ever touched.
void PgnFile::ReserveIndex() {
    constexpr uint64_t BYTES_PER_GAME = 1024, MOST_GAMES = uint64_t{1} << 22;
    games_.reserve(static_cast<size_t>(std::min(fileSize_ / BYTES_PER_GAME + 1, MOST_GAMES)));
}

uint64_t PgnFile::BytesRead() const { return index_ ? index_->Place().offset : fileSize_; }

void PgnFile::IndexStep() {
    if (done_) return;
    IndexVisitor visitor(games_);
    const size_t before = games_.size();
    if (!index_->ReadGame(visitor)) {
        games_.resize(before);  // a file binary from its start began no game
        error_ = index_->Error();
        done_ = true;
        index_.reset();
        return;
    }
    if (games_.size() > before) games_.back().end = index_->Place().offset;
}

bool PgnFile::HasGame(int n) {
    if (n < 1) return false;
    while (!done_ && static_cast<int>(games_.size()) < n) IndexStep();
    return static_cast<int>(games_.size()) >= n;
}

int PgnFile::GameCount() {
    while (!done_) IndexStep();
    return static_cast<int>(games_.size());
}

const PgnGameSpan& PgnFile::GameSpan(int n) {
    HasGame(n);
    return games_[static_cast<size_t>(n - 1)];
}

bool PgnFile::ReadGame(int n, PgnVisitor& visitor) {
    if (!HasGame(n)) return false;
    const PgnGameSpan& span = games_[static_cast<size_t>(n - 1)];
    PgnReader reader(*source_, PgnPlace{span.begin, span.line, span.column});
    return reader.ReadGame(visitor);
}

std::string PgnFile::GameText(int n) {
    const PgnGameSpan span = GameSpan(n);
    std::string text(static_cast<size_t>(span.end - span.begin), '\0');
    size_t filled = 0;
    while (filled < text.size()) {
        const long got = source_->ReadAt(span.begin + filled, text.data() + filled, text.size() - filled);
        if (got <= 0) break;
        filled += static_cast<size_t>(got);
    }
    text.resize(filled);
    return text;
}

bool HasPgnName(const std::string& path) {
    if (path.size() < 4) return false;
    std::string ext = path.substr(path.size() - 4);
    for (char& c : ext) c = AsciiUpper(c);
    return ext == ".PGN";
}

bool LooksLikePgnFile(const std::string& path) { return HasPgnName(path) || FirstNonBlankByte(path) == '['; }

bool LooksLikePgn(const std::string& path, std::span<const char> bytes) {
    return HasPgnName(path) || FirstNonBlankByte(bytes) == '[';
}

}  // namespace vx
