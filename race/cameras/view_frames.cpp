/*
 * Hides the seams of a split screen, picking its rectangles from the number of views and the split
 * direction. Draw sets the full viewport and screen projection first, because its coordinates span
 * the whole screen, and does nothing for a single view.
 */
#include "race/cameras/view_frames.h"

#include "graphics/device.h"
#include "race/state/camera.h"
#include "ui/colour.h"
#include "ui/draw_2d.h"
#include "ui/shapes.h"

namespace ViewFrames {

namespace view_frames {
constexpr f32 kBottom = 0.75f;
const Colour kBar{8, 8, 10, 255};
// The empty quarter of three views: a dark slate.
const Colour kFill{28, 32, 40, 255};

void Bar(f32 x0, f32 y0, f32 x1, f32 y1) { UiRect::Draw(Vec2{x0, y0}, Vec2{x1, y1}, kBar, 0); }
}  // namespace view_frames

void Draw() {
    using namespace view_frames;
    const i32 count = Cameras::activeCount;
    if (count < 2) return;
    Device::SetViewport(0.0f, 0.0f, 1.0f, 1.0f);
    Ui2D::SetOrtho43();
    Ui2D::SetMode(Ui2D::kUntextured);
    const f32 half = kBarWidth * 0.5f, middleY = kBottom * 0.5f;
    // Filled before the bars, so they lie over its edges.
    if (count == 3) UiRect::Draw(Vec2{0.5f, middleY}, Vec2{1.0f, kBottom}, kFill, 0);
    if (count >= 3 || Cameras::SideBySide()) Bar(0.5f - half, 0.0f, 0.5f + half, kBottom);
    if (count >= 3 || !Cameras::SideBySide()) Bar(0.0f, middleY - half, 1.0f, middleY + half);
    Ui2D::End();
}

}  // namespace ViewFrames
