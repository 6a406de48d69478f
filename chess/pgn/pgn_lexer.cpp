// Games end where the standard and the other readers end them: at the result, at a tag
// section after movetext, at a second tag section after a blank line whose first tag is one
// the game has given (a game with no moves; a blank line inside one header, as some databases
// write it, leaves the header whole), and at a tag section after a blank line while a
// variation or comment is still open (that game then has a problem at the opening bracket). Tokens are taken as real files write them.
#include "chess/pgn/pgn_lexer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define VX_PGN_WIDE_SCAN 1
#endif

namespace vx {

FdSource::FdSource(int fd) : fd_(fd) {
    struct stat info {};
    seekable_ = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
}

FdSource::~FdSource() {
    if (fd_ >= 0) ::close(fd_);
}

long FdSource::ReadAt(uint64_t offset, char* buffer, size_t size) {
    for (;;) {
        ssize_t n;
        if (seekable_) {
            n = ::pread(fd_, buffer, size, static_cast<off_t>(offset));
        } else {
            if (offset != next_) return -1;  // a pipe can't go back
            n = ::read(fd_, buffer, size);
        }
        if (n < 0 && errno == EINTR) continue;
        if (n > 0 && !seekable_) next_ += static_cast<uint64_t>(n);
        return static_cast<long>(n);
    }
}

long MemorySource::ReadAt(uint64_t offset, char* buffer, size_t size) {
    if (offset >= bytes_.size()) return 0;
    const size_t n = std::min(size, bytes_.size() - static_cast<size_t>(offset));
    std::memcpy(buffer, bytes_.data() + offset, n);
    return static_cast<long>(n);
}

namespace {

// Byte classes, looked up once a byte: the lexer's inner loops test nothing else.
constexpr uint8_t SPACE = 1, CONTROL = 2, DELIMITER = 4;
// Bytes that end a run of plain text in a tag value: the closing quote, an escape, the line's
// end and the control bytes.
constexpr uint8_t VALUE_STOP = 16;
// Bytes that end a run of plain text in a brace comment: the closing brace, a bracket (a tag
// section may begin inside), the control bytes and every blank but the space.
constexpr uint8_t COMMENT_STOP = 32;

// Bytes a skipped movetext's scan stops at: every byte that can change where the game ends
// (brackets, comment starts, '%', control bytes, a byte-order mark's first byte) and every
// byte some result is written with ('-', '/', '*', the half's last byte, the dashes' first),
// so a run without them holds no result. Chosen so that a few vector compares find them;
// a few more stop (bytes from 0x80, ESC) and are looked at and passed.
constexpr bool IsSkipStop(int c) {
    const bool low = c < 0x20 && c != '\n' && c != '\r' && c != '\t';
    const bool high = c >= 0x80;
    const int lower = c | 0x20;
    return low || high || lower == '{' || lower == ';' || lower == '%' || (c | 0x02) == '/' ||
           (c >= '(' && c <= '*') || c == 0x7f;
}

constexpr std::array<uint8_t, 256> ByteClasses() {
    std::array<uint8_t, 256> classes{};
    for (int c = 0; c < 256; ++c) {
        const bool space = c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v' || c == 0x1a;
        // Control bytes no text holds (DOS's end-of-file mark counts as a blank, ESC as text).
        const bool control = (c < 0x20 && !space && c != 0x1b) || c == 0x7f;
        const bool delimiter = space || control || c == '{' || c == '}' || c == '(' || c == ')' || c == ';' ||
                               c == '[' || c == ']' || c == '$' || c == '"';
        classes[static_cast<size_t>(c)] =
            static_cast<uint8_t>((space ? SPACE : 0) | (control ? CONTROL : 0) | (delimiter ? DELIMITER : 0) |
                                 (c == '"' || c == '\\' || c == '\n' || control ? VALUE_STOP : 0) |
                                 (c == '}' || c == '[' || control || (space && c != ' ') ? COMMENT_STOP : 0));
    }
    return classes;
}
constexpr std::array<uint8_t, 256> CLASSES = ByteClasses();

inline bool IsSpace(int c) { return c >= 0 && (CLASSES[static_cast<size_t>(c)] & SPACE) != 0; }
inline bool IsControl(int c) { return c >= 0 && (CLASSES[static_cast<size_t>(c)] & CONTROL) != 0; }

bool IsDigit(int c) { return c >= '0' && c <= '9'; }
inline bool IsDelimiter(unsigned char c) { return (CLASSES[c] & DELIMITER) != 0; }
inline bool IsText(unsigned char c) { return (CLASSES[c] & SPACE) == 0; }

// The first byte from i before end that may end a brace comment's plain run: '}', a newline,
// or a byte below a space other than a tab or CR, or DEL (a superset of the control bytes).
[[gnu::always_inline]] inline size_t FindCommentStopNarrow(const unsigned char* p, size_t i, size_t end) {
#if defined(__SSE2__)
    const __m128i close = _mm_set1_epi8('}'), top = _mm_set1_epi8(0x1f), cr = _mm_set1_epi8('\r'),
                  tab = _mm_set1_epi8('\t'), del = _mm_set1_epi8(0x7f);
    for (; i + 16 <= end; i += 16) {
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i low = _mm_cmpeq_epi8(_mm_min_epu8(b, top), b);
        const __m128i blank = _mm_or_si128(_mm_cmpeq_epi8(b, cr), _mm_cmpeq_epi8(b, tab));
        const __m128i m = _mm_or_si128(_mm_andnot_si128(blank, low), _mm_or_si128(_mm_cmpeq_epi8(b, close), _mm_cmpeq_epi8(b, del)));
        if (const int bits = _mm_movemask_epi8(m)) return i + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(bits)));
    }
#endif
    while (i < end && p[i] != '}' && p[i] != '\n' && !IsControl(p[i])) ++i;
    return i;
}

// The bytes of a 64-byte block that a skipped movetext's scan looks at, one bit a byte (bit k
// for the block's byte k).
struct BlockMasks {
    uint64_t open = 0, close = 0;                    // { }
    uint64_t variationOpen = 0, variationClose = 0;  // ( )
    uint64_t newline = 0, bracket = 0;               // LF [
    // Bytes below a space but tab, LF and CR, and DEL: every control byte and a few blanks.
    // A comment holding one is left to the token-by-token reading.
    uint64_t low = 0;
    // The skip stops but the brackets of comments and variations.
    uint64_t other = 0;
};

constexpr uint8_t BLOCK_OPEN = 1, BLOCK_CLOSE = 2, BLOCK_VARIATION_OPEN = 4, BLOCK_VARIATION_CLOSE = 8,
                  BLOCK_NEWLINE = 16, BLOCK_BRACKET = 32, BLOCK_LOW = 64, BLOCK_OTHER = 128;

