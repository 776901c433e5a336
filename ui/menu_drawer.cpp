/*
 * Lays out a menu as a column or a row and paints it with its selection bar, arrows and sliding
 * highlight. The constructor runs Layout, which settles the row range, row size and width where
 * the caller left them to be computed; Draw and its row helpers are const and work from those
 * members. Draw places the bar and arrows, finds which rows a gliding scroll uncovers, and walks a
 * cursor along the list, handing each row to DrawRow with its highlight weight. The arrows and the
 * rounded bar bake Ui2D::alphaFactor and depth into their vertices, so both must be set
 * beforehand.
 */
#include "ui/menu_drawer.h"

#include <cmath>

#include "core/tweak/tweak_kinds.h"
#include "ui/draw_2d.h"
#include "ui/shapes.h"
#include "ui/sprites.h"
#include "ui/text_draw.h"
#include "ui/vertices_2d.h"

namespace {

TweakFloat g_arrowAngle("ui/menus/arrow_angle", 1.0f, 0.0f, 1.0f);
TweakFloat g_arrowSize("ui/menus/arrow_size", 0.01f, 0.0f, 0.05f);
TweakFloat g_arrowColour("ui/menus/arrow_col", 0.7f, 0.0f, 1.0f);

constexpr u32 kLongestItemText = 512;
// A row's icon (a lock, a banner) is a square of the row's size; its text
// starts a quarter of that after it.
constexpr f32 kIconAdvance = 1.25f;

bool IconOrCustom(const UiMenuItem& item) { return (item.flags & (UiMenuFlag::kIcon | UiMenuFlag::kCustom)) != 0; }

// The text flags of a row.
u32 RowTextFlags(u32 drawerFlags) {
    const bool inRow = (drawerFlags & UiMenuDrawer::kAlignInRow) != 0;
    u32 text = 0;
    if (drawerFlags & UiMenuDrawer::kCentred) {
        text = inRow ? UiText::kMiddleCentre : UiText::kTopCentre;
    } else if (drawerFlags & UiMenuDrawer::kRightAligned) {
        text = inRow ? UiText::kMiddleRight : UiText::kTopRight;
    } else if (inRow) {
        text = UiText::kMiddleLeft;
    }
    if (inRow) text |= UiText::kWrap;
    if (!(drawerFlags & UiMenuDrawer::kHorizontal) && !(drawerFlags & UiMenuDrawer::kExtraEveryRow)) {
        text |= UiText::kSingleLine;
    }
    if (drawerFlags & UiMenuDrawer::kTextShadow) text |= UiText::kShadow;
    return text;
}

}  // namespace

UiMenuDrawer::UiMenuDrawer(const UiMenuItem* items_, i32 selection_, f32 scroll_, const Vec2& position_,
                           const Range& range_, const Rows& rows_, const Width& width_, const Spacing& spacing_,
                           const Sizes& sizes_, u32 flags_)
    : items(items_),
      selection(selection_),
      scroll(scroll_),
      position(position_),
      range(range_),
      rows(rows_),
      width(width_),
      spacing(spacing_),
      sizes(sizes_),
      flags(flags_) {
    // Layout runs here, so the range follows the selection passed in; the items are held by
    // pointer and must outlive the drawer.
    Layout();
}

// Measures at the fully grown size, so the selected row's text fits as well.
void UiMenuDrawer::ComputeTextExtent() {
    const TextStyle style = TextStyle::Size(sizes.textSize + sizes.selectedGrowth);
    const bool horizontal = (flags & kHorizontal) != 0;
    f32 widest = 0.0f;
    char text[kLongestItemText];
    for (i32 i = 0; i < range.count; ++i) {
        const UiMenuItem& item = items[i];
        if (IconOrCustom(item)) {
            // One icon or custom row makes the whole extent 0: a computed vertical width then
            // falls to its minimum, if one is set.
            textExtent = 0.0f;
            return;
        }
        UiMenu::ItemText(item, text, sizeof text);
        f32 w = UiText::Width(style, text);
        // The icon's room depends on the strip's width or the rows' size, which is why Layout
        // computes that one first.
        if (item.value) w += kIconAdvance * (horizontal ? width.width : rows.size + rows.selectedExtra);
        if (w > widest) widest = w;
    }
    textExtent = widest + style.spacing * style.scaleX;
}

