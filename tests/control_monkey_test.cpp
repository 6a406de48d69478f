// 100,000 random keys from every key the viewer knows, boxes and the go-to prompt included,
// through the main loop over the sample games. Whenever a key is asked for, the Board must be
// the one a fresh replay of the same half-moves gives, in whichever view it is shown.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <random>
#include <thread>

#include "control_test_viewer.h"
#include "viewer/control/main_loop.h"

namespace vx {
namespace {

using test::TestViewer;

constexpr int KEY_COUNT = 100000;

int HalfMoveIndex(const PositionState& p) { return p.halfMoveSide() == -1 ? 0 : 2 * (p.moveNumber() - 1) + p.halfMoveSide() + 1; }

// The Board after each half-move of stepping forward from the start, by half-move index.
std::vector<Board> ReplayBoards(const std::string& gameFile) {
    GameRecord game;
    PositionState position;
    LoadGame(game, gameFile);
    std::vector<Board> boards = {position.board()};
    for (;;) {
        const int before = HalfMoveIndex(position);
        StepForward(position, game);
        const int now = HalfMoveIndex(position);
        if (now == before) break;
        EXPECT_EQ(now, static_cast<int>(boards.size()));
        boards.push_back(position.board());
        if (position.gameEnded()) break;
    }
    return boards;
}

// Tokens of the whole key set; the weights keep sessions long and moves frequent.
std::vector<ScriptToken> RandomKeys(std::mt19937& random, int count) {
    struct Choice {
        const char* token;
        int weight;
    };
    static const Choice choices[] = {
        {"DOWN", 30}, {"UP", 18},   {"F2", 4},     {"F3", 4},    {"HOME", 2},  {"SPACE", 6}, {"ALT+G", 6},
        {"ALT+J", 5}, {"ALT+X", 2}, {"F1", 2},     {"ESC", 2},   {"ENTER", 6}, {"Y", 1},     {"N", 3},
        {"y", 1},     {"n", 1},     {"PGDN", 2},   {"PGUP", 2},  {"LEFT", 2},  {"RIGHT", 2}, {"END", 1},
        {"DEL", 1},   {"TAB", 1},   {"SHIFT+TAB", 1}, {"F10", 1}, {"BS", 2},   {"A", 1},     {"-", 1},
        {"0", 2},     {"1", 4},     {"2", 3},      {"3", 2},     {"4", 2},     {"5", 2},     {"6", 1},
        {"7", 1},     {"8", 1},     {"9", 1},      {"WAIT:0.4", 3}, {"WAIT:1", 3}, {"WAIT:3.5", 2},
    };
    std::vector<int> weights;
    for (const Choice& c : choices) weights.push_back(c.weight);
    std::discrete_distribution<int> pick(weights.begin(), weights.end());
    std::string script;
    for (int i = 0; i < count; ++i) {
        script += choices[pick(random)].token;
        script += ' ';
    }
    return test::Keys(script);
}

TEST(Monkey, RandomKeysNeverBreakTheBoard) {
    std::vector<std::string> games = test::GameFiles(false);
    if (games.empty()) {  // without sample games, a few generated ones
        games = test::GameFiles(true);
        games.resize(std::min<size_t>(games.size(), 10));
    }
    if (games.empty()) GTEST_SKIP() << "no games";
    std::vector<std::vector<Board>> replays;
    for (const std::string& game : games) replays.push_back(ReplayBoards(game));

    unsigned seed = 20240611;
    if (const char* s = std::getenv("VX_MONKEY_SEED")) seed = static_cast<unsigned>(std::strtoul(s, nullptr, 10));
    std::mt19937 random(seed);
    SCOPED_TRACE("seed " + std::to_string(seed));

    TestViewer v(games[0]);
    v.display.AppendScript(RandomKeys(random, KEY_COUNT));
    v.keys.quitWhenUsedUp = true;

    // A command that never comes back for a key is a hang: end the run with a message.
    std::atomic<int> progress{0};
    std::atomic<bool> finished{false};
    std::thread watchdog([&] {
        int seen = -1;
        for (int idle = 0; !finished; std::this_thread::sleep_for(std::chrono::milliseconds(100))) {
            const int now = progress.load();
            idle = now == seen ? idle + 1 : 0;
            seen = now;
            if (idle > 300) {
                std::fprintf(stderr, "monkey: no key asked for in 30 s after %d keys: hang\n", now);
                std::abort();
            }
        }
    });

    size_t game = 0;
    int failures = 0;
    v.keys.onKey = [&](int keysBefore) {
        progress = keysBefore;
        const PositionState& p = v.vx.position;
        const std::vector<Board>& boards = replays[game];
        const int index = HalfMoveIndex(p);
        if (failures > 5) return;
        if (index >= static_cast<int>(boards.size())) {
            ADD_FAILURE() << "key " << keysBefore << ": half-move " << index << " is beyond what stepping reaches in "
                          << games[game];
            ++failures;
            return;
        }
        if (p.board() != boards[index]) {
            ADD_FAILURE() << "key " << keysBefore << ": Board differs from the replay at half-move " << index
                          << " of " << games[game] << (v.vx.display.boardReversed ? " (turned)" : "");
            ++failures;
        }
    };

    int sessions = 0;
    for (bool more = true; more;) {
        v.vx.gameFileName = games[game];
        try {
            RunMainLoop(v.vx);  // returns after ESC Y: on to the next game
            game = (game + 1) % games.size();
            ++sessions;
        } catch (const QuitRequest&) {
            more = false;
        }
    }
    finished = true;
    watchdog.join();
    EXPECT_TRUE(v.display.ScriptUsedUp());
    EXPECT_GT(sessions, 0);
    std::printf("monkey: %d keys asked for over %d sessions, %d bells\n", v.keys.keysRead, sessions + 1, v.keys.bells);
}

}  // namespace
}  // namespace vx
