// The commander's screen, commands, game list and options file.
#include <climits>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <new>
#include <optional>

#include "commander/commander.h"
#include "platform/console.h"
#include "platform/keys.h"
#include "platform/printable_name.h"
#include "platform/safe_file.h"

namespace vx {

namespace {

constexpr int16_t LIST_FIRST_ROW = 5;
constexpr int16_t NUMBER_COLUMN = 2;
constexpr int16_t DESCRIPTION_COLUMN = 10;
// A description ends in column 79, so the list's right frame in column 80 stays.
constexpr size_t DESCRIPTION_CELLS = TEXT_COLUMNS - DESCRIPTION_COLUMN;
constexpr size_t HEADER_READ_LIMIT = 79;
constexpr size_t EXT_FIELD = 4, FILEDIR_FIELD = 36;
// How much of an older options file after the record is kept when the record is written.
constexpr size_t OPTION_FILE_KEPT_LIMIT = 1 << 16;

std::string Repeat(const char* piece, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += piece;
    return out;
}

std::string Padded(std::string text, size_t width) {
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text;
}

std::string BoxRow(const char* left, const char* fill, const char* middle, const char* right) {
    return std::string(left) + Repeat(fill, 7) + middle + Repeat(fill, 70) + right;
}

// The rows of the screen: the list has every row but the four at the top and the three at
// the bottom. Rows 1 and the last cover 79 columns, so nothing a field prompt left on them
// can remain after a redraw.
std::vector<std::string> Template(int rows) {
    std::vector<std::string> t;
    t.push_back(Padded("         VXShell Game File Commander   (c) 2026 VX Project", 79));
    t.push_back(BoxRow("╒", "═", "╤", "╕"));
    t.push_back("│Game#  │ Description" + std::string(58, ' ') + "│");
    t.push_back(BoxRow("╞", "═", "╪", "╡"));
    for (int row = LIST_FIRST_ROW; row <= rows - 3; ++row) t.push_back(BoxRow("│", " ", "│", "│"));
    t.push_back(BoxRow("╘", "═", "╧", "╛"));
    t.push_back("View Game#->               PgUp/PgDn  F1=Extension  F2=Path  F3=Toggle ESC=Exit");
    t.push_back(Padded("Extension:     Path:", 79));
    return t;
}

std::string TrimRight(const std::string& text) {
    size_t end = text.find_last_not_of(' ');
    return end == std::string::npos ? std::string{} : text.substr(0, end + 1);
}

// True when FILEDIR names a directory of its own; else the games are in the working directory.
bool DirectoryChosen(const CommanderContext& cx) { return !cx.FILEDIR.empty() && cx.FILEDIR[0] != ' '; }

// A record field: up to its terminating zero, or its whole size when it has none.
std::string Field(const unsigned char* bytes, size_t size) {
    size_t length = 0;
    while (length < size && bytes[length] != 0) ++length;
    return std::string(reinterpret_cast<const char*>(bytes), length);
}

void PutField(unsigned char* bytes, size_t size, const std::string& text) {
    const size_t length = text.size() < size - 1 ? text.size() : size - 1;  // room for the zero
    for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<unsigned char>(text[i]);
}

std::string Record(const std::string& ext, const std::string& filedir) {
    unsigned char record[OPTION_RECORD_SIZE] = {};  // the leading word stays 0
    PutField(record + 2, EXT_FIELD, ext);
    PutField(record + 6, FILEDIR_FIELD, filedir);
    return std::string(reinterpret_cast<const char*>(record), sizeof record);
}

// Writes the record at offset 0 of the options file, keeping whatever an older file held
// after it. The file is replaced whole, never written through a symlink or left half written.
void WriteRecord(const std::string& ext, const std::string& filedir) {
    std::string content = Record(ext, filedir);
    if (auto old = ReadRegularFile(OPTION_FILE_NAME, OPTION_FILE_KEPT_LIMIT); old && old->size() > content.size())
        content += old->substr(content.size());
    ReplaceFile(OPTION_FILE_NAME, content);
}

// One header line as a DOS text stream gave it: at most 79 characters up to and including the
// line feed, a CR before the line feed dropped, then the last character read dropped. False
// when nothing was left: the end of the file, or an empty line.
bool ReadHeaderLine(FILE* file, std::string& line) {
    std::string piece;
    while (piece.size() < HEADER_READ_LIMIT) {
        int c = std::getc(file);
        if (c == EOF) break;
        if (c == '\r') {
            int next = std::getc(file);
            if (next == '\n') c = '\n';
            else if (next != EOF) std::ungetc(next, file);
        }
        piece.push_back(static_cast<char>(c));
        if (c == '\n') break;
    }
    if (piece.empty()) return false;
    piece.pop_back();
    line = piece;
    return !line.empty();
}

void ReadDescription(CommanderContext& cx, size_t i) {
    // Only a regular file is read, without waiting: a FIFO put there since the listing is left.
    FILE* file = OpenRegularFileStream(cx.fnames[i]);
    if (!file) return;  // stays listed, with a blank description
    std::string line;
    for (int n = 0; n < 3 && ReadHeaderLine(file, line); ++n) {
        const std::string rest = line.substr(1);
        if (n == 0) cx.who[i] = rest;
        else if (n == 1) cx.who[i] += " " + rest;
        else cx.bbs[i] = rest;
    }
    std::fclose(file);
}

// Names compared as DOS compared them: ASCII letters without regard to case.
bool SameNameIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
        if (x != y) return false;
    }
    return true;
}