constexpr std::array<uint8_t, 256> BlockClasses() {
    std::array<uint8_t, 256> classes{};
    for (int c = 0; c < 256; ++c) {
        const bool low = (c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7f;
        const bool other = IsSkipStop(c) && c != '{' && c != '(' && c != ')';
        classes[static_cast<size_t>(c)] = static_cast<uint8_t>(
            (c == '{' ? BLOCK_OPEN : 0) | (c == '}' ? BLOCK_CLOSE : 0) | (c == '(' ? BLOCK_VARIATION_OPEN : 0) |
            (c == ')' ? BLOCK_VARIATION_CLOSE : 0) | (c == '\n' ? BLOCK_NEWLINE : 0) | (c == '[' ? BLOCK_BRACKET : 0) |
            (low ? BLOCK_LOW : 0) | (other ? BLOCK_OTHER : 0));
    }
    return classes;
}
constexpr std::array<uint8_t, 256> BLOCK_CLASSES = BlockClasses();

// The masks of the first n (at most 64) bytes at p, byte by byte: the buffer's last part
// short of a block, and every block where the vector unit has no SSE2.
BlockMasks ScalarBlockMasks(const unsigned char* p, size_t n) {
    BlockMasks m;
    for (size_t k = 0; k < n; ++k) {
        const uint64_t c = BLOCK_CLASSES[p[k]];
        m.open |= (c & 1) << k;
        m.close |= ((c >> 1) & 1) << k;
        m.variationOpen |= ((c >> 2) & 1) << k;
        m.variationClose |= ((c >> 3) & 1) << k;
        m.newline |= ((c >> 4) & 1) << k;
        m.bracket |= ((c >> 5) & 1) << k;
        m.low |= ((c >> 6) & 1) << k;
        m.other |= ((c >> 7) & 1) << k;
    }
    return m;
}

// A block's masks sixteen bytes a step with SSE2, byte by byte elsewhere.
struct NarrowMasks {
#if defined(__SSE2__)
    static BlockMasks Masks(const unsigned char* p) {
        BlockMasks m;
        for (unsigned part = 0; part < 64; part += 16) {
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + part));
            auto bits = [&](__m128i x) { return static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(x))) << part; };
            auto is = [&](char c) { return _mm_cmpeq_epi8(b, _mm_set1_epi8(c)); };
            const __m128i below = _mm_set1_epi8(0x20), two = _mm_set1_epi8(0x02);
            const __m128i blank = _mm_or_si128(_mm_or_si128(is('\n'), is('\r')), is('\t'));
            const __m128i del = is(0x7f);
            // Signed: bytes from 0x80 count as below a space here, as the stops want.
            __m128i stop = _mm_andnot_si128(blank, _mm_cmplt_epi8(b, below));
            const __m128i lower = _mm_or_si128(b, below);
            stop = _mm_or_si128(stop, _mm_or_si128(_mm_cmpeq_epi8(lower, _mm_set1_epi8('{')),
                                                   _mm_cmpeq_epi8(lower, _mm_set1_epi8(';'))));
            stop = _mm_or_si128(stop, _mm_or_si128(_mm_cmpeq_epi8(lower, _mm_set1_epi8('%')),
                                                   _mm_cmpeq_epi8(_mm_or_si128(b, two), _mm_set1_epi8('/'))));
            const __m128i fromParen = _mm_sub_epi8(b, _mm_set1_epi8('('));  // ( ) * as 0 1 2
            stop = _mm_or_si128(stop, _mm_cmpeq_epi8(_mm_min_epu8(fromParen, two), fromParen));
            stop = _mm_or_si128(stop, del);
            const __m128i open = is('{'), variationOpen = is('('), variationClose = is(')');
            const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(b, _mm_set1_epi8(0x1f)), b);
            m.open |= bits(open);
            m.close |= bits(is('}'));
            m.variationOpen |= bits(variationOpen);
            m.variationClose |= bits(variationClose);
            m.newline |= bits(is('\n'));
            m.bracket |= bits(is('['));
            m.low |= bits(_mm_or_si128(_mm_andnot_si128(blank, control), del));
            m.other |= bits(_mm_andnot_si128(_mm_or_si128(open, _mm_or_si128(variationOpen, variationClose)), stop));
        }
        return m;
    }
#else
    static BlockMasks Masks(const unsigned char* p) { return ScalarBlockMasks(p, 64); }
#endif
};

#if VX_PGN_WIDE_SCAN
// The same masks 32 bytes a step, where the processor has AVX2: each byte's classes are
// looked up by its low and its high four bits, a class where the two share its bit. Bits: 1
// row 1, 2 row 0 but tab, LF and CR, 4 row 2's % ( ) * - /, 8 the ; [ { of rows 3, 5 and 7,
// 16 DEL, 32 rows 8 to F (1 to 32 together: the skip stops; 1, 2 and 16: the low bytes),
// 64 LF, 128 '['.
struct WideMasks {
    __attribute__((target("avx2"))) static BlockMasks Masks(const unsigned char* p) {
        BlockMasks m;
        Half(p, 0, m);
        Half(p + 32, 32, m);
        return m;
    }
    __attribute__((target("avx2"))) static void Half(const unsigned char* p, unsigned shift, BlockMasks& m) {
        const __m256i byLow = _mm256_setr_epi8(35, 35, 35, 35, 35, 39, 35, 35, 39, 37, 101, -85, 35, 37, 35, 55,  //
                                               35, 35, 35, 35, 35, 39, 35, 35, 39, 37, 101, -85, 35, 37, 35, 55);
        const __m256i byHigh = _mm256_setr_epi8(66, 1, 4, 8, 0, -120, 0, 24, 32, 32, 32, 32, 32, 32, 32, 32,  //
                                                66, 1, 4, 8, 0, -120, 0, 24, 32, 32, 32, 32, 32, 32, 32, 32);
        const __m256i nibble = _mm256_set1_epi8(0x0f), zero = _mm256_setzero_si256();
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        const __m256i classes = _mm256_and_si256(_mm256_shuffle_epi8(byLow, _mm256_and_si256(b, nibble)),
                                                 _mm256_shuffle_epi8(byHigh, _mm256_and_si256(_mm256_srli_epi16(b, 4), nibble)));
        const uint64_t stop = ~Bits(_mm256_cmpeq_epi8(_mm256_and_si256(classes, _mm256_set1_epi8(0x3f)), zero), 0);
        const uint64_t open = Bits(Is(b, '{'), 0), variationOpen = Bits(Is(b, '('), 0), variationClose = Bits(Is(b, ')'), 0);
        m.open |= open << shift;
        m.close |= Bits(Is(b, '}'), shift);
        m.variationOpen |= variationOpen << shift;
        m.variationClose |= variationClose << shift;
        m.newline |= Bits(_mm256_slli_epi16(classes, 1), shift);  // bit 64 to the top
        m.bracket |= Bits(classes, shift);
        m.low |= (~Bits(_mm256_cmpeq_epi8(_mm256_and_si256(classes, _mm256_set1_epi8(0x13)), zero), 0) & 0xffffffffULL) << shift;
        m.other |= ((stop & ~(open | variationOpen | variationClose)) & 0xffffffffULL) << shift;
    }
    __attribute__((target("avx2"))) static __m256i Is(__m256i b, char c) { return _mm256_cmpeq_epi8(b, _mm256_set1_epi8(c)); }
    __attribute__((target("avx2"))) static uint64_t Bits(__m256i x, unsigned shift) {
        return static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(x))) << shift;
    }
};
#endif

#if VX_PGN_WIDE_SCAN
// The same masks 64 bytes at once, where the processor has AVX-512BW: the classes as
// WideMasks looks them up, each mask one test.
struct WidestMasks {
    // The lookup tables of WideMasks, once for each of the four 16-byte lanes.
    static constexpr int8_t BY_LOW[64] = {35, 35, 35, 35, 35, 39, 35, 35, 39, 37, 101, -85, 35, 37, 35, 55,  //
                                          35, 35, 35, 35, 35, 39, 35, 35, 39, 37, 101, -85, 35, 37, 35, 55,  //
                                          35, 35, 35, 35, 35, 39, 35, 35, 39, 37, 101, -85, 35, 37, 35, 55,  //
                                          35, 35, 35, 35, 35, 39, 35, 35, 39, 37, 101, -85, 35, 37, 35, 55};
    static constexpr int8_t BY_HIGH[64] = {66, 1, 4, 8, 0, -120, 0, 24, 32, 32, 32, 32, 32, 32, 32, 32,  //
                                           66, 1, 4, 8, 0, -120, 0, 24, 32, 32, 32, 32, 32, 32, 32, 32,  //
                                           66, 1, 4, 8, 0, -120, 0, 24, 32, 32, 32, 32, 32, 32, 32, 32,  //
                                           66, 1, 4, 8, 0, -120, 0, 24, 32, 32, 32, 32, 32, 32, 32, 32};
    __attribute__((target("avx512bw"))) static BlockMasks Masks(const unsigned char* p) {
        const __m512i byLow = _mm512_loadu_si512(BY_LOW), byHigh = _mm512_loadu_si512(BY_HIGH);
        const __m512i nibble = _mm512_set1_epi8(0x0f);
        const __m512i b = _mm512_loadu_si512(p);
        const __m512i classes = _mm512_and_si512(_mm512_shuffle_epi8(byLow, _mm512_and_si512(b, nibble)),
                                                 _mm512_shuffle_epi8(byHigh, _mm512_and_si512(_mm512_srli_epi16(b, 4), nibble)));
        BlockMasks m;
        m.open = _mm512_cmpeq_epi8_mask(b, _mm512_set1_epi8('{'));
        m.close = _mm512_cmpeq_epi8_mask(b, _mm512_set1_epi8('}'));
        m.variationOpen = _mm512_cmpeq_epi8_mask(b, _mm512_set1_epi8('('));
        m.variationClose = _mm512_cmpeq_epi8_mask(b, _mm512_set1_epi8(')'));
        m.newline = _mm512_test_epi8_mask(classes, _mm512_set1_epi8(0x40));
        m.bracket = _mm512_test_epi8_mask(classes, _mm512_set1_epi8(-128));
        m.low = _mm512_test_epi8_mask(classes, _mm512_set1_epi8(0x13));
        m.other = _mm512_test_epi8_mask(classes, _mm512_set1_epi8(0x3f)) & ~(m.open | m.variationOpen | m.variationClose);
        return m;
    }
};
#endif

