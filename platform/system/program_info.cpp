/*
 * Compares a single argument with two fixed option words and prints the matching answer on stdout.
 */
#include "platform/system/program_info.h"

#include <cstdio>
#include <cstring>

#include "vx/version.h"

namespace vx {

std::optional<int> AnswerInfoOption(int argc, const char* const* argv, const ProgramInfo& info) {
    // The program's own name counts, so 2 means one argument.
    if (argc != 2) return std::nullopt;
    if (std::strcmp(argv[1], "--help") == 0) {
        std::fputs(info.help, stdout);
    } else if (std::strcmp(argv[1], "--version") == 0) {
        std::printf("%s %s\n", info.name, VX_VERSION);
    } else {
        return std::nullopt;
    }
    std::fflush(stdout);
    return 0;
}

}  // namespace vx
