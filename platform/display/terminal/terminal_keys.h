#pragma once
// Turns the bytes a terminal sends into the viewer's key codes, and picks out the answers
// the terminal gives to our capability queries, which arrive on the same stream.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace vx {

// What the terminal said about itself, gathered from its answers.
struct TerminalAnswers {
    bool deviceAttributes = false;  // a primary device attributes answer arrived
    std::vector<int> attributes;    // its numbers: 4 means sixel graphics
    bool kittyGraphics = false;     // the graphics protocol query was answered with OK
    int pixelWidth = 0;             // text area size in pixels, from a window size report
    int pixelHeight = 0;
};

class TerminalKeyDecoder {
public:
    // Adds bytes read from the terminal; complete keys become available at once.
    void Feed(const char* bytes, size_t count);
    void Feed(const std::string& bytes) { Feed(bytes.data(), bytes.size()); }
    // True while the bytes so far could be the start of a longer sequence (a lone ESC, a
    // half-read cursor key): the caller waits briefly for more, then calls Timeout.
    bool Incomplete() const { return !pending_.empty(); }
    // No more bytes came in time: what is held is taken as typed (a lone ESC is ESC).
    void Timeout();

    // Outside UTF-8 each byte from 0x80 on is one character of the terminal's own set.
    void SetUtf8(bool utf8) { utf8_ = utf8; }

    bool HasKey() const { return !codes_.empty(); }
    // The next code; extended keys come as 0 and then their scan code.
    int16_t NextKey();
    const TerminalAnswers& Answers() const { return answers_; }

private:
    // Decodes what stands in pending_ as far as it is complete.
    void Decode();
    // Each takes one key or sequence from the front of pending_: false when it is not
    // complete yet, and pending_ waits for more.
    bool TakeHighByte();
    bool TakeControlOrText();
    bool TakeEscape();
    bool TakeCsiSequence();
    bool TakeSs3Sequence();
    bool TakeControlStringSequence();
    // One complete sequence starting with ESC; `length` bytes of pending_.
    void TakeEscapeSequence(size_t length);
    void TakeCsi(const std::string& params, char final);
    void TakeControlString(const std::string& body, char introducer);
    void Extended(int16_t scan);
    void Plain(int code);

    std::string pending_;
    bool utf8_ = true;
    std::deque<int16_t> codes_;
    TerminalAnswers answers_;
};

}  // namespace vx
