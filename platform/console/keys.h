#pragma once
// Key codes as the programs compare them: characters, and PC scan codes after a 0.
#include <cstdint>

namespace vx {

constexpr int16_t KEY_BEL = 7;
constexpr int16_t KEY_BACKSPACE = 8;
constexpr int16_t KEY_TAB = 9;
constexpr int16_t KEY_ENTER = 13;
constexpr int16_t KEY_ESC = 27;
constexpr int16_t KEY_SPACE = 32;

constexpr int16_t SCAN_SHIFT_TAB = 15;
constexpr int16_t SCAN_ALT_P = 25;
constexpr int16_t SCAN_ALT_G = 34;
constexpr int16_t SCAN_ALT_J = 36;
constexpr int16_t SCAN_ALT_X = 45;
constexpr int16_t SCAN_ALT_C = 46;
constexpr int16_t SCAN_ALT_V = 47;
constexpr int16_t SCAN_ALT_N = 49;
constexpr int16_t SCAN_F1 = 59;
constexpr int16_t SCAN_F2 = 60;
constexpr int16_t SCAN_F3 = 61;
constexpr int16_t SCAN_F4 = 62;
constexpr int16_t SCAN_F5 = 63;
constexpr int16_t SCAN_F10 = 68;
constexpr int16_t SCAN_HOME = 71;
constexpr int16_t SCAN_UP = 72;
constexpr int16_t SCAN_PGUP = 73;
constexpr int16_t SCAN_LEFT = 75;
constexpr int16_t SCAN_RIGHT = 77;
constexpr int16_t SCAN_END = 79;
constexpr int16_t SCAN_DOWN = 80;
constexpr int16_t SCAN_PGDN = 81;
constexpr int16_t SCAN_DEL = 83;
// Shift with the side arrows: the PC's keyboard gives them no codes of their own, so these are ours.
constexpr int16_t SCAN_SHIFT_LEFT = 140;
constexpr int16_t SCAN_SHIFT_RIGHT = 141;

// One key press in one value: a character, or (character 0) an extended key's scan code.
struct Key {
    int16_t character = 0;
    int16_t scan = 0;

    static constexpr Key Char(int16_t character) { return {character, 0}; }
    static constexpr Key Extended(int16_t scan) { return {0, scan}; }
    constexpr bool IsExtended() const { return character == 0; }
    constexpr bool operator==(const Key&) const = default;
};

// Scan code of the letter key for Alt+letter ('a'..'z', either case); 0 for anything else.
constexpr int16_t AltLetterScanCode(char letter) {
    constexpr int16_t codes[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                   49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
    if (letter >= 'a' && letter <= 'z') return codes[letter - 'a'];
    if (letter >= 'A' && letter <= 'Z') return codes[letter - 'A'];
    return 0;
}

// A terminal that sends Alt as the eighth bit turns Alt+g into code 0xE7 (one byte, or U+00E7
// in UTF-8): such a letter code is taken as Alt and the letter; every other key stays as it is.
constexpr Key AltFromEighthBit(Key key) {
    const int16_t c = key.character;
    const bool highLetter = (c >= 0xC1 && c <= 0xDA) || (c >= 0xE1 && c <= 0xFA);
    if (key.IsExtended() || !highLetter) return key;
    return Key::Extended(AltLetterScanCode(static_cast<char>(c & 0x7F)));
}

}  // namespace vx
