#pragma once
// The viewer's interactive life: first read, key commands, auto-play.

namespace vx {

struct ViewerContext;

void RunMainLoop(ViewerContext& vx);
void CreateEmptyGameFile(ViewerContext& vx);
void ToggleAutoPlay(ViewerContext& vx);
void RestartAutoTimer(ViewerContext& vx);
void UpdateAutoElapsed(ViewerContext& vx);

}  // namespace vx