void UiMenuDrawer::Layout() {
    if (range.computeCount) range.count = UiMenu::Count(items);
    if (range.computeRange) {
        if (!(flags & kScrolling)) {
            range.first = 0;
            range.last = range.count - 1;
        } else {
            // A window shorter than its rows, or one near the top of an
            // unclamped list, starts before the first item: Draw skips the
            // missing rows.
            if (flags & kUnclamped) {
                range.first = selection - range.half;
            } else {
                // Ten items and a half of 2 put the lowest start at 5: selection 9 asks for 7 and
                // gets rows 5 to 9. Three items give a start of -2, so rows -2 to 2.
                i32 first = selection - range.half;
                if (first < 0) first = 0;
                const i32 lowest = range.count - 2 * range.half - 1;
                range.first = first < lowest ? first : lowest;
            }
            range.last = range.first + 2 * range.half;
        }
    }
    const TextStyle grown = TextStyle::Size(sizes.textSize + sizes.selectedGrowth);
    // In a horizontal menu the extent measured at the grown size is split by text size: size 15,
    // growth 5 and an extent of 0.2 give rows of 0.15 and 0.05 extra.
    auto computeRows = [&] {
        if (!rows.compute) return;
        if (flags & kHorizontal) {
            const f32 total = sizes.textSize + sizes.selectedGrowth;
            rows.size = total > 0.0f ? textExtent * sizes.textSize / total : 0.0f;
            rows.selectedExtra = textExtent - rows.size;
        } else {
            rows.size = 0.9f * TextStyle::FontHeight(grown);
            rows.selectedExtra = 0.44f * rows.size;
        }
    };
    // For a horizontal menu the width is the strip's height. Otherwise a limit of 0 means none,
    // and the maximum is applied last, so it wins over a larger minimum.
    auto computeWidth = [&] {
        if (!width.compute) return;
        if (flags & kHorizontal) {
            width.width = TextStyle::FontHeight(grown);
            return;
        }
        width.width = textExtent;
        if (width.minimum > 0.0f && width.width <= width.minimum) width.width = width.minimum;
        if (width.maximum > 0.0f && width.maximum < width.width) width.width = width.maximum;
    };
    // The order follows the dependencies: horizontal rows are cut from the text extent, which
    // needs the width, while a vertical width comes from the extent, which needs the row size.
    if (flags & kHorizontal) {
        computeWidth();
        ComputeTextExtent();
        computeRows();
    } else {
        computeRows();
        ComputeTextExtent();
        computeWidth();
    }
    if (spacing.computeMargin) spacing.arrowMargin = (flags & kHorizontal) ? 0.035f : 0.015f;
}

// The gaps are one fewer than the rows, and just one row has the selected extra unless
// kExtraEveryRow is set: 5 rows of 0.03 with 0.01 extra and 0.005 spacing span 0.18, or 0.22 with
// the flag.
f32 UiMenuDrawer::Extent() const {
    const f32 n = f32(range.last - range.first);
    if (flags & kExtraEveryRow) return n * spacing.spacing + (n + 1.0f) * (rows.size + rows.selectedExtra);
    return n * spacing.spacing + (n + 1.0f) * rows.size + rows.selectedExtra;
}

f32 UiMenuDrawer::ArrowSpace() const { return spacing.arrowMargin + g_arrowSize.Get(); }

