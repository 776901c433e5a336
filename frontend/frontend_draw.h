// The 2D drawing the frontend's panels go through: the toolkit's
// rectangles, text and sprites, behind a table that a test replaces with a
// recorder to see what was drawn where.
#pragma once

#include "core/types.h"
#include "ui/colour.h"
#include "ui/text_style.h"

class Texture;

namespace FrontendDraw {

struct Backend {
    void (*rectEx)(const Vec2& a, const Vec2& b, const Colour& c1, const Colour& c2, f32 split, u32 flags);
    void (*rect)(const Vec2& a, const Vec2& b, const Colour& c, u32 flags);
    void (*line)(const Vec2& at, const TextStyle& style, const char* text, u32 flags);
    void (*box)(const Vec2& a, const Vec2& b, const TextStyle& style, const char* text, u32 flags);
    void (*sprite)(const Vec2& a, const Vec2& b, const Texture* texture, const Colour& c, u32 flags);
    void (*turned)(const Vec2& a, const Vec2& b, const Vec2& pivot, f32 angle, const Texture* texture,
                   const Colour& c, u32 flags);
};

// The toolkit's drawing.
extern const Backend kToolkit;
// The backend in use (kToolkit unless a test set another).
extern const Backend* backend;

inline const Backend& Use() { return *backend; }

}  // namespace FrontendDraw
