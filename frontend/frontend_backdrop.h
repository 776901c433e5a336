// What the frontend draws behind its pages: a plain dark backdrop with the
// band of the bar layout that holds the button prompts and the title
// emblem, until the frontend's own scene and backdrop are drawn.
#pragma once

namespace FrontendBackdrop {
void Draw();
}  // namespace FrontendBackdrop
