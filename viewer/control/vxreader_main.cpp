// vxreader: replays one game text file on a graphic chess board.
#include <cstdio>
#include <new>
#include <stdexcept>

#include "platform/display_backend.h"
#include "viewer/control/command_options.h"
#include "viewer/control/startup.h"

int main(int argc, char** argv) {
    if (const auto status = vx::RunViewerOptions(argc, argv)) return *status;
    std::unique_ptr<vx::DisplayBackend> backend;
    try {
        backend = vx::CreateDisplayBackend();
    } catch (const std::runtime_error& error) {
        std::fprintf(stderr, "vxreader: %s\n", error.what());
        return 2;
    }
    try {
        return vx::ViewerMain(argc, argv, backend.get());
    } catch (const std::bad_alloc&) {
        backend.reset();  // the terminal or window as it was, before the message
        std::fprintf(stderr, "vxreader: out of memory\n");
        return 1;
    }
}
