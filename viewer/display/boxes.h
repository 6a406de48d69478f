#pragma once
// Modal pop-up boxes: each saves what it covers and puts it back.
#include <cstdint>

#include "viewer/display/messages.h"

namespace vx {

struct ViewerContext;

void ShowMessage(ViewerContext& vx, MessageName name);
void ShowHelp(ViewerContext& vx);
// 0 for Y, -1 for N (either case); any other key rings the bell.
int16_t AskYesNo(ViewerContext& vx, const char* question);
// 0 when ended with Enter, 1 with Esc; the typed text stays in entry field 0.
int16_t AskMoveNumber(ViewerContext& vx);

}  // namespace vx
