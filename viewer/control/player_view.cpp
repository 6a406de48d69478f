#include "viewer/control/player_view.h"

#include <filesystem>

#include "chess/base/file_bytes.h"
#include "chess/pgn/game_text.h"
#include "chess/pgn/pgn_record.h"
#include "platform/gfx/display_backend.h"
#include "platform/system/printable_name.h"
#include "viewer/context.h"
#include "viewer/control/pgn_games.h"
#include "viewer/display/board.h"
#include "viewer/display/panels.h"
#include "viewer/display/player_view.h"

namespace vx {

namespace {

std::string KnownTag(const std::vector<PgnTag>& tags, const char* name) {
    for (const PgnTag& tag : tags)
        if (tag.name == name && !IsUnknownTagValue(tag.value)) return tag.value;
    return {};
}

std::string Joined(const std::string& a, const char* between, const std::string& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return a + between + b;
}

// The tags of a PGN game, the header lines of a game text file.
GameHeaders HeadersOf(const ViewerContext& vx, const std::vector<PgnTag>& tags) {
    if (vx.gameNumber != 0) return HeadersFromTags(tags);
    // The header lines stand first, so the file's first block holds them: a huge file costs
    // no more than a short one.
    InputFile file;
    std::string why;
    if (!file.Open(vx.gameFileName, why)) return {};
    return HeadersFromGameText(std::string_view(file.Start().data(), file.Start().size()));
}

// Players with their ratings, the event, the date and place, the result and the game number.
std::array<std::string, 5> TitleLines(const ViewerContext& vx, const GameHeaders& headers,
                                      const std::vector<PgnTag>& tags) {
    const std::string result = KnownTag(tags, "Result");
    return {Joined(headers.white, " ", KnownTag(tags, "WhiteElo")),
            Joined(headers.black, " ", KnownTag(tags, "BlackElo")),
            headers.event,
            Joined(headers.date, ", ", headers.site),
            Joined(result == "*" ? "" : result, "  ", GameNumberText(vx))};
}

}  // namespace

std::string GameNumberText(const ViewerContext& vx) {
    if (vx.gameNumber == 0) return {};
    const std::string k = "Game " + std::to_string(vx.gameNumber);
    return vx.pgnFile.Complete() ? k + " of " + std::to_string(vx.pgnGamesKnown) : k;
}

void MakePlayerNotes(ViewerContext& vx, const std::vector<PgnTag>& tags) {
    PlayerNotes& notes = vx.playerNotes;
    notes.played = PlayRecordMoves(vx.game);
    notes.san = PlayedSan(notes.played);
    notes.openings.clear();
    notes.checks.clear();
    const OpeningEntry* deepest = nullptr;
    for (const ChessPosition& position : notes.played.positions) {
        if (const OpeningEntry* entry = FindOpening(position)) deepest = entry;
        notes.openings.push_back(deepest);
        notes.checks.push_back(CheckedKingSquare(position));
    }
    const GameHeaders headers = HeadersOf(vx, tags);
    // An imported game text file keeps its game's tags in its header lines: ratings and result too.
    notes.titleLines = TitleLines(vx, headers, vx.gameNumber == 0 ? headers.tags : tags);
    if (DisplayBackend* backend = vx.graphics.Backend()) backend->SetTitle(WindowTitle(vx, headers));
}

std::string WindowTitle(const ViewerContext& vx, const GameHeaders& headers) {
    const std::string file = std::filesystem::path(vx.gameFileName).filename().string();
    std::string title;
    if (vx.gameNumber != 0) {
        const std::string game = Joined(Joined(headers.white, " \u2013 ", headers.black), ", ",
                                        Joined(headers.event, " ", headers.date));
        std::string number = GameNumberText(vx);
        number[0] = 'g';
        title = Joined(game, " \u00b7 ", number) + " \u00b7 ";
    }
    // Control characters would break the title bar's one line.
    for (char& c : title)
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    return title + PrintableName(file) + " \u2014 vxreader";
}

void TogglePlayerView(ViewerContext& vx) {
    vx.playerView = !vx.playerView;
    vx.display.cues = {};
    RedrawScreen(vx.displayView(), vx.position, vx.game);
    RedrawSteppedPanel(vx.displayView(), vx.position, vx.game);
    UpdateBoardCues(vx);
}

void UpdateBoardCues(ViewerContext& vx) {
    const BoardCues cues = vx.playerView ? CuesFor(vx.playerNotes, vx.position, vx.game) : BoardCues{};
    if (cues == vx.display.cues) return;
    ShowBoardCues(vx.displayView(), vx.position, cues);
}

}  // namespace vx
