#pragma once
// A stream of bytes read in pieces: a file, standard input or a decompressor. The PGN reader
// is fed from one without knowing where the bytes come from.
#include <cstddef>
#include <string>

namespace vx {

class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Up to `size` bytes into `buffer`: how many were read, 0 at the end, -1 on an error.
    virtual long Read(char* buffer, size_t size) = 0;
    // What went wrong, once Read returned -1.
    virtual std::string Error() const = 0;
};

}  // namespace vx