// Direction 0 points up, 1 down, 2 left and the rest right, with y growing downwards; size is half
// the length, and each case lists its corners in the same turning sense.
void UiMenuDrawer::DrawArrow(const Vec2& centre, i32 direction, f32 size, f32 grey) {
    if (!Ui2D::MayDrawUntextured()) return;
    Ui2D::SetMode(Ui2D::kUntextured);
    const f32 a = g_arrowAngle.Get() * size;
    Vec2 p[3];
    switch (direction) {
    case 0: p[0] = {centre.x, centre.y - size}; p[1] = {centre.x + a, centre.y + size}; p[2] = {centre.x - a, centre.y + size}; break;
    case 1: p[0] = {centre.x, centre.y + size}; p[1] = {centre.x - a, centre.y - size}; p[2] = {centre.x + a, centre.y - size}; break;
    case 2: p[0] = {centre.x - size, centre.y}; p[1] = {centre.x + size, centre.y - a}; p[2] = {centre.x + size, centre.y + a}; break;
    default: p[0] = {centre.x + size, centre.y}; p[1] = {centre.x - size, centre.y + a}; p[2] = {centre.x - size, centre.y - a}; break;
    }
    Colour c;
    Colour::SetGrey(c, grey, 1.0f);
    const u32 word = Colour::VertexWord(c, Ui2D::alphaFactor);
    u16* indices = nullptr;
    u32 base = 0;
    PlainVertex2D* v = Vertices2D::LockPlain(3, 3, &indices, &base);
    if (!v) return;
    for (u32 i = 0; i < 3; ++i) {
        v[i] = {p[i].x, p[i].y, Ui2D::depth, word};
        indices[i] = u16(base + i);
    }
}

void UiMenuDrawer::DrawArrowOutlined(const Vec2& centre, i32 direction) {
    const f32 size = g_arrowSize.Get();
    // The larger black arrow goes first, so that it shows only as a rim round the second: 0.011
    // against 0.008 at the default size.
    DrawArrow(centre, direction, 1.1f * size, 0.0f);
    DrawArrow(centre, direction, 0.8f * size, g_arrowColour.Get());
}

void UiMenuDrawer::DrawSelectionBar() const {
    if (flags & kNoBar) return;
    f32 r = rows.size, g = rows.selectedExtra;
    if (flags & kExtraEveryRow) {
        r += g;
        g = 0.0f;
    }
    // The bar sits in the selected row's slot, not at the scroll, and sliding rows glide past it:
    // with first 2, selection 4, rows of 0.03 and spacing 0.005 it is 0.07 along.
    const f32 along = f32(selection - range.first) * (r + spacing.spacing);
    if (flags & kHorizontal) {
        const Vec2 min{position.x + along - 0.01f, position.y - 0.01f};
        UiRect::DrawRoundedFade(min, Vec2{min.x + r + g + 0.02f, position.y + width.width + 0.01f});
        return;
    }
    const Vec2 min{position.x - 0.01f, position.y + along};
    const Vec2 max{min.x + width.width, min.y + r + g};
    UiRect::DrawEx(min, max, Colours::black, Colours::transparentBlack, 0.4f, 0);
    const f32 accentRight = std::fmin(max.x, min.x + 0.08f);
    UiRect::DrawEx(min, Vec2{accentRight, max.y}, Colours::darkRed, Colour{100, 0, 15, 0}, 0.1f, 0);
}

void UiMenuDrawer::DrawHighlight() const { DrawSelectionBar(); }

