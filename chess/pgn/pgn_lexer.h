#pragma once
// The one PGN reader: a lexer over a fixed buffer, refilled from a byte source, that tells a
// visitor what it finds (in the way of rust-pgn-reader). The index, the game reader, the
// checker and the converter are all visitors of it, so they agree on where games begin and
// end and on what each token is; memory stays one buffer however large the file.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

// Where a byte stands in its file: the offset, and the 1-based line and column (a column
// counts characters: a UTF-8 continuation byte is none of its own).
struct PgnPlace {
    uint64_t offset = 0;
    int line = 1, column = 1;
};

// Where bytes come from. A seekable source serves any offset; one that can only be read in
// order (a pipe, a decompressor) serves the offset after the last byte it gave.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Up to `size` bytes from `offset`: the count, 0 at the end, -1 on a read error.
    virtual long ReadAt(uint64_t offset, char* buffer, size_t size) = 0;
    // What a read error was, in the source's own words (a decompressor's); empty when errno says.
    virtual std::string Error() const { return {}; }
};

// A file descriptor, read with pread when it can seek and with read when it can't.
class FdSource : public ByteSource {
public:
    explicit FdSource(int fd);  // takes the descriptor: closed with the source
    ~FdSource() override;
    FdSource(const FdSource&) = delete;
    FdSource& operator=(const FdSource&) = delete;
    long ReadAt(uint64_t offset, char* buffer, size_t size) override;

private:
    int fd_;
    bool seekable_;
    uint64_t next_ = 0;  // the offset read() gives next
};

// Bytes held in memory (tests, fuzzers, small texts).
class MemorySource : public ByteSource {
public:
    explicit MemorySource(std::string bytes) : bytes_(std::move(bytes)) {}
    long ReadAt(uint64_t offset, char* buffer, size_t size) override;

private:
    std::string bytes_;
};

enum class PgnSkip : uint8_t { NO, YES };

// The vector units a skipped movetext's scan may use, narrowest first.
enum class PgnScanWidth : uint8_t { NARROW, AVX2, AVX512 };

// What the reader reports, in file order. Text handed over lives only for the call.
class PgnVisitor {
public:
    virtual ~PgnVisitor() = default;
    virtual void BeginGame(const PgnPlace& /*at*/) {}
    virtual void Tag(std::string_view /*name*/, std::string_view /*value*/, const PgnPlace& /*at*/) {}
    // YES: the movetext is only scanned for the game's end, nothing in it reported.
    virtual PgnSkip BeginMovetext() { return PgnSkip::NO; }
    // A move as written, without the move number in front of it (check marks and ! ? kept).
    virtual void San(std::string_view /*text*/, const PgnPlace& /*at*/) {}
    virtual void Nag(int /*nag*/) {}
    virtual void Comment(std::string_view /*text*/) {}
    // YES: the variation is skipped with everything in it, EndVariation not called.
    virtual PgnSkip BeginVariation() { return PgnSkip::YES; }
    virtual void EndVariation() {}
    virtual void Outcome(std::string_view /*result*/) {}  // 1-0, 0-1, 1/2-1/2 or *
    // Something that makes the rest of the game unreadable; the game ends after it.
    virtual void Problem(const PgnPlace& /*at*/, std::string_view /*message*/) {}
    virtual void EndGame() {}
};

class PgnReader {
public:
    // A game's worth of buffer, and one for reading a whole file through, where each read
    // call's cost is paid four times less often.
    static constexpr size_t GAME_BUFFER = 1 << 16;
    static constexpr size_t STREAM_BUFFER = 1 << 18;

    // Reads from `start`, which must be where a game (or the file) begins.
    explicit PgnReader(ByteSource& source, PgnPlace start = {}, size_t bufferBytes = GAME_BUFFER);

    // Reads the next game to its end, telling the visitor; false when there is none (the
    // end of the file, a read error or a file binary from its start: see Error(); the
    // visitor may then have been told of a game's beginning and nothing more).
    bool ReadGame(PgnVisitor& visitor);

