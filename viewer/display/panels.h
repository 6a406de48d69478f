#pragma once
// The move panel, the title panel, the comment area and the whole-screen operations.
#include <cstdint>
#include <string>

#include "chess/replay/game_record.h"
#include "chess/replay/play.h"
#include "chess/base/position.h"
#include "viewer/display/display_view.h"

namespace vx {

enum PanelHalves : int16_t { WHITE_HALF_ONLY = 1, BOTH_HALVES = 2 };

constexpr int MOVE_PANEL_LEFT = 436;
constexpr int MOVE_PANEL_CELLS = 23;   // width of the move panel in cells
constexpr int MOVE_PANEL_LINES = 10;
constexpr int TITLE_FIRST_ROW = 11;    // text row of the first title line
constexpr int COMMENT_FIRST_ROW = 17;  // text row of the first comment line
constexpr int COMMENT_LINES_SHOWN = 3;
constexpr int LINE_LABEL_ROW = 16;     // text row of the label saying which variation is shown
// Ends the third line shown when more lines follow.
constexpr const char* MORE_COMMENT_MARK = ">>";

constexpr const char* TITLE_LINES[5] = {
    "VXReader", "Vexmoor!'s", "Offline Game Reader", "(c) 2026 VX Project", "Press F1 for Help",
};

// The move panel text of move index k: number, White's half, and Black's when both are asked for.
std::string PanelLineText(const GameRecord& game, int16_t k, PanelHalves halves);

void DrawTitlePanel(DisplayView view);
void DrawPanelLine(DisplayView view, const GameRecord& game, int16_t k, int16_t line, PanelHalves halves);
void ErasePanelLine(DisplayView view, int16_t line);
void ClearMovePanel(DisplayView view);
void RedrawPanelPage(DisplayView view, const PositionState& position, const GameRecord& game);
void DrawCommentArea(DisplayView view, const PositionState& position, const GameRecord& game);
// The comment area three lines on, back to its first line after the last; false when the
// current half-move has no more lines than the area shows (or its comments do not scroll).
bool ScrollCommentArea(DisplayView view, const PositionState& position, const GameRecord& game);
void RedrawScreen(DisplayView view, const PositionState& position, const GameRecord& game);
// The move panel redrawn as the steps to the current half-move left it.
void RedrawSteppedPanel(DisplayView view, const PositionState& position, const GameRecord& game);
// The move panel's part of a step forward or back, for the step the core reports.
void WriteStepForwardPanel(DisplayView view, const GameRecord& game, const StepReport& report);
void WriteStepBackPanel(DisplayView view, const PositionState& position, const GameRecord& game,
                        const StepReport& report);

}  // namespace vx
