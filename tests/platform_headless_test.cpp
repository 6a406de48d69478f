// The headless display: key script, virtual clock, snapshots.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/gfx/graphics.h"
#include "platform/display/headless/headless_display.h"
#include "platform/console/keys.h"
#include "platform/gfx/png_io.h"
#include "tests/support/run_program.h"

namespace vx {
namespace {

using Codes = std::vector<int16_t>;

// Every code the script delivers, until it is used up.
Codes Drain(HeadlessDisplay& display) {
    Codes codes;
    try {
        // GetKey throws QuitRequest once the script is used up, and that is the only way out of
        // this loop. An extended key adds two entries, 0 and then its scan code.
        for (;;) codes.push_back(display.GetKey());
    } catch (const QuitRequest&) {
    }
    return codes;
}

HeadlessDisplay FromScript(const std::string& script) {
    HeadlessDisplay::Options o;
    auto tokens = ParseKeyScript(script);
    // An ASSERT cannot be used in a function that returns a value. After a failed parse the test
    // goes on with an empty script, and the failure stays recorded.
    EXPECT_TRUE(tokens.has_value()) << script;
    if (tokens) o.script = *tokens;
    return HeadlessDisplay(o);
}

TEST(KeyScript, NamesCharactersAndTheirCodes) {
    // Key names are matched in any case, while a single character keeps its own: Y and n give
    // different codes from y and N. Extended keys give 0 and a scan code; for ALT with a letter
    // this follows the key's place on the keyboard, not the alphabet, so A is 30 and Z is 44.
    struct Case {
        const char* script;
        Codes codes;
    } cases[] = {
        {"ESC ENTER SPACE BS TAB", {27, 13, 32, 8, 9}},
        {"esc Enter space", {27, 13, 32}},
        {"SHIFT+TAB UP DOWN LEFT RIGHT", {0, 15, 0, 72, 0, 80, 0, 75, 0, 77}},
        {"HOME END PGUP PGDN DEL", {0, 71, 0, 79, 0, 73, 0, 81, 0, 83}},
        {"F1 F2 F3 F10", {0, 59, 0, 60, 0, 61, 0, 68}},
        {"ALT+G ALT+J alt+x ALT+A ALT+Z", {0, 34, 0, 36, 0, 45, 0, 30, 0, 44}},
        {"Y n 1 # $ .", {'Y', 'n', '1', '#', '$', '.'}},
        {"  \t\nDOWN\n\n  UP  ", {0, 80, 0, 72}},
        {"", {}},
    };
    for (const Case& c : cases) {
        HeadlessDisplay display = FromScript(c.script);
        EXPECT_EQ(Drain(display), c.codes) << c.script;
    }
}

TEST(KeyScript, RejectsUnknownWordsAndBadWaits) {
    for (const char* script : {"DOWNN", "ALT+1", "F11", "WAIT:", "WAIT:x", "WAIT:-1", "WAIT:1.2.3", "ab"}) {
        std::string bad;
        EXPECT_FALSE(ParseKeyScript(script, &bad).has_value()) << script;
        // Each script is one word, so the word reported as bad is the whole script.
        EXPECT_EQ(bad, script);
    }
}

TEST(KeyScript, WaitsUpToAThousandMillionSeconds) {
    // The limit itself is accepted; a thousandth of a second more is refused below.
    auto longest = ParseKeyScript("WAIT:1000000000");
    ASSERT_TRUE(longest.has_value());
    EXPECT_DOUBLE_EQ((*longest)[0].seconds, 1e9);
    // The last value does not fit a 64-bit integer, yet must give the same message as one barely
    // over the limit.
    for (const char* script : {"WAIT:1000000000.001", "WAIT:1000000000000000", "WAIT:99999999999999999999999"}) {
        std::string bad, problem;
        // The leading A is valid, so this also checks that only the offending word is reported.
        EXPECT_FALSE(ParseKeyScript(std::string("A ") + script, &bad, &problem).has_value()) << script;
        EXPECT_EQ(bad, script);
        EXPECT_EQ(problem, "WAIT longer than 1000000000 seconds");
    }
}

TEST(KeyScript, WaitsAndSnapshotsAreTokens) {
    auto tokens = ParseKeyScript("WAIT:2.5 snap wait:0 SNAP");
    ASSERT_TRUE(tokens.has_value());
    ASSERT_EQ(tokens->size(), 4u);
    EXPECT_EQ((*tokens)[0].kind, ScriptToken::WAIT);
    EXPECT_DOUBLE_EQ((*tokens)[0].seconds, 2.5);
    EXPECT_EQ((*tokens)[1].kind, ScriptToken::SNAP);
    EXPECT_DOUBLE_EQ((*tokens)[2].seconds, 0);
}

TEST(HeadlessClock, StartsAtTheGivenTimeAndMovesOnlyThroughWaits) {
    HeadlessDisplay::Options o;
    o.script = *ParseKeyScript("WAIT:2 A WAIT:3600 B");
    // Two seconds before the hour, so the first wait has to carry through seconds and minutes into
    // the hour: 10:59:58 becomes 11:00:00.
    o.clockStartSeconds = 10 * 3600 + 59 * 60 + 58;
    HeadlessDisplay display(o);
    TimeOfDay t = display.GetTime();
    EXPECT_EQ(t.hour, 10);
    EXPECT_EQ(t.minute, 59);
    EXPECT_EQ(t.second, 58);
    // Uses up 1000 ms of the 2000 ms wait and times out before A is due.
    EXPECT_FALSE(display.WaitForKey(1000));  // a second of the wait has passed
    t = display.GetTime();
    EXPECT_EQ(t.minute, 59);
    EXPECT_EQ(t.second, 59);
    EXPECT_TRUE(display.WaitForKey(1000));  // the rest of the wait, then A waits
    t = display.GetTime();
    EXPECT_EQ(t.hour, 11);
    EXPECT_EQ(t.minute, 0);
    EXPECT_EQ(t.second, 0);
    EXPECT_EQ(t.hundredths, 0);
    EXPECT_EQ(display.GetKey(), 'A');
    EXPECT_EQ(display.GetKey(), 'B');  // a blocking read lets the whole wait pass
    t = display.GetTime();
    EXPECT_EQ(t.hour, 12);
    EXPECT_EQ(display.GetTime().second, 0);
}

TEST(HeadlessClock, PollingDuringAWaitLetsVirtualTimePass) {
    HeadlessDisplay display = FromScript("WAIT:1 A");
    int polls = 0;
    while (!display.KeyWaiting()) ++polls;
    // The wait is 1000 ms, so the hundredth poll finds the key and ends the loop without being
    // counted.
    EXPECT_EQ(polls, 99);  // 10 ms a poll
    EXPECT_EQ(display.GetTime().second, 1);
}

TEST(HeadlessClock, AUsedUpScriptLooksLikeAWaitingKeyThatEndsTheRun) {
    HeadlessDisplay display = FromScript("X");
    EXPECT_TRUE(display.KeyWaiting());
    EXPECT_EQ(display.GetKey(), 'X');
    // Claiming that a key waits sends a polling program on to GetKey, which ends the run;
    // answering no would leave it polling forever.
    EXPECT_TRUE(display.KeyWaiting());
    EXPECT_TRUE(display.WaitForKey(5000));
    EXPECT_THROW(display.GetKey(), QuitRequest);
}

TEST(HeadlessClock, TheSecondCodeOfAnExtendedKeyIsWaiting) {
    HeadlessDisplay display = FromScript("WAIT:5 DOWN");
    // This read passes the whole five seconds. The scan code is then available at once, and
    // reading it takes no more time.
    EXPECT_EQ(display.GetKey(), 0);
    EXPECT_TRUE(display.KeyWaiting());
    EXPECT_EQ(display.GetKey(), SCAN_DOWN);
    EXPECT_EQ(display.GetTime().second, 5);
}

TEST(HeadlessSnapshots, SnapWritesTheScreenWhenTheProgramNextLooksForAKey) {
    test::TempDir dir;
    HeadlessDisplay::Options o;
    // A SNAP is carried out when the script is advanced past it, so what it shows depends on what
    // was drawn before that read.
    o.script = *ParseKeyScript("SNAP A SNAP SNAP");
    o.screenshotDir = dir.Path();
    HeadlessDisplay display(o);
    Graphics g(&display);
    ASSERT_NE(g.SetVideoMode(MODE_HERCULES), 0);
    g.SetColour(1);
    g.Rectangle(RECT_FILLED, 0, 0, 9, 0);
    EXPECT_EQ(display.GetKey(), 'A');  // snap-001 shows the first line
    g.Rectangle(RECT_FILLED, 0, 1, 9, 1);
    EXPECT_THROW(display.GetKey(), QuitRequest);  // snap-002 and snap-003 show both lines
    g.Rectangle(RECT_FILLED, 0, 2, 9, 2);
    // Leaving graphics mode is what writes final.png, so the third line has to be drawn before
    // this call.
    ASSERT_NE(g.SetVideoMode(MODE_START), 0);  // final.png shows three lines

    auto snap1 = ReadPng(dir.File("snap-001.png"));
    auto snap3 = ReadPng(dir.File("snap-003.png"));
    auto final = ReadPng(dir.File("final.png"));
    // Stops here if a file is missing or unreadable, since the checks below dereference all three.
    ASSERT_TRUE(snap1 && snap3 && final);
    EXPECT_EQ(snap1->width, 720);
    EXPECT_EQ(snap1->height, 348);
    EXPECT_EQ(snap1->At(5, 0), 1);
    EXPECT_EQ(snap1->At(5, 1), 0);
    EXPECT_EQ(snap3->At(5, 1), 1);
    EXPECT_EQ(snap3->At(5, 2), 0);
    EXPECT_EQ(final->At(5, 2), 1);
    EXPECT_EQ(final->At(10, 2), 0);
    // Three SNAP tokens give three numbered files; the final picture does not take a number.
    EXPECT_FALSE(std::filesystem::exists(dir.File("snap-004.png")));
}

}  // namespace
}  // namespace vx
