#pragma once
// A game file read whole into memory: the one way from a file name to bytes for every program.
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vx {

// The bytes of a regular file; nothing for a file that can't be opened or is not a regular
// file (a FIFO, a device, a directory), so no reader ever blocks or reads without end.
std::optional<std::vector<char>> ReadFileBytes(const std::string& fileName);

// Whether ReadFileBytes would get at the file, without reading it.
bool IsReadableRegularFile(const std::string& fileName);

// Why ReadFileBytes would get nothing ("No such file or directory", "Is a directory", "not a
// regular file"); empty when it would read the file.
std::string FileReadProblem(const std::string& fileName);

// The first byte of a regular file that is not white space or part of a UTF-8 byte-order
// mark, read only as far as needed; -1 when there is none or the file can't be read.
int FirstNonBlankByte(const std::string& fileName);
// The same for bytes already read.
int FirstNonBlankByte(std::span<const char> bytes);

}  // namespace vx
