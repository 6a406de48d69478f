// vxshell: lists the game files of one directory and starts the viewer on the one chosen.
#include <cstdio>
#include <new>
#include <string>

#include "commander/commander.h"
#include "commander/commander_options.h"

int main(int argc, char** argv) {
    if (const auto status = vx::AnswerCommanderOptions(argc, argv)) return *status;
    std::string failure;
    auto console = vx::OpenTerminalConsole(failure);
    if (!console) {
        std::fprintf(stderr, "vxshell: %s\n", failure.c_str());
        return 1;
    }
    int status = 0;
    try {
        vx::CommanderContext cx(*console);
        status = vx::RunCommander(cx);
    } catch (const std::bad_alloc&) {
        console.reset();
        std::fprintf(stderr, "vxshell: out of memory\n");
        return 1;
    }
    console.reset();  // the terminal as it was before the exit
    return status;
}
