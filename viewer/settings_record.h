#pragma once
// The viewer's nine stored settings as one record: control reads and writes their file, the
// display reads the colour swap.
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

}  // namespace vx
