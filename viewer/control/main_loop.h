#pragma once
// The viewer's interactive life: first read, key commands, auto-play.

namespace vx {

struct ViewerContext;

void RunMainLoop(ViewerContext& vx);
void CreateEmptyGameFile(ViewerContext& vx);
void ToggleAutoPlay(ViewerContext& vx);

}  // namespace vx
