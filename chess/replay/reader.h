#pragma once
// Reading a game text file into the game record.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "chess/base/file_bytes.h"
#include "chess/replay/game_record.h"
#include "chess/replay/game_tags.h"

namespace vx {

// The longest piece read at a time: one line, or the next 254 characters of a longer one.
constexpr int PIECE_LENGTH = 254;

enum class ReadingStep : int16_t { EXPECTING_NUMBER, IN_NUMBER, IN_WHITE_MOVE, IN_BLACK_MOVE };

// What the reader carries from one piece of the file to the next.
struct ReadingState {
    GameRecord* game = nullptr;
    ReadingStep state = ReadingStep::EXPECTING_NUMBER;
    char numberBuffer[3] = {' ', ' ', ' '};
    int16_t j = 0;             // position in the token being stored
    bool started = false;      // the current token has stored a character
    int16_t currentMoveNumber = 0;
    char piece[PIECE_LENGTH + 1] = {};  // the piece being scanned, NUL terminated
    int16_t pieceLength = 0;            // bytes of the next piece gathered so far
    // Where piece[0] stands in the file (1-based), for the move sources, and where the next
    // piece will.
    int32_t pieceLine = 1, pieceColumn = 1;
    int32_t nextLine = 1, nextColumn = 1;
    // The remark lines the file starts with: the three description lines, then the tag lines.
    bool inHeader = true;
    int32_t headerLines = 0;
    std::string headerLine;        // the header line being gathered, across pieces
    std::vector<PgnTag> headerTags;
};

// Header lines past the three description lines that carry one tag each: "@Name value", a
// value too long for one line going on in lines "@+more".
constexpr int DESCRIPTION_LINES = 3;
constexpr char TAG_LINE_GOES_ON = '+';

// Reads the text of one header line after its '@' into `tags`: a tag, the rest of the last
// tag's value, or nothing for a line of no tag.
void ReadTagLine(std::string_view text, std::vector<PgnTag>& tags);

// The game text file's tags: those of its header lines, in order.
std::vector<PgnTag> GameTextTags(std::string_view bytes);

// The result the record's moves end on in PGN's words, empty when they end on none.
std::string RecordResult(const GameRecord& game);

// Why a file whose first bytes hold a NUL is not read as a game.
constexpr const char* BINARY_FILE_REASON = "binary data, not a game text file";

// Empties the record, fills it from the file and converts short notation.
// 0 when the file was read (also with no moves), -1 when it can't be opened (or is no regular
// file), -2 when its first bytes show binary data (the record stays empty); `why` says why.
int16_t LoadGame(GameRecord& game, const std::string& gameFileName);
int16_t LoadGame(GameRecord& game, const std::string& gameFileName, std::string& why);
// The same from a file already open (whose first block told its kind).
int16_t LoadGame(GameRecord& game, InputFile& file, std::string& why);

// The same reading, from bytes already in memory (the checker's and fuzzers' way in).
void LoadGameFromBytes(GameRecord& game, std::span<const char> bytes);

// Empties the record and reads the bytes into it, without converting short notation.
void ReadGameText(GameRecord& game, std::span<const char> bytes);

// Starts a reading of a file into an already emptied record.
void BeginReading(ReadingState& reading, GameRecord& game);

// After the reading: a game whose header lines hold a FEN tag (`@FEN <fen>`, with `@Variant
// Chess960` for Chess960) starts from that position, each half-move's text (short notation
// or from-to form) resolved once by the full rules from there, as a PGN game is; the numbers
// shown count from the FEN's. Any other game has its short notation converted. False when
// the FEN can't be read (the game then stays as read, from the normal start).
bool FinishReading(ReadingState& reading);

// Cuts the next bytes of the file into pieces and scans each one complete; a piece may run on
// into the next call, so a file can come in blocks of any size.
void ReadBytes(ReadingState& reading, std::span<const char> bytes);
// Scans the last piece, when the file did not end its line.
void EndReading(ReadingState& reading);

// Scans the piece held in reading.piece character by character into the record.
void ScanPiece(ReadingState& reading);

// Stores the piece's text from `position` on as one comment line of that move number and side.
void ReadCommentLine(ReadingState& reading, int16_t moveNumber, int position, int16_t side);

}  // namespace vx