// Handles one row: a custom function or an icon takes it over completely, else an optional icon
// and then the text are drawn. The weight, from 0 to 1, drives the growth and the text's colour.
void UiMenuDrawer::DrawRow(i32 index, const Vec2& at, f32 rowSize, f32 weight, const Vec2& clipMin,
                           const Vec2& clipMax) const {
    const UiMenuItem& item = items[index];
    const bool horizontal = (flags & kHorizontal) != 0;
    const Vec2 far = horizontal ? Vec2{at.x + rowSize, at.y + width.width} : Vec2{at.x + width.width, at.y + rowSize};
    if (item.flags & UiMenuFlag::kCustom) {
        if (item.text) {
            reinterpret_cast<UiMenuCustomDraw>(item.text)(item, *this, at, far, clipMin, clipMax, index, weight);
        }
        return;
    }
    if (item.flags & UiMenuFlag::kIcon) {
        const f32 side = (rows.size + rows.selectedExtra * weight) * rows.iconScale;
        Vec2 min = at;
        if (flags & kIconFromCentre) {
            min = {(at.x + far.x - side) / 2.0f, (at.y + far.y - side) / 2.0f};
        }
        // The tint needs a weight of exactly 1, so an icon sharing the highlight during a glide
        // stays grey.
        const Colour colour = (flags & kIconHighlight) && weight == 1.0f ? Colour{127, 127, 0, 255} : Colours::grey128;
        UiSprite::Draw(min, Vec2{min.x + side, min.y + side}, reinterpret_cast<const Texture*>(item.text), colour, 0);
        return;
    }
    Vec2 textMin = at;
    if (item.value) {
        const f32 s = horizontal ? width.width : rows.size;
        const Vec2 iconMin{at.x, at.y + 0.1f * s};
        UiSprite::Draw(iconMin, Vec2{at.x + s, at.y + 0.9f * s}, reinterpret_cast<const Texture*>(item.value),
                       Colours::grey128, 0);
        textMin.x += kIconAdvance * s;
    }
    const f32 size = sizes.textSize + sizes.selectedGrowth * weight;
    const TextStyle style = TextStyle::Sized(size, UiMenu::ItemColour(item, weight));
    Vec2 textMax = far;
    if (flags & kAlignInRow) {
        const f32 total = sizes.textSize + sizes.selectedGrowth;
        const f32 share = total > 0.0f ? sizes.textSize / total : 1.0f;
        if (horizontal) {
            textMax.x = textMin.x + (far.x - textMin.x) * share;
        } else {
            textMax.x = textMin.x + width.width * share;
        }
    }
    char text[kLongestItemText];
    UiMenu::ItemText(item, text, sizeof text);
    const u32 textFlags = RowTextFlags(flags);
    if (flags & kFitText) {
        UiText::DrawFitted(textMin, textMax, style, text, clipMin, clipMax, textFlags);
    } else if (flags & kScrolling) {
        UiText::DrawInBox(textMin, textMax, style, text, clipMin, clipMax, textFlags);
    } else {
        UiText::Draw(textMin, textMax, style, text, textFlags);
    }
}

void UiMenuDrawer::Draw() const {
    f32 r = rows.size, g = rows.selectedExtra;
    if (flags & kExtraEveryRow) {
        r += g;
        g = 0.0f;
    }
    const bool horizontal = (flags & kHorizontal) != 0;
    const f32 step = r + spacing.spacing;
    const bool selectionShown = selection >= range.first && selection <= range.last;
    // A vertical bar goes under the rows; the horizontal one is drawn after them, on top.
    if (!horizontal && selectionShown) DrawSelectionBar();

    // The cursor runs along the list: x for horizontal lists, y for vertical.
    f32 cursor = horizontal ? position.x : position.y;
    const bool window = (flags & kScrolling) != 0;
    const f32 sel = f32(selection);
    if (window) {
        bool slide = (flags & kUnclamped) != 0;
        if (!slide) {
            const i32 count = range.count, half = range.half;
            // A clamped window follows the selection only in the middle of the list. With 10 items
            // and a half of 2, moving from 2 to 3 shifts the window and slides, but 1 to 2 or 7 to
            // 8 leaves it at its end, so the rows must stay still.
            slide = (sel > scroll && half < selection && selection < count - half) ||
                    (sel < scroll && half <= selection && selection < count - half - 1);
        }
        // The range already belongs to the new selection; this offset starts the rows near where
        // they were and shrinks to 0 as the scroll arrives.
        if (slide) cursor += -(scroll - sel) * step;
    }

    const f32 extent = Extent();
    if (flags & kArrows) {
        const f32 margin = spacing.arrowMargin;
        const bool before = range.first > 0, after = range.last < range.count - 1;
        if (horizontal) {
            const f32 y = position.y + width.width / 2.0f;
            if (before) DrawArrowOutlined(Vec2{position.x - margin, y}, 2);
            if (after) DrawArrowOutlined(Vec2{position.x + margin + extent, y}, 3);
        } else {
            const f32 x = position.x + width.width / 2.0f;
            if (before) DrawArrowOutlined(Vec2{x, position.y - margin}, 0);
            if (after) DrawArrowOutlined(Vec2{x, position.y + margin + extent}, 1);
        }
    }

    i32 first = range.first, last = range.last;
    if (window && sel > scroll) {
        // The row just leaving the top may still be partly in view during the glide, so one more
        // is drawn, one step earlier.
        --first;
        cursor -= step;
    } else if (window && sel < scroll) {
        ++last;
    }
    // Rows before the first item are missing rows: skipped, never read.
    if (first < 0) {
        // Skipped rows keep their room: a first of -2 moves row 0 two steps along.
        cursor += f32(-first) * step;
        first = 0;
    }

    Vec2 clipMin{0.0f, 0.0f}, clipMax{1.0f, 0.75f};
    if (window) {
        clipMin = position;
        clipMax = horizontal ? Vec2{position.x + extent, position.y + width.width}
                             : Vec2{position.x + width.width, position.y + extent};
    }
    const bool crossFade = !(flags & kNoCrossFade);
    for (i32 i = first; i <= last && i < range.count; ++i) {
        // With kNoCrossFade even the selected row has weight 0, though its slot still gets the
        // extra size.
        const f32 weight = crossFade ? UiMenu::HighlightOf(items, selection, scroll, i) : 0.0f;
        const f32 rowSize = r + (i == selection ? g : 0.0f);
        const Vec2 at = horizontal ? Vec2{cursor, position.y} : Vec2{position.x, cursor};
        DrawRow(i, at, rowSize, weight, clipMin, clipMax);
        cursor += rowSize + spacing.spacing;
    }
    if (horizontal && selectionShown) DrawSelectionBar();
}

