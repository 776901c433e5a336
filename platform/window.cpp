/*
 * Runs a Win32-style message loop for one process-wide window on top of a replaceable backend.
 * PeekMessage pumps the backend into the shared queue and hands out queued messages first, then a
 * pending quit, then the timer. GetMessage repeats that, waiting in the backend between tries, and
 * DispatchMessage passes the result to the window procedure. Key and button messages also update
 * the input layer on their way into the queue, before the game takes them out.
 */
#include "platform/window.h"

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>

#include "platform/input/input.h"
#include "platform/time.h"
#include "platform/window_backend.h"

namespace Plat {

namespace {

struct WindowSystem {
    std::unique_ptr<WindowBackend> backend;
    WindowBackendKind kind = WindowBackendKind::Null;
    WindowProc proc = nullptr;
    bool visible = false;
    // Survives DestroyWindow, so WM_SETFOCUS is posted once until ResetWindowSystem clears it.
    bool focusGivenHeadless = false;

    std::mutex lock;  // guards the queue and the quit state (other threads post)
    std::deque<Message> queue;
    bool quitPending = false;
    int quitCode = 0;

    std::uint32_t timerIntervalMs = 0;
    // An absolute PerfCounter time, meaningful only while timerIntervalMs is not 0.
    std::int64_t timerDueNs = 0;
};

WindowSystem& Sys() {
    static WindowSystem sys;
    return sys;
}

std::int64_t NowNs() { return PerfCounter(); }

// The input layer's keyboard and mouse buttons follow the raw input messages
// as they enter the queue (injected ones too).
void FeedInput(const Message& m) {
    // The system variants share the plain keys' handling, so a key that goes down as WM_SYSKEYDOWN
    // and comes up as WM_KEYUP is still released.
    switch (m.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: Input::OnKey(Input::KeyCodeFromKeyMessage(m.lParam), true); break;
    case WM_KEYUP:
    case WM_SYSKEYUP: Input::OnKey(Input::KeyCodeFromKeyMessage(m.lParam), false); break;
    case WM_LBUTTONDOWN: Input::OnMouseButton(0, true); break;
    case WM_LBUTTONUP: Input::OnMouseButton(0, false); break;
    case WM_RBUTTONDOWN: Input::OnMouseButton(1, true); break;
    case WM_RBUTTONUP: Input::OnMouseButton(1, false); break;
    case WM_MBUTTONDOWN: Input::OnMouseButton(2, true); break;
    case WM_MBUTTONUP: Input::OnMouseButton(2, false); break;
    default: break;
    }
}

void PumpBackend(WindowSystem& s) {
    if (!s.backend) return;
    // The backend fills a local list so that Pump runs without the lock; the mutex is not
    // recursive, and PostMessage takes it too.
    std::vector<Message> input;
    s.backend->Pump(input);
    if (input.empty()) return;
    for (const Message& m : input) FeedInput(m);
    std::lock_guard<std::mutex> g(s.lock);
    for (const Message& m : input) s.queue.push_back(m);
}

// Milliseconds until the timer is due (0 when due), or -1 without a timer.
int TimerWaitMs(const WindowSystem& s) {
    if (s.timerIntervalMs == 0) return -1;
    std::int64_t left = s.timerDueNs - NowNs();
    if (left <= 0) return 0;
    // Rounds up: 16200000 ns left gives 17 ms. Rounding down would turn the last fraction of a
    // millisecond into 0 and make GetMessage spin until the timer is due.
    return int((left + 999999) / 1000000);
}

}  // namespace

bool IsHeadless() {
    const char* v = std::getenv("VELKOR_HEADLESS");
    // Unset, empty and "0" mean no; any other text, even "false", means headless.
    return v && v[0] && std::strcmp(v, "0") != 0;
}

bool CreateGameWindow(const char* title, WindowProc proc, WindowBackendKind kind) {
    WindowSystem& s = Sys();
    // One window at a time: a second call fails until DestroyWindow or ResetWindowSystem has run.
    if (s.backend) return false;
    s.proc = proc;
    if (kind == WindowBackendKind::Sdl) {
        std::unique_ptr<WindowBackend> sdl(CreateSdlWindowBackend());
        if (sdl && sdl->Create(title)) {
            s.backend = std::move(sdl);
            s.kind = WindowBackendKind::Sdl;
            return true;
        }
        std::fprintf(stderr, "velkor2: no window system available, running without a window\n");
    }
    // Reached by request or when SDL fails, so a true result does not promise a real window;
    // CurrentBackend tells which kind was used.
    s.backend.reset(CreateNullWindowBackend());
    s.kind = WindowBackendKind::Null;
    return s.backend->Create(title);
}

bool HasWindow() { return Sys().backend != nullptr; }
WindowBackendKind CurrentBackend() { return Sys().kind; }
void* NativeWindow() { return Sys().backend ? Sys().backend->Native() : nullptr; }

void DestroyWindow() {
    WindowSystem& s = Sys();
    if (!s.backend) return;
    // Called directly, not queued, and while the backend still exists, so the handler can still
    // query the window. The queue, quit state and timer outlive the window, so a quit posted here
    // still reaches GetMessage.
    if (s.proc) s.proc(WM_DESTROY, 0, 0);
    s.backend->Destroy();
    s.backend.reset();
    s.visible = false;
}

void ShowWindow(bool show) {
    WindowSystem& s = Sys();
    if (!s.backend) return;
    s.backend->Show(show);
    s.visible = show;
    // Headless there is no window manager to give the focus: the window counts
    // as active from the moment it is shown.
    if (show && IsHeadless() && !s.focusGivenHeadless) {
        s.focusGivenHeadless = true;
        PostMessage(WM_SETFOCUS);
    }
}

bool IsWindowVisible() { return Sys().visible; }

void SetClientSize(int width, int height) {
    if (Sys().backend) Sys().backend->SetClientSize(width, height);
}

void GetClientSize(int* width, int* height) {
    if (Sys().backend) {
        Sys().backend->GetClientSize(width, height);
    } else {
        *width = 0;
        *height = 0;
    }
}

void GetClientOrigin(int* x, int* y) {
    *x = 0;
    *y = 0;
    if (Sys().backend) Sys().backend->GetClientOrigin(x, y);
}

void BringToFront() {
    if (Sys().backend) Sys().backend->BringToFront();
}

void SetCursorVisible(bool visible) {
    if (Sys().backend) Sys().backend->SetCursorVisible(visible);
}

void WarpMouse(int x, int y) {
    if (Sys().backend) Sys().backend->WarpMouse(x, y);
}

bool PeekMessage(Message* out, bool remove) {
    WindowSystem& s = Sys();
    // Must come before the lock below, since PumpBackend takes the same mutex.
    PumpBackend(s);
    std::lock_guard<std::mutex> g(s.lock);
    if (!s.queue.empty()) {
        *out = s.queue.front();
        if (remove) s.queue.pop_front();
        return true;
    }
    // Quit is a flag, not a queue entry, so messages still waiting are delivered before it, even
    // those posted after PostQuitMessage.
    if (s.quitPending) {
        *out = Message{WM_QUIT, std::uint64_t(s.quitCode), 0};
        if (remove) s.quitPending = false;
        return true;
    }
    // With a 100 ms interval due at 1000 ms and a first look at 1350 ms, one WM_TIMER comes out
    // and the next is due at 1450 ms. Peeking without remove leaves it due.
    if (s.timerIntervalMs != 0 && NowNs() >= s.timerDueNs) {
        *out = Message{WM_TIMER, 0, 0};
        if (remove) {
            // Like the system's timer: late ticks are not queued up.
            s.timerDueNs = NowNs() + std::int64_t(s.timerIntervalMs) * 1000000;
        }
        return true;
    }
    return false;
}

bool GetMessage(Message* out) {
    WindowSystem& s = Sys();
    for (;;) {
        if (PeekMessage(out, true)) return out->message != WM_QUIT;
        if (!s.backend) {
            // Nothing can ever arrive but posted messages and the timer.
            static WindowBackend* idle = CreateNullWindowBackend();
            // Without a window there is no backend for PostMessage to wake, so with no timer set
            // the wait is 10 ms at a time to notice posted messages.
            idle->Wait(TimerWaitMs(s) < 0 ? 10 : TimerWaitMs(s));
            continue;
        }
        s.backend->Wait(TimerWaitMs(s));
    }
}

std::int64_t DispatchMessage(const Message& msg) {
    WindowSystem& s = Sys();
    if (s.proc) return s.proc(msg.message, msg.wParam, msg.lParam);
    return DefWindowProc(msg.message, msg.wParam, msg.lParam);
}

void PostMessage(std::uint32_t message, std::uint64_t wParam, std::int64_t lParam) {
    WindowSystem& s = Sys();
    {
        std::lock_guard<std::mutex> g(s.lock);
        s.queue.push_back(Message{message, wParam, lParam});
    }
    // Done after the lock is released, so a woken thread does not run straight into a held mutex.
    if (s.backend) s.backend->Wake();
}

void PostQuitMessage(int exitCode) {
    WindowSystem& s = Sys();
    {
        std::lock_guard<std::mutex> g(s.lock);
        // A second call before the quit is taken only replaces the code; one WM_QUIT comes out.
        s.quitPending = true;
        s.quitCode = exitCode;
    }
    if (s.backend) s.backend->Wake();
}

std::int64_t DefWindowProc(std::uint32_t message, std::uint64_t, std::int64_t) {
    // A window procedure that handles WM_CLOSE itself without calling this keeps the window open.
    if (message == WM_CLOSE) DestroyWindow();
    return 0;
}

void SetTimer(std::uint32_t intervalMs) {
    WindowSystem& s = Sys();
    // There is a single timer: each call replaces it and starts a full new interval, and 0 turns
    // it off.
    s.timerIntervalMs = intervalMs;
    s.timerDueNs = NowNs() + std::int64_t(intervalMs) * 1000000;
}

void MessageBox(const char* text, const char* title) {
    WindowSystem& s = Sys();
    if (!IsHeadless() && s.backend && s.backend->ShowMessageBox(text, title)) return;
    std::fprintf(stderr, "%s\n%s\n", title, text);
}

void InjectMessage(const Message& msg) {
    WindowSystem& s = Sys();
    // Unlike PostMessage, this updates the input layer as well, so an injected key reads as held
    // just like one from the backend.
    FeedInput(msg);
    std::lock_guard<std::mutex> g(s.lock);
    s.queue.push_back(msg);
}

void ResetWindowSystem() {
    WindowSystem& s = Sys();
    // Unlike DestroyWindow, this sends no WM_DESTROY, and it also drops the procedure, waiting
    // messages, pending quit and timer.
    if (s.backend) s.backend->Destroy();
    s.backend.reset();
    s.proc = nullptr;
    s.visible = false;
    s.focusGivenHeadless = false;
    std::lock_guard<std::mutex> g(s.lock);
    s.queue.clear();
    s.quitPending = false;
    s.quitCode = 0;
    s.timerIntervalMs = 0;
}

}  // namespace Plat
