#pragma once
// What a large text screen shows beside the board that the picture does not: the game's
// header, every half-move in SAN with the current one, the cues of the position and the
// whole comment. Control fills it; a text display lays it out where there is room.
#include <cstdint>
#include <string>
#include <vector>

namespace vx {

struct GameListing {
    std::vector<std::string> header;  // players, event, "Game k of n", opening
    // Every half-move of the game in SAN, from White's first; a move the rules refuse ends it.
    std::vector<std::string> moves;
    int firstMoveNumber = 1;
    int current = -1;             // index in `moves` of the half-move last played; -1 at the start
    std::vector<int> markedMoves; // move numbers marked, in order
    std::vector<std::string> cues;     // side to move, check, auto-play, last move
    std::vector<std::string> comment;  // the current comment, every line
    uint64_t version = 0;         // changes whenever anything above does
    bool operator==(const GameListing& other) const {
        return header == other.header && moves == other.moves && firstMoveNumber == other.firstMoveNumber &&
               current == other.current && markedMoves == other.markedMoves && cues == other.cues &&
               comment == other.comment;
    }
};

}  // namespace vx
