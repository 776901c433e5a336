// The menu drawer: lays out a vertical or horizontal list of menu items and
// draws it with the sliding highlight, the selection bar, scroll arrows and,
// for long lists, a window of the rows around the selection.
//
// The caller gives the position and the blocks below; each "compute" flag
// asks the layout to work the block's values out from the items and the
// text sizes instead of taking the caller's.
#pragma once

#include "core/types.h"
#include "ui/colour.h"
#include "ui/menu.h"

struct UiMenuDrawer;

// A custom item's draw function (item flag 16): the row's top-left, its
// far corner (the row's size along the list, the width across it), the
// list's clip rectangle, the item's index and its highlight weight.
using UiMenuCustomDraw = void (*)(const UiMenuItem& item, const UiMenuDrawer& drawer, const Vec2& rowMin,
                                  const Vec2& rowMax, const Vec2& clipMin, const Vec2& clipMax, i32 index,
                                  f32 weight);

struct UiMenuDrawer {
    enum Flags : u32 {
        kHorizontal = 1,
        kScrolling = 2,        // a window of 2 x half + 1 rows round the selection; text clipped to the list
        kCentred = 4,          // item text centred
        kRightAligned = 8,     // item text right-aligned
        kExtraEveryRow = 16,   // the selected extra belongs to every row
        kArrows = 32,          // scroll arrows
        kNoBar = 64,           // no selection bar
        kUnclamped = 128,      // the window is not held at the list's ends
        kAlignInRow = 256,     // text placed in the middle of its row
        kIconFromCentre = 512, // icon items centred in their row
        kIconHighlight = 1024, // icon items take the highlight colour
        kNoCrossFade = 2048,   // no sliding highlight
        kFitText = 4096,       // item text narrowed to fit
        kTextShadow = 8192,    // item text with its drop shadow
    };

    struct Range {
        i32 count = 0;
        i32 half = 0;  // rows on each side of the selection in a window
        i32 first = 0, last = 0;
        bool computeCount = true, computeRange = true;
    };
    struct Rows {
        f32 size = 0.0f;           // row height (vertical) or item width (horizontal)
        f32 selectedExtra = 0.0f;  // added to the selected row
        f32 iconScale = 1.0f;
        bool compute = true;
    };
    struct Width {
        f32 width = 0.0f;  // list width (vertical) or row height (horizontal)
        f32 minimum = 0.0f, maximum = 0.0f;  // bounds of a computed width; 0: none
        bool compute = true;
    };
    struct Spacing {
        f32 spacing = 0.0f;      // gap between rows
        f32 arrowMargin = 0.0f;  // the arrows' distance from the list
        bool computeMargin = true;
    };
    struct Sizes {
        f32 textSize = 16.0f;        // points of unselected rows
        f32 selectedGrowth = 4.0f;   // points added to the selected row
    };

    UiMenuDrawer(const UiMenuItem* items, i32 selection, f32 scroll, const Vec2& position, const Range& range,
                 const Rows& rows, const Width& width, const Spacing& spacing, const Sizes& sizes, u32 flags);

    // Works the computed blocks out (count, range, rows, text extent, width,
    // margin, in the order each needs the others).
    void Layout();
    // The list's length along its direction.
    f32 Extent() const;
    // Room a window leaves for the scroll arrows.
    f32 ArrowSpace() const;
    void Draw() const;
    // The selection bar alone, for lists whose rows the caller draws.
    void DrawHighlight() const;
    void DrawSelectionBar() const;

    // A grey triangle pointing up (0), down (1), left (2) or right (3).
    static void DrawArrow(const Vec2& centre, i32 direction, f32 size, f32 grey);
    // The arrow in black, and over it a smaller one in "ui/menus/arrow_col".
    static void DrawArrowOutlined(const Vec2& centre, i32 direction);

    const UiMenuItem* items;
    i32 selection;
    f32 scroll;
    Vec2 position;
    f32 textExtent = 0.0f;
    Range range;
    Rows rows;
    Width width;
    Spacing spacing;
    Sizes sizes;
    u32 flags;

private:
    void ComputeTextExtent();
    void DrawRow(i32 index, const Vec2& at, f32 rowSize, f32 weight, const Vec2& clipMin, const Vec2& clipMax) const;
};

namespace UiRect {
// The frontend's rounded highlight box: the highlight colour at the top
// fading to the same colour with alpha 0 at the bottom, its corners rounded.
void DrawRoundedFade(const Vec2& topLeft, const Vec2& bottomRight);
}  // namespace UiRect
