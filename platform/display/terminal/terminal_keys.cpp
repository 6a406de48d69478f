#include "platform/display/terminal/terminal_keys.h"

#include <cstdlib>

#include "platform/console/keys.h"

namespace vx {

namespace {

constexpr char ESC = 0x1B;
constexpr int16_t SCAN_INSERT = 82;
constexpr int16_t SCAN_F11 = 133;
constexpr int16_t SCAN_F12 = 134;
// An escape sequence or control string longer than this is noise, not a key or an answer.
constexpr size_t MAX_SEQUENCE = 4096;

// The numbers of a parameter string such as "1;5" or "?62;4" (other bytes are skipped).
std::vector<int> Numbers(const std::string& params) {
    std::vector<int> numbers;
    size_t i = 0;
    while (i < params.size()) {
        if (params[i] < '0' || params[i] > '9') {
            ++i;
            continue;
        }
        int n = 0;
        while (i < params.size() && params[i] >= '0' && params[i] <= '9') {
            if (n < 100000) n = n * 10 + (params[i] - '0');
            ++i;
        }
        numbers.push_back(n);
    }
    return numbers;
}

// The scan code of a VT220 "ESC [ n ~" key; 0 for numbers that name no key we know.
int16_t TildeKey(int n) {
    switch (n) {
    case 1: case 7: return SCAN_HOME;
    case 2: return SCAN_INSERT;
    case 3: return SCAN_DEL;
    case 4: case 8: return SCAN_END;
    case 5: return SCAN_PGUP;
    case 6: return SCAN_PGDN;
    case 11: case 12: case 13: case 14: case 15: return static_cast<int16_t>(SCAN_F1 + n - 11);
    case 17: case 18: case 19: case 20: case 21: return static_cast<int16_t>(SCAN_F1 + 5 + n - 17);
    case 23: return SCAN_F11;
    case 24: return SCAN_F12;
    default: return 0;
    }
}

// Cursor and function keys named by the last letter of a CSI or SS3 sequence.
int16_t LetterKey(char final) {
    switch (final) {
    case 'A': return SCAN_UP;
    case 'B': return SCAN_DOWN;
    case 'C': return SCAN_RIGHT;
    case 'D': return SCAN_LEFT;
    case 'H': return SCAN_HOME;
    case 'F': return SCAN_END;
    case 'P': return SCAN_F1;
    case 'Q': return SCAN_F2;
    case 'R': return SCAN_F3;
    case 'S': return static_cast<int16_t>(SCAN_F1 + 3);
    default: return 0;
    }
}

// Bytes a UTF-8 sequence takes, from its first byte; 0 for a byte that can't start one.
size_t Utf8Length(unsigned char c) {
    if (c >= 0xC2 && c <= 0xDF) return 2;
    if (c >= 0xE0 && c <= 0xEF) return 3;
    if (c >= 0xF0 && c <= 0xF4) return 4;
    return 0;
}

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

void TerminalKeyDecoder::Feed(const char* bytes, size_t count) {
    pending_.append(bytes, count);
    Decode();
}

int16_t TerminalKeyDecoder::NextKey() {
    const int16_t code = codes_.front();
    codes_.pop_front();
    return code;
}

void TerminalKeyDecoder::Plain(int code) { codes_.push_back(static_cast<int16_t>(code)); }

void TerminalKeyDecoder::Extended(int16_t scan) {
    codes_.push_back(0);
    codes_.push_back(scan);
}

void TerminalKeyDecoder::Decode() {
    while (!pending_.empty()) {
        const unsigned char c = static_cast<unsigned char>(pending_[0]);
        const bool took = c >= 0x80 ? TakeHighByte() : c == ESC ? TakeEscape() : TakeControlOrText();
        if (!took) return;
    }
}

bool TerminalKeyDecoder::TakeHighByte() {
    const unsigned char c = static_cast<unsigned char>(pending_[0]);
    if (!utf8_) {
        Plain(c);
        pending_.erase(0, 1);
        return true;
    }
    const size_t length = Utf8Length(c);
    if (length == 0) {
        pending_.erase(0, 1);
        return true;
    }
    if (pending_.size() < length) return false;
    unsigned codePoint = c & (0x7F >> length);
    bool valid = true;
    for (size_t i = 1; i < length; ++i) {
        const unsigned char next = static_cast<unsigned char>(pending_[i]);
        valid = valid && (next & 0xC0) == 0x80;
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    // Latin-1 letters keep their codes; anything beyond one byte can't be a key here.
    if (valid && codePoint < 0x100) Plain(static_cast<int>(codePoint));
    pending_.erase(0, valid ? length : 1);
    return true;
}

bool TerminalKeyDecoder::TakeControlOrText() {
    const unsigned char c = static_cast<unsigned char>(pending_[0]);
    if (c == 0x7F) Plain(KEY_BACKSPACE);
    else if (c == '\n' || c == '\r') Plain(KEY_ENTER);
    else Plain(c);
    pending_.erase(0, 1);
    return true;
}

bool TerminalKeyDecoder::TakeEscape() {
    if (pending_.size() < 2) return false;
    const char second = pending_[1];
    if (second == '[') return TakeCsiSequence();
    if (second == 'O') return TakeSs3Sequence();
    if (second == '_' || second == 'P') return TakeControlStringSequence();
    if (IsLetter(second)) {
        // Alt+letter: the terminal sends ESC and then the letter.
        Extended(AltLetterScanCode(second));
        pending_.erase(0, 2);
        return true;
    }
    // ESC before anything else (another ESC, a digit): the ESC key itself.
    Plain(KEY_ESC);
    pending_.erase(0, 1);
    return true;
}

bool TerminalKeyDecoder::TakeCsiSequence() {
    if (pending_.size() < 3) return false;
    if (pending_[2] == '[') {
        // Linux console function keys: ESC [ [ A .. E are F1 .. F5.
        if (pending_.size() < 4) return false;
        const char key = pending_[3];
        if (key >= 'A' && key <= 'E') {
            Extended(static_cast<int16_t>(SCAN_F1 + (key - 'A')));
            pending_.erase(0, 4);
        } else {
            pending_.erase(0, 3);
        }
        return true;
    }
    size_t i = 2;
    while (i < pending_.size() && static_cast<unsigned char>(pending_[i]) >= 0x20 &&
           static_cast<unsigned char>(pending_[i]) <= 0x3F)
        ++i;
    if (i == pending_.size()) {
        if (pending_.size() > MAX_SEQUENCE) pending_.clear();
        return false;
    }
    const unsigned char final = static_cast<unsigned char>(pending_[i]);
    if (final >= 0x40 && final <= 0x7E) {
        TakeCsi(pending_.substr(2, i - 2), static_cast<char>(final));
        pending_.erase(0, i + 1);
    } else {
        // Broken off by a control byte: drop what came so far, keep the byte.
        pending_.erase(0, i);
    }
    return true;
}

bool TerminalKeyDecoder::TakeSs3Sequence() {
    if (pending_.size() < 3) return false;
    const int16_t scan = LetterKey(pending_[2]);
    if (scan != 0) {
        Extended(scan);
        pending_.erase(0, 3);
    } else {
        Extended(AltLetterScanCode('O'));
        pending_.erase(0, 2);
    }
    return true;
}

bool TerminalKeyDecoder::TakeControlStringSequence() {
    // A control string (the terminal's answer), up to ESC \ or BEL.
    size_t end = 2;
    size_t terminator = 0;
    for (; end < pending_.size(); ++end) {
        if (pending_[end] == 0x07) {
            terminator = 1;
            break;
        }
        if (pending_[end] == ESC && end + 1 < pending_.size() && pending_[end + 1] == '\\') {
            terminator = 2;
            break;
        }
    }
    if (terminator == 0) {
        if (pending_.size() > MAX_SEQUENCE) pending_.clear();
        return false;
    }
    TakeControlString(pending_.substr(2, end - 2), pending_[1]);
    pending_.erase(0, end + terminator);
    return true;
}

void TerminalKeyDecoder::Timeout() {
    while (!pending_.empty()) {
        if (pending_[0] != ESC) {
            pending_.clear();  // half a UTF-8 character
            return;
        }
        if (pending_.size() == 1) {
            Plain(KEY_ESC);
            pending_.clear();
            return;
        }
        const char second = pending_[1];
        if (pending_.size() == 2 && (second == 'O' || second == 'P')) {
            Extended(AltLetterScanCode(second));
            pending_.clear();
            return;
        }
        if (pending_.size() == 2 || (second == '[' && pending_.size() == 3 && pending_[2] == '[')) {
            // ESC followed by a bracket or an underscore typed by hand.
            Plain(KEY_ESC);
            pending_.erase(0, 1);
            for (char c : pending_) Plain(static_cast<unsigned char>(c));
            pending_.clear();
            return;
        }
        // A sequence cut off for good: nothing can be made of it.
        pending_.clear();
    }
}

void TerminalKeyDecoder::TakeCsi(const std::string& params, char final) {
    if (final == 'c' && !params.empty() && params[0] == '?') {
        answers_.deviceAttributes = true;
        answers_.attributes = Numbers(params);
        return;
    }
    const std::vector<int> numbers = Numbers(params);
    if (final == 't') {
        if (numbers.size() == 3 && numbers[0] == 4) {
            answers_.pixelHeight = numbers[1];
            answers_.pixelWidth = numbers[2];
        }
        return;
    }
    if (!params.empty() && (params[0] == '?' || params[0] == '>' || params[0] == '<' || params[0] == '=')) return;
    if (final == '~') {
        const int16_t scan = numbers.empty() ? 0 : TildeKey(numbers[0]);
        if (scan != 0) Extended(scan);
        return;
    }
    if (final == 'Z') {
        Extended(SCAN_SHIFT_TAB);
        return;
    }
    // xterm's modifier parameter is 1 plus its bits, Shift the lowest: Shift+Right is ESC [ 1 ; 2 C.
    const bool shift = numbers.size() >= 2 && numbers[1] >= 2 && ((numbers[1] - 1) & 1) != 0;
    if (shift && final == 'C') return Extended(SCAN_SHIFT_RIGHT);
    if (shift && final == 'D') return Extended(SCAN_SHIFT_LEFT);
    if (const int16_t scan = LetterKey(final)) Extended(scan);
}

void TerminalKeyDecoder::TakeControlString(const std::string& body, char introducer) {
    if (introducer != '_' || body.empty() || body[0] != 'G') return;
    const size_t semicolon = body.find(';');
    const std::string keys = body.substr(1, semicolon == std::string::npos ? std::string::npos : semicolon - 1);
    const std::string message = semicolon == std::string::npos ? "" : body.substr(semicolon + 1);
    if (keys.find("i=31") != std::string::npos && message == "OK") answers_.kittyGraphics = true;
}

}  // namespace vx
