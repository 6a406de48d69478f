#pragma once
// The move panel, the title panel, the comment area and the whole-screen operations.
#include <cstdint>

namespace vx {

struct ViewerContext;

enum PanelHalves : int16_t { WHITE_HALF_ONLY = 1, BOTH_HALVES = 2 };

void DrawTitlePanel(ViewerContext& vx);
void DrawPanelLine(ViewerContext& vx, int16_t k, int16_t line, PanelHalves halves);
void ErasePanelLine(ViewerContext& vx, int16_t line);
void ClearMovePanel(ViewerContext& vx);
void RedrawPanelPage(ViewerContext& vx);
void DrawCommentArea(ViewerContext& vx);
void RedrawScreen(ViewerContext& vx);
void ResetGame(ViewerContext& vx);

}  // namespace vx
