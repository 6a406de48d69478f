/*
 * Opens a named file or standard input and gives its bytes decompressed, whatever the name says
 * about the format. A DescriptorSource is wrapped in an InputStream, whose Peek shows the first
 * bytes without using them up; they choose the decompressor, which then reads that same stream
 * from its start. A second InputStream around the result adds look-ahead, history and reading at
 * an offset. Read keeps one convention throughout: a positive count that may be less than asked, 0
 * at the end, -1 on failure.
 */
#include "platform/input/input_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifndef VX_INPUT_PLAIN_ONLY
#include <bzlib.h>
#include <lzma.h>
#include <zlib.h>
#include <zstd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "chess/base/file_bytes.h"

namespace vx {

namespace {

// 128 KiB: the size of the compressed input buffer and the step by which ReadAll grows its result.
constexpr size_t IN_STEP = 1 << 17;

// A file descriptor read as it is; standard input is not closed.
class DescriptorSource : public SequentialSource {
public:
    DescriptorSource(int fd, bool owned) : fd_(fd), owned_(owned) {}
    ~DescriptorSource() override {
        if (owned_) ::close(fd_);
    }
    long Read(char* buffer, size_t size) override {
        for (;;) {
            const ssize_t n = ::read(fd_, buffer, size);
            if (n >= 0) return static_cast<long>(n);
            // A signal that arrives before any byte was read is no failure, so the read is tried
            // again.
            if (errno == EINTR) continue;
            error_ = std::string("read error: ") + std::strerror(errno);
            return -1;
        }
    }
    std::string Error() const override { return error_; }

private:
    int fd_;
    bool owned_;
    std::string error_;
};

#ifdef VX_INPUT_PLAIN_ONLY
// A build without the decompressors (the web page's) tells a compressed file by its first
// bytes all the same, and says it can't read it.
class NoDecompressor : public SequentialSource {
public:
    long Read(char*, size_t) override { return -1; }
    std::string Error() const override { return "compressed files are not read in this build"; }
};

// Opening a compressed file still succeeds here; the raw source is dropped and the first Read
// gives the error.
std::unique_ptr<SequentialSource> Decompressing(Compression c, std::unique_ptr<SequentialSource> raw) {
    if (c == Compression::NONE) return raw;
    return std::make_unique<NoDecompressor>();
}
#else
// What the four decompressors share: compressed bytes come in through a fixed buffer, and
// the end of the input inside a compressed stream is an error, not a shorter file.
class Decompressor : public SequentialSource {
public:
    explicit Decompressor(std::unique_ptr<SequentialSource> raw) : raw_(std::move(raw)), in_(IN_STEP) {}
    std::string Error() const override { return error_; }

protected:
    // Fills the input buffer when it is used up; false at the end of the compressed bytes.
    bool FillInput() {
        // Input the decoder has not taken yet must be used up first, since the next raw read
        // overwrites in_ from its beginning. A false return has two meanings, and callers tell
        // them apart by failed_: set for a read error, clear for the end of the input.
        if (inAvailable_ > 0) return true;
        // Once the raw source has said it ended it is not asked again, though callers may still
        // come here for more.
        if (rawEnded_) return false;
        const long n = raw_->Read(in_.data(), in_.size());
        if (n < 0) {
            error_ = raw_->Error();
            failed_ = true;
            return false;
        }
        if (n == 0) {
            rawEnded_ = true;
            return false;
        }
        inNext_ = in_.data();
        inAvailable_ = static_cast<size_t>(n);
        return true;
    }
    long Fail(const std::string& why) {
        error_ = why;
        failed_ = true;
        return -1;
    }
    long Truncated() { return Fail("the compressed data ends too soon"); }