constexpr size_t BLOCK = 64;

// The bits from bit k on (none for k of 64), those above bit k, and the running parity of
// x's bits (bit k: whether bits 0 to k hold an odd number).
inline uint64_t BitsFrom(size_t k) { return k >= BLOCK ? 0 : ~uint64_t{0} << k; }
inline uint64_t BitsAbove(size_t k) { return BitsFrom(k + 1); }
inline uint64_t RunningParity(uint64_t x) {
    x ^= x << 1;
    x ^= x << 2;
    x ^= x << 4;
    x ^= x << 8;
    x ^= x << 16;
    x ^= x << 32;
    return x;
}

inline uint64_t AllOnesIf(bool b) { return ~static_cast<uint64_t>(b) + 1; }

template <class Masks>
BlockMasks MasksAt(const unsigned char* p, size_t base, size_t end) {
    return base + BLOCK <= end ? Masks::Masks(p + base) : ScalarBlockMasks(p + base, end - base);
}

// Skipped movetext from i (outside any comment), a 64-byte block at a time: comments and the
// brackets of variations are passed (depth counts them; variationFrom is where the
// outermost one opened, when it opens here), and the answer is the first byte the caller
// must look at one by one, or end. A block's comments are where the running parity of its
// braces is odd; a brace that breaks that order (a '{' inside a comment, a stray '}'), a
// control byte in a comment, or a bracket after a newline in one (a tag section may begin
// there: taken as any bracket after any newline in a block's comments) is looked at from
// its comment's '{' (the stray brace itself); so is a comment open at the buffer's end.
template <class Masks>
size_t PassBlocks(const unsigned char* p, size_t i, size_t end, int& depth, size_t& variationFrom) {
    // All ones or none, so the carry from block to block takes no branch: inside a comment at
    // the block's start, and a newline seen in the comment still open.
    uint64_t inComment = 0, newlineSeen = 0;
    size_t commentOpen = 0;
    for (size_t base = i; base < end; base += BLOCK) {
        const BlockMasks m = MasksAt<Masks>(p, base, end);
        const uint64_t inside = RunningParity(m.open | m.close) ^ inComment;  // with each '{'
        const uint64_t newlines = m.newline & inside;
        const uint64_t afterNewline = (inComment & newlineSeen) | (~((newlines & (~newlines + 1)) << 1) + 1);
        const uint64_t trouble = (m.open & ~inside) | (m.close & inside) | ((m.low | (m.bracket & afterNewline)) & inside);
        const uint64_t stops = m.other & ~inside;
        const uint64_t first = trouble | stops;
        uint64_t parens = (m.variationOpen | m.variationClose) & ~inside;
        size_t stopAt = end;
        if (first != 0) {
            const uint64_t bit = first & (~first + 1);
            const uint64_t opensBefore = m.open & (bit - 1);
            if ((bit & (stops | m.close)) != 0) stopAt = base + static_cast<size_t>(__builtin_ctzll(bit));
            else stopAt = opensBefore != 0 ? base + static_cast<size_t>(63 - __builtin_clzll(opensBefore)) : commentOpen;
            parens &= stopAt > base ? ~BitsFrom(stopAt - base) : 0;
        }
        for (; parens != 0; parens &= parens - 1) {
            const size_t at = static_cast<size_t>(__builtin_ctzll(parens));
            const int opens = static_cast<int>((m.variationOpen >> at) & 1);
            variationFrom = opens != 0 && depth == 0 ? base + at : variationFrom;
            depth += opens != 0 ? 1 : -static_cast<int>(depth > 0);
        }
        if (first != 0) return stopAt;
        // The comment still open at the block's end began at its last '{', or before the block.
        const size_t lastOpen = static_cast<size_t>(63 - __builtin_clzll(m.open | 1));
        const uint64_t opened = AllOnesIf(m.open != 0);
        const uint64_t newlineAfterOpen = AllOnesIf((newlines & BitsAbove(lastOpen)) != 0);
        const uint64_t anyNewline = AllOnesIf(newlines != 0);
        newlineSeen = (opened & newlineAfterOpen) | (~opened & (newlineSeen | anyNewline));
        commentOpen = (opened & (base + lastOpen)) | (~opened & commentOpen);
        inComment = AllOnesIf((inside >> 63) != 0);
    }
    return inComment != 0 ? commentOpen : end;
}

// How a skipping scan finds a block's masks and a comment's stops: with SSE2 (or byte by
// byte), or with AVX2.
struct NarrowScan {
    using Masks = NarrowMasks;
    static size_t CommentStop(const unsigned char* p, size_t i, size_t end) { return FindCommentStopNarrow(p, i, end); }
};

#if VX_PGN_WIDE_SCAN
// The AVX2 scan keeps the comment stop mask of the 64-byte block it looked at last: a
// comment's next stop then mostly lands in the same block, answered by a shift of the mask
// it already has.
class WideScan {
public:
    using Masks = WideMasks;
    __attribute__((target("avx2"))) size_t CommentStop(const unsigned char* p, size_t i, size_t end) {
        return Find(p, i, end, commentFrom_, commentStops_, &CommentMask, &FindCommentStopWide);
    }

private:
    static constexpr size_t BLOCK = 64, NONE = ~size_t{0};

    __attribute__((target("avx2"))) static uint64_t CommentMask(const unsigned char* p) {
        return CommentHalf(p) | (CommentHalf(p + 32) << 32);
    }
    __attribute__((target("avx2"))) static uint64_t CommentHalf(const unsigned char* p) {
        const __m256i close = _mm256_set1_epi8('}'), top = _mm256_set1_epi8(0x1f), cr = _mm256_set1_epi8('\r'),
                      tab = _mm256_set1_epi8('\t'), del = _mm256_set1_epi8(0x7f);
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        const __m256i low = _mm256_cmpeq_epi8(_mm256_min_epu8(b, top), b);
        const __m256i blank = _mm256_or_si256(_mm256_cmpeq_epi8(b, cr), _mm256_cmpeq_epi8(b, tab));
        const __m256i m = _mm256_or_si256(_mm256_andnot_si256(blank, low),
                                          _mm256_or_si256(_mm256_cmpeq_epi8(b, close), _mm256_cmpeq_epi8(b, del)));
        return static_cast<uint32_t>(_mm256_movemask_epi8(m));
    }
    __attribute__((target("avx2"))) static size_t FindCommentStopWide(const unsigned char* p, size_t i, size_t end) {
        for (; i + BLOCK <= end; i += BLOCK) {
            if (const uint64_t bits = CommentMask(p + i)) return i + static_cast<size_t>(__builtin_ctzll(bits));
        }
        return FindCommentStopNarrow(p, i, end);
    }

    // The first stop from i before end: from the kept block's mask while i is in it, else
    // block by block (the block where it is found kept), the last part of the buffer short
    // of a block by `rest`.
    __attribute__((target("avx2"), always_inline)) static inline size_t Find(const unsigned char* p, size_t i, size_t end, size_t& from,
                                                                              uint64_t& mask, uint64_t (*blockMask)(const unsigned char*),
                                                                              size_t (*rest)(const unsigned char*, size_t, size_t)) {
        if (from != NONE && i >= from && i < from + BLOCK) {
            if (const uint64_t bits = mask >> (i - from)) return i + static_cast<size_t>(__builtin_ctzll(bits));
            i = from + BLOCK;
        }
        for (; i + BLOCK <= end; i += BLOCK) {
            if (const uint64_t bits = blockMask(p + i)) {
                from = i;
                mask = bits;
                return i + static_cast<size_t>(__builtin_ctzll(bits));
            }
        }
        return rest(p, i, end);
    }

