// The line entry field: what the keys leave in the text, and how the field looks.
#include <cstring>

#include "tests/display_test_fixture.h"

namespace vx::test {
namespace {

// Scripted keys are run through EditForm, and the tests check the text left in the entry table,
// the result and the look of the field at each wait for a code. SetUpGoToField resets the table
// first, and a test then changes the texts or layout it needs, since a later reset would wipe
// them. Expected looks come from FieldLooks, which draws on the same screen as the code under test
// and then puts it back. Field positions are in character cells, 8 by 10 pixels each.
class EntryTest : public DisplayTest {
protected:
    EntryTest() { EXPECT_TRUE(LoadFont()) << "COURIER.FON from the build"; }

    const char* Text(int i) const { return vx().display.entryFieldTable[i].text; }

    // The field's rectangle drawn with the text (and the cursor bar at a cell, if any).
    Framebuffer FieldLooks(const EntryField& f, const char* text, int16_t background, int cursorColumn = -1) {
        // The screen is copied before anything is drawn, because the expected field is painted
        // straight onto the live one.
        const Framebuffer saved = Screen();
        graphics_.SetColour(background);
        // The far corner is the first pixel past the last cell. The go-to field, at column 37, row
        // 7 and three cells long, gives 296,70 to 320,80, the same rectangle that FieldDifferences
        // compares.
        graphics_.Rectangle(RECT_FILLED, f.column * 8, f.row * 10, (f.column + f.length) * 8, (f.row + 1) * 10);
        graphics_.SetColour(1 - background);
        graphics_.MoveTo(f.column * 8, f.row * 10);
        graphics_.OutText(text);
        // The column counts from the left of the screen, not of the field, so 37 is the first cell
        // of the go-to field. The bar is drawn over the character already there.
        if (cursorColumn >= 0) {
            graphics_.MoveTo(cursorColumn * 8, f.row * 10);
            graphics_.OutText("|");
        }
        Framebuffer out = Screen();
        // Put the screen back for the code under test.
        std::vector<uint8_t> image(static_cast<size_t>(Graphics::ImageSize(0, 0, saved.width - 1, saved.height - 1)));
        image[0] = static_cast<uint8_t>(saved.width & 0xFF), image[1] = static_cast<uint8_t>(saved.width >> 8);
        image[2] = static_cast<uint8_t>(saved.height), image[3] = 0;
        // Pixels are packed eight to a byte, leftmost in the high bit, after the four header
        // bytes. The 80 bytes a row hold only for a screen 640 wide. Pixel 9,1 is bit 0x40 of byte
        // 4 + 80 + 1 = 85. The buffer starts as zeros, so only white pixels need storing.
        for (int y = 0; y < saved.height; ++y)
            for (int x = 0; x < saved.width; ++x)
                if (saved.At(x, y)) image[4 + y * 80 + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        graphics_.PutImage(0, 0, image.data(), image.size(), PUT_REPLACE);
        return out;
    }
    int FieldDifferences(const Framebuffer& a, const Framebuffer& b, const EntryField& f) const {
        return Differences(a, b, f.column * 8, f.row * 10, (f.column + f.length) * 8, (f.row + 1) * 10);
    }
};

TEST_F(EntryTest, KeysInTheGoToField) {
    // Filling the last cell moves the cursor to the next field, which with one field is its own
    // first cell, so 1 2 3 4 leaves 423. Backspace blanks the cell under the cursor and then steps
    // left, so after 1 2 the first one blanks an empty third cell and the second removes the 2.
    struct Case {
        const char* name;
        const char* start;
        std::vector<int16_t> keys;
        const char* text;
        int16_t result;
    } cases[] = {
        {"two digits", "   ", {'1', '2', KEY_ENTER}, "12 ", 0},
        {"a fourth character overwrites the first", "   ", {'1', '2', '3', '4', KEY_ENTER}, "423", 0},
        {"backspace on the first character blanks it", "789", {KEY_BACKSPACE, '1', KEY_ENTER}, "189", 0},
        {"backspace blanks the character at the cursor", "   ", {'1', '2', KEY_BACKSPACE, KEY_BACKSPACE, KEY_ENTER}, "1  ", 0},
        {"esc keeps the typed text", "   ", {'4', KEY_ESC}, "4  ", 1},
        {"left at the first column stays", "   ", {0, SCAN_LEFT, '5', KEY_ENTER}, "5  ", 0},
        {"right at the last column stays", "   ", {0, SCAN_RIGHT, 0, SCAN_RIGHT, 0, SCAN_RIGHT, '9', KEY_ENTER}, "  9", 0},
        {"left then overwrite", "   ", {'1', '2', 0, SCAN_LEFT, '7', KEY_ENTER}, "17 ", 0},
        {"a function key starts the field again", "   ", {'1', 0, SCAN_F1, '2', KEY_ENTER}, "2  ", 0},
        {"down and delete too", "   ", {'1', 0, SCAN_DOWN, '2', 0, SCAN_DEL, '3', KEY_ENTER}, "3  ", 0},
        {"tab with one field", "   ", {'1', '1', KEY_TAB, '2', KEY_ENTER}, "21 ", 0},
        {"shift+tab with one field", "   ", {'1', 0, SCAN_SHIFT_TAB, '2', KEY_ENTER}, "2  ", 0},
        {"other scan codes do nothing", "   ", {'1', 0, SCAN_ALT_G, 0, 30, '2', KEY_ENTER}, "12 ", 0},
        {"any character is taken", "   ", {'a', ' ', '-', KEY_ENTER}, "a -", 0},
        {"esc at once", "   ", {KEY_ESC}, "   ", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUpGoToField(vx().display);
        // The start text goes in after the reset, which fills the field with blanks. It must be
        // exactly as long as the field.
        std::strcpy(vx().display.entryFieldTable[0].text, c.start);
        console_.keys.assign(c.keys.begin(), c.keys.end());
        // The second argument is the number of fields to edit. The result is 0 for Enter and 1 for
        // Esc, and the typed text stays in the table either way.
        EXPECT_EQ(EditForm(vx().displayView(), 1), c.result);
        EXPECT_STREQ(Text(0), c.text);
        EXPECT_TRUE(console_.keys.empty());
    }
}

TEST_F(EntryTest, GoToLayoutIsSetEachTime) {
    SetUpGoToField(vx().display);
    // The table is dirtied on purpose, in the field used and in one not used, so the second call
    // has something to undo.
    std::strcpy(vx().display.entryFieldTable[0].text, "99 ");
    vx().display.entryFieldTable[4].length = 5;
    SetUpGoToField(vx().display);
    const EntryField& f = vx().display.entryFieldTable[0];
    // Row 7 and column 37 are pixels 296,70, where the go-to box leaves room for the field.
    EXPECT_EQ(f.row, 7);
    EXPECT_EQ(f.column, 37);
    EXPECT_EQ(f.length, 3);
    EXPECT_STREQ(f.text, "   ");
    for (int i = 1; i < ENTRY_FIELD_COUNT; ++i) EXPECT_EQ(vx().display.entryFieldTable[i].length, 0);
}

TEST_F(EntryTest, TabAndShiftTabMoveBetweenFields) {
    // Shift+Tab from the first field goes round to the last, and coming back to a field puts the
    // cursor on its first cell, so the 6 in the last case replaces the 5.
    struct Case {
        std::vector<int16_t> keys;
        const char *first, *second;
    } cases[] = {
        {{'1', KEY_TAB, 'x', 'y', '9', KEY_ENTER}, "9  ", "xy"},  // the full second field wraps to the first
        {{0, SCAN_SHIFT_TAB, 'q', KEY_ENTER}, "   ", "q "},
        {{'5', KEY_TAB, 0, SCAN_SHIFT_TAB, '6', KEY_ESC}, "6  ", "  "},
    };
    for (const Case& c : cases) {
        SetUpGoToField(vx().display);
        EntryField* t = vx().display.entryFieldTable.data();
        // The reset gives a length only to the first field, so the second one gets its position,
        // length and matching blanks by hand.
        t[0].row = 2, t[0].column = 10, t[0].length = 3;
        t[1].row = 4, t[1].column = 10, t[1].length = 2;
        std::strcpy(t[1].text, "  ");
        console_.keys.assign(c.keys.begin(), c.keys.end());
        EditForm(vx().displayView(), 2);
        EXPECT_STREQ(Text(0), c.first);
        EXPECT_STREQ(Text(1), c.second);
    }
}

TEST_F(EntryTest, FieldIsWhiteOnBlackWhileEditedAndBlackOnWhiteAfter) {
    graphics_.ClearScreen();
    SetUpGoToField(vx().display);
    const EntryField& f = vx().display.entryFieldTable[0];
    Keys({'1', '2', 0, SCAN_LEFT, KEY_BACKSPACE, KEY_ENTER});
    EXPECT_EQ(EditForm(vx().displayView(), 1), 0);
    EXPECT_STREQ(f.text, "1  ");
    const auto& s = console_.screens;
    // There is one screen for each code, not for each key: Left counts twice, which makes six.
    // Screen n shows the field before code n is taken, so s[3] falls between the two codes of Left
    // and is passed over.
    ASSERT_EQ(s.size(), 6u);
    EXPECT_EQ(FieldDifferences(s[0], FieldLooks(f, "   ", 0, 37), f), 0) << "cursor on the first cell";
    EXPECT_EQ(FieldDifferences(s[1], FieldLooks(f, "1  ", 0, 38), f), 0);
    EXPECT_EQ(FieldDifferences(s[2], FieldLooks(f, "12 ", 0, 39), f), 0);
    EXPECT_EQ(FieldDifferences(s[4], FieldLooks(f, "12 ", 0, 38), f), 0) << "left draws the character again";
    EXPECT_EQ(FieldDifferences(s[5], FieldLooks(f, "1  ", 0, 37), f), 0) << "backspace erased the 2";
    // On leaving, the colours are swapped and the cursor bar is gone.
    EXPECT_EQ(FieldDifferences(Screen(), FieldLooks(f, "1  ", 1), f), 0);
    EXPECT_EQ(Differences(Screen(), FieldLooks(f, "1  ", 1)), 0) << "nothing else drawn";
    EXPECT_GT(FieldDifferences(s[1], s[0], f), 0);
}

TEST_F(EntryTest, FieldTextsAreMadeOnce) {
    DisplayState& d = vx().display;
    // The size is asserted first because the loop computes addresses inside this buffer.
    ASSERT_EQ(d.entryFieldTexts.size(), static_cast<size_t>(ENTRY_FIELD_COUNT * ENTRY_TEXT_BYTES));
    for (int i = 0; i < ENTRY_FIELD_COUNT; ++i) {
        // Each field points at its own slice of one shared buffer, so the texts have to stay where
        // they are. Moving the buffer would leave the table pointing at the old place.
        EXPECT_EQ(d.entryFieldTable[i].text, d.entryFieldTexts.data() + i * ENTRY_TEXT_BYTES);
        EXPECT_STREQ(d.entryFieldTable[i].text, "");
    }
}

}  // namespace
}  // namespace vx::test
