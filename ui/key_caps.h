// The keyboard's keys in place of a pad's buttons: a button prompt's glyph
// (or a button icon inside a text) stands for the key that does the same
// on the keyboard pad, drawn as a key cap with the key's name or arrows:
// confirm "A" Enter, back "B" Esc, the third button "X"/"Y" Tab, "d" Del,
// "C" and "V" themselves, "n" the keypad's 4 and 6, and the direction
// glyphs "u" (up, down), "l" (left, right) and "U" (all four) the arrows.
// The pads tell which to show (Pads::KeyboardPrompts).
#pragma once

#include "core/types.h"
#include "ui/colour.h"

namespace KeyCaps {

// Whether prompts name keys now: after a key press or a pad's (the pads
// tell), or, while FollowPad holds a player, whether that player's pad is
// played from the keyboard.
bool Shown();
// What is drawn from now on belongs to the player's pad (a sign-on slot's
// window); -1 goes back to the last press.
void FollowPad(i32 player);
// The key's name for a glyph; null for the arrow glyphs and unknown ones.
const char* Label(char glyph);
// Whether the glyph has a key cap.
bool Known(char glyph);
// The cap's width on a line of height h.
f32 Width(char glyph, f32 h);
// The cap between min and max at the alpha (0..1).
void Draw(const Vec2& min, const Vec2& max, char glyph, f32 alpha);

}  // namespace KeyCaps