    size_t commentFrom_ = NONE;
    uint64_t commentStops_ = 0;
};

// The AVX2 scan with its blocks' masks from AVX-512BW.
class WidestScan : public WideScan {
public:
    using Masks = WidestMasks;
};
#endif

constexpr size_t NOT_FOUND = ~size_t{0};

// After the comment that opens at s: a comment closed in the buffer, without control bytes,
// and without a bracket after a newline (where a tag section might begin inside it), is
// passed whole; NOT_FOUND leaves any other to the token-by-token reading. Line by line:
// after a newline, a bracket anywhere on the lines after it.
template <class Scan>
inline size_t ClosedCommentEnd(Scan& scan, const unsigned char* p, size_t s, size_t end) {
    size_t k = scan.CommentStop(p, s + 1, end);
    bool newline = false, bracket = false;
    while (k < end && p[k] != '}' && !IsControl(p[k]) && !(newline && bracket)) {
        newline = newline || p[k] == '\n';
        const size_t next = scan.CommentStop(p, k + 1, end);
        bracket = newline && std::memchr(p + k + 1, '[', next - k - 1) != nullptr;
        k = next;
    }
    return k < end && p[k] == '}' && !(newline && bracket) ? k + 1 : NOT_FOUND;
}

// The newline that ends the line comment at s, or NOT_FOUND when a control byte or the
// buffer's end comes first. The comment's stops are a superset of those.
template <class Scan>
inline size_t LineCommentEnd(Scan& scan, const unsigned char* p, size_t s, size_t end) {
    size_t k = scan.CommentStop(p, s + 1, end);
    while (k < end && p[k] != '\n' && !IsControl(p[k])) k = scan.CommentStop(p, k + 1, end);
    return k < end && p[k] == '\n' ? k : NOT_FOUND;
}

// After a delimiter the block scan stops at (never a variation's bracket: the blocks pass
// those): a blank, a comment the scan passes whole; NOT_FOUND for one the token-by-token
// reading is to take.
template <class Scan>
inline size_t PassedDelimiter(Scan& scan, const unsigned char* p, size_t s, size_t end) {
    const unsigned char b = p[s];
    if (IsSpace(b)) return s + 1;
    if (b == '{') return ClosedCommentEnd(scan, p, s, end);
    if (b == ';') return LineCommentEnd(scan, p, s, end);
    return NOT_FOUND;
}

// The byte after the last newline in [from, to), or from when there is none: eight bytes a
// step, back from the end.
size_t AfterLastNewline(const unsigned char* p, size_t from, size_t to) {
    constexpr uint64_t LOW7 = 0x7f7f7f7f7f7f7f7fULL, NEWLINES = 0x0a0a0a0a0a0a0a0aULL;
    size_t k = to;
    for (; k >= from + 8; k -= 8) {
        uint64_t x;
        std::memcpy(&x, p + k - 8, 8);
        const uint64_t y = x ^ NEWLINES;  // a newline's byte 0
        // The top bit of each byte that is 0, and of no other (no borrow runs between bytes).
        const uint64_t zeros = ~(((y & LOW7) + LOW7) | y | LOW7);
        if (zeros != 0) return k - 8 + static_cast<size_t>(63 - __builtin_clzll(zeros)) / 8 + 1;
    }
    while (k > from && p[k - 1] != '\n') --k;
    return k;
}

PgnScanWidth AvailableScanWidth() {
#if VX_PGN_WIDE_SCAN
    __builtin_cpu_init();  // also when a reader is made before the runtime's own set-up
    if (__builtin_cpu_supports("avx512bw")) return PgnScanWidth::AVX512;
    if (__builtin_cpu_supports("avx2")) return PgnScanWidth::AVX2;
#endif
    return PgnScanWidth::NARROW;
}

size_t CountNewlines(const unsigned char* p, size_t i, size_t end) {
    size_t lines = 0;
#if defined(__SSE2__)
    // Per-byte counts, summed before any can pass 255.
    const __m128i newline = _mm_set1_epi8('\n'), zero = _mm_setzero_si128();
    while (i + 16 <= end) {
        __m128i counts = zero;
        for (int step = 0; step < 255 && i + 16 <= end; ++step, i += 16) {
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            counts = _mm_sub_epi8(counts, _mm_cmpeq_epi8(b, newline));
        }
        const __m128i sums = _mm_sad_epu8(counts, zero);
        lines += static_cast<size_t>(_mm_cvtsi128_si32(sums)) + static_cast<size_t>(_mm_extract_epi16(sums, 4));
    }
#endif
    for (; i < end; ++i) lines += p[i] == '\n';
    return lines;
}

#if VX_PGN_WIDE_SCAN
// The same count 32 bytes a step, where the processor has AVX2: a skipped game's movetext is
// counted whole when the scan passes it.
__attribute__((target("avx2"))) size_t CountNewlinesWide(const unsigned char* p, size_t i, size_t end) {
    size_t lines = 0;
    const __m256i newline = _mm256_set1_epi8('\n'), zero = _mm256_setzero_si256();
    while (i + 32 <= end) {
        __m256i counts = zero;
        for (int step = 0; step < 255 && i + 32 <= end; ++step, i += 32) {
            const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
            counts = _mm256_sub_epi8(counts, _mm256_cmpeq_epi8(b, newline));
        }
        const __m256i sums = _mm256_sad_epu8(counts, zero);
        lines += static_cast<size_t>(_mm256_extract_epi64(sums, 0)) + static_cast<size_t>(_mm256_extract_epi64(sums, 1)) +
                 static_cast<size_t>(_mm256_extract_epi64(sums, 2)) + static_cast<size_t>(_mm256_extract_epi64(sums, 3));
    }
    return lines + CountNewlines(p, i, end);
}
#endif

// Characters (not UTF-8 continuation bytes) in [i, end).
int CountColumns(const unsigned char* p, size_t i, size_t end) {
    // Eight bytes at a time: a continuation byte has its top bit set and the one below it clear.
    size_t continuations = 0;
    const size_t count = end - i;
    for (; i + 8 <= end; i += 8) {
        uint64_t x;
        std::memcpy(&x, p + i, 8);
        const uint64_t marks = (x & ~(x << 1) & 0x8080808080808080ULL) >> 7;
        continuations += static_cast<size_t>((marks * 0x0101010101010101ULL) >> 56);
    }
    for (; i < end; ++i) continuations += (p[i] & 0xC0) == 0x80;
    return static_cast<int>(count - continuations);
}

bool IsLetter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The first byte from k that is no letter, digit or '_', where the bytes before end hold one:
// sixteen bytes a step where the vector unit has SSE2 and sixteen are there.
size_t TagNameEnd(const unsigned char* p, size_t k, size_t end) {
#if defined(__SSE2__)
    for (; k + 16 <= end; k += 16) {
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k));
        const __m128i letter = _mm_sub_epi8(_mm_or_si128(b, _mm_set1_epi8(0x20)), _mm_set1_epi8('a'));
        const __m128i digit = _mm_sub_epi8(b, _mm_set1_epi8('0'));
        const __m128i name = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(_mm_min_epu8(letter, _mm_set1_epi8(25)), letter),
                                                       _mm_cmpeq_epi8(_mm_min_epu8(digit, _mm_set1_epi8(9)), digit)),
                                          _mm_cmpeq_epi8(b, _mm_set1_epi8('_')));
        if (const unsigned other = ~static_cast<unsigned>(_mm_movemask_epi8(name)) & 0xffff) return k + static_cast<size_t>(__builtin_ctz(other));
    }
#else
    (void)end;
#endif
    while (IsLetter(p[k]) || IsDigit(p[k]) || p[k] == '_') ++k;
    return k;
}

