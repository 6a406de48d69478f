// Random game bytes and a random key sequence through the viewer's real main loop on the
// headless display. Whenever a key is asked for, the Board must be the one a fresh replay of
// the same game gives at the same half-move, and stepping back from there must give the start.
//
// Input: byte 0 is the number of key bytes that follow, each choosing one key of kKeys; the
// rest of the input is the game file.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "chess/replay/play.h"
#include "chess/replay/reader.h"
#include "platform/gfx/graphics.h"
#include "platform/display/headless/headless_display.h"
#include "platform/console/key_script.h"
#include "viewer/context.h"
#include "viewer/control/main_loop.h"
#include "viewer/display/board.h"
#include "viewer/display/entry_field.h"
#include "viewer/display/fonts.h"

namespace {

// Every key of the key table, the keys its boxes and the go-to prompt take, and waits for
// auto-play. Steps come up most often so that games are walked far.
const char* const kKeys[] = {
    "DOWN", "DOWN", "DOWN", "DOWN", "DOWN", "DOWN", "UP", "UP", "UP", "UP", "HOME", "END", "F2", "F3", "SPACE",
    "ALT+G", "ALT+G", "ALT+J", "ALT+X", "F1", "ESC", "ENTER", "ENTER", "Y", "N", "BS", "+", "0", "1", "2", "3", "4",
    "5", "6", "7", "8", "9", "WAIT:0.4", "WAIT:1", "WAIT:3.5", "WAIT:30", "LEFT", "PGDN",
};
constexpr size_t KEY_KINDS = sizeof kKeys / sizeof kKeys[0];

// Half-moves played so far (a game Black starts has no White half of move 1).
int HalfMoveIndex(const vx::PositionState& p, const vx::GameRecord& game) {
    return p.halfMoveSide() == -1 ? 0 : game.PlayedIndex(p.moveNumber(), p.halfMoveSide()) + 1;
}

// The Board after each step forward from the start, by half-move index.
std::vector<vx::Board> ReplayBoards(const vx::GameRecord& game) {
    vx::PositionState p;
    vx::ResetPositionState(p, game);  // a header line may set a position up
    std::vector<vx::Board> boards = {p.board()};
    for (int guard = 0; guard <= 2 * vx::MAX_RECORD_MOVES + 2; ++guard) {
        const int before = HalfMoveIndex(p, game);
        vx::StepForward(p, game);
        if (!p.Invariant().empty()) std::abort();
        if (HalfMoveIndex(p, game) == before) break;
        boards.push_back(p.board());
        if (p.gameEnded()) break;
    }
    return boards;
}

// The viewer's position agrees with the replay, and a copy of it steps back to the start.
void CheckPosition(const vx::ViewerContext& vx, const std::vector<vx::Board>& boards) {
    const int index = HalfMoveIndex(vx.position, vx.game);
    if (const std::string problem = vx.position.Invariant(); !problem.empty()) {
        std::fprintf(stderr, "replay_fuzz: %s at half-move %d\n", problem.c_str(), index);
        std::abort();
    }
    if (index >= static_cast<int>(boards.size()) || vx.position.board() != boards[index]) {
        std::fprintf(stderr, "replay_fuzz: Board differs from the replay at half-move %d\n", index);
        std::abort();
    }
    vx::PositionState back = vx.position;
    for (int guard = 0; guard <= 2 * vx::MAX_RECORD_MOVES + 2 && back.halfMoveSide() != -1; ++guard) {
        vx::StepBack(back, vx.game);
        if (!back.Invariant().empty()) std::abort();
    }
    if (back.halfMoveSide() != -1 || back.board() != vx.game.start.board) {
        std::fprintf(stderr, "replay_fuzz: stepping back from half-move %d does not give the start\n", index);
        std::abort();
    }
}

// The headless keyboard, checking the position each time a key is asked for.
class CheckingKeys : public vx::Console {
public:
    CheckingKeys(vx::HeadlessDisplay& display, const std::vector<vx::Board>& boards) : display_(display), boards_(boards) {}
    int16_t GetKey() override {
        if (vx_) CheckPosition(*vx_, boards_);
        return display_.GetKey();
    }
    bool KeyWaiting() override { return display_.KeyWaiting(); }
    bool WaitForKey(int timeoutMs) override { return display_.WaitForKey(timeoutMs); }
    vx::TimeOfDay GetTime() override { return display_.GetTime(); }
    void PutChar(char) override {}  // the bell
    const vx::ViewerContext* vx_ = nullptr;

private:
    vx::HeadlessDisplay& display_;
    const std::vector<vx::Board>& boards_;
};

// One game file for the whole run, rewritten for each input: HOME reads it again.
const std::string& GameFilePath() {
    static const std::string path = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "replay_fuzz_XXXXXX").string();
        const int fd = mkstemp(pattern.data());
        if (fd < 0) std::abort();
        close(fd);
        return pattern;
    }();
    return path;
}

void WriteGameFile(const uint8_t* data, size_t size) {
    std::FILE* file = std::fopen(GameFilePath().c_str(), "wb");
    if (!file) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
    std::fclose(file);
}

// The font files are built beside the fuzzer.
std::string ProgramDirectory() {
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string(".") : exe.parent_path().string();
}

void RunViewer(const std::vector<vx::ScriptToken>& script) {
    vx::GameRecord game;
    vx::LoadGame(game, GameFilePath());
    const std::vector<vx::Board> boards = ReplayBoards(game);

    vx::HeadlessDisplay::Options options;
    options.script = script;
    vx::HeadlessDisplay display(options);
    CheckingKeys keys(display, boards);
    vx::Graphics graphics(&display);
    vx::ViewerContext vx(graphics, keys);
    graphics.SetFontDirectories({ProgramDirectory()});
    graphics.SetVideoMode(vx::MODE_CGA_HIRES);
    graphics.GetVideoConfig(vx.display.screenWidth, vx.display.screenHeight);
    vx::LoadPieceImages(vx.display);
    vx.settings.autoDelay = 1;
    vx::AllocateEntryFields(vx.display);
    try {
        vx::SelectFont(vx.graphics);
    } catch (const vx::ProgramExit&) {
        std::fprintf(stderr, "replay_fuzz: no font beside the fuzzer\n");
        std::abort();
    }
    graphics.GetFontInfo(vx.display.charWidth, vx.display.charHeight);
    vx.gameFileName = GameFilePath();
    keys.vx_ = &vx;
    try {
        vx::RunMainLoop(vx);  // returns after ESC Y
    } catch (const vx::QuitRequest&) {  // the script is used up
    }
    CheckPosition(vx, boards);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const size_t keyCount = std::min<size_t>(data[0], size - 1);
    std::string script;
    for (size_t i = 0; i < keyCount; ++i) {
        script += kKeys[data[1 + i] % KEY_KINDS];
        script += ' ';
    }
    const auto tokens = vx::ParseKeyScript(script, nullptr);
    if (!tokens) std::abort();
    WriteGameFile(data + 1 + keyCount, size - 1 - keyCount);
    RunViewer(*tokens);
    return 0;
}
