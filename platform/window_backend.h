// What a window backend supplies to the message queue of platform/window.cpp.
#pragma once

#include <vector>

#include "platform/window.h"

namespace Plat {

class WindowBackend {
public:
    virtual ~WindowBackend() = default;
    virtual bool Create(const char* title) = 0;
    virtual void Destroy() = 0;
    virtual void Show(bool show) = 0;
    virtual void SetClientSize(int width, int height) = 0;
    virtual void GetClientSize(int* width, int* height) = 0;
    // The client area's top-left corner on the desktop.
    virtual void GetClientOrigin(int* x, int* y) = 0;
    virtual void BringToFront() = 0;
    virtual void SetCursorVisible(bool visible) = 0;
    virtual void WarpMouse(int x, int y) = 0;
    virtual void* Native() = 0;
    // Translates the native events waiting now into messages, appended to out.
    virtual void Pump(std::vector<Message>& out) = 0;
    // Blocks until a native event may be waiting, Wake() was called, or
    // timeoutMs passed (negative: no time-out).
    virtual void Wait(int timeoutMs) = 0;
    // Ends a Wait from any thread.
    virtual void Wake() = 0;
    // Shows a modal box; false when the backend cannot (the caller prints it).
    virtual bool ShowMessageBox(const char* text, const char* title) = 0;
};

WindowBackend* CreateSdlWindowBackend();
WindowBackend* CreateNullWindowBackend();

}  // namespace Plat