namespace UiRect {

void DrawRoundedFade(const Vec2& topLeft, const Vec2& bottomRight) {
    if (!Ui2D::MayDrawUntextured()) return;
    const f32 w = bottomRight.x - topLeft.x, h = bottomRight.y - topLeft.y;
    if (!(w > 0.0f) || !(h > 0.0f)) return;
    Ui2D::SetMode(Ui2D::kUntextured);
    // More than half the shorter side would make the corners overlap.
    const f32 radius = std::fmin(0.01f, std::fmin(w, h) / 2.0f);
    constexpr u32 kCornerSlices = 6;
    // Horizontal slices from the top: the corners' arcs, then the middle.
    constexpr u32 kEdges = 2 * (kCornerSlices + 1);
    f32 ys[kEdges], insets[kEdges];
    // Top and bottom corners are filled from both ends of the arrays, so ys runs downwards
    // throughout. With a radius of 0.01 the inset goes from 0.01 at the edge through about 0.00134
    // halfway to 0.
    for (u32 i = 0; i <= kCornerSlices; ++i) {
        const f32 t = f32(i) / f32(kCornerSlices);
        const f32 dy = radius * (1.0f - t);
        const f32 inset = radius - std::sqrt(std::fmax(0.0f, radius * radius - dy * dy));
        ys[i] = topLeft.y + radius * t;
        insets[i] = inset;
        ys[kEdges - 1 - i] = bottomRight.y - radius * t;
        insets[kEdges - 1 - i] = inset;
    }
    const Colour top = Colours::darkRed;
    u16* indices = nullptr;
    u32 base = 0;
    PlainVertex2D* v = Vertices2D::LockPlain(2 * kEdges, 6 * (kEdges - 1), &indices, &base);
    if (!v) return;
    for (u32 i = 0; i < kEdges; ++i) {
        // The colour keeps its red and loses its alpha linearly, to 0 at the bottom edge; the
        // earlier size test keeps h above 0.
        const f32 t = (ys[i] - topLeft.y) / h;
        const Colour c{top.r, top.g, top.b, u8(f32(top.a) * (1.0f - t))};
        const u32 word = Colour::VertexWord(c, Ui2D::alphaFactor);
        v[2 * i] = {topLeft.x + insets[i], ys[i], Ui2D::depth, word};
        v[2 * i + 1] = {bottomRight.x - insets[i], ys[i], Ui2D::depth, word};
    }
    for (u32 i = 0; i + 1 < kEdges; ++i) {
        Vertices2D::QuadIndices(indices + 6 * i, base, 2 * i, 2 * i + 1, 2 * i + 3, 2 * i + 2);
    }
}

}  // namespace UiRect