// The first byte from k that ends a tag value's plain run (VALUE_STOP), where the bytes
// before end hold one; with SSE2, sixteen bytes a step by a superset (a quote, a backslash,
// the bytes below a space and DEL), each found looked at.
size_t TagValueStop(const unsigned char* p, size_t k, size_t end) {
#if defined(__SSE2__)
    while (k + 16 <= end) {
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k));
        const __m128i low = _mm_cmpeq_epi8(_mm_min_epu8(b, _mm_set1_epi8(0x1f)), b);
        const __m128i m = _mm_or_si128(_mm_or_si128(low, _mm_cmpeq_epi8(b, _mm_set1_epi8(0x7f))),
                                       _mm_or_si128(_mm_cmpeq_epi8(b, _mm_set1_epi8('"')), _mm_cmpeq_epi8(b, _mm_set1_epi8('\\'))));
        const unsigned bits = static_cast<unsigned>(_mm_movemask_epi8(m));
        if (bits == 0) {
            k += 16;
            continue;
        }
        k += static_cast<size_t>(__builtin_ctz(bits));
        if ((CLASSES[p[k]] & VALUE_STOP) != 0) return k;
        ++k;  // a tab or another blank
    }
#else
    (void)end;
#endif
    while ((CLASSES[p[k]] & VALUE_STOP) == 0) ++k;
    return k;
}

// Results as real files write them: any dash, and the half as ½ (UTF-8 or Latin-1).
struct ResultSpelling {
    std::string_view text;
    const char* result;
};
constexpr ResultSpelling RESULTS[] = {
    {"1-0", "1-0"}, {"0-1", "0-1"}, {"1/2-1/2", "1/2-1/2"}, {"*", "*"},
    {"1\u20130", "1-0"}, {"0\u20131", "0-1"}, {"1/2\u20131/2", "1/2-1/2"},
    {"1\u20140", "1-0"}, {"0\u20141", "0-1"}, {"1/2\u20141/2", "1/2-1/2"},
    {"1\u22120", "1-0"}, {"0\u22121", "0-1"}, {"1/2\u22121/2", "1/2-1/2"},
    {"1\u20100", "1-0"}, {"0\u20101", "0-1"}, {"1/2\u20101/2", "1/2-1/2"},
    {"\u00bd-\u00bd", "1/2-1/2"}, {"\u00bd\u2013\u00bd", "1/2-1/2"}, {"\u00bd", "1/2-1/2"},
    {"\xbd-\xbd", "1/2-1/2"}, {"1/2", "1/2-1/2"},
};

static_assert([] {
    for (const ResultSpelling& r : RESULTS) {
        const char first = r.text.front(), last = r.text.back();
        if (first != '1' && first != '0' && first != '*' && first != '\xc2' && first != '\xbd') return false;
        if (last != '0' && last != '1' && last != '2' && last != '*' && last != '\xbd') return false;
    }
    return true;
}(), "the quick tests below know every spelling's first and last byte");

// Every spelling ends in 0, 1, 2, * or the Latin-1 or UTF-8 half's last byte, and nearly
// every other token does not: the spellings are compared only with those that do.
bool EndsLikeResult(std::string_view t) {
    if (t.empty()) return false;
    const char last = t.back();
    return last == '0' || last == '1' || last == '2' || last == '*' || last == '\xbd';
}

const char* ResultOf(std::string_view t) {
    if (!EndsLikeResult(t)) return nullptr;
    // And each begins with 1, 0, * or a half's first byte, where a move begins with a letter.
    const char first = t.front();
    if (first != '1' && first != '0' && first != '*' && first != '\xc2' && first != '\xbd') return nullptr;
    for (const ResultSpelling& r : RESULTS) {
        if (t == r.text) return r.result;
    }
    return nullptr;
}

// A result glued to the move before it (Qxf7#1-0): the length of the result, or 0.
size_t GluedResultLength(std::string_view t, const char*& result) {
    if (!EndsLikeResult(t)) return 0;
    for (const ResultSpelling& r : RESULTS) {
        const std::string_view spelling = r.text;
        if (spelling.size() < 2 && spelling != "*") continue;  // a lone ½ glued is no result
        if (t.size() <= spelling.size() || t.substr(t.size() - spelling.size()) != spelling) continue;
        const char before = t[t.size() - spelling.size() - 1];
        if ((before >= '1' && before <= '8') || std::strchr("QRBNOqrbn+#!?", before) != nullptr) {
            result = r.result;
            return spelling.size();
        }
    }
    return 0;
}

// NAG glyphs as their numbers.
struct Glyph {
    std::string_view text;  // a view, so comparing a token with it measures no C string
    int nag;
};
constexpr Glyph GLYPHS[] = {
    {"!", 1},       {"?", 2},        {"!!", 3},       {"??", 4},       {"!?", 5},      {"?!", 6},
    {"\u203c", 3},  {"\u2047", 4},   {"\u2049", 5},   {"\u2048", 6},   {"\u25a1", 7},  {"=", 10},
    {"\u221e", 13}, {"\u2a72", 14},  {"+=", 14},      {"\u2a71", 15},  {"=+", 15},     {"\u00b1", 16},
    {"+/-", 16},    {"\u2213", 17},  {"-/+", 17},     {"+-", 18},      {"-+", 19},     {"N", 146},
};

// The bytes a glyph may begin with, and the longest glyph: a token that no glyph could be
// (nearly every one, a move) is turned away before the table.
struct GlyphShape {
    bool first[256] = {};
    size_t longest = 0;
    constexpr GlyphShape() {
        for (const Glyph& g : GLYPHS) {
            first[static_cast<unsigned char>(g.text[0])] = true;
            longest = g.text.size() > longest ? g.text.size() : longest;
        }
    }
};
constexpr GlyphShape GLYPH_SHAPE;

int GlyphNag(std::string_view t) {
    if (t.empty() || t.size() > GLYPH_SHAPE.longest || !GLYPH_SHAPE.first[static_cast<unsigned char>(t[0])]) return 0;
    for (const Glyph& g : GLYPHS) {
        if (t == g.text) return g.nag;
    }
    return 0;
}

bool IsEnPassantWord(std::string_view t) { return t == "e.p." || t == "ep" || t == "e.p" || t == "ep."; }

}  // namespace

PgnReader::PgnReader(ByteSource& source, PgnPlace start, size_t bufferBytes)
    : source_(source), bufferSize_(std::max(bufferBytes, GAME_BUFFER)), buffer_(new char[bufferSize_]),
      bufferOffset_(start.offset), place_(start),
      firstInFile_(start.offset == 0), scanWidth_(AvailableScanWidth()) {}

void PgnReader::SetScanWidth(PgnScanWidth widest) { scanWidth_ = std::min(widest, AvailableScanWidth()); }

bool PgnReader::Refill(size_t need) {
    if (pos_ > 0) {
        std::memmove(buffer_.get(), buffer_.get() + pos_, end_ - pos_);
        bufferOffset_ += pos_;
        end_ -= pos_;
        pos_ = 0;
    }
    while (!eof_ && end_ <= need) {
        const long n = source_.ReadAt(bufferOffset_ + end_, buffer_.get() + end_, bufferSize_ - end_);
        if (n < 0) {
            const int why = errno;
            error_ = source_.Error();
            if (error_.empty()) error_ = std::string("read error: ") + std::strerror(why);
            eof_ = true;
        } else if (n == 0) {
            eof_ = true;
        } else {
            end_ += static_cast<size_t>(n);
        }
    }
    return end_ > need;
}

inline int PgnReader::Peek(size_t ahead) {
    if (pos_ + ahead < end_) return static_cast<unsigned char>(buffer_[pos_ + ahead]);
    if (!Refill(ahead)) return END;
    return static_cast<unsigned char>(buffer_[pos_ + ahead]);
}

inline void PgnReader::Next() {
    const auto c = static_cast<unsigned char>(buffer_[pos_++]);
    ++place_.offset;
    if (c == '\n') {
        ++place_.line;
        place_.column = 1;
        lastLineBlank_ = !lineHasText_;
        lineHasText_ = false;
        return;
    }
    if ((c & 0xC0) != 0x80) ++place_.column;
    if (!IsSpace(c)) lineHasText_ = true;
}

bool PgnReader::AtTagStart() {
    return place_.column == 1 && lastLineBlank_ && Peek() == '[' && IsLetter(Peek(1));
}

