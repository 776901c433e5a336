// Key codes from SDL's scan codes: the virtual-key numbers the window
// procedure expects and the keyboard's own (set 1) scan codes that the key
// messages carry and the keyboard device indexes its state by.
#pragma once

namespace Plat {

struct KeyCodes {
    int virtualKey;  // 0 when the key has none
    int scanCode;    // set-1 scan code, 0 when unknown
    bool extended;   // the scan code is an extended (E0-prefixed) one
};

// sdlScancode is an SDL_Scancode value.
KeyCodes KeyCodesFromSdl(int sdlScancode);

}  // namespace Plat
