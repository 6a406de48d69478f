#pragma once
// Files the programs write (settings, options, GIFs, screenshots, imported games) and the
// small ones they keep beside them, read and written so that another user's file or a
// special file in their place is never damaged or waited on, and a file is there whole or
// not at all.
#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace vx {

// The new content of one file, written piece by piece to a new file in the same directory
// (`path.new-PID-N`), synced, and renamed over the old name only when every write and the
// close succeeded. A symlink standing at the name is replaced, never followed; a write that
// fails (full disk, no permission) leaves the old file as it was and no new one. Starting
// removes the new files that interrupted writes of the same name left behind (those of
// processes no longer running).
class FileReplacement {
public:
    FileReplacement() = default;
    // A replacement not committed is abandoned: its new file is removed.
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // False, with the system's reason in `error`, when no new file can be made beside `path`.
    bool Begin(const std::string& path, std::string& error);
    // Appends bytes; false (and every later call false) once a write has failed.
    bool Write(std::string_view bytes);
    // Syncs, closes and renames into place; false with the reason when any step failed, the
    // old file then untouched and the new one removed.
    bool Commit(std::string& error);
    // Removes the new file; the old one stays.
    void Abandon();
    // The system's words for the first failed write; empty while every write succeeded.
    std::string WriteError() const;

private:
    int fd_ = -1;
    int errno_ = 0;  // of the first failed write
    std::string path_, temporary_;
};

// Replaces `path` with exactly `bytes`, as a FileReplacement does: the one way every program
// writes a file whole. False, with the system's reason in `error`, when the new content could
// not be put in place.
bool ReplaceFile(const std::string& path, std::string_view bytes, std::string& error);
bool ReplaceFile(const std::string& path, std::string_view bytes);

// Removes `path.new-PID-N` files beside `path` whose process is no longer running: what a
// write interrupted by a crash or kill -9 left.
void RemoveStaleReplacements(const std::string& path);

// The descriptor of `path` open for reading when it is a regular file (a symlink to one is
// followed: reading it harms no one); -1 for a FIFO, device, directory or missing file. It
// never blocks, whatever stands there.
int OpenRegularFile(const std::string& path);

// The same as a buffered stream; null when OpenRegularFile refuses.
std::FILE* OpenRegularFileStream(const std::string& path);

// Up to `limit` bytes from the start of the regular file `path`; nullopt when it is none.
std::optional<std::string> ReadRegularFile(const std::string& path, size_t limit);

}  // namespace vx