bool PgnReader::AtByteOrderMark() { return Peek() == 0xEF && Peek(1) == 0xBB && Peek(2) == 0xBF; }

void PgnReader::SkipLine() {
    for (int c = Peek(); c != END && c != '\n'; c = Peek()) Next();
}

// A tag line held whole in the buffer, to its newline, is read straight from it; the steps
// are those of ReadTagByteByByte, whose every loop stops at the line's end.
void PgnReader::ReadTag(PgnVisitor& v) {
    const auto* p = reinterpret_cast<const unsigned char*>(buffer_.get());
    const void* newline = std::memchr(p + pos_, '\n', end_ - pos_);
    if (newline == nullptr) {
        ReadTagByteByByte(v);
        return;
    }
    // Every step below stops at the newline, so no byte past it is read.
    const size_t end = static_cast<size_t>(static_cast<const unsigned char*>(newline) - p) + 1;
    auto at = [p](size_t k) { return static_cast<int>(p[k]); };
    size_t k = pos_ + 1;  // after '['
    int c = at(k);
    while (c == ' ' || c == '\t') c = at(++k);
    const size_t name = k;
    k = TagNameEnd(p, k, end_);
    c = at(k);
    tagName_ = std::string_view(buffer_.get() + name, std::min(k - name, MAX_TOKEN));
    while (c != END && c != '"' && c != ']' && c != '\n' && !IsControl(c)) c = at(++k);
    // The value is handed over straight from the buffer unless an escape makes it differ.
    std::string_view value;
    if (c == '"') {
        const size_t from = ++k;
        k = TagValueStop(p, k, end_);  // the newline stops it
        c = at(k);
        if (c == '\\') {
            text_.assign(buffer_.get() + from, std::min(MAX_TAG_VALUE, k - from));
            ReadEscapedValue(p, end, k, c);
            value = text_;
        } else {
            value = std::string_view(buffer_.get() + from, std::min(MAX_TAG_VALUE, k - from));
        }
        if (c == '"') c = at(++k);
    }
    while (c != END && c != ']' && c != '\n' && !IsControl(c)) c = at(++k);
    if (c == ']') ++k;
    const PgnPlace tagAt = place_;
    place_.offset += k - pos_;
    if (p[k] != '\n') place_.column += CountColumns(p, pos_, k);  // the newline starts the count again
    lineHasText_ = true;
    pos_ = k;
    if (!tagName_.empty()) v.Tag(tagName_, value, tagAt);
}

// The rest of a tag value from the escape at p[k], onto text_; k and c end at the byte
// that ended the value (a quote, the newline, a control byte).
void PgnReader::ReadEscapedValue(const unsigned char* p, size_t end, size_t& k, int& c) {
    for (; c != '"' && c != '\n' && !IsControl(c); c = p[++k]) {
        if (c == '\\') {
            c = p[++k];
            if (c == '\n' || IsControl(c)) break;
        } else {
            // A run of plain value bytes at once.
            size_t run = k;
            while (run < end && (CLASSES[p[run]] & VALUE_STOP) == 0) ++run;
            const size_t room = MAX_TAG_VALUE - std::min(MAX_TAG_VALUE, text_.size());
            text_.append(buffer_.get() + k, std::min(room, run - k));
            k = run - 1;
            continue;
        }
        if (text_.size() < MAX_TAG_VALUE) text_ += static_cast<char>(c);
    }
}

void PgnReader::ReadTagByteByByte(PgnVisitor& v) {
    const PgnPlace at = place_;
    Next();  // '['
    int c = Peek();
    while (c == ' ' || c == '\t') Next(), c = Peek();
    token_.clear();
    while (c != END && (IsLetter(c) || IsDigit(c) || c == '_')) {
        if (token_.size() < MAX_TOKEN) token_ += static_cast<char>(c);
        Next();
        c = Peek();
    }
    while (c != END && c != '"' && c != ']' && c != '\n' && !IsControl(c)) Next(), c = Peek();
    text_.clear();
    if (c == '"') {
        Next();
        for (c = Peek(); c != END && c != '"' && c != '\n' && !IsControl(c); c = Peek()) {
            if (c == '\\') {
                Next();
                c = Peek();
                if (c == END || c == '\n' || IsControl(c)) break;
            }
            if (text_.size() < MAX_TAG_VALUE) text_ += static_cast<char>(c);
            Next();
        }
        if (c == '"') Next(), c = Peek();
    }
    while (c != END && c != ']' && c != '\n' && !IsControl(c)) Next(), c = Peek();
    if (c == ']') Next();
    tagName_ = token_;
    if (!token_.empty()) v.Tag(token_, text_, at);
}

// A brace comment into text_ (when kept); false when a tag section begins inside it.
bool PgnReader::ReadComment(PgnVisitor& /*v*/, bool keep) {
    Next();  // '{'
    text_.clear();
    for (int c = Peek(); c != END; c = Peek()) {
        // Plain text up to the next byte that needs a look, in one step.
        const auto* data = reinterpret_cast<const unsigned char*>(buffer_.get());
        size_t i = pos_;
        while (i < end_ && (CLASSES[data[i]] & COMMENT_STOP) == 0) ++i;
        if (i > pos_) {
            if (keep && text_.size() < MAX_COMMENT) text_.append(buffer_.get() + pos_, std::min(MAX_COMMENT - text_.size(), i - pos_));
            place_.offset += i - pos_;
            place_.column += CountColumns(data, pos_, i);
            lineHasText_ = lineHasText_ || std::any_of(data + pos_, data + i, [](unsigned char b) { return b != ' '; });
            pos_ = i;
            continue;
        }
        if (c == '}') {
            Next();
            return true;
        }
        if (c == '[' && AtTagStart()) return false;
        if (IsControl(c)) return true;  // left for the game's reading to report
        if (keep && text_.size() < MAX_COMMENT) text_ += static_cast<char>(c);
        Next();
    }
    return true;
}

// Runs of token bytes are taken straight from the buffer; only a possible byte-order mark
// (0xEF) is looked at more closely.
void PgnReader::ReadToken(std::string& token) {
    token.clear();
    for (;;) {
        if (pos_ >= end_ && !Refill(0)) return;
        const auto* data = reinterpret_cast<const unsigned char*>(buffer_.get());
        size_t i = pos_;
        int columns = 0;
        while (i < end_ && (CLASSES[data[i]] & DELIMITER) == 0 && data[i] != 0xEF) {
            columns += (data[i] & 0xC0) != 0x80;
            ++i;
        }
        if (i > pos_) {
            const size_t room = token.size() < MAX_TOKEN ? MAX_TOKEN - token.size() : 0;
            token.append(buffer_.get() + pos_, std::min(room, i - pos_));
            place_.offset += i - pos_;
            place_.column += columns;
            lineHasText_ = true;
            pos_ = i;
        }
        if (pos_ < end_ && data[pos_] != 0xEF) return;  // a delimiter
        if (pos_ < end_) {
            if (AtByteOrderMark()) return;
            if (token.size() < MAX_TOKEN) token += static_cast<char>(Peek());
            Next();
        }
    }
}

// Whether the tag that starts at '[' names one of the game's tags so far.
bool PgnReader::NextTagNameGiven() {
    size_t i = 1;
    while (Peek(i) == ' ' || Peek(i) == '\t') ++i;
    std::string& name = text_;
    name.clear();
    for (int c = Peek(i); c != END && (IsLetter(c) || IsDigit(c) || c == '_') && name.size() < MAX_TOKEN; c = Peek(++i)) {
        name += static_cast<char>(c);
    }
    const std::string_view names(tagNames_.data(), tagNamesSize_);
    for (size_t at = 0; at < names.size(); at += 1 + static_cast<unsigned char>(names[at])) {
        if (names.substr(at + 1, static_cast<unsigned char>(names[at])) == name) return true;
    }
    return false;
}

// The tag just read is one of the game's; the names' storage is kept from game to game.
void PgnReader::NoteTagName() {
    if (tagCount_ >= MAX_TAG_NAMES) return;
    ++tagCount_;
    const size_t size = tagNamesSize_ + 1 + tagName_.size();
    if (size > tagNames_.size()) tagNames_.resize(std::max(size, 2 * tagNames_.size()));
    tagNames_[tagNamesSize_] = static_cast<char>(tagName_.size());  // at most MAX_TOKEN
    std::memcpy(tagNames_.data() + tagNamesSize_ + 1, tagName_.data(), tagName_.size());
    tagNamesSize_ = size;
}