    std::unique_ptr<SequentialSource> raw_;
    std::vector<char> in_;
    char* inNext_ = nullptr;
    size_t inAvailable_ = 0;
    bool rawEnded_ = false;
    bool failed_ = false;
    std::string error_;
};

// gzip, members one after another as gzip itself reads them.
class GzipSource : public Decompressor {
public:
    using Decompressor::Decompressor;
    ~GzipSource() override {
        if (started_) inflateEnd(&z_);
    }
    long Read(char* buffer, size_t size) override {
        if (failed_) return -1;
        if (!started_) {
            // 15 is zlib's largest window, and adding 16 makes it accept only the gzip wrapper
            // with its header and checksum.
            if (inflateInit2(&z_, 15 + 16) != Z_OK) return Fail("zlib can't start");
            started_ = true;
        }
        z_.next_out = reinterpret_cast<Bytef*>(buffer);
        // zlib counts in a 32-bit uInt, so one call hands out at most 1 GiB. The same clamped
        // value is worked out again below to tell whether any output came.
        z_.avail_out = static_cast<uInt>(std::min<size_t>(size, 1u << 30));
        // Runs until at least one byte is decoded, because returning 0 would tell the caller the
        // data has ended. A header, or a member that holds nothing, takes input without giving
        // output and so goes round again.
        while (z_.avail_out == static_cast<uInt>(std::min<size_t>(size, 1u << 30))) {
            if (!FillInput()) {
                if (failed_) return -1;
                // The input may end only after a complete member; anywhere else the file was cut
                // short.
                return betweenMembers_ ? 0 : Truncated();
            }
            if (betweenMembers_) {
                // The reset waits until more input is known to follow, so the end of the last
                // member stays recognisable as the end of the file. Any bytes after a member must
                // form another one, or the read fails.
                inflateReset(&z_);
                betweenMembers_ = false;
            }
            z_.next_in = reinterpret_cast<Bytef*>(inNext_);
            z_.avail_in = static_cast<uInt>(inAvailable_);
            const int status = inflate(&z_, Z_NO_FLUSH);
            // One member can end in the middle of the buffer, so what inflate left over is kept
            // for the next member or the next Read.
            inNext_ = reinterpret_cast<char*>(z_.next_in);
            inAvailable_ = z_.avail_in;
            if (status == Z_STREAM_END) betweenMembers_ = true;
            else if (status != Z_OK && status != Z_BUF_ERROR) return Fail("the gzip data is damaged");
        }
        return static_cast<long>(std::min<size_t>(size, 1u << 30) - z_.avail_out);
    }

private:
    z_stream z_{};
    bool started_ = false;
    bool betweenMembers_ = false;
};

// bzip2, streams one after another as bzip2 itself reads them.
class Bzip2Source : public Decompressor {
public:
    using Decompressor::Decompressor;
    ~Bzip2Source() override {
        if (started_) BZ2_bzDecompressEnd(&bz_);
    }
    long Read(char* buffer, size_t size) override {
        if (failed_) return -1;
        const unsigned int wanted = static_cast<unsigned int>(std::min<size_t>(size, 1u << 30));
        bz_.next_out = buffer;
        bz_.avail_out = wanted;
        // As with gzip, the loop goes on until some output exists, so that 0 keeps meaning the
        // end.
        while (bz_.avail_out == wanted) {
            if (!FillInput()) {
                if (failed_) return -1;
                // started_ is true only inside a stream, so it also tells a clean end between
                // streams from a truncated one.
                return started_ ? Truncated() : 0;
            }
            if (!started_) {
                // libbz2 has no reset, so each stream gets a freshly cleared structure and its own
                // init. Clearing also wipes the output pointers set above, which is why they are
                // set a second time.
                bz_ = bz_stream{};
                bz_.next_out = buffer;
                bz_.avail_out = wanted;
                if (BZ2_bzDecompressInit(&bz_, 0, 0) != BZ_OK) return Fail("libbz2 can't start");
                started_ = true;
            }
            bz_.next_in = inNext_;
            bz_.avail_in = static_cast<unsigned int>(inAvailable_);
            const int status = BZ2_bzDecompress(&bz_);
            inNext_ = bz_.next_in;
            inAvailable_ = bz_.avail_in;
            if (status == BZ_STREAM_END) {
                // The count is taken before the decoder is ended. If this stream gave output, it
                // is returned now and the next Read starts the following stream; an empty stream
                // gives none, and the loop moves straight on to the next.
                const unsigned int left = bz_.avail_out;
                BZ2_bzDecompressEnd(&bz_);
                started_ = false;
                if (left != wanted) return static_cast<long>(wanted - left);
                bz_.avail_out = wanted;
            } else if (status != BZ_OK) {
                return Fail("the bzip2 data is damaged");
            }
        }
        return static_cast<long>(wanted - bz_.avail_out);
    }

private:
    bz_stream bz_{};
    bool started_ = false;
};

// xz, streams one after another.
class XzSource : public Decompressor {
public:
    // A constructor can't return an error, so a failed start is kept in failed_ and comes out as
    // -1 from the first Read.
    explicit XzSource(std::unique_ptr<SequentialSource> raw) : Decompressor(std::move(raw)) {
        // xz -9 needs 65 MiB to decompress; a stream asking for far more is refused, not obeyed.
        if (lzma_stream_decoder(&xz_, 512u << 20, LZMA_CONCATENATED) != LZMA_OK) Fail("liblzma can't start");
    }
    ~XzSource() override { lzma_end(&xz_); }
    long Read(char* buffer, size_t size) override {
        if (failed_) return -1;
        if (ended_) return 0;
        xz_.next_out = reinterpret_cast<uint8_t*>(buffer);
        xz_.avail_out = size;
        while (xz_.avail_out == size && !ended_) {
            lzma_action action = LZMA_RUN;
            if (!FillInput()) {
                if (failed_) return -1;
                // With LZMA_CONCATENATED the decoder can't know whether another stream follows, so
                // it reports the end only after being told by LZMA_FINISH that no input is left.
                // Sending LZMA_RUN forever would never reach LZMA_STREAM_END.
                action = LZMA_FINISH;
            }
            xz_.next_in = reinterpret_cast<const uint8_t*>(inNext_);
            xz_.avail_in = inAvailable_;
            const lzma_ret status = lzma_code(&xz_, action);
            inNext_ = const_cast<char*>(reinterpret_cast<const char*>(xz_.next_in));
            inAvailable_ = xz_.avail_in;
            // ended_ is kept so that later reads return 0 without calling the finished decoder
            // again. Output decoded in this same call is still returned below.
            if (status == LZMA_STREAM_END) ended_ = true;
            else if (status == LZMA_BUF_ERROR && action == LZMA_FINISH) return Truncated();
            else if (status == LZMA_MEMLIMIT_ERROR) return Fail("the xz data needs more than 512 MiB to decompress");
            else if (status != LZMA_OK) return Fail("the xz data is damaged");
        }
        return static_cast<long>(size - xz_.avail_out);
    }

private:
    lzma_stream xz_ = LZMA_STREAM_INIT;
    bool ended_ = false;
};

// zstandard, frames one after another.
class ZstdSource : public Decompressor {
public:
    explicit ZstdSource(std::unique_ptr<SequentialSource> raw) : Decompressor(std::move(raw)), dctx_(ZSTD_createDCtx()) {
        if (dctx_ == nullptr) Fail("libzstd can't start");
    }
    ~ZstdSource() override { ZSTD_freeDCtx(dctx_); }
    long Read(char* buffer, size_t size) override {
        if (failed_) return -1;
        ZSTD_outBuffer out{buffer, size, 0};
        while (out.pos == 0) {
            ZSTD_inBuffer in{nullptr, 0, 0};
            // FillInput is called only when the buffer is empty. It may also return false for a
            // read error, hence the test of failed_ before the end of input is believed.
            const bool inputEnded = inAvailable_ == 0 && !FillInput();
            if (failed_) return -1;
            if (!inputEnded) in = ZSTD_inBuffer{inNext_, inAvailable_, 0};
            // With no input left the frame may still hold decoded bytes: this call flushes them.
            const size_t status = ZSTD_decompressStream(dctx_, &out, &in);
            inNext_ += in.pos;
            inAvailable_ -= in.pos;
            if (ZSTD_isError(status)) return Fail(std::string("the zstd data is damaged: ") + ZSTD_getErrorName(status));
            // 0 says a frame is done; between frames a call that moves nothing hints at the next
            // header's size, which says nothing about the frame before.
            if (status == 0 || in.pos > 0 || out.pos > 0) frameOpen_ = status != 0;
            // Nothing more to feed and nothing flushed: the data is complete if the last frame was
            // closed. A file cut inside a frame leaves frameOpen_ true from the last call that
            // moved bytes, and is reported as truncated.
            if (inputEnded && out.pos == 0) return frameOpen_ ? Truncated() : 0;
        }
        return static_cast<long>(out.pos);
    }

private:
    ZSTD_DCtx* dctx_;
    bool frameOpen_ = false;
};
#endif

const char* CompressionName(Compression c) {
    switch (c) {
        case Compression::GZIP: return "gzip";
        case Compression::BZIP2: return "bzip2";
        case Compression::XZ: return "xz";
        case Compression::ZSTD: return "zstd";
        case Compression::NONE: break;
    }
    return "plain";
}

// Only the name is folded to lower case, so the ending must be passed in lower case: "GAMES.PGN"
// ends with ".pgn".
bool EndsWithAnyCase(const std::string& name, std::string_view ending) {
    if (name.size() < ending.size()) return false;
    for (size_t i = 0; i < ending.size(); ++i) {
        char c = name[name.size() - ending.size() + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != ending[i]) return false;
    }
    return true;
}

struct Ending {
    std::string_view text;
    Compression compression;
};
constexpr Ending ENDINGS[] = {
    {".gz", Compression::GZIP}, {".bz2", Compression::BZIP2}, {".xz", Compression::XZ}, {".zst", Compression::ZSTD}};

// Opens without waiting for a writer, keeps only regular files, then reads blocking.
int OpenBlockingRegularFile(const std::string& name, size_t& size, std::string& why) {
    off_t fileSize = 0;
    const int fd = vx::OpenRegularFile(name, fileSize, why);
    if (fd < 0) return -1;
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    size = static_cast<size_t>(fileSize);
    return fd;
}

#ifndef VX_INPUT_PLAIN_ONLY
std::unique_ptr<SequentialSource> Decompressing(Compression c, std::unique_ptr<SequentialSource> raw) {
    switch (c) {
        case Compression::GZIP: return std::make_unique<GzipSource>(std::move(raw));
        case Compression::BZIP2: return std::make_unique<Bzip2Source>(std::move(raw));
        case Compression::XZ: return std::make_unique<XzSource>(std::move(raw));
        case Compression::ZSTD: return std::make_unique<ZstdSource>(std::move(raw));
        case Compression::NONE: break;
    }
    // Plain data needs no layer of its own, so the source comes back as it went in.
    return raw;
}
#endif

}  // namespace

InputStream::InputStream(std::unique_ptr<SequentialSource> inner, Restart restart)
    : inner_(std::move(inner)), restart_(std::move(restart)) {}

long InputStream::Read(char* buffer, size_t size) {
    // Peeked bytes go out first, even when failed_ is already set: they were read before the
    // failure and are good. The call returns them alone, without topping up from inner_, so a
    // short count does not mean the end.
    if (aheadUsed_ < ahead_.size()) {
        const size_t n = std::min(size, ahead_.size() - aheadUsed_);
        std::memcpy(buffer, ahead_.data() + aheadUsed_, n);
        aheadUsed_ += n;
        if (aheadUsed_ == ahead_.size()) {
            ahead_.clear();
            aheadUsed_ = 0;
        }
        position_ += n;
        Remember(buffer, n);
        return static_cast<long>(n);
    }
    // A failure is final for this source; only a restart in ReadAt clears it.
    if (failed_) return -1;
    const long n = inner_->Read(buffer, size);
    if (n < 0) {
        failed_ = true;
        error_ = inner_->Error();
    }
    if (n > 0) {
        position_ += static_cast<uint64_t>(n);
        Remember(buffer, static_cast<size_t>(n));
    }
    return n;
}

// Trimmed only when twice the limit, so each byte is moved about once.
void InputStream::Remember(const char* bytes, size_t size) {
    // history_ ends with the byte just before position_, which ReadFromHistory relies on, so each
    // advance of position_ must be recorded here. With a limit of 1000 it may grow to 2000 bytes,
    // and on passing that it is cut to the last 1000.
    if (historyLimit_ == 0) return;
    history_.append(bytes, size);
    if (history_.size() > 2 * historyLimit_) history_.erase(0, history_.size() - historyLimit_);
}

long InputStream::ReadFromHistory(uint64_t offset, char* buffer, size_t size) {
    // Counts back from the end of the history: at position 1000, offset 900 starts 100 bytes
    // before its end and gives at most 100 bytes. position_ does not move, so a plain Read
    // afterwards goes on from 1000, not from where this copy stopped.
    const size_t back = static_cast<size_t>(position_ - offset);
    const size_t n = std::min(size, back);
    std::memcpy(buffer, history_.data() + (history_.size() - back), n);
    return static_cast<long>(n);
}

// Chooses the cheapest way to reach offset. At position 1000 with 200 bytes of history, offset 850
// is copied from memory, offset 700 reopens the input and reads 700 bytes to get there, and offset
// 1200 reads 200 bytes forward. Offsets count decompressed bytes when this stream sits on a
// decompressor.
long InputStream::ReadAt(uint64_t offset, char* buffer, size_t size) {
    if (offset < position_ && position_ - offset <= history_.size()) return ReadFromHistory(offset, buffer, size);
    if (offset < position_) {
        // After a restart position_ is 0, and old history would no longer end just before it.
        history_.clear();
        std::unique_ptr<InputStream> fresh = restart_ ? restart_() : nullptr;
        if (!fresh) {
            error_ = "standard input can't be read again";
            return -1;
        }
        // Only the new stream's source and look-ahead are taken over; this object keeps its own
        // restart_, so it can go back again later. Look-ahead bytes are not counted in position_,
        // which is why it starts at 0.
        inner_ = std::move(fresh->inner_);
        ahead_ = std::move(fresh->ahead_);
        aheadUsed_ = fresh->aheadUsed_;
        position_ = 0;
        failed_ = false;
    }
    // Forward by reading on: a stream has no other way.
    char skip[1 << 14];
    // Skipped bytes go through Read, so they move position_ and refill the history on the way. An
    // offset past the end returns 0, like any read at the end.
    while (position_ < offset) {
        const long n = Read(skip, static_cast<size_t>(std::min<uint64_t>(sizeof skip, offset - position_)));
        if (n <= 0) return n;
    }
    return Read(buffer, size);
}

std::string InputStream::Error() const { return error_; }

std::span<const char> InputStream::Peek(size_t size) {
    // Used bytes are dropped so that the span starts at the current position. The span points into
    // ahead_ and holds only until the next Read, ReadAt or Peek. It is shorter than asked only
    // when the input ended or failed.
    if (aheadUsed_ > 0) {
        ahead_.erase(ahead_.begin(), ahead_.begin() + static_cast<long>(aheadUsed_));
        aheadUsed_ = 0;
    }
    // Read through a chunk and appended as they come: growing the look-ahead first would
    // clear bytes the read then overwrites, which costs as much as the read for a small file.
    while (ahead_.size() < size && !failed_) {
        char chunk[1 << 12];
        // Asks for no more than is lacking, so the look-ahead never grows past the size wanted.
        const long n = inner_->Read(chunk, std::min(sizeof chunk, size - ahead_.size()));
        if (n > 0) ahead_.insert(ahead_.end(), chunk, chunk + n);
        if (n < 0) failed_ = true;  // the error is reported when the bytes after these are read
        if (n <= 0) break;
    }
    return {ahead_.data(), std::min(size, ahead_.size())};
}

bool InputStream::ReadAll(std::vector<char>& bytes, size_t most) {
    bytes.clear();
    for (;;) {
        const size_t old = bytes.size();
        // Checked before each read, so an input of exactly most bytes still gets the read that
        // finds its end and returns true. False means too long or failed, and bytes then holds
        // what had been read, possibly up to a step more than most.
        if (old > most) return false;
        bytes.resize(old + IN_STEP);
        const long n = Read(bytes.data() + old, IN_STEP);
        bytes.resize(old + static_cast<size_t>(std::max(n, 0L)));
        if (n < 0) return false;
        if (n == 0) return true;
    }
}

Compression CompressionOfMagic(std::span<const char> bytes) {
    // Input shorter than a magic can't match it, so an empty file counts as plain.
    const auto starts = [&](std::string_view magic) {
        return bytes.size() >= magic.size() && std::memcmp(bytes.data(), magic.data(), magic.size()) == 0;
    };
    if (starts("\x1f\x8b")) return Compression::GZIP;
    if (starts("BZh")) return Compression::BZIP2;
    // The length is given because the magic ends in a zero byte, which a plain literal would lose.
    // The literal is split because 7 is a hex digit and would otherwise be read as part of the
    // escape.
    if (starts(std::string_view("\xfd" "7zXZ\0", 6))) return Compression::XZ;
    if (starts("\x28\xb5\x2f\xfd")) return Compression::ZSTD;
    return Compression::NONE;
}

Compression CompressionOfName(const std::string& name) {
    for (const Ending& e : ENDINGS)
        if (EndsWithAnyCase(name, e.text)) return e.compression;
    return Compression::NONE;
}

// Takes off one ending at most: "a.pgn.gz" becomes "a.pgn".
std::string NameWithoutCompression(const std::string& name) {
    for (const Ending& e : ENDINGS)
        if (EndsWithAnyCase(name, e.text)) return name.substr(0, name.size() - e.text.size());
    return name;
}

namespace {

// The compression the first bytes say; "BZh" could begin a game text line, so a bzip2 stream
// must go on with its block size digit.
Compression TellCompression(InputStream& raw) {
    // Six bytes are enough for the longest magic, that of xz. They stay in raw's look-ahead, so
    // the decompressor reads them again as its first input.
    const std::span<const char> head = raw.Peek(6);
    const Compression c = CompressionOfMagic(head);
    // A text starting "BZhang" has 'a' where the digit from 1 to 9 must stand, and is left as
    // plain.
    if (c == Compression::BZIP2 && (head.size() < 4 || head[3] < '1' || head[3] > '9')) return Compression::NONE;
    return c;
}

}  // namespace

// The stream gets no way to restart, so ReadAt can go back only as far as the history reaches.
void OpenInputStream(std::unique_ptr<SequentialSource> raw, OpenedInput& input) {
    input = OpenedInput();
    auto rawStream = std::make_unique<InputStream>(std::move(raw));
    input.compression = TellCompression(*rawStream);
    input.stream = std::make_unique<InputStream>(Decompressing(input.compression, std::move(rawStream)));
}

bool OpenInput(const std::string& name, OpenedInput& input, std::string& error) {
    input = OpenedInput();
    std::unique_ptr<SequentialSource> raw;
    if (name == "-") {
        raw = std::make_unique<DescriptorSource>(STDIN_FILENO, false);
    } else {
        const int fd = OpenBlockingRegularFile(name, input.size, error);
        if (fd < 0) return false;
        raw = std::make_unique<DescriptorSource>(fd, true);
    }
    auto rawStream = std::make_unique<InputStream>(std::move(raw));
    input.compression = TellCompression(*rawStream);
    const Compression named = name == "-" ? Compression::NONE : CompressionOfName(name);
    // The check goes one way only: a plain file named "games.gz" is refused with "not gzip data",
    // while a gzip file named "games.pgn" is opened by what its bytes say.
    if (named != Compression::NONE && named != input.compression) {
        error = std::string("not ") + CompressionName(named) + " data";
        return false;
    }
    // A named file can be read again from its start; standard input can't.
    InputStream::Restart restart;
    if (name != "-") {
        // name is captured by copy because the stream may call this long after OpenInput has
        // returned. Reopening repeats the whole opening, including the choice of decompressor. Its
        // error text is dropped, since ReadAt sets its own message when it gets null.
        restart = [name]() -> std::unique_ptr<InputStream> {
            OpenedInput again;
            std::string ignored;
            if (!OpenInput(name, again, ignored)) return nullptr;
            return std::move(again.stream);
        };
    }
    if (input.compression == Compression::NONE) {
        input.stream = std::make_unique<InputStream>(std::move(rawStream), std::move(restart));
    } else {
        input.stream = std::make_unique<InputStream>(Decompressing(input.compression, std::move(rawStream)),
                                                     std::move(restart));
    }
    return true;
}

// Decides by the name first, with any compression ending removed, so "a.pgn.gz" needs no look at
// the data. Otherwise the first byte that isn't blank must be '['. Peek leaves the bytes in place
// for the real reader.
bool InputLooksLikePgn(const std::string& name, InputStream& stream) {
    if (EndsWithAnyCase(NameWithoutCompression(name), ".pgn") && name != "-") return true;
    // Doubles the look-ahead while only blanks are seen: after 5000 blanks the first 4096 bytes
    // settle nothing and the next round, with 8192, finds the byte. A span shorter than asked
    // means no more can come, so an input that is all blank gives false.
    for (size_t size = 4096;; size *= 2) {
        const std::span<const char> head = stream.Peek(size);
        const int first = FirstNonBlankByte(head);
        if (first >= 0) return first == '[';
        if (head.size() < size) return false;
    }
}

}  // namespace vx
