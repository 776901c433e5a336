// What game initialisation asks of the UI toolkit besides the font.
#pragma once

namespace FrontendIcons {
// The 11-entry table of icon textures used for button glyphs inside text.
void Alloc();
void Load();
}  // namespace FrontendIcons

namespace UiBars {
// Lays out the top and bottom UI bars from their settings.
void DrawAll();
}  // namespace UiBars