// After a problem: on to the next line that starts a tag section.
void PgnReader::SkipToNextGame() {
    for (int c = Peek(); c != END; c = Peek()) {
        if (c == '[' && place_.column == 1 && IsLetter(Peek(1))) return;
        Next();
    }
}

// The place moved over buffer_[pos_, to) at once, as Next() byte by byte would move it.
void PgnReader::AdvanceTo(size_t to) {
    const auto* p = reinterpret_cast<const unsigned char*>(buffer_.get());
    // Back from the end to the last newline: the columns and text of the line it leaves open.
    const size_t k = AfterLastNewline(p, pos_, to);
    const int columns = CountColumns(p, k, to);
    size_t t = to;
    while (t > k && !IsText(p[t - 1])) --t;
    const bool text = t > k;
    if (k == pos_) {
        place_.column += columns;
        lineHasText_ = lineHasText_ || text;
    } else {
        const size_t last = k - 1;
        // The line the last newline ends is blank unless some byte of it is text.
        size_t j = last;
        while (j > pos_ && p[j - 1] != '\n' && !IsText(p[j - 1])) --j;
        lastLineBlank_ = j > pos_ ? p[j - 1] == '\n' : !lineHasText_;
#if VX_PGN_WIDE_SCAN
        const size_t lines = scanWidth_ != PgnScanWidth::NARROW ? CountNewlinesWide(p, pos_, last + 1) : CountNewlines(p, pos_, last + 1);
#else
        const size_t lines = CountNewlines(p, pos_, last + 1);
#endif
        place_.line += static_cast<int>(lines);
        place_.column = 1 + columns;
        lineHasText_ = text;
    }
    place_.offset += to - pos_;
    pos_ = to;
}

// Skipped movetext, from where a token-by-token reading would take its next token, to the
// next byte that reading would have to look at (a bracket, a '%' line, a control byte, a
// comment that might hold a tag section, a token at the buffer's end): passes plain runs,
// closed comments, variations and tokens that are no result in one go. True when a result
// outside any variation ended the game (the visitor told), false when the token-by-token
// reading is to take the next item from where this stopped.
bool PgnReader::SkipMovetextRun(PgnVisitor& v, int& depth, PgnPlace& variationAt) {
#if VX_PGN_WIDE_SCAN
    if (scanWidth_ == PgnScanWidth::AVX512) return SkipMovetextWidest(v, depth, variationAt);
    if (scanWidth_ == PgnScanWidth::AVX2) return SkipMovetextWide(v, depth, variationAt);
#endif
    return SkipMovetextWith<NarrowScan>(v, depth, variationAt);
}

#if VX_PGN_WIDE_SCAN
// Flattened: the scan and its stops inlined, all in AVX2 (and AVX-512) code.
__attribute__((target("avx2"), flatten)) bool PgnReader::SkipMovetextWide(PgnVisitor& v, int& depth, PgnPlace& variationAt) {
    return SkipMovetextWith<WideScan>(v, depth, variationAt);
}

__attribute__((target("avx512bw,avx2"), flatten)) bool PgnReader::SkipMovetextWidest(PgnVisitor& v, int& depth,
                                                                                     PgnPlace& variationAt) {
    return SkipMovetextWith<WidestScan>(v, depth, variationAt);
}
#endif

template <class Scan>
inline bool PgnReader::SkipMovetextWith(PgnVisitor& v, int& depth, PgnPlace& variationAt) {
    const auto* p = reinterpret_cast<const unsigned char*>(buffer_.get());
    const size_t end = end_;
    size_t i = pos_;
    Scan scan;
    // Where the outermost open variation began, placed only when the scan stops inside it.
    size_t variationFrom = end;
    auto stopAt = [&](size_t at) {
        if (depth > 0 && variationFrom < at) {
            AdvanceTo(variationFrom);
            variationAt = place_;
        }
        AdvanceTo(at);
    };
    for (;;) {
        const size_t s = PassBlocks<typename Scan::Masks>(p, i, end, depth, variationFrom);
        if (s == end) {
            stopAt(BufferEndStop(i));
            return false;
        }
        const unsigned char b = p[s];
        if (IsDelimiter(b)) {
            if (const size_t next = PassedDelimiter(scan, p, s, end); next != NOT_FOUND) {
                i = next;
                continue;
            }
            stopAt(s);  // '[', a control byte, or a comment left to the token-by-token reading
            return false;
        }
        // A stop inside a token: the whole token, from its start (after a NAG's digits).
        const size_t ts = TokenStart(i, s);
        const bool lineStart = s == pos_ ? place_.column == 1 : p[s - 1] == '\n';
        if (b == 0xEF || (b == '%' && ts == s && lineStart)) {
            stopAt(ts);
            return false;
        }
        size_t te = s + 1;
        while (te < end && !IsDelimiter(p[te]) && p[te] != 0xEF) ++te;
        if ((te == end && !eof_) || (te < end && p[te] == 0xEF)) {
            stopAt(ts);
            return false;
        }
        if (depth == 0) {
            const std::string_view token(buffer_.get() + ts, te - ts);
            if (const char* result = token.size() <= 16 ? ResultOf(token) : nullptr) {
                stopAt(te);
                v.Outcome(result);
                return true;
            }
        }
        i = te;
    }
}

// Where a scan that found no stop from i to the buffer's end gives over: before a token or
// a NAG that may go on in the next buffer, or at the end of the file.
size_t PgnReader::BufferEndStop(size_t i) const {
    if (eof_) return end_;
    const auto* p = reinterpret_cast<const unsigned char*>(buffer_.get());
    size_t k = end_;
    while (k > i && !IsDelimiter(p[k - 1])) --k;
    if (k > i && p[k - 1] == '$') --k;
    return k;
}

// The start of the token that holds the stop at s, not before i (after a NAG's digits).
size_t PgnReader::TokenStart(size_t i, size_t s) const {
    const auto* p = reinterpret_cast<const unsigned char*>(buffer_.get());
    size_t ts = s;
    while (ts > i && !IsDelimiter(p[ts - 1])) --ts;
    if (ts > i && p[ts - 1] == '$') {
        while (ts < s && IsDigit(p[ts])) ++ts;
    }
    return ts;
}

// What the reading of one game has seen so far, and what it tells the visitor on the way.
struct PgnReader::GameState {
    explicit GameState(PgnVisitor& visitor, bool first) : v(visitor), firstInFile(first) {}
    PgnVisitor& v;
    const bool firstInFile;
    bool begun = false, hasTags = false, moved = false, movetext = false;
    PgnSkip skipMoves = PgnSkip::NO;
    int depth = 0, skipFrom = 0;  // skipFrom: the depth of the variation being skipped, 0 none
    PgnPlace variationAt;
    // Comments before a game's first tag or move wait until the game is known to begin, so
    // a comment after the last game makes no game of its own.
    std::vector<std::string> early;
    size_t earlyBytes = 0;
    PgnPlace earlyAt;

    void Begin(const PgnPlace& at) {
        if (begun) return;
        begun = true;
        v.BeginGame(early.empty() ? at : earlyAt);
        for (const std::string& c : early) v.Comment(c);
        early.clear();
    }
    void BeginMovetext() {
        if (!movetext) {
            movetext = true;
            skipMoves = v.BeginMovetext();
        }
    }
    bool Reporting() const { return skipMoves == PgnSkip::NO && skipFrom == 0; }
    Step EndWithProblem(const PgnPlace& at, std::string_view message) {
        v.Problem(at, message);
        v.EndGame();
        return Step::GAME_READ;
    }
    Step EndWithOutcome(const char* result) {
        v.Outcome(result);
        v.EndGame();
        return Step::GAME_READ;
    }
};

// A run of spaces in one step.
inline void PgnReader::PassSpaces() {
    size_t i = pos_ + 1;
    while (i < end_ && buffer_[i] == ' ') ++i;
    place_.offset += i - pos_;
    place_.column += static_cast<int>(i - pos_);
    pos_ = i;
}

