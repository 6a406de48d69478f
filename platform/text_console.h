#pragma once
// The commander's text screen, keyboard and disk services: a character screen of 80 columns
// and 25 rows (or the terminal's height, at least 24) addressed from (1, 1), keys as character codes (extended keys as 0 then the PC scan code),
// directory search, the working directory, and starting a program and waiting for it.
#include <dirent.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text_cells.h"
#include "platform/text_screen.h"

namespace vx {

class TextConsole {
public:
    virtual ~TextConsole() = default;

    // How many rows the screen has: 25, or the terminal's height when it has 24 or more.
    virtual int Rows() { return TEXT_ROWS; }
    // The whole screen blank, cursor at (1, 1).
    virtual void ClearScreen() = 0;
    // Later output starts at (column, row).
    virtual void GoTo(int column, int row) = 0;
    // Written from the cursor on; the cursor is left after it.
    virtual void PutText(std::string_view text) = 0;
    // Waits for a key and returns one code without showing it.
    virtual int16_t GetKey() = 0;
    // True when a key waits, without taking it.
    virtual bool KeyWaiting() = 0;

    // Starts `program` with exactly `args` (no command processor sees them), found as
    // FindProgram finds it, and waits until it has ended. Its exit status; -1 when it could
    // not be started, with the reason in `failure`.
    virtual int RunProgram(const std::string& program, const std::vector<std::string>& args,
                           std::string& failure) = 0;
    // Directory search in the working directory: ordinary files only (no directories, no
    // hidden files), `*` and `?` in the pattern, names compared without regard to case as on
    // DOS, in directory order. 0 with the name of a match; nonzero when there is none.
    virtual int FindFirst(const std::string& pattern, std::string& name) = 0;
    virtual int FindNext(std::string& name) = 0;
    // The full working directory, whatever its length.
    virtual std::string GetCurrentDirectory() = 0;
    // 0 when `path` became the working directory.
    virtual int ChangeDirectory(const std::string& path) = 0;
};

// True when `name` matches a DOS-style pattern: the parts before and after the last '.' are
// matched separately ("*.GAM" is any name whose extension is GAM, "*." a name with none),
// `*` and `?` as wildcards, letters without regard to case.
bool MatchesDosPattern(const std::string& pattern, const std::string& name);

// The disk and process services as this system has them; the screen and keys are left to
// the console built on it.
class SystemTextConsole : public TextConsole {
public:
    SystemTextConsole() = default;
    ~SystemTextConsole() override;
    SystemTextConsole(const SystemTextConsole&) = delete;
    SystemTextConsole& operator=(const SystemTextConsole&) = delete;

    int RunProgram(const std::string& program, const std::vector<std::string>& args,
                   std::string& failure) override;
    int FindFirst(const std::string& pattern, std::string& name) override;
    int FindNext(std::string& name) override;
    std::string GetCurrentDirectory() override;
    int ChangeDirectory(const std::string& path) override;

private:
    void CloseSearch();
    DIR* search_ = nullptr;
    std::string pattern_;
};

// The program file `program` would be started from: a name with a '/' as it stands, else the
// directory the running program was started from (never the working directory, where anyone
// may have put a file of that name), else the first PATH directory holding an executable file
// of that name. Empty when there is none.
std::string FindProgram(const std::string& program);

// The console on the terminal (ncurses). Null, with the reason in `failure`, when standard
// input or output is no terminal, the terminal can't address its cursor (TERM=dumb) or it
// stays smaller than 80 x 24 until ESC. It gives the terminal back as it was when it is
// destroyed, when the program is ended by SIGINT, SIGTERM, SIGHUP or SIGQUIT or by a crash
// (SIGSEGV, SIGABRT, SIGPIPE, ...), when the terminal hangs up, and while a started program
// runs; after that program, the cursor is shown again whatever it left.
std::unique_ptr<TextConsole> OpenTerminalConsole(std::string& failure);

}  // namespace vx
