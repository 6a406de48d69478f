#pragma once
// The display of the viewer in a web page: the framebuffer drawn into the page's canvas,
// keys from the page, the clock of the browser. The page's side is the module's glue
// (web/viewer_glue.js); this object lives in one module instance, so several viewers on a
// page each have their own.
#include <cstdint>
#include <vector>

#include "platform/display_backend.h"

namespace vx {

class WebDisplay : public DisplayBackend {
public:
    bool OffersMode(int mode) const override;
    bool Open(const Framebuffer* screen) override;
    bool Close() override;
    // Converts the area changed since the last showing and puts it on the canvas.
    void Present() override;

    // Waiting shows the screen first and hands control back to the page (Asyncify), so the
    // page's events run while the viewer waits. A new game asked for by the page ends the
    // replay being waited in with QuitRequest.
    int16_t GetKey() override;
    bool KeyWaiting() override;
    bool WaitForKey(int timeoutMs) override;
    TimeOfDay GetTime() override;
    void PutChar(char c) override;

private:
    bool WaitForCode(int timeoutMs);
    void ThrowWhenReplaced() const;

    const Framebuffer* screen_ = nullptr;
    bool showAll_ = false;
    std::vector<uint32_t> rgba_;  // the canvas's pixels, kept between showings
};

// Nonzero when the page has asked for another game since the replay began.
bool WebReplayReplaced();

}  // namespace vx
