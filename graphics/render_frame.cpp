#include "graphics/render_frame.h"

#include "core/main_loop.h"

namespace Render {

std::atomic<u32> deviceState{0};

namespace {
i64 g_frames = 0;
}

void RenderFrame(bool) {
    ++g_frames;
    // A render function installed by a mode switch waits for its mode's first
    // step, so it never draws state its update has not made yet.
    if (MainLoop::render && MainLoop::frameRender == MainLoop::render) MainLoop::render();
    // Until the device exists a grab request has nothing to capture.
    deviceState.fetch_and(~u32(kDeviceGrab));
}

void Shutdown() {}

i64 FramesRendered() { return g_frames; }

}  // namespace Render

namespace Device {
void PresentPending() { Render::deviceState.fetch_and(~u32(Render::kDevicePresentPending)); }
}  // namespace Device
