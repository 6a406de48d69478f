#pragma once
// Keyboard, clock and console character output, as the viewer reaches them.
#include <cstdint>
#include <string>

#include "platform/console/keys.h"

namespace vx {

struct TimeOfDay {
    int16_t hour = 0;
    int16_t minute = 0;
    int16_t second = 0;
    int16_t hundredths = 0;
};

// Thrown by GetKey when no key can ever come again (window closed, key script used up):
// the viewer then shuts down as after a confirmed exit.
struct QuitRequest {};

// Thrown to end a program with a status after its own cleanup (usage text, font failures).
struct ProgramExit {
    int status = 0;
    std::string message;  // said again on standard error once the screen is given back
};

// The time of day on this machine's clock, in its local time zone.
TimeOfDay LocalTimeOfDay();

class Console {
public:
    virtual ~Console() = default;
    // Waits until a key is pressed; one code, extended keys as 0 then the scan code.
    virtual int16_t GetKey() = 0;
    // Nonzero when a key is waiting; returns at once.
    virtual bool KeyWaiting() = 0;
    // Blocks until a key waits or timeoutMs passes; true when a key waits.
    virtual bool WaitForKey(int timeoutMs) = 0;
    virtual TimeOfDay GetTime() = 0;
    // Code 7 rings the bell; the viewer prints nothing else through it.
    virtual void PutChar(char c) = 0;
};

// Reads one key whole: the scan code after a 0 belongs to the same key.
inline Key ReadKey(Console& console) {
    const int16_t code = console.GetKey();
    if (code != 0) return Key::Char(code);
    return Key::Extended(console.GetKey());
}

}  // namespace vx
