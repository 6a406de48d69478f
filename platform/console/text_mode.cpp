#include "platform/console/text_mode.h"

#include <termios.h>
#include <unistd.h>

#include <cstdio>

namespace vx {

void WaitForTextModeKey() {
    std::fflush(stdout);
    if (!isatty(STDIN_FILENO)) return;
    termios saved{};
    if (tcgetattr(STDIN_FILENO, &saved) != 0) return;
    termios raw = saved;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    char c;
    [[maybe_unused]] ssize_t n = read(STDIN_FILENO, &c, 1);
    // An escape sequence (a cursor or function key) counts as one key: drop its rest.
    tcflush(STDIN_FILENO, TCIFLUSH);
    tcsetattr(STDIN_FILENO, TCSANOW, &saved);
}

}  // namespace vx
