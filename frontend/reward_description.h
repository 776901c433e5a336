// The description panel of the extras' lists: the texts of the rewards the
// selected line stands for, one under the other with a thin bar between
// two, in a translucent box from "frontend/unlockablelist/x" to the safe
// area's right edge, centred between the safe top and bottom. The text
// starts at "font_size" points and is made smaller until the whole block
// is at most "max_height" high.
#pragma once

#include "core/types.h"

namespace RewardDescription {

constexpr i32 kMostTexts = 8;

// The point size the texts are drawn at in a panel width wide (never
// below 1).
i32 FitSize(const char* const* texts, i32 count, f32 width);
// The panel's left edge and width now.
f32 Left();
f32 Width();
// Draws the panel; nothing for no texts. alpha fades the whole panel.
void Draw(const char* const* texts, i32 count, f32 alpha);

}  // namespace RewardDescription
