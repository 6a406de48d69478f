#include "viewer/control/pgn_games.h"

#include <algorithm>

#include "chess/base/file_bytes.h"
#include "chess/pgn/pgn_record.h"
#include "chess/replay/reader.h"
#include "chess/base/shown_text.h"
#include "platform/console/keys.h"
#include "platform/input/input_stream.h"
#include "platform/system/printable_name.h"
#include "viewer/context.h"
#include "viewer/control/game_listing.h"
#include "viewer/control/player_view.h"
#include "viewer/control/stepping.h"
#include "viewer/control/variations.h"
#include "viewer/display/boxes.h"
#include "viewer/display/panels.h"

namespace vx {

namespace {

constexpr size_t COUNTED_AT_ONCE_BYTES = 8 << 20;

// Once game n is found missing the file has been indexed to its end, so counting is free.
std::string NoSuchGameText(PgnFile& file, const std::string& name, int n) {
    const int count = file.GameCount();
    if (!file.Error().empty())
        return name + ": " + file.Error() + (count > 0 ? " after game " + std::to_string(count) : "");
    if (count == 0) return name + ": not a PGN file: no games found";
    return name + " has " + std::to_string(count) + (count == 1 ? " game; " : " games; ") + std::to_string(n) +
           " asked for";
}

}  // namespace

// A FIFO or device is refused before it is opened, as a game text file is; a game text file
// whose first bytes are binary data is refused on them.
bool ChooseGame(ViewerContext& vx, int gameNumber, std::string& error) {
    const std::string& name = vx.gameFileName;
    const std::string shown = PrintableText(name);
    vx.gameNumber = 0;
    InputFile file;
    std::string why;
    if (!file.Open(name, why)) {
        error = shown + ": " + why;
        return false;
    }
    const int n = gameNumber == 0 ? 1 : gameNumber;
    // A compressed file is decompressed as far as game n; it can only hold PGN here.
    OpenedInput input;
    if (!OpenInput(name, input, error)) {
        error = shown + ": " + error;
        return false;
    }
    if (input.compression != Compression::NONE) {
        if (!InputLooksLikePgn(name, *input.stream)) {
            error = shown + ": a compressed file must hold PGN";
            return false;
        }
        // Opening a game reads its text again: the last megabyte is at hand, anything before
        // it is decompressed again from the start.
        input.stream->KeepHistory(1 << 20);
        vx.pgnFile.Open(std::move(input.stream), 0);
    } else if (!LooksLikePgnFile(name)) {
        if (LooksBinary(file.Start())) {
            error = shown + ": " + BINARY_FILE_REASON;
            return false;
        }
        if (gameNumber == 0) return true;
        error = shown + " is a game text file: game numbers are for PGN files";
        return false;
    } else if (!vx.pgnFile.Open(name, error)) {
        error = PrintableText(error);  // it names the file
        return false;
    }
    // Indexes the file only as far as game n: a huge file's first game opens at once.
    if (!vx.pgnFile.HasGame(n)) {
        error = NoSuchGameText(vx.pgnFile, PrintableName(name), n);
        return false;
    }
    vx.gameNumber = n;
    vx.pgnGamesKnown = n;
    // A file of a few megabytes is counted at once, for "Game k of n"; a larger one as it is read.
    if (vx.pgnFile.FileSize() <= COUNTED_AT_ONCE_BYTES) vx.pgnGamesKnown = vx.pgnFile.GameCount();
    return true;
}

int16_t LoadCurrentGame(ViewerContext& vx) {
    vx.notShown.clear();
    KeepMainLine(vx);
    if (vx.gameNumber == 0) {
        vx.variations.line = PgnGame();
        vx.gameHeader = HeaderFromGameText(vx.gameFileName);
        const int16_t loaded = LoadGame(vx.game, vx.gameFileName);
        MakePlayerNotes(vx, {});
        vx.playerNotes.comments.clear();
        return loaded;
    }
    PgnLoadResult result;
    const bool loaded = LoadPgnGameWithVariations(vx.pgnFile, vx.gameNumber, vx.game, result, vx.variations.line);
    vx.notShown = result.notShown;
    vx.variations.enterable = result.notShown.empty();
    // The count costs nothing once the file is read to its end; before, it is left out.
    const bool wholeFileRead = vx.pgnFile.BytesRead() >= vx.pgnFile.FileSize();
    vx.gameHeader = HeaderFromTags(result.tags, vx.gameNumber, wholeFileRead ? vx.pgnFile.GameCount() : 0);
    MakePlayerNotes(vx, result.tags);
    vx.playerNotes.comments = std::move(result.shownComments);
    return loaded ? 0 : -1;
}

// The record of a game not shown has no moves, so nothing steps onto the empty board later.
void StartCurrentGame(ViewerContext& vx) {
    ResetGame(vx);
    if (vx.notShown.empty()) return;
    ClearPosition(vx.position);
    RedrawScreen(vx.displayView(), vx.position, vx.game);
    ShowMessage(vx.displayView(), MSG_NOT_SHOWN, vx.notShown);
}

void ReloadGame(ViewerContext& vx) {
    LoadCurrentGame(vx);  // a failure leaves an empty game, shown as such
    StartCurrentGame(vx);
}

// Moves to game n when the file has it; else the bell and nothing changes.
void GoToGame(ViewerContext& vx, int n) {
    if (vx.gameNumber == 0 || n < 1 || !vx.pgnFile.HasGame(n)) {
        vx.console.PutChar(static_cast<char>(KEY_BEL));
        return;
    }
    vx.gameNumber = n;
    vx.pgnGamesKnown = std::max(vx.pgnGamesKnown, n);
    ReloadGame(vx);
}

void NextGame(ViewerContext& vx) { GoToGame(vx, vx.gameNumber + 1); }

void PreviousGame(ViewerContext& vx) { GoToGame(vx, vx.gameNumber - 1); }

int ParseGameNumber(const char* text) {
    if (text == nullptr || *text == '\0') return 0;
    long value = 0;
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9') return 0;
        value = value * 10 + (*c - '0');
        if (value > 100000000) return 0;
    }
    return static_cast<int>(value);
}

}  // namespace vx
