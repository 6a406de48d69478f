// Terminal byte streams decoded into the viewer's key codes, and the terminal's answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console/keys.h"
#include "platform/display/terminal/terminal_keys.h"

namespace vx {
namespace {

// Emptying the queue matters where one decoder is fed several times: a later Drain returns only
// the codes produced since the previous one.
std::vector<int16_t> Drain(TerminalKeyDecoder& d) {
    std::vector<int16_t> codes;
    while (d.HasKey()) codes.push_back(d.NextKey());
    return codes;
}

// Feeds a fresh decoder everything in one call. Timeout stands for the pause after which held-back
// bytes are settled, so a lone ESC comes out as KEY_ESC; it is called only while the decoder
// reports an unfinished sequence.
std::vector<int16_t> Decode(const std::string& bytes, bool timeout = true) {
    TerminalKeyDecoder d;
    d.Feed(bytes);
    if (timeout && d.Incomplete()) d.Timeout();
    return Drain(d);
}

using Codes = std::vector<int16_t>;
// An extended key is two codes, a zero and then its scan code, so one press of Down drains as {0,
// SCAN_DOWN}.
Codes Ext(int16_t scan) { return {0, scan}; }

// Some byte strings are written as two adjacent literals because a hex escape takes every hex
// digit that follows: "\xac" "a" is two bytes, while joined it would read as one oversized escape.
struct KeyCase {
    const char* name;
    std::string bytes;
    Codes codes;
};

TEST(TerminalKeys, DecodesEveryFormOfTheKeysTheViewerUses) {
    const std::vector<KeyCase> cases = {
        {"plain letters and digits", "aZ9", {'a', 'Z', '9'}},
        {"enter as CR and as LF", "\r\n", {KEY_ENTER, KEY_ENTER}},
        {"backspace as DEL and as BS", "\x7f\x08", {KEY_BACKSPACE, KEY_BACKSPACE}},
        {"space and tab", " \t", {KEY_SPACE, KEY_TAB}},
        {"alt+g / alt+J / alt+x", "\x1bg\x1bJ\x1bx", {0, SCAN_ALT_G, 0, SCAN_ALT_J, 0, SCAN_ALT_X}},
        {"xterm cursor keys", "\x1b[A\x1b[B\x1b[C\x1b[D", {0, SCAN_UP, 0, SCAN_DOWN, 0, SCAN_RIGHT, 0, SCAN_LEFT}},
        {"application cursor keys", "\x1bOA\x1bOB\x1bOH\x1bOF", {0, SCAN_UP, 0, SCAN_DOWN, 0, SCAN_HOME, 0, SCAN_END}},
        {"xterm home end", "\x1b[H\x1b[F", {0, SCAN_HOME, 0, SCAN_END}},
        {"cursor key with a modifier", "\x1b[1;5B", Ext(SCAN_DOWN)},
        {"side arrows with shift, alone and with ctrl", "\x1b[1;2C\x1b[1;2D\x1b[1;6C",
         {0, SCAN_SHIFT_RIGHT, 0, SCAN_SHIFT_LEFT, 0, SCAN_SHIFT_RIGHT}},
        {"side arrows with ctrl alone stay arrows", "\x1b[1;5C\x1b[1;3D", {0, SCAN_RIGHT, 0, SCAN_LEFT}},
        {"xterm F1-F4", "\x1bOP\x1bOQ\x1bOR\x1bOS", {0, SCAN_F1, 0, SCAN_F2, 0, SCAN_F3, 0, 62}},
        {"xterm F1 with shift", "\x1b[1;2P", Ext(SCAN_F1)},
        {"vt220 F1-F3", "\x1b[11~\x1b[12~\x1b[13~", {0, SCAN_F1, 0, SCAN_F2, 0, SCAN_F3}},
        {"vt220 F10 F12", "\x1b[21~\x1b[24~", {0, SCAN_F10, 0, 134}},
        {"vt220 home end", "\x1b[1~\x1b[4~\x1b[7~\x1b[8~", {0, SCAN_HOME, 0, SCAN_END, 0, SCAN_HOME, 0, SCAN_END}},
        {"vt220 pgup pgdn del", "\x1b[5~\x1b[6~\x1b[3~", {0, SCAN_PGUP, 0, SCAN_PGDN, 0, SCAN_DEL}},
        {"linux console F1-F5", "\x1b[[A\x1b[[B\x1b[[C\x1b[[E", {0, SCAN_F1, 0, SCAN_F2, 0, SCAN_F3, 0, 63}},
        {"shift+tab", "\x1b[Z", Ext(SCAN_SHIFT_TAB)},
        {"unknown sequences vanish", "\x1b[99~\x1b[200~x\x1b[I", {'x'}},
        {"lone ESC after the timeout", "\x1b", {KEY_ESC}},
        {"ESC ESC", "\x1b\x1b", {KEY_ESC, KEY_ESC}},
        {"ESC then digit", "\x1b" "1", {KEY_ESC, '1'}},
        {"alt+O alone", "\x1bO", Ext(AltLetterScanCode('o'))},
        {"ESC [ typed by hand", "\x1b[", {KEY_ESC, '['}},
        {"latin-1 letter from UTF-8", "\xc3\xa9", {0xE9}},
        {"characters beyond latin-1 dropped", "\xe2\x82\xac" "a", {'a'}},
        {"half a UTF-8 character dropped", "\xc3", {}},
        {"a sequence broken off by a control byte keeps the byte", "\x1b[1\ra", {KEY_ENTER, 'a'}},
        {"linux console sequence for no key", "\x1b[[Zq", {'Z', 'q'}},
        {"an answer ended by BEL", "\x1b_Gi=31;OK\x07" "a", {'a'}},
    };
    for (const KeyCase& c : cases) {
        EXPECT_EQ(Decode(c.bytes), c.codes) << c.name;
        // Bytes may come one read at a time: the same keys.
        TerminalKeyDecoder d;
        // Splits every sequence and every UTF-8 character at each possible place, so state has to
        // survive between calls. Timeout waits until the last byte, since an earlier one would
        // break sequences apart.
        for (char b : c.bytes) d.Feed(&b, 1);
        if (d.Incomplete()) d.Timeout();
        EXPECT_EQ(Drain(d), c.codes) << c.name << " fed byte by byte";
    }
}

// With UTF-8 on, C3 A9 is a single key: 3 * 64 + 41 = 233, or E9. With it off the same bytes are
// two keys, while escape sequences decode as before.
TEST(TerminalKeys, OutsideUtf8EachHighByteIsALatin1Key) {
    TerminalKeyDecoder d;
    d.SetUtf8(false);
    d.Feed("\xc3\xa9\x1b[A");
    EXPECT_EQ(Drain(d), (Codes{0xC3, 0xA9, 0, SCAN_UP}));
}

TEST(TerminalKeys, WaitsForTheRestOfASequenceBeforeDecidingOnESC) {
    TerminalKeyDecoder d;
    d.Feed("\x1b");
    EXPECT_TRUE(d.Incomplete());
    // ESC must not be handed out early, because the next bytes turn it into Down.
    EXPECT_FALSE(d.HasKey());
    d.Feed("[");
    EXPECT_TRUE(d.Incomplete());
    d.Feed("B");
    EXPECT_FALSE(d.Incomplete());
    EXPECT_EQ(Drain(d), Ext(SCAN_DOWN));

    // ESC, the timeout, then Y: the confirmation of an exit, not Alt+Y.
    d.Feed("\x1b");
    // Without this call the Y would join the pending ESC as an Alt key and give a zero and a scan
    // code.
    d.Timeout();
    d.Feed("Y");
    EXPECT_EQ(Drain(d), (Codes{KEY_ESC, 'Y'}));
}

// Answers share the stream with typed keys. Each one here is directly followed by a letter, which
// shows that its final byte is consumed and nothing beyond it.
TEST(TerminalKeys, PicksOutTheTerminalsAnswersAndKeepsKeysAroundThem) {
    TerminalKeyDecoder d;
    d.Feed("a\x1b_Gi=31;OK\x1b\\b\x1b[4;600;800tc\x1b[?62;4;9;22cd");
    EXPECT_EQ(Drain(d), (Codes{'a', 'b', 'c', 'd'}));
    const TerminalAnswers& a = d.Answers();
    EXPECT_TRUE(a.kittyGraphics);
    EXPECT_TRUE(a.deviceAttributes);
    EXPECT_EQ(a.attributes, (std::vector<int>{62, 4, 9, 22}));
    // The size answer gives height before width: 4;600;800 means 800 wide and 600 high.
    EXPECT_EQ(a.pixelWidth, 800);
    EXPECT_EQ(a.pixelHeight, 600);

    TerminalKeyDecoder refused;
    // A graphics reply other than OK leaves the flag unset, yet it is still swallowed whole and
    // the attributes after it are read.
    refused.Feed("\x1b_Gi=31;ENOTSUPPORTED:no\x1b\\\x1b[?1;2c");
    EXPECT_FALSE(refused.Answers().kittyGraphics);
    EXPECT_TRUE(refused.Answers().deviceAttributes);
    EXPECT_FALSE(refused.HasKey());
}

TEST(TerminalKeys, EndlessGarbageDoesNotGrowWithoutBound) {
    TerminalKeyDecoder d;
    d.Feed("\x1b_G" + std::string(10000, 'x'));
    d.Feed("\x1b\\q");
    // The over-long string was dropped; what follows is read again as keys.
    std::vector<int16_t> codes = Drain(d);
    ASSERT_FALSE(codes.empty());
    // Only the last code is checked, since how many x keys come out depends on where the decoder
    // gives up on the string. A final q shows it has recovered.
    EXPECT_EQ(codes.back(), 'q');
}

}  // namespace
}  // namespace vx
