// The game window's procedure and the input state it keeps.
#include "game/app.h"
#include "core/console/console.h"
#include "core/input/input_history.h"
#include "core/input/keyboard.h"
#include "game/main_loop.h"
#include "core/input/pads.h"
#include "graphics/render_frame.h"
#include "graphics/video_mode.h"
#include "net/net.h"
#include "platform/window.h"
#include "race/cameras.h"

namespace Keyboard {

// Indexed by the code MapVirtualKey returns, not by the virtual key; 1 while the key is held.
u8 down[256];

// Keys not listed keep their virtual-key code, while the listed ones get the codes that text entry
// shares: left arrow, 37, becomes 3.
u32 MapVirtualKey(u32 vk) {
    switch (vk) {
    case 8: return 8;     // backspace
    case 13: return 10;   // return
    case 16: return 253;  // shift
    case 17: return 254;  // control
    case 18: return 255;  // alt
    case 33: return 5;    // page up
    case 34: return 6;    // page down
    case 35: return 15;   // end
    case 36: return 14;   // home
    case 37: return 3;    // left
    case 38: return 1;    // up
    case 39: return 4;    // right
    case 40: return 2;    // down
    case 45: return 11;   // insert
    case 46: return 7;    // delete
    default: return vk;
    }
}

}  // namespace Keyboard

namespace Mouse {
u32 buttons = 0;
i32 dx = 0;
i32 dy = 0;
}  // namespace Mouse