// The file of `directory` (empty: the working one) whose name is `name` without regard to
// case; `name` itself when none is.
std::string NameAsFound(CommanderContext& cx, const std::string& directory, const std::string& name) {
    std::string result = name;
    if (directory.empty() || cx.console.ChangeDirectory(directory) == 0) {
        std::string found;
        for (int r = cx.console.FindFirst("*", found); r == 0; r = cx.console.FindNext(found)) {
            if (SameNameIgnoringCase(found, name)) {
                result = found;
                break;
            }
        }
    }
    cx.console.ChangeDirectory(cx.CWD);
    return result;
}

// A page is the games the list rows show: one a row, or one for every two rows.
// True when `path` is a regular file that can be read.
bool IsRegularFile(const std::string& path) {
    const int fd = OpenRegularFile(path);
    if (fd < 0) return false;
    close(fd);
    return true;
}

// The digits of a name's game number without leading zeros ("0" for zeros alone); empty when
// the name before its first '.' is not a number.
std::string GameNumberDigits(const std::string& name) {
    const std::string base = name.substr(0, name.find('.'));
    if (base.empty() || base.find_first_not_of("0123456789") != std::string::npos) return {};
    const size_t first = base.find_first_not_of('0');
    return first == std::string::npos ? "0" : base.substr(first);
}

// The listed file whose name before the first '.' is a number equal to `number` (so
// 0001.GAM is found for 1); empty when there is none.
std::string ListedWithNumber(const CommanderContext& cx, long long number) {
    if (number < 0) return {};
    const std::string wanted = std::to_string(number);
    for (const std::string& file : cx.fnames)
        if (GameNumberDigits(file) == wanted) return file;
    return {};
}

void Page(CommanderContext& cx, int direction) {
    const int listRows = ListLastRow(cx) - LIST_FIRST_ROW + 1;
    const int step = cx.short_dsp == 0 ? listRows : listRows / 2;
    int position = cx.curpos + direction * step;
    if (position > cx.numitems - step) position = cx.numitems - step;
    if (position < 0) position = 0;
    cx.curpos = position;
    DspMenu(cx);
    DspFiles(cx);
}

// Games in the order of their numbers (compared as digit strings, so no number is too
// long), then the names that are no number, in byte order.
void SortByGameNumber(CommanderContext& cx) {
    std::vector<size_t> order(cx.fnames.size());
    std::vector<std::string> digits(cx.fnames.size());
    for (size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
        digits[i] = GameNumberDigits(cx.fnames[i]);
    }
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const std::string &x = digits[a], &y = digits[b];
        if (x.empty() != y.empty()) return y.empty();
        if (x.size() != y.size()) return x.size() < y.size();
        if (x != y) return x < y;
        return cx.fnames[a] < cx.fnames[b];
    });
    const auto reorder = [&](std::vector<std::string>& items) {
        std::vector<std::string> sorted;
        sorted.reserve(items.size());
        for (size_t i : order) sorted.push_back(std::move(items[i]));
        items = std::move(sorted);
    };
    reorder(cx.fnames);
    reorder(cx.fgames);
}

}  // namespace

