// Any bytes as a program's input: plain text or what claims to be gzip, bzip2, xz or zstd
// data. Reading must end with the bytes or an error, never crash or run on.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/input/input_stream.h"

namespace {

// The fuzzer's bytes, handed out in small, uneven pieces as a pipe would.
class PieceSource : public vx::SequentialSource {
public:
    PieceSource(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    long Read(char* buffer, size_t size) override {
        const size_t n = std::min({size, size_ - at_, static_cast<size_t>(1 + at_ % 97)});
        std::memcpy(buffer, data_ + at_, n);
        at_ += n;
        return static_cast<long>(n);
    }
    std::string Error() const override { return {}; }

private:
    const uint8_t* data_;
    size_t size_, at_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vx::OpenedInput input;
    vx::OpenInputStream(std::make_unique<PieceSource>(data, size), input);
    vx::InputLooksLikePgn("-", *input.stream);
    // Read in pieces and dropped: a small compressed input may stand for a great deal.
    std::vector<char> piece(1 << 16);
    size_t total = 0;
    for (;;) {
        const long n = input.stream->Read(piece.data(), piece.size());
        if (n <= 0 || total > (64u << 20)) break;
        // Plain input comes back as it went in.
        if (input.compression == vx::Compression::NONE &&
            (total + static_cast<size_t>(n) > size || std::memcmp(piece.data(), data + total, static_cast<size_t>(n)) != 0))
            __builtin_trap();
        total += static_cast<size_t>(n);
    }
    if (input.compression == vx::Compression::NONE && total != size) __builtin_trap();
    return 0;
}
