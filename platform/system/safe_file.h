#pragma once
// Small files both programs keep beside them (settings, options), read and written so that
// another user's file or a special file in their place is never damaged or waited on.
#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace vx {

// Replaces `path` with exactly `bytes`: they go to a new file in the same directory, which is
// then renamed over the old name. A symlink standing there is replaced, never followed, and
// a write that fails (full disk, no permission) leaves the old file as it was and no new one.
// False when the new content could not be put in place.
bool ReplaceFile(const std::string& path, std::string_view bytes);

// The descriptor of `path` open for reading when it is a regular file (a symlink to one is
// followed: reading it harms no one); -1 for a FIFO, device, directory or missing file. It
// never blocks, whatever stands there.
int OpenRegularFile(const std::string& path);

// The same as a buffered stream; null when OpenRegularFile refuses.
std::FILE* OpenRegularFileStream(const std::string& path);

// Up to `limit` bytes from the start of the regular file `path`; nullopt when it is none.
std::optional<std::string> ReadRegularFile(const std::string& path, size_t limit);

}  // namespace vx
