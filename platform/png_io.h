#pragma once
// The framebuffer as a PNG file: exactly its size, colour 1 white, colour 0 black.
#include <optional>
#include <string>

#include "platform/framebuffer.h"

namespace vx {

// Written whole or not at all (see ReplaceFile); false with the reason in `error`.
bool WritePng(const std::string& path, const Framebuffer& screen, std::string& error);
bool WritePng(const std::string& path, const Framebuffer& screen);
// Any PNG read back as 0/1 pixels (a pixel is 1 when its grey level is at least half).
std::optional<Framebuffer> ReadPng(const std::string& path);

}  // namespace vx
