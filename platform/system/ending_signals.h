#pragma once
// The signals that end the commander, and the one item their handler sets.
#include <signal.h>

namespace vx {

// Which ending signal came, so the console can give the terminal back outside the handler
// (where ncurses may be called) and a started program can be ended with it.
extern volatile sig_atomic_t pendingSignal;
void NoteSignal(int signal);

constexpr int ENDING_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

}  // namespace vx