    // Set for a read error, or a file that is binary before any game.
    const std::string& Error() const { return error_; }
    // Where the reader stands: after the last game read.
    PgnPlace Place() const { return place_; }
    // Skipped movetext is scanned in runs of plain bytes; off, it is taken token by token as
    // read movetext is (the same games, places and problems, only slower: what tests compare).
    void SetFastSkip(bool on) { fastSkip_ = on; }
    // The widest vector unit the skip scans with, as far as the processor has it (at first
    // the widest it has; NARROW: SSE2, or byte by byte): each gives the same results, what
    // tests compare.
    void SetScanWidth(PgnScanWidth widest);

    // Longest token, tag or comment kept; the rest of a longer one is read and dropped.
    static constexpr size_t MAX_TOKEN = 255;
    static constexpr size_t MAX_TAG_VALUE = 4096;
    static constexpr size_t MAX_COMMENT = 65536;

private:
    static constexpr int END = -1;

    // How the reading of a game goes on after an item: to the next item, to the game's end
    // (the next game's tags, the file's end), or done (the game told to its end, or no game).
    enum class Step : uint8_t { GO_ON, GAME_ENDS, GAME_READ, FAILED };
    struct GameState;

    Step ReadItem(GameState& g, int c);
    void PassSpaces();
    Step ReadControlByte(GameState& g, int c);
    Step ReadTagSection(GameState& g);
    Step ReadBraceComment(GameState& g);
    void ReadLineComment(GameState& g);
    void DeliverComment(GameState& g, const PgnPlace& at);
    void ReadVariationBracket(GameState& g, int c);
    void ReadNag(GameState& g);
    Step ReadMoveToken(GameState& g);
    Step ReportMove(GameState& g, std::string_view token, const PgnPlace& at, const PgnPlace& sanAt);
    int Peek(size_t ahead = 0);
    void Next();
    bool Refill(size_t need);
    bool AtTagStart();  // a line starting with '[' and a letter after a blank line
    bool AtByteOrderMark();
    void SkipLine();
    void ReadTag(PgnVisitor& v);
    void ReadTagByteByByte(PgnVisitor& v);
    void ReadEscapedValue(const unsigned char* p, size_t end, size_t& k, int& c);
    bool NextTagNameGiven();
    void NoteTagName();
    bool ReadComment(PgnVisitor& v, bool keep);
    void ReadToken(std::string& token);
    void SkipToNextGame();
    bool SkipMovetextRun(PgnVisitor& v, int& depth, PgnPlace& variationAt);
    bool SkipMovetextWide(PgnVisitor& v, int& depth, PgnPlace& variationAt);     // where AVX2 is built in
    bool SkipMovetextWidest(PgnVisitor& v, int& depth, PgnPlace& variationAt);  // and AVX-512
    template <class Scan>
    bool SkipMovetextWith(PgnVisitor& v, int& depth, PgnPlace& variationAt);
    size_t BufferEndStop(size_t i) const;
    size_t TokenStart(size_t i, size_t s) const;
    void AdvanceTo(size_t to);

    ByteSource& source_;
    size_t bufferSize_;
    std::unique_ptr<char[]> buffer_;
    size_t pos_ = 0, end_ = 0;
    uint64_t bufferOffset_ = 0;  // file offset of buffer_[0]
    bool eof_ = false;
    PgnPlace place_;
    bool lineHasText_ = false, lastLineBlank_ = false;
    bool firstInFile_;
    bool fastSkip_ = true;
    PgnScanWidth scanWidth_;
    std::string error_;
    std::string token_, text_;
    std::string_view tagName_;  // the last tag's name, in the buffer or token_, until the next read
    // The names of the game's tags so far, so a tag section that gives one again starts a game:
    // each as its length in one byte and its bytes, in the first tagNamesSize_ bytes of a
    // store that is kept from game to game.
    static constexpr size_t MAX_TAG_NAMES = 256;
    static_assert(MAX_TOKEN <= 255, "a tag name's length is kept in one byte");
    std::string tagNames_;
    size_t tagNamesSize_ = 0;
    size_t tagCount_ = 0;
};

}  // namespace vx