bool PgnReader::ReadGame(PgnVisitor& v) {
    GameState g(v, firstInFile_);
    firstInFile_ = false;
    tagCount_ = 0;
    tagNamesSize_ = 0;
    for (;;) {
        if (fastSkip_ && g.skipMoves == PgnSkip::YES && g.moved && pos_ < end_ && SkipMovetextRun(v, g.depth, g.variationAt)) {
            v.EndGame();
            return true;
        }
        const int c = Peek();
        if (c == END) break;
        // Blanks here, the items in ReadItem.
        if (c == ' ') {
            PassSpaces();
            continue;
        }
        if (IsSpace(c)) {
            Next();
            continue;
        }
        const Step step = ReadItem(g, c);
        if (step == Step::GO_ON) continue;
        if (step == Step::GAME_ENDS) break;
        return step == Step::GAME_READ;
    }
    if (!g.begun) return false;
    v.EndGame();
    return true;
}

// The item that begins with c (no blank), up to the next one.
PgnReader::Step PgnReader::ReadItem(GameState& g, int c) {
    if (c == 0xEF && AtByteOrderMark()) {
        Next(), Next(), Next();
        return Step::GO_ON;
    }
    if (c == '%' && place_.column == 1) {
        SkipLine();
        return Step::GO_ON;
    }
    if (IsControl(c)) return ReadControlByte(g, c);
    if (c == '[') return ReadTagSection(g);
    if (c == '{') return ReadBraceComment(g);
    if (c == ';') {
        ReadLineComment(g);
        return Step::GO_ON;
    }
    if (c == ']' || c == '}') {
        Next();  // strays
        return Step::GO_ON;
    }
    g.Begin(place_);
    g.BeginMovetext();
    g.moved = true;
    if (c == '(' || c == ')') {
        ReadVariationBracket(g, c);
        return Step::GO_ON;
    }
    if (c == '$') {
        ReadNag(g);
        return Step::GO_ON;
    }
    return ReadMoveToken(g);
}

PgnReader::Step PgnReader::ReadControlByte(GameState& g, int c) {
    const PgnPlace at = place_;
    // Binary before the first game's tags: no text file at all.
    if (g.firstInFile && !g.hasTags) {
        error_ = "not a PGN file: binary data at line " + std::to_string(at.line);
        return Step::FAILED;
    }
    // NUL bytes to the end are padding: the game read so far is whole.
    int d = c;
    while (d == 0 || (d != END && IsSpace(d))) Next(), d = Peek();
    if (d == END) return Step::GAME_ENDS;
    if (!g.begun && c == 0) return Step::GO_ON;  // padding between games
    g.Begin(at);
    char message[64];
    std::snprintf(message, sizeof message, "binary data (byte 0x%02X)", static_cast<unsigned>(c));
    SkipToNextGame();
    return g.EndWithProblem(at, message);
}

// A tag line and the header's lines straight after it, or where the game ends before them.
PgnReader::Step PgnReader::ReadTagSection(GameState& g) {
    if (g.depth > 0) {
        if (AtTagStart()) return g.EndWithProblem(g.variationAt, "unclosed variation");
        Next();
        return Step::GO_ON;
    }
    if (g.moved || (g.hasTags && lastLineBlank_ && place_.column == 1 && NextTagNameGiven())) {
        return Step::GAME_ENDS;  // the next game's tags
    }
    g.Begin(place_);
    ReadTag(g.v);
    g.hasTags = true;
    NoteTagName();
    // The header's next line at once, as the loop would take its newline and tag.
    while (pos_ + 1 < end_ && buffer_[pos_] == '\n' && buffer_[pos_ + 1] == '[') {
        Next();
        ReadTag(g.v);
        NoteTagName();
    }
    return Step::GO_ON;
}

PgnReader::Step PgnReader::ReadBraceComment(GameState& g) {
    const PgnPlace at = place_;
    if (!ReadComment(g.v, !g.begun || g.Reporting())) {
        g.Begin(at);
        return g.EndWithProblem(at, "unclosed comment");
    }
    DeliverComment(g, at);
    return Step::GO_ON;
}

void PgnReader::ReadLineComment(GameState& g) {
    const PgnPlace at = place_;
    Next();
    text_.clear();
    for (int d = Peek(); d != END && d != '\n' && !IsControl(d); d = Peek()) {
        if (text_.size() < MAX_COMMENT) text_ += static_cast<char>(d);
        Next();
    }
    DeliverComment(g, at);
}

// The comment in text_, told now or kept until the game begins.
void PgnReader::DeliverComment(GameState& g, const PgnPlace& at) {
    if (g.begun) {
        g.BeginMovetext();
        if (g.Reporting()) g.v.Comment(text_);
    } else if (g.earlyBytes < MAX_COMMENT) {
        if (g.early.empty()) g.earlyAt = at;
        g.earlyBytes += text_.size();
        g.early.push_back(text_);
    }
}

void PgnReader::ReadVariationBracket(GameState& g, int c) {
    if (c == '(') {
        if (g.depth == 0) g.variationAt = place_;
        Next();
        ++g.depth;
        if (g.Reporting() && g.v.BeginVariation() == PgnSkip::YES) g.skipFrom = g.depth;
        return;
    }
    Next();
    if (g.depth == 0) return;
    if (g.skipFrom == g.depth) g.skipFrom = 0;
    else if (g.Reporting()) g.v.EndVariation();
    --g.depth;
}

void PgnReader::ReadNag(GameState& g) {
    Next();
    int nag = 0;
    for (int d = Peek(); IsDigit(d); d = Peek()) {
        if (nag < 10000) nag = nag * 10 + (d - '0');
        Next();
    }
    if (g.Reporting()) g.v.Nag(nag);
}

// A token of movetext: a result, a move number, a move, a check mark or a glyph.
PgnReader::Step PgnReader::ReadMoveToken(GameState& g) {
    const PgnPlace at = place_;
    ReadToken(token_);
    std::string_view token(token_);
    if (token.empty()) {
        Next();  // a byte no token holds (a lone quote)
        return Step::GO_ON;
    }
    if (const char* result = ResultOf(token)) {
        if (g.depth > 0) return Step::GO_ON;
        return g.EndWithOutcome(result);
    }
    if (!g.Reporting()) return Step::GO_ON;
    // A move number with its dots, maybe glued to the move: 12.e4, 12...Nf6, 12. ... Nf6.
    size_t skip = 0;
    while (skip < token.size() && IsDigit(token[skip])) ++skip;
    if (skip == token.size()) return Step::GO_ON;  // a number without dots
    if (token[skip] == '.' || skip == 0) {
        while (skip < token.size() && token[skip] == '.') ++skip;
    } else {
        skip = 0;  // digits and then letters: no move number
    }
    token.remove_prefix(skip);
    if (token.empty()) return Step::GO_ON;
    PgnPlace sanAt = at;
    sanAt.offset += skip;
    sanAt.column += static_cast<int>(skip);
    return ReportMove(g, token, at, sanAt);
}

// A token after its move number: marks after an en passant word, a lone check mark, a
// glyph, or a move with maybe a result glued to it.
PgnReader::Step PgnReader::ReportMove(GameState& g, std::string_view token, const PgnPlace& at, const PgnPlace& sanAt) {
    PgnVisitor& v = g.v;
    size_t marks = token.size();
    while (marks > 0 && std::strchr("+#!?", token[marks - 1]) != nullptr) --marks;
    if (IsEnPassantWord(token.substr(0, marks))) {
        // "exd6 e.p.+": the marks after the word are the move's.
        if (marks < token.size()) v.San(token.substr(marks), at);
        return Step::GO_ON;
    }
    if (token == "+" || token == "#") {
        v.San(token, at);
        return Step::GO_ON;
    }
    if (const int nag = GlyphNag(token)) {
        v.Nag(nag);
        return Step::GO_ON;
    }
    const char* glued = nullptr;
    const size_t gluedLength = g.depth == 0 ? GluedResultLength(token, glued) : 0;
    v.San(token.substr(0, token.size() - gluedLength), sanAt);
    return glued != nullptr ? g.EndWithOutcome(glued) : Step::GO_ON;
}

}  // namespace vx
