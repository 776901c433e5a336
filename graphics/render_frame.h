// The frame: drawn once after each batch of steps by the current mode's
// render function. The device and present come with the graphics device.
#pragma once

#include <atomic>

#include "core/types.h"

namespace Render {

// The device state word: request bits other threads set for the main thread.
enum : u32 {
    kDevicePresentPending = 0x02,  // a drawn frame waits for its Present
    kDevicePresentNow = 0x04,      // present this frame at once (the loading screen)
    kDeviceNewVideoMode = 0x08,  // the console asked for a new video mode
    kDeviceGrab = 0x10,          // grab (screenshot) this frame
};
extern std::atomic<u32> deviceState;

// Draws one frame; paused presents at once.
void RenderFrame(bool paused);
// Releases the device at shut-down and on the fatal paths.
void Shutdown();

// Frames drawn by RenderFrame since start (for tests and benchmarks).
i64 FramesRendered();

}  // namespace Render

namespace Device {
// Presents a frame that still waits for its Present (before a loading screen
// or the mode switch draws a frame of its own).
void PresentPending();
}  // namespace Device
