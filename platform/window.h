// The game window and its message queue, shaped like the message loop the
// shell is written against: a window procedure receives numbered messages,
// PeekMessage polls, GetMessage blocks, a timer posts WM_TIMER, other threads
// post messages. Two backends: SDL2 (a real window, or SDL's offscreen driver
// when VELKOR_HEADLESS=1) and a null backend driven by injected events, for
// tests and for machines where SDL cannot start.
#pragma once

#include <cstdint>

namespace Plat {

// Message numbers (the values the shell's window procedure switches on).
enum : std::uint32_t {
    WM_NULL = 0x0000,
    WM_DESTROY = 0x0002,
    WM_SETFOCUS = 0x0007,
    WM_KILLFOCUS = 0x0008,
    WM_PAINT = 0x000F,
    WM_CLOSE = 0x0010,
    WM_QUIT = 0x0012,
    WM_SETCURSOR = 0x0020,
    WM_NCLBUTTONDOWN = 0x00A1,
    WM_NCLBUTTONUP = 0x00A2,
    WM_NCRBUTTONDOWN = 0x00A4,
    WM_NCRBUTTONUP = 0x00A5,
    WM_NCMBUTTONDOWN = 0x00A7,
    WM_NCMBUTTONUP = 0x00A8,
    WM_KEYDOWN = 0x0100,
    WM_KEYUP = 0x0101,
    WM_CHAR = 0x0102,
    WM_SYSKEYDOWN = 0x0104,
    WM_SYSKEYUP = 0x0105,
    WM_SYSCHAR = 0x0106,
    WM_TIMER = 0x0113,
    WM_MOUSEMOVE = 0x0200,
    WM_LBUTTONDOWN = 0x0201,
    WM_LBUTTONUP = 0x0202,
    WM_RBUTTONDOWN = 0x0204,
    WM_RBUTTONUP = 0x0205,
    WM_MBUTTONDOWN = 0x0207,
    WM_MBUTTONUP = 0x0208,
    WM_MOUSEWHEEL = 0x020A,  // wheel notches times 120 in the high word of wParam (signed)
    WM_USER = 0x0400,
};

// Hit-test code carried by WM_SETCURSOR's low word of lParam: inside the client area.
constexpr std::int64_t HTCLIENT = 1;

struct Message {
    std::uint32_t message = WM_NULL;
    std::uint64_t wParam = 0;
    std::int64_t lParam = 0;
};

using WindowProc = std::int64_t (*)(std::uint32_t message, std::uint64_t wParam, std::int64_t lParam);

// Packs client coordinates the way mouse messages carry them (x low 16 bits, y next 16, signed).
inline std::int64_t PackPoint(int x, int y) {
    return std::int64_t(std::uint16_t(std::int16_t(x))) | (std::int64_t(std::uint16_t(std::int16_t(y))) << 16);
}
inline int PointX(std::int64_t lParam) { return std::int16_t(std::uint16_t(lParam & 0xFFFF)); }
inline int PointY(std::int64_t lParam) { return std::int16_t(std::uint16_t((lParam >> 16) & 0xFFFF)); }
// Key messages carry the keyboard's scan code in bits 16..23 of lParam.
inline int ScanCodeOf(std::int64_t lParam) { return int((lParam >> 16) & 0xFF); }

// True when VELKOR_HEADLESS=1: offscreen video, dummy audio, the window always
// counts as active, message boxes go to stderr.
bool IsHeadless();

enum class WindowBackendKind { Sdl, Null };

// Creates the game window (not shown) with the given procedure. With kind Sdl
// it falls back to the null backend, saying so on stderr, when SDL cannot start.
bool CreateGameWindow(const char* title, WindowProc proc, WindowBackendKind kind = WindowBackendKind::Sdl);
bool HasWindow();
WindowBackendKind CurrentBackend();
// The native window for the graphics layer (an SDL_Window*), or null.
void* NativeWindow();

// Sends WM_DESTROY to the procedure at once (as the system does) and destroys the window.
void DestroyWindow();
void ShowWindow(bool show);
bool IsWindowVisible();
// Sets the client area's size; the window's frame is the backend's business.
void SetClientSize(int width, int height);
void GetClientSize(int* width, int* height);
// The client area's top-left corner on the desktop (0, 0 without a window).
void GetClientOrigin(int* x, int* y);
// Brings the window to the front and gives it the focus.
void BringToFront();
void SetCursorVisible(bool visible);
// Moves the pointer to a client-area position.
void WarpMouse(int x, int y);

// The message queue. Peek/Get return posted and input messages in order; WM_PAINT
// and WM_TIMER come only when nothing else waits; WM_QUIT comes last.
bool PeekMessage(Message* out, bool remove);
// Blocks until a message arrives; false when it is WM_QUIT.
bool GetMessage(Message* out);
// Calls the window procedure with the message.
std::int64_t DispatchMessage(const Message& msg);
// Safe from any thread; wakes a blocked GetMessage.
void PostMessage(std::uint32_t message, std::uint64_t wParam = 0, std::int64_t lParam = 0);
void PostQuitMessage(int exitCode);
// The default procedure: WM_CLOSE destroys the window, everything else is ignored.
std::int64_t DefWindowProc(std::uint32_t message, std::uint64_t wParam, std::int64_t lParam);
// A repeating WM_TIMER every interval milliseconds (0 stops it).
void SetTimer(std::uint32_t intervalMs);

// A modal message box with an OK button; on stderr when headless or without a window.
void MessageBox(const char* text, const char* title);

// Queues an input message as if the user made it (tests, scripted play); the
// input layer's keyboard and mouse buttons follow it at once.
void InjectMessage(const Message& msg);
// Forgets the window and every queued message (tests).
void ResetWindowSystem();

}  // namespace Plat
