// Typing into a field: overwriting, Backspace, the cursor's limits, and the keys that end it.
#include <gtest/gtest.h>

#include "tests/commander_test_console.h"

namespace vx {
namespace {

using test::FakeTextConsole;

// Drives Data_input with scripted keys and checks what it leaves behind. Type queues the keys, and
// the call consumes them until one ends the field. The text is both returned and left in KEYINP,
// while DoIt tells which key ended it. ESC is the exception: it saves the options and leaves by
// throwing ProgramExit.
struct FieldCase {
    const char* name;
    std::string initial;  // KEYINP before the call
    int16_t length;
    const char* keys;
    std::string text;     // what the call returns
    // 0 for Enter, 1 to 3 for F1 to F3, 4 for PgDn and 5 for PgUp.
    int16_t doIt;
    int lastKeyColumn;    // the cursor column as the ending key was read
};

// The field sits where the number field does: row 24 from column 13.
constexpr int16_t ROW = 24, COLUMN = 13;

const std::string B12(12, ' ');

// The cursor stays between COLUMN and COLUMN + length - 1, here 13 to 24. Backspace blanks the
// cell under the cursor and then moves left: after "1 2" the cursor is on 15, so the first one
// blanks 15 and lands on the 2 at 14, and only the second removes it.
const FieldCase FIELD_CASES[] = {
    {"digits then Enter", B12, 12, "1 2 ENTER", "12" + std::string(10, ' '), 0, 15},
    {"one Backspace moves onto the 2", B12, 12, "1 2 BS ENTER", "12" + std::string(10, ' '), 0, 14},
    {"second Backspace blanks the 2", B12, 12, "1 2 BS BS ENTER", "1" + std::string(11, ' '), 0, 13},
    {"Backspace stays on the first column", B12, 12, "BS BS ENTER", B12, 0, 13},
    {"thirteenth character replaces the twelfth", B12, 12, "a b c d e f g h i j k l m ENTER", "abcdefghijkm", 0, 24},
    {"Left at the first column", B12, 12, "LEFT LEFT x ENTER", "x" + std::string(11, ' '), 0, 14},
    {"Right at the last column", B12, 12,
     "RIGHT RIGHT RIGHT RIGHT RIGHT RIGHT RIGHT RIGHT RIGHT RIGHT RIGHT RIGHT RIGHT z ENTER", std::string(11, ' ') + "z",
     0, 24},
    {"Left then overwrite", B12, 12, "1 2 3 LEFT LEFT 9 ENTER", "193" + std::string(9, ' '), 0, 15},
    {"keys with no meaning here", B12, 12, "UP HOME F5 END DOWN DEL F10 7 ENTER", "7" + std::string(11, ' '), 0, 14},
    {"SPACE overwrites like any character", "abc", 3, "SPACE ENTER", " bc", 0, 14},
    {"untyped columns keep the caller's text", "xyz", 3, "RIGHT q ENTER", "xqz", 0, 15},
    {"F1", B12, 12, "F1", B12, 1, 13},
    {"F2", B12, 12, "F2", B12, 2, 13},
    {"F3", B12, 12, "F3", B12, 3, 13},
    {"PgDn keeps the typed text", B12, 12, "4 2 PGDN", "42" + std::string(10, ' '), 4, 15},
    {"PgUp", B12, 12, "PGUP", B12, 5, 13},
    // The directory field: one column longer than its starting text.
    {"directory field left short", std::string(34, ' '), 35, "d i r ENTER", "dir" + std::string(31, ' '), 0, 16},
};

TEST(CommanderField, KeyTable) {
    for (const FieldCase& c : FIELD_CASES) {
        FakeTextConsole console;
        CommanderContext cx(console);
        cx.KEYINP = c.initial;
        // No case expects -1, so the call has to set DoIt itself, even for Enter.
        cx.DoIt = -1;
        console.Type(c.keys);
        int column = 0;
        // Each key overwrites the column, so the value left after the call belongs to the ending
        // key.
        console.onKey = [&] { column = console.screen.CursorColumn(); };
        const std::string result = Data_input(cx, ROW, COLUMN, c.length);
        EXPECT_EQ(result, c.text) << c.name;
        EXPECT_EQ(cx.KEYINP, c.text) << c.name;
        EXPECT_EQ(cx.DoIt, c.doIt) << c.name;
        EXPECT_EQ(column, c.lastKeyColumn) << c.name;
        EXPECT_TRUE(console.keys.empty()) << c.name << ": the field ended early";
    }
}

TEST(CommanderField, DirectoryFieldTakesOneMoreCharacterInItsLastColumn) {
    FakeTextConsole console;
    CommanderContext cx(console);
    cx.KEYINP = std::string(34, ' ');
    std::string keys;
    // From column 7, 34 steps reach column 41, the last of the 35. Both x and y are typed there,
    // and y replaces x.
    for (int i = 0; i < 34; ++i) keys += "RIGHT ";
    console.Type(keys + "x y ENTER");
    const std::string result = Data_input(cx, 25, 7, 35);
    EXPECT_EQ(result, std::string(34, ' ') + "y");
    EXPECT_EQ(console.screen.Cell(41, 25), U'y');
}

TEST(CommanderField, TypedCharactersAndBackspaceShowOnTheScreen) {
    FakeTextConsole console;
    CommanderContext cx(console);
    console.screen.GoTo(13, 24);
    // Dots differ from the field's blanks, so they show which cells the field has written.
    console.screen.Write("............");
    cx.KEYINP = B12;
    // The cursor is on 16 after the 3. The first Backspace blanks 16, the second blanks the 3 on
    // 15, and the dots from 17 on stay.
    console.Type("1 2 3 BS BS ENTER");
    Data_input(cx, ROW, COLUMN, 12);
    // Backspace blanks the cell under the cursor (after the 3), then the 3 itself.
    EXPECT_EQ(console.screen.RowText(24).substr(12, 12), "12  ........");
}

TEST(CommanderField, NothingIsDrawnBeforeTheFirstKey) {
    FakeTextConsole console;
    CommanderContext cx(console);
    console.screen.GoTo(13, 24);
    console.screen.Write("left here");
    // KEYINP is blank while the screen holds text, so drawing the field on entry would wipe that
    // text.
    cx.KEYINP = B12;
    console.Type("ENTER");
    Data_input(cx, ROW, COLUMN, 12);
    EXPECT_EQ(console.screen.RowText(24).substr(12, 9), "left here");
}

using CommanderFieldEsc = test::InTempDirectory;

TEST_F(CommanderFieldEsc, ClearsTheScreenSavesTheOptionsAndEnds) {
    FakeTextConsole console;
    CommanderContext cx(console);
    cx.EXT = "GAM";
    cx.FILEDIR = "games";
    console.screen.Write("something on the screen");
    cx.KEYINP = B12;
    console.Type("1 ESC 2");
    try {
        Data_input(cx, ROW, COLUMN, 12);
        // Data_input must not come back to its caller after ESC; a normal return is a failure.
        ADD_FAILURE() << "the field returned";
    } catch (const ProgramExit& exit) {
        EXPECT_EQ(exit.status, 0);
    }
    for (int row = 1; row <= TEXT_ROWS; ++row) EXPECT_EQ(console.screen.RowText(row), std::string(80, ' ')) << row;
    // The extension starts at byte 2 of the record and the directory at byte 6, each ended by a
    // zero.
    const std::string record = dir.Read(OPTION_FILE_NAME);
    ASSERT_EQ(record.size(), OPTION_RECORD_SIZE);
    EXPECT_EQ(record.substr(2, 4), std::string("GAM\0", 4));
    EXPECT_EQ(record.substr(6, 6), std::string("games\0", 6));
    EXPECT_EQ(console.keys.size(), 1u) << "keys after ESC were read";
}

}  // namespace
}  // namespace vx
