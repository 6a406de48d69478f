#pragma once
// vxshell, the commander: lists the numbered game files of one directory with one extension,
// with their descriptions, and starts the viewer on the game whose number is typed.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/text_console.h"

namespace vx {

// Everything the commander keeps for its whole run.
struct CommanderContext {
    explicit CommanderContext(TextConsole& textConsole) : console(textConsole) {}

    TextConsole& console;

    std::string CWD;      // the working directory at start; every command returns to it
    std::string FILEDIR;  // directory of the games; blank or empty: the working directory
    std::string EXT;      // extension of the games; a first blank: none chosen
    std::string KEYINP;   // the text of the field being typed
    int16_t KBCH = 0;     // the last key code read
    int16_t DoIt = 0;     // how the last field was ended: 0 Enter, 1 F1, 2 F2, 3 F3, 4 PgDn, 5 PgUp

    // The list, one entry a file found, in directory order.
    std::vector<std::string> fnames;  // the file name as found
    std::vector<std::string> fgames;  // its part before the first '.', blanks in front to 7 characters
    std::vector<std::string> who;     // first and second header lines, each without its first character
    std::vector<std::string> bbs;     // third header line without its first character
    int numitems = 0;  // every file found, however many

    int curpos = 0;         // list index of the first game on the screen
    int16_t short_dsp = 0;  // 0: one line a game, 1: two lines a game
    int rows = TEXT_ROWS;   // the screen's rows, from the console at start: rows - 7 list rows
};

constexpr const char* OPTION_FILE_NAME = "vxshell.dir";
constexpr size_t OPTION_RECORD_SIZE = 42;
constexpr const char* VIEWER_PROGRAM = "vxreader";
constexpr int16_t NUMBER_COLUMN_WIDTH = 7;

// The program: start-up, then the number field and its commands until ESC ends it (by
// throwing ProgramExit). Running out of memory ends it with std::bad_alloc.
void Main(CommanderContext& cx);
// Main until the end; the exit status (std::bad_alloc passes through, for the caller to
// give the terminal back before it says so).
int RunCommander(CommanderContext& cx);

// Rebuilds the list from EXT and FILEDIR, with the descriptions; 0.
int16_t GetFiles(CommanderContext& cx);
// Mode 0 reads EXT and FILEDIR from the options file, mode 1 writes them; the file is made
// first when it can't be opened.
void OptionFile(CommanderContext& cx, int16_t mode);

void DspMenu(CommanderContext& cx);
void DspFiles(CommanderContext& cx);
// The screen's parts from the bottom up: the extension and path line, the number field's line,
// the list's closing frame; the list rows end above it.
inline int StatusRow(const CommanderContext& cx) { return cx.rows; }
inline int FieldRow(const CommanderContext& cx) { return cx.rows - 1; }
inline int ListLastRow(const CommanderContext& cx) { return cx.rows - 3; }

// 79 blanks from column 1 of the row.
void EraseLine(CommanderContext& cx, int16_t row);
// F1: a new extension, and the list of it.
void EnterExtension(CommanderContext& cx);
// F2: a new directory, and the list of it.
void ChangeDir(CommanderContext& cx);
// Enter in the number field: the viewer on the typed game.
void ViewGame(CommanderContext& cx);

// Lets the user type into the field at (column, row) of `length` characters, editing KEYINP
// in place; returns a copy of it. Sets DoIt from the key that ended the field; ESC saves the
// options and ends the program.
std::string Data_input(CommanderContext& cx, int16_t row, int16_t column, int16_t length);

// The game number typed in a field: blanks skipped, an optional sign, the decimal digits up to
// the first other character; 0 when there are none. Held in full (a field is at most 81
// characters, and more digits than a 64-bit number holds saturate).
long long TypedNumber(const std::string& text);

}  // namespace vx
