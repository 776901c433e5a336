// The SDL2 window backend: a real window (or SDL's offscreen driver when
// headless) whose events become the shell's window messages.
#include <SDL2/SDL.h>

#include <cstdio>

#include "platform/gfx/gl/window_presenter.h"
#include "platform/input/input.h"
#include "platform/sdl/sdl_keymap.h"
#include "platform/window_backend.h"

namespace Plat {

namespace {

// Decodes one UTF-8 sequence; returns its length (at least 1) and the code point.
int DecodeUtf8(const char* s, std::uint32_t* cp) {
    const unsigned char c = static_cast<unsigned char>(s[0]);
    // The lead byte's high bits give the length: 110 for two bytes, 1110 for three, 11110 for
    // four. A stray continuation byte or an invalid lead gives 0.
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0) {
        *cp = '?';
        // One byte is still consumed, so a caller looping over the text moves on.
        return 1;
    }
    // Strips the length bits from the lead byte. For C3 A9 the mask is 0x1F, leaving 3; the loop
    // then makes (3 << 6) | 0x29 = 0xE9.
    std::uint32_t v = len == 1 ? c : c & (0x7F >> len);
    for (int i = 1; i < len; ++i) {
        const unsigned char d = static_cast<unsigned char>(s[i]);
        // A sequence cut short ends here. The terminating zero is no continuation byte either, so
        // the reading does not run past the end of the string.
        if ((d & 0xC0) != 0x80) {
            *cp = '?';
            // Returns only the bytes accepted so far, so that decoding resumes at the byte that
            // broke the sequence.
            return i;
        }
        v = (v << 6) | (d & 0x3F);
    }
    *cp = v;
    return len;
}

// Owns one SDL window. Pump drains SDL's queue through Translate, which appends zero or more
// messages per event; Wait sleeps until that queue has something, and Wake puts an empty event
// there. The window calls check window_, so they do nothing before Create or after Destroy.
class SdlWindowBackend final : public WindowBackend {
public:
    bool Create(const char* title) override {
        // SDL reads the driver hints when a subsystem starts, so they must be set before
        // SDL_InitSubSystem.
        if (IsHeadless()) {
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
            SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        }
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            std::fprintf(stderr, "velkor2: SDL video: %s\n", SDL_GetError());
            return false;
        }
        // The GL library stays loaded for the whole run: the graphics device
        // makes and drops contexts on this window, and unloading the driver
        // between them would only cost time.
        SDL_GL_LoadLibrary(nullptr);
        window_ = SDL_CreateWindow(title, 0, 0, 640, 480, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
        // Second try without OpenGL, so that a machine without a usable GL driver still gets a
        // window.
        if (!window_) window_ = SDL_CreateWindow(title, 0, 0, 640, 480, SDL_WINDOW_HIDDEN);
        if (!window_) {
            std::fprintf(stderr, "velkor2: SDL window: %s\n", SDL_GetError());
            // Undoes the initialisation above, so a failed Create leaves no subsystem reference
            // behind.
            SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
            return false;
        }
        // Reserves an event type of our own for Wake; SDL returns Uint32(-1) when none is left.
        wakeEvent_ = SDL_RegisterEvents(1);
        SDL_StartTextInput();
        return true;
    }

    void Destroy() override {
        // Makes a second Destroy harmless.
        if (!window_) return;
        // A frame still on its way into the window is shown first.
        Gfx::Gl::StopShowingIn(window_);
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        SDL_StopTextInput();
    }

    void Show(bool show) override {
        if (!window_) return;
        if (show) {
            SDL_ShowWindow(window_);
        } else {
            SDL_HideWindow(window_);
        }
    }

    void SetClientSize(int width, int height) override {
        if (window_) SDL_SetWindowSize(window_, width, height);
    }

    void GetClientSize(int* width, int* height) override {
        *width = 0;
        *height = 0;
        if (window_) SDL_GetWindowSize(window_, width, height);
    }

