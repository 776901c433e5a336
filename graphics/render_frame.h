// The frame: the Present of the previous frame first, then begin, clear, the
// current mode's render function, the console message, end; the Present
// itself waits for the next frame (so the card finishes this one while the
// next is prepared) unless the game is paused, a screenshot is due or the
// loading screen asks for it.
#pragma once

#include <atomic>

#include "core/types.h"

class IDirect3DTexture9;

namespace Render {

// The device state word. The console thread sets request bits while the main
// thread works: every change is one atomic or/and.
enum : u32 {
    kDeviceReady = 0x01,           // a video mode is set
    kDevicePresentPending = 0x02,  // a drawn frame waits for its Present
    kDevicePresentNow = 0x04,      // present this frame at once (the loading screen)
    kDeviceNewVideoMode = 0x08,    // the console asked for a new video mode
    kDeviceGrab = 0x10,            // grab (screenshot) this frame
    kDeviceLost = 0x20,            // the device is lost and waits for its reset
};
extern std::atomic<u32> deviceState;

// Draws one frame; presentNow presents it at once (paused, WM_PAINT).
void RenderFrame(bool presentNow);
// BeginScene and the scene target; false when BeginScene fails.
bool BeginFrame();
// Composes the scene now so that overlays can be drawn over it; EndFrame
// then leaves it alone.
void RenderSceneNow();
// Composes the scene unless already done, then EndScene.
void EndFrame();
// Copies the scene target onto the back buffer, one quad a view.
void ComposeScene();
// The scene picture of the frame composed just before this one, kept while
// "display/haze/prev_frame" is on; null when none was kept (the setting was
// off, the first frame, a mode set or a lost device since).
IDirect3DTexture9* PreviousSceneTexture();
// The render side's shut-down hook (at exit and on the fatal paths).
void Shutdown();

// Calls of RenderFrame since start, drawn or not (tests and benchmarks).
i64 FramesRendered();
// Frames that reached EndScene; the dynamic vertex rings count with it.
u32 FrameCounter();

}  // namespace Render

namespace Device {
// Presents a frame that still waits for its Present (before a loading screen
// or the mode switch draws a frame of its own).
void PresentPending();
}  // namespace Device
