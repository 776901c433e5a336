// The title emblem: five slanted pieces drawn from a fixed table of 17
// points in a unit square (x right, y down), a caption in the font's emblem
// glyphs, and background bands that join it to the screen's edges.
#pragma once

#include "core/types.h"
#include "ui/colour.h"

namespace UiPanel {

constexpr i32 kPoints = 17;
constexpr i32 kPieces = 5;
// The caption's characters are moved up by this many codes into the
// font's emblem glyphs.
constexpr i32 kCaptionOffset = 336;

enum Flag : u32 {
    kNoPiece0 = 1,
    kNoPiece1 = 2,
    kNoPiece2 = 4,
    kNoPiece3 = 8,
    kNoPiece4 = 16,
    kNoPieces = 32,
    kCaption = 64,
    kLeftBand = 128,     // the emblem's left side joined to the screen's left edge
    kRightBand = 256,    // its right side (points 13 and 14) to the right edge
    kInnerBand = 512,    // between its inner points 2, 3 and 6
    kBottomBand = 1024,  // from the rectangle's bottom across the screen to y 0.75
    kHouseColours = 2048,  // piece 0 dark red, the others grey 102
    kCaptionColour = 4096, // the caption in the caller's colour
};

// The point of the table (index 0..16) mapped into the rectangle at min of
// the given size.
void MapPoint(const Vec2& min, f32 width, f32 height, i32 index, Vec2* out);
// The point of the unit table.
Vec2 UnitPoint(i32 index);
// The four point indices of piece p.
const i32* PiecePoints(i32 piece);

// pieces: five colours; panel: the bands' colour; caption: the caption's
// colour under kCaptionColour. Alpha times the global alpha factor.
void Draw(const Vec2& min, const Vec2& max, const Colour pieces[kPieces], const Colour& panel, const Colour& caption,
          u32 flags);
// Every colour black.
void DrawSolid(const Vec2& min, const Vec2& max, u32 flags);
// One colour for every piece, the bands and the caption.
void DrawColoured(const Vec2& min, const Vec2& max, const Colour& colour, u32 flags);

}  // namespace UiPanel

namespace UiLogo {

// The emblem's width for its height.
constexpr f32 kAspect = 1.4401f;

// The frontend's title emblem with its caption and shadow, moved left by offset.
void DrawTitle(f32 offset);
// The same for a pop-up screen: moved down as the bars hide, every colour
// at the light grey's alpha.
void DrawTitlePopup(f32 offset);
// The same emblem with its caption and shadow, its top left corner at min,
// height tall, the shadow moved right and down by shadow.
void DrawTitleAt(const Vec2& min, f32 height, f32 shadow);
// Where DrawTitle puts the emblem (offset 0).
void TitleRect(Vec2* min, Vec2* max);

}  // namespace UiLogo