    void GetClientOrigin(int* x, int* y) override {
        *x = 0;
        *y = 0;
        if (window_) SDL_GetWindowPosition(window_, x, y);
    }

    void BringToFront() override {
        if (!window_) return;
        // Raising does not make a hidden window visible, so it is shown first.
        SDL_ShowWindow(window_);
        SDL_RaiseWindow(window_);
    }

    void SetCursorVisible(bool visible) override { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

    void WarpMouse(int x, int y) override {
        if (window_) SDL_WarpMouseInWindow(window_, x, y);
    }

    void* Native() override { return window_; }

    void Pump(std::vector<Message>& out) override {
        SDL_Event e;
        while (SDL_PollEvent(&e)) Translate(e, out);
    }

    void Wait(int timeoutMs) override {
        if (timeoutMs < 0) {
            // With a null event SDL leaves the event in its queue, where the next Pump finds it.
            SDL_WaitEvent(nullptr);
        } else {
            SDL_WaitEventTimeout(nullptr, timeoutMs);
        }
    }

    void Wake() override {
        // Without a registered type there is nothing valid to push.
        if (wakeEvent_ == Uint32(-1)) return;
        SDL_Event e;
        SDL_zero(e);
        // Translate has no case for this type, so the event ends a Wait without producing a
        // message.
        e.type = wakeEvent_;
        SDL_PushEvent(&e);
    }

    bool ShowMessageBox(const char* text, const char* title) override {
        // SDL returns 0 on success, hence the comparison; window_ may be null, which gives a box
        // without a parent.
        return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title, text, window_) == 0;
    }

private:
    void Translate(const SDL_Event& e, std::vector<Message>& out) {
        switch (e.type) {
        case SDL_QUIT:
            // SIGINT and SIGTERM arrive here: close the window the normal way.
            out.push_back({WM_CLOSE, 0, 0});
            break;
        case SDL_WINDOWEVENT:
            // Skips events that belong to another SDL window.
            if (e.window.windowID != SDL_GetWindowID(window_)) break;
            switch (e.window.event) {
            case SDL_WINDOWEVENT_CLOSE: out.push_back({WM_CLOSE, 0, 0}); break;
            case SDL_WINDOWEVENT_EXPOSED: out.push_back({WM_PAINT, 0, 0}); break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                // Headless runs pass on no focus changes, neither gained nor lost.
                if (!IsHeadless()) out.push_back({WM_SETFOCUS, 0, 0});
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                if (!IsHeadless()) out.push_back({WM_KILLFOCUS, 0, 0});
                break;
            default: break;
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: TranslateKey(e.key, out); break;
        case SDL_TEXTINPUT: {
            const char* s = e.text.text;
            // One text event may hold several characters, and each becomes its own message.
            while (*s) {
                std::uint32_t cp;
                s += DecodeUtf8(s, &cp);
                // Text events carry no scan code, so the one from the latest key press is put into
                // bits 16 and up.
                out.push_back({altHeld_ ? WM_SYSCHAR : WM_CHAR, cp, std::int64_t(lastScan_) << 16});
            }
            break;
        }
        case SDL_MOUSEMOTION:
            // The mouse device counts relative motion, which the message does not carry.
            Input::OnMouseMotion(e.motion.xrel, e.motion.yrel);
            out.push_back({WM_MOUSEMOVE, 0, PackPoint(e.motion.x, e.motion.y)});
            break;
        case SDL_MOUSEWHEEL: {
            // With "natural" scrolling SDL reports the opposite sign; it is turned back so that
            // positive means away from the user.
            const int notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
            // Purely horizontal scrolling has no vertical notches and gives no message.
            if (notches == 0) break;
            int x = 0, y = 0;
            // The pointer's position is asked for separately and is relative to the window.
            SDL_GetMouseState(&x, &y);
            // One notch counts 120. The signed value is cut to 16 bits so that the shift fills
            // just the high word: -1 notch is 0xFF88 and becomes 0xFF880000.
            const std::uint64_t delta = std::uint16_t(std::int16_t(notches * 120));
            out.push_back({WM_MOUSEWHEEL, delta << 16, PackPoint(x, y)});
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            // Stays 0 for the extra side buttons, which are then dropped.
            std::uint32_t msg = 0;
            if (e.button.button == SDL_BUTTON_LEFT) msg = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
            if (e.button.button == SDL_BUTTON_RIGHT) msg = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
            if (e.button.button == SDL_BUTTON_MIDDLE) msg = down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
            if (msg) out.push_back({msg, 0, PackPoint(e.button.x, e.button.y)});
            break;
        }
        default: break;
        }
    }

    void TranslateKey(const SDL_KeyboardEvent& k, std::vector<Message>& out) {
        const KeyCodes codes = KeyCodesFromSdl(k.keysym.scancode);
        const bool down = k.type == SDL_KEYDOWN;
        const bool isAlt = k.keysym.scancode == SDL_SCANCODE_LALT || k.keysym.scancode == SDL_SCANCODE_RALT;
        // Updated before alt is computed, so pressing Alt itself already counts as a system key.
        if (isAlt) altHeld_ = down;
        const bool alt = altHeld_ || (k.keysym.mod & KMOD_ALT) != 0;
        // Builds the Windows key layout: repeat count 1 in the low word, scan code from bit 16,
        // extended at 24, Alt at 29, previously down at 30, released at 31. Releasing A (scan code
        // 30) without Alt gives 0xC01E0001.
        std::int64_t lParam = 1 | (std::int64_t(codes.scanCode) << 16);
        if (codes.extended) lParam |= std::int64_t(1) << 24;
        if (alt) lParam |= std::int64_t(1) << 29;
        if (k.repeat) lParam |= std::int64_t(1) << 30;
        if (!down) lParam |= (std::int64_t(1) << 30) | (std::int64_t(1) << 31);
        // Keys without a virtual key send nothing; altHeld_ is already up to date by now.
        if (codes.virtualKey == 0) return;
        if (down) {
            // Kept for the text event that follows this press.
            lastScan_ = codes.scanCode;
            out.push_back({alt ? WM_SYSKEYDOWN : WM_KEYDOWN, std::uint64_t(codes.virtualKey), lParam});
            // The character messages that text input does not give: control keys.
            int ch = 0;
            // Enter, Backspace, Escape and Tab: their virtual-key numbers equal their ASCII
            // control codes, so the value is used unchanged.
            if (codes.virtualKey == 0x0D || codes.virtualKey == 0x08 || codes.virtualKey == 0x1B ||
                codes.virtualKey == 0x09) {
                ch = codes.virtualKey;
            } else if ((k.keysym.mod & KMOD_CTRL) && codes.virtualKey >= 'A' && codes.virtualKey <= 'Z') {
                // Ctrl with a letter gives its control character: Ctrl+C is 'C' - 'A' + 1 = 3.
                ch = codes.virtualKey - 'A' + 1;
            }
            // Sent after the key-down message, so the receiver sees the press before its
            // character.
            if (ch) out.push_back({alt ? WM_SYSCHAR : WM_CHAR, std::uint64_t(ch), lParam});
        } else {
            out.push_back({alt ? WM_SYSKEYUP : WM_KEYUP, std::uint64_t(codes.virtualKey), lParam});
        }
    }

    SDL_Window* window_ = nullptr;
    // Uint32(-1) means "not registered" and turns Wake into a no-op.
    Uint32 wakeEvent_ = Uint32(-1);
    bool altHeld_ = false;
    int lastScan_ = 0;
};

}  // namespace

WindowBackend* CreateSdlWindowBackend() { return new SdlWindowBackend(); }

}  // namespace Plat