namespace App {

namespace {

constexpr u32 kAltKey = 255;
// A raw virtual key, compared before mapping, whereas kAltKey is a mapped code and indexes
// Keyboard::down.
constexpr u32 kVkF4 = 0x73;

// Bit 1 is left, 2 right and 4 middle; each changes alone, so left and right held together give 3.
void SetMouseButton(u32 bit, bool down) {
    if (down) {
        Mouse::buttons |= bit;
    } else {
        Mouse::buttons &= ~bit;
    }
}

// A client-area button message for either form of the message.
bool MouseButtonMessage(u32 message) {
    switch (message) {
    case Plat::WM_LBUTTONDOWN: SetMouseButton(1, true); return true;
    case Plat::WM_LBUTTONUP: SetMouseButton(1, false); return true;
    case Plat::WM_RBUTTONDOWN: SetMouseButton(2, true); return true;
    case Plat::WM_RBUTTONUP: SetMouseButton(2, false); return true;
    case Plat::WM_MBUTTONDOWN: SetMouseButton(4, true); return true;
    case Plat::WM_MBUTTONUP: SetMouseButton(4, false); return true;
    default: return false;
    }
}

// Characters from the numeric keypad are left to the system: the pads read
// those keys as keys.
bool IsKeypadScanCode(int scan) {
    switch (scan) {
    case 71: case 72: case 73: case 75: case 76: case 77: case 79: case 80: case 81: case 82: return true;
    default: return false;
    }
}

std::int64_t OnChar(u32 message, std::uint64_t wParam, std::int64_t lParam) {
    // The character cannot tell a keypad 7 from the top-row 7, so the test goes by scan code.
    if (IsKeypadScanCode(Plat::ScanCodeOf(lParam))) return Plat::DefWindowProc(message, wParam, lParam);
    const u32 ch = u32(wParam);
    // The pushed codes match MapVirtualKey's, so control-A and the home key both arrive as 14.
    // Passing other control characters through would confuse them with keys: control-C is 3, the
    // code of the left arrow.
    switch (ch) {
    case 13: InputHistory::Push(10); break;  // return
    case 1: InputHistory::Push(14); break;   // control-A: home
    case 5: InputHistory::Push(15); break;   // control-E: end
    case 27:                                 // escape
    case 21: InputHistory::Push(27); break;  // control-U: clear
    default:
        // Backspace and printable characters as they are; other control
        // characters mean nothing to text entry.
        if (ch == 8 || ch >= 32) InputHistory::Push(ch);
        break;
    }
    return 0;
}

}  // namespace

// Button releases made in another window may not arrive here, so held input is dropped at once.
// With active at 0, MessageLoop blocks for messages instead of ticking; the countdown loses one
// per step, so there it runs out 15 steps, a quarter of a second, after ticking resumes.
void LoseFocus() {
    Mouse::buttons = 0;
    InputHistory::Reset();
    Pads::ClearStates();
    Cameras::mouseSteering = 0;
    active = 0;
    focusCountdown = 15;
}

void CentreCursor() {
    Plat::SetCursorVisible(false);
    int w = 0, h = 0;
    Plat::GetClientSize(&w, &h);
    Plat::WarpMouse(w / 2, h / 2);
    // WM_MOUSEMOVE measures from this same centre, so a centred cursor means zero offsets.
    Mouse::dx = 0;
    Mouse::dy = 0;
}

std::int64_t WindowProc(std::uint32_t message, std::uint64_t wParam, std::int64_t lParam) {
    const bool windowed = VideoMode::Windowed();
    switch (message) {
    case Plat::WM_DESTROY: Plat::PostQuitMessage(App::exitStatus); return 0;
    case Plat::WM_SETFOCUS:
        // Lets MessageLoop tick again. With the old step time, the first Tick after a long absence
        // would run six catch-up steps.
        active = 1;
        // No steps are owed for the time without focus.
        MainLoop::ResetStepTime();
        return 0;
    case Plat::WM_KILLFOCUS: LoseFocus(); return 0;
    case Plat::WM_PAINT:
        Render::RenderFrame(true);
        return Plat::DefWindowProc(message, wParam, lParam);
    case Plat::WM_CLOSE: Plat::DestroyWindow(); return 0;
    // Full screen hides the cursor and returns 1 to mark the message handled. In a window, the low
    // word of lParam tells where the cursor is: frame parts keep the system's cursor, and the
    // client area hides it while a button is held.
    case Plat::WM_SETCURSOR:
        if (!windowed) {
            Plat::SetCursorVisible(false);
            return 1;
        }
        if ((lParam & 0xFFFF) != Plat::HTCLIENT) return Plat::DefWindowProc(message, wParam, lParam);
        Plat::SetCursorVisible(Mouse::buttons == 0);
        return Plat::DefWindowProc(message, wParam, lParam);
    // The subtraction below needs both message groups in the same order and spacing, so that each
    // frame message lands on its client-area twin.
    case Plat::WM_NCLBUTTONDOWN:
    case Plat::WM_NCLBUTTONUP:
    case Plat::WM_NCRBUTTONDOWN:
    case Plat::WM_NCRBUTTONUP:
    case Plat::WM_NCMBUTTONDOWN:
    case Plat::WM_NCMBUTTONUP:
        if (windowed) return Plat::DefWindowProc(message, wParam, lParam);
        // Full screen has no frame: the client-area message of the same button.
        MouseButtonMessage(message - Plat::WM_NCLBUTTONDOWN + Plat::WM_LBUTTONDOWN);
        return 0;
    case Plat::WM_LBUTTONDOWN:
    case Plat::WM_LBUTTONUP:
    case Plat::WM_RBUTTONDOWN:
    case Plat::WM_RBUTTONUP:
    case Plat::WM_MBUTTONDOWN:
    case Plat::WM_MBUTTONUP: MouseButtonMessage(message); return 0;
    case Plat::WM_MOUSEMOVE: {
        int w = 0, h = 0;
        Plat::GetClientSize(&w, &h);
        // An offset from the centre, replaced by each message and not summed: x 700 in a 1280-wide
        // client area gives 60.
        Mouse::dx = Plat::PointX(lParam) - w / 2;
        Mouse::dy = Plat::PointY(lParam) - h / 2;
        return 0;
    }
    case Plat::WM_KEYDOWN:
    case Plat::WM_SYSKEYDOWN: {
        // Read before this key is recorded, so the first press of alt itself does not count as alt
        // held.
        const bool alt = Keyboard::down[kAltKey] != 0;
        if (wParam == kVkF4 && alt) {
            Plat::DestroyWindow();
            return 0;
        }
        const u32 key = Keyboard::MapVirtualKey(u32(wParam)) & 0xFF;
        Keyboard::down[key] = 1;
        // With alt held the key still counts as down, but it does not reach text entry.
        if (alt) return 0;
        // Only editing keys that produce no character are pushed here; return and backspace come
        // through OnChar and would otherwise be entered twice.
        switch (key) {
        case 3: case 4: case 14: case 15: case 7: InputHistory::Push(key); break;
        default: break;
        }
        return 0;
    }
    case Plat::WM_KEYUP:
    // Uses the same mapping and mask as the press, so it clears the entry that the press set.
    case Plat::WM_SYSKEYUP: Keyboard::down[Keyboard::MapVirtualKey(u32(wParam)) & 0xFF] = 0; return 0;
    case Plat::WM_CHAR:
    case Plat::WM_SYSCHAR: return OnChar(message, wParam, lParam);
    case Plat::WM_TIMER: Net::Pump(); return 0;
    case kMsgBringToFront: Plat::BringToFront(); return 0;
    // Runs waiting console lines even when no Tick comes to do it, as while the loop blocks
    // without focus.
    case Console::kWakeMessage: Console::ExecutePending(); return 0;
    default: return Plat::DefWindowProc(message, wParam, lParam);
    }
}

}  // namespace App