long long TypedNumber(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const int digit = text[i] - '0';
        if (value > (LLONG_MAX - digit) / 10) {
            value = LLONG_MAX;  // no game has such a number; stay in range
            break;
        }
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

int16_t GetFiles(CommanderContext& cx) {
    cx.numitems = 0;
    cx.fnames.clear();
    cx.fgames.clear();
    cx.who.clear();
    cx.bbs.clear();
    if (!cx.EXT.empty() && cx.EXT[0] == ' ') return 0;
    // A directory that can't be entered has no games: the working directory's files would
    // be listed under its name, and none of them could be viewed from there.
    if (!DirectoryChosen(cx) || cx.console.ChangeDirectory(TrimRight(cx.FILEDIR)) == 0) {
        std::string name;
        for (int r = cx.console.FindFirst("*." + TrimRight(cx.EXT), name); r == 0;
             r = cx.console.FindNext(name)) {
            cx.fnames.push_back(name);
            std::string number = name.substr(0, name.find('.'));
            if (number.size() < static_cast<size_t>(NUMBER_COLUMN_WIDTH))
                number.insert(0, NUMBER_COLUMN_WIDTH - number.size(), ' ');
            cx.fgames.push_back(number);
            cx.who.emplace_back();
            cx.bbs.emplace_back();
            ++cx.numitems;
        }
        SortByGameNumber(cx);
        for (size_t i = 0; i < cx.fnames.size(); ++i) ReadDescription(cx, i);
    }
    cx.curpos = 0;
    cx.console.ChangeDirectory(cx.CWD);
    return 0;
}

void OptionFile(CommanderContext& cx, int16_t mode) {
    std::optional<std::string> record = ReadRegularFile(OPTION_FILE_NAME, OPTION_RECORD_SIZE);
    if (!record) {
        WriteRecord("   ", cx.FILEDIR);
        record = ReadRegularFile(OPTION_FILE_NAME, OPTION_RECORD_SIZE);
        if (!record) return;
    }
    if (mode == 0) {
        // A short record is no record: the extension and directory stay as they are.
        if (record->size() == OPTION_RECORD_SIZE) {
            const auto* bytes = reinterpret_cast<const unsigned char*>(record->data());
            cx.EXT = Field(bytes + 2, EXT_FIELD);
            cx.FILEDIR = Field(bytes + 6, FILEDIR_FIELD);
        }
    } else {
        WriteRecord(cx.EXT, cx.FILEDIR);
    }
}

void DspMenu(CommanderContext& cx) {
    const std::vector<std::string> rows = Template(cx.rows);
    for (int row = 1; row <= cx.rows; ++row) {
        cx.console.GoTo(1, row);
        cx.console.PutText(rows[row - 1]);
    }
    cx.console.GoTo(11, StatusRow(cx));
    cx.console.PutText(PrintableName(cx.EXT));
    cx.console.GoTo(21, StatusRow(cx));
    cx.console.PutText(PrintableName(cx.FILEDIR));
}

void DspFiles(CommanderContext& cx) {
    int row = LIST_FIRST_ROW;
    for (int i = 0; cx.curpos + i < cx.numitems; ++i) {
        // A game whose second line would fall on the bottom frame waits for the next page.
        if (cx.short_dsp == 1 && row + 1 > ListLastRow(cx)) break;
        const size_t entry = static_cast<size_t>(cx.curpos + i);
        cx.console.GoTo(NUMBER_COLUMN, row);
        cx.console.PutText(CutToCells(PrintableName(cx.fgames[entry]), NUMBER_COLUMN_WIDTH));
        cx.console.GoTo(DESCRIPTION_COLUMN, row);
        cx.console.PutText(CutToCells(cx.who[entry], DESCRIPTION_CELLS));
        if (cx.short_dsp == 1) {
            ++row;
            cx.console.GoTo(DESCRIPTION_COLUMN, row);
            cx.console.PutText(CutToCells(cx.bbs[entry], DESCRIPTION_CELLS));
        }
        if (++row > ListLastRow(cx)) break;
    }
}

void EraseLine(CommanderContext& cx, int16_t row) {
    cx.console.GoTo(1, row);
    cx.console.PutText(std::string(79, ' '));
}

void EnterExtension(CommanderContext& cx) {
    EraseLine(cx, StatusRow(cx));
    cx.console.GoTo(1, StatusRow(cx));
    cx.console.PutText("Game File Extension->");
    cx.KEYINP = "   ";
    cx.EXT = Data_input(cx, StatusRow(cx), 22, 3);
    GetFiles(cx);
    DspMenu(cx);
    DspFiles(cx);
}

void ChangeDir(CommanderContext& cx) {
    EraseLine(cx, StatusRow(cx));
    cx.console.GoTo(1, StatusRow(cx));
    cx.console.PutText("Path->");
    cx.KEYINP = std::string(34, ' ');
    cx.FILEDIR = Data_input(cx, StatusRow(cx), 7, 35);
    GetFiles(cx);
    DspMenu(cx);
    DspFiles(cx);
}

void ViewGame(CommanderContext& cx) {
    // Directory names may hold blanks; only the field's padding is dropped.
    cx.FILEDIR = TrimRight(cx.FILEDIR);
    const long long number = TypedNumber(cx.KEYINP);
    const std::string name = std::to_string(number) + "." + TrimRight(cx.EXT);
    const std::string directory = DirectoryChosen(cx) ? cx.FILEDIR : std::string{};
    const auto inDirectory = [&](const std::string& file) { return directory.empty() ? file : directory + "/" + file; };
    std::string game = inDirectory(name);
    if (!IsRegularFile(game)) {
        std::string found = NameAsFound(cx, directory, name);
        if (found == name) found = ListedWithNumber(cx, number);
        game = found.empty() ? std::string{} : inDirectory(found);
    }
    cx.console.ChangeDirectory(cx.CWD);
    // Only a regular file goes to the viewer: a FIFO or device would leave it waiting.
    if (game.empty() || !IsRegularFile(game)) return;

    std::string failure;
    if (cx.console.RunProgram(VIEWER_PROGRAM, {game}, failure) == -1 && !failure.empty()) {
        EraseLine(cx, StatusRow(cx));
        cx.console.GoTo(1, StatusRow(cx));
        cx.console.PutText(CutToCells(std::string("Can't start ") + VIEWER_PROGRAM + " (" + failure + "). Press any key.", 79));
        if (cx.console.GetKey() == 0) cx.console.GetKey();
    }
    cx.console.ChangeDirectory(cx.CWD);
}

void Main(CommanderContext& cx) {
    cx.CWD = cx.console.GetCurrentDirectory();
    cx.rows = cx.console.Rows();
    cx.FILEDIR = std::string(34, ' ');
    cx.short_dsp = 0;
    cx.curpos = 0;
    cx.console.ClearScreen();
    OptionFile(cx, 0);
    GetFiles(cx);
    DspMenu(cx);
    DspFiles(cx);
    for (;;) {
        cx.DoIt = 0;
        cx.KEYINP = std::string(12, ' ');
        cx.KEYINP = Data_input(cx, static_cast<int16_t>(FieldRow(cx)), 13, 12);
        // Each test sees DoIt as the command before it left it: the key that ended the F1 or
        // F2 field is a command of its own when its test comes later.
        if (cx.DoIt == 0) {
            ViewGame(cx);
            DspMenu(cx);
            DspFiles(cx);
        }
        if (cx.DoIt == 1) EnterExtension(cx);
        if (cx.DoIt == 2) ChangeDir(cx);
        if (cx.DoIt == 3) {
            cx.short_dsp = static_cast<int16_t>(1 - cx.short_dsp);
            DspMenu(cx);
            DspFiles(cx);
        }
        if (cx.DoIt == 4) Page(cx, 1);
        if (cx.DoIt == 5) Page(cx, -1);
    }
}

int RunCommander(CommanderContext& cx) {
    try {
        Main(cx);
    } catch (const ProgramExit& exit) {
        return exit.status;
    }
    return 0;
}

}  // namespace vx
