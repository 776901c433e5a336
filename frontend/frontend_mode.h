// The frontend game mode's (init, update, render) triple: the menus before
// and between races.
//
// Init: the wave bank, the frontend's textures, the model view's assets
// (frontend_models.h), every screen object, the
// screen stack, the background and the top of the flow (frontend_flow.h),
// the background video or still picture and the frontend's music.
// One step (Update): the screen stack (a callback that switched modes ends
// the step), the background video's frame, the no-bars mode, the bars,
// the frame counter, the idle kaleidoscope, the network pump and the
// controller check. One frame (Render): the screens bottom to top.
#pragma once

namespace FrontendMode {
void Init();
void Update();
void Render();
}  // namespace FrontendMode
