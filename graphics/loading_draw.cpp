#include "graphics/loading_draw.h"

// Drawn once the 2D drawing, the font and the logo mesh exist.
namespace LoadingDraw {
void Background() {}
void Text(f32) {}
void Logo(f32, f32) {}
}  // namespace LoadingDraw
