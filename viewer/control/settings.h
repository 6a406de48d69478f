#pragma once
// The viewer's nine stored settings and their 18-byte file.
#include <cstdint>

namespace vx {

constexpr const char* SETTINGS_FILE_NAME = "vxrdr.cfg";
constexpr int SETTINGS_FILE_BYTES = 18;

// Held in the file's order, little-endian words.
struct Settings {
    int16_t stored0 = 0;
    int16_t swapColours = 0;
    int16_t stored2 = 0;
    int16_t stored3 = 0;
    int16_t autoDelay = 0;
    int16_t stored5 = 0;
    int16_t stored6 = 0;
    int16_t stored7 = 0;
    int16_t reserved8 = 0;
};

struct ViewerContext;

// Fills Settings from the file, creating it with the defaults when it can't be opened.
void ReadSettings(ViewerContext& vx);
// Writes Settings to the file, replacing its content.
void WriteSettings(ViewerContext& vx);
// The start-up repairs, each followed by its own WriteSettings.
void ValidateSettings(ViewerContext& vx);

}  // namespace vx
