#pragma once
// The viewer's interactive life: first read, key commands, auto-play.
#include <string>

namespace vx {

struct ViewerContext;

void RunMainLoop(ViewerContext& vx);
void CreateEmptyGameFile(const std::string& fileName);
void ToggleAutoPlay(ViewerContext& vx);

}  // namespace vx
