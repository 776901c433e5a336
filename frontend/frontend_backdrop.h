// What the frontend draws behind its pages: a plain dark backdrop with the
// title and prompt bands of the bar layout, until the frontend's own
// scene and backdrop are drawn.
#pragma once

namespace FrontendBackdrop {
void Draw();
}  // namespace FrontendBackdrop
