/*
 * Collects what the text panel beside the board shows: header, moves, cues and comment. The header
 * comes from PGN tags or from a game text file's '@' lines, and both builders replace control
 * codes before returning it. ShowGameListing then combines the stored header and SAN list with the
 * current position, marks and notes into a fresh GameListing, and hands it over whole, so nothing
 * from an earlier call lingers in it.
 */
#include "viewer/control/game_listing.h"

#include <algorithm>

#include "chess/base/file_bytes.h"
#include "chess/replay/game_moves.h"
#include "viewer/display/player_view.h"

namespace vx {

namespace {

// Only blanks are trimmed, not tabs; a text of nothing but blanks gives an empty one.
std::string Trimmed(std::string text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A tag's value, empty when PGN says it is unknown ("?", "????.??.??").
std::string TagOf(const std::vector<PgnTag>& tags, const char* name) {
    for (const PgnTag& tag : tags)
        if (tag.name == name && tag.value.find_first_not_of("?.") != std::string::npos) return tag.value;
    return {};
}

// No control code reaches the screen; other bytes stay (UTF-8 names), for the display to
// show what its terminal can.
std::string Printable(std::string text) {
    // The cast matters where char is signed: bytes from 0x80 up would otherwise be negative and
    // turn into '?'.
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return text;
}

}  // namespace

std::vector<std::string> HeaderFromTags(const std::vector<PgnTag>& tags, int gameNumber, int gameCount) {
    std::vector<std::string> header;
    const std::string white = TagOf(tags, "White"), black = TagOf(tags, "Black");
    // One missing player shows as "?"; with both missing the line is left out.
    if (!white.empty() || !black.empty())
        header.push_back((white.empty() ? "?" : white) + " - " + (black.empty() ? "?" : black));
    std::string event = TagOf(tags, "Event");
    for (const char* more : {"Site", "Date"})
        if (const std::string v = TagOf(tags, more); !v.empty()) event += (event.empty() ? "" : ", ") + v;
    if (!event.empty()) header.push_back(event);
    // A count of 0 or less leaves out the " of N" part.
    header.push_back("Game " + std::to_string(gameNumber) + (gameCount > 0 ? " of " + std::to_string(gameCount) : ""));
    std::string opening = TagOf(tags, "ECO");
    if (const std::string name = TagOf(tags, "Opening"); !name.empty()) opening += (opening.empty() ? "" : " ") + name;
    if (const std::string variation = TagOf(tags, "Variation"); !variation.empty()) opening += ", " + variation;
    if (!opening.empty()) header.push_back(opening);
    for (std::string& line : header) line = Printable(line);
    return header;
}

std::vector<std::string> HeaderFromGameText(const std::string& fileName) {
    std::vector<std::string> lines;
    InputFile file;
    std::string why;
    if (!file.Open(fileName, why)) return lines;
    // The '@' lines come first and only the first three are the header, so the file's first
    // block holds them: a huge file costs no more than a short one.
    const std::span<const char> bytes = file.Start();
    std::string line;
    // The extra pass at i == size supplies a newline, so a last line without one is still taken.
    for (size_t i = 0; i <= bytes.size() && lines.size() < 3; ++i) {
        const char c = i < bytes.size() ? bytes[i] : '\n';
        if (c != '\n') {
            // The limit of 80 bytes includes the '@'; the rest of a longer line is skipped up to
            // its newline.
            if (c != '\r' && line.size() < 80) line += c;
            continue;
        }
        if (line.empty() || line[0] != '@') break;
        lines.push_back(Printable(Trimmed(line.substr(1))));
        line.clear();
    }
    std::vector<std::string> header;
    // Three lines A, B, C become "A - B" and "C"; a single line stands alone.
    if (lines.size() >= 2) header.push_back(lines[0] + " - " + lines[1]);
    else if (!lines.empty()) header.push_back(lines[0]);
    if (lines.size() >= 3) header.push_back(lines[2]);
    return header;
}

std::vector<std::string> SanOfRecord(const GameRecord& game) { return PlayedSan(PlayRecordMoves(game)); }

void ShowGameListing(ViewerContext& vx) {
    GameListing listing;
    listing.header = vx.gameHeader;
    // Worked out once when the game was loaded, not before every key.
    listing.moves = !vx.notShown.empty() ? std::vector<std::string>{} : vx.playerNotes.san;
    // A game Black starts keeps White's first place in its list empty, as the panel does.
    if (vx.game.StartSide() == BLACK_SIDE && !listing.moves.empty()) listing.moves.insert(listing.moves.begin(), "...");
    listing.firstMoveNumber = vx.game.FirstMoveNumber();
    const PositionState& p = vx.position;
    // Index of the last half-move played, White's on even places: Black's half of move 3 gives (3
    // - 1) * 2 + 1 = 5. Before the first half-move it is -1.
    const int played = p.halfMoveSide() < 0 ? -1 : (p.moveNumber() - 1) * 2 + p.halfMoveSide();
    // The SAN list may be shorter than the game stepped through: with played 5 and four entries,
    // current is 3, and with no entries -1.
    listing.current = std::min(played, static_cast<int>(listing.moves.size()) - 1);
    // Marks are kept by place in the list, but the number shown is the one the record gives that
    // place.
    for (int n = 0; n < MoveSlots(vx.game); ++n)
        if (vx.game.moveMarks[n]) listing.markedMoves.push_back(vx.game.moveNumbers[n]);

    // halfMoveSide names the side that has just moved, so 0 means Black is next; 1 and -1 both
    // give White.
    const int toMove = p.halfMoveSide() == 0 ? 1 : 0;
    std::string cue = toMove == 0 ? "White to move" : "Black to move";
    if (IsInCheck(p.board(), toMove == 0 ? Color::WHITE : Color::BLACK)) cue += ", in check";
    if (p.gameEnded()) cue = "Game over";
    listing.cues.push_back(cue);
    // Equality shows that the clamp above changed nothing, so `played` is a valid index into the
    // moves.
    if (played >= 0 && played == listing.current)
        listing.cues.push_back("Last move: " + std::to_string(vx.game.moveNumbers[p.moveNumber() - 1]) +
                               (p.halfMoveSide() == BLACK_SIDE ? "... " : ". ") +
                               listing.moves[played]);
    if (vx.autoPlay == 1) listing.cues.push_back("Auto-play on");
    if (!listing.markedMoves.empty()) {
        std::string marks = "Marked:";
        for (int n : listing.markedMoves) marks += " " + std::to_string(n);
        listing.cues.push_back(marks);
    }

    int side = p.halfMoveSide(), move = p.moveNumber();
    // Before the first half-move the record's comment is looked up at entry 0, White's side.
    if (side == -1) side = move = 0;
    // The player's view shows a PGN game's comment with its variations: the listing too.
    const std::vector<std::vector<std::string>>& shown = vx.playerNotes.comments;
    const size_t ply = SteppedPly(p, vx.game);
    if (vx.playerView && !shown.empty()) {
        // A ply past the end of the notes shows no comment; the record's own comments are not used
        // instead.
        if (ply < shown.size())
            for (const std::string& line : shown[ply]) listing.comment.push_back(Printable(line));
    } else if (side >= 0 && side <= 1 && move >= 0 && move < static_cast<int>(vx.game.commentIndex.size())) {
        const CommentIndexEntry& entry = vx.game.commentIndex[move];
        for (int i = 0; entry.hasComment[side] && i < entry.lineCount[side]; ++i) {
            const int line = entry.firstLine[side] + i;
            // The index entry's line range is checked against the lines really held, and the
            // comment ends at the first one outside.
            if (line < 0 || line >= static_cast<int>(vx.game.commentLines.size())) break;
            listing.comment.push_back(Printable(Trimmed(vx.game.commentLines[line].c_str())));
        }
    }
    // The listing is moved from here, so anything added to it must come before this call.
    vx.display.textBoard.SetListing(std::move(listing));
}

}  // namespace vx
