#pragma once
// The screens a headless run wrote with VX_SCREENSHOTS, in the order it wrote them.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/gfx/png_io.h"

namespace vx::test {

// snap-001.png, snap-002.png, ... of `dir`, up to the first one missing.
inline std::vector<Framebuffer> ReadSnapshots(const std::string& dir) {
    std::vector<Framebuffer> screens;
    for (int i = 1;; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/snap-%03d.png", i);
        auto screen = ReadPng(dir + name);
        if (!screen) break;
        screens.push_back(std::move(*screen));
    }
    return screens;
}

}  // namespace vx::test
