#pragma once
// A keyboard with Enter always waiting: message boxes close at once, so a game can be
// replayed with nobody at the keys (the checker, benchmarks, engine tests).
#include "platform/console.h"
#include "platform/keys.h"

namespace vx {

class InstantConsole : public Console {
public:
    int16_t GetKey() override {
        ++keysRead;
        return KEY_ENTER;
    }
    bool KeyWaiting() override { return true; }
    bool WaitForKey(int) override { return true; }
    TimeOfDay GetTime() override { return {}; }
    void PutChar(char) override {}

    int keysRead = 0;
};

}  // namespace vx
