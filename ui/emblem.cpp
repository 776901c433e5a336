/*
 * Draws a slanted emblem of quads from one table of unit points scaled into a given box, with
 * optional bands around it and a caption. UiPanel does the geometry and obeys the flags; UiLogo
 * places the emblem by the tweak values and the top bar and draws it twice, first as an offset
 * shadow, then in colour. Later draws cover earlier ones, so their order matters.
 */
#include "ui/emblem.h"

#include "core/text/format.h"
#include "core/tweak/tweak_kinds.h"
#include "ui/bars.h"
#include "ui/draw_2d.h"
#include "ui/shapes.h"
#include "ui/text_draw.h"

namespace {

TweakFloat g_emFontSkew("ui/velkorlogo/fontskew", 0.6293f, 0.0f, 1.0f);
TweakFloat g_emFontGap("ui/velkorlogo/fontgap", 0.0f, 0.0f, 10.0f);
TweakFloat g_emFontSize("ui/velkorlogo/fontsize", 140.0f, 10.0f, 140.0f);
TweakFloat g_emLogoX("ui/velkorlogo/velkor_logo_x", 0.68f, 0.0f, 1.0f);
TweakFloat g_emLogoYOffset("ui/velkorlogo/velkor_logo_y_offset", 0.0727f, 0.0f, 0.2f);
TweakFloat g_emLogoSize("ui/velkorlogo/velkor_logo_size", 0.13f, 0.0f, 0.3f);
TweakFloat g_emLogoShadow("ui/velkorlogo/logo_shadow", 0.006f, 0.0f, 0.01f);

// Corners as fractions of the box, x of its width and y of its height. Pieces and bands refer to
// them by index, so moving one point keeps shared corners joined.
constexpr Vec2 kUnit[UiPanel::kPoints] = {
    {0.1632f, 0.0f},    {0.0f, 0.4388f},    {0.4678f, 0.0f},    {0.3046f, 0.4388f},  {0.1822f, 0.7661f},
    {0.4095f, 0.7661f}, {0.5315f, 0.4388f}, {0.3228f, 1.0f},    {0.4852f, 1.0f},     {0.5719f, 0.7661f},
    {0.7348f, 0.4388f}, {0.8434f, 0.1465f}, {0.6405f, 0.1465f}, {0.9452f, 0.1465f},  {1.0f, 0.0f},
    {0.8981f, 0.0f},    {0.4133f, 0.1465f},
};
// Each row goes round its quad's outline; point 3, for one, belongs to both of the first two
// pieces.
constexpr i32 kPiece[UiPanel::kPieces][4] = {
    {0, 2, 3, 1}, {3, 6, 5, 4}, {5, 9, 8, 7}, {12, 11, 10, 6}, {15, 14, 13, 11},
};
constexpr char kCaptionText[] = "012134";
constexpr i32 kCaptionHouseColoured = 4;
constexpr f32 kCaptionInset = 0.05f;
constexpr u8 kShadowAlpha = 150;
constexpr f32 kScreenBottom = 0.75f;

void Band(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d, const Colour& colour) {
    const Vec2 corners[4] = {a, b, c, d};
    UiRect::DrawQuad(corners, colour);
}

void DrawCaption(const Vec2& min, f32 width, f32 height, const Colour& caption, u32 flags) {
    // The text size follows the box: a tweak value of 140 on a box 0.2 wide gives 28.
    TextStyle style = TextStyle::Sized(g_emFontSize.Get() * width, Colours::white, g_emFontSkew.Get());
    style.spacing = g_emFontGap.Get();
    Vec2 at;
    UiPanel::MapPoint(min, width, height, 6, &at);
    // From point 6 back by 0.05 of the box, so the caption starts at 0.4815 of the width and
    // 0.3888 of the height.
    at.x -= kCaptionInset * width;
    at.y -= kCaptionInset * height;
    for (i32 i = 0; kCaptionText[i]; ++i) {
        char glyph[8];
        Format::Sprintf(glyph, sizeof glyph, "%c", kCaptionText[i]);
        // Works on a copy of one character, so the constant stays unshifted and each glyph can
        // have its own colour.
        UiText::OffsetCharsInPlace(glyph, UiPanel::kCaptionOffset, sizeof glyph);
        style.colour = (flags & UiPanel::kCaptionColour) ? caption
                                                         : (i < kCaptionHouseColoured ? Colours::darkRed : Colours::black);
        UiText::DrawLine(at, style, glyph, 0);
        at.x += UiText::Width(style, glyph);
    }
}

}  // namespace

namespace UiPanel {

Vec2 UnitPoint(i32 index) { return index >= 0 && index < kPoints ? kUnit[index] : Vec2{}; }

// An index out of range falls back to piece 0, so the pointer always leads to four valid entries.
const i32* PiecePoints(i32 piece) { return kPiece[piece < 0 || piece >= kPieces ? 0 : piece]; }

void MapPoint(const Vec2& min, f32 width, f32 height, i32 index, Vec2* out) {
    const Vec2 u = UnitPoint(index);
    out->x = min.x + u.x * width;
    out->y = min.y + u.y * height;
}

void Draw(const Vec2& min, const Vec2& max, const Colour pieces[kPieces], const Colour& panel, const Colour& caption,
          u32 flags) {
    const f32 w = max.x - min.x, h = max.y - min.y;
    Vec2 p[kPoints];
    for (i32 i = 0; i < kPoints; ++i) MapPoint(min, w, h, i, &p[i]);
    // The left and right bands run from the emblem's slanted sides to the screen's edges, x 0 and
    // 1.
    if (flags & kLeftBand) {
        Band(Vec2{0.0f, p[0].y}, p[0], p[1], Vec2{0.0f, p[1].y}, panel);
    }
    if (flags & kRightBand) Band(p[14], Vec2{1.0f, p[14].y}, Vec2{1.0f, p[13].y}, p[13], panel);
    if (flags & kInnerBand) Band(p[2], p[16], p[6], p[3], panel);
    if (flags & kBottomBand) Band(Vec2{0.0f, max.y}, Vec2{1.0f, max.y}, Vec2{1.0f, kScreenBottom}, Vec2{0.0f, kScreenBottom}, panel);
    if (!(flags & kNoPieces)) {
        for (i32 piece = 0; piece < kPieces; ++piece) {
            // The low bits of flags each leave out the piece of that number: 4 leaves out piece 2.
            if (flags & (1u << piece)) continue;
            Colour colour = pieces[piece];
            if (flags & kHouseColours) colour = piece == 0 ? Colours::darkRed : Colours::grey102;
            const Vec2 corners[4] = {p[kPiece[piece][0]], p[kPiece[piece][1]], p[kPiece[piece][2]], p[kPiece[piece][3]]};
            UiRect::DrawQuad(corners, colour);
        }
    }
    if (flags & kCaption) DrawCaption(min, w, h, caption, flags);
}

void DrawSolid(const Vec2& min, const Vec2& max, u32 flags) { DrawColoured(min, max, Colours::black, flags); }

void DrawColoured(const Vec2& min, const Vec2& max, const Colour& colour, u32 flags) {
    const Colour pieces[kPieces] = {colour, colour, colour, colour, colour};
    Draw(min, max, pieces, colour, colour, flags);
}

}  // namespace UiPanel

namespace UiLogo {

namespace {

void EmblemWithShadow(const Vec2& min, const Vec2& max, f32 shadow, f32 alphaOf, bool faded) {
    Colour black{0, 0, 0, kShadowAlpha};
    Colour white = Colours::white, grey = Colours::grey153, light = Colours::lightGrey204;
    if (faded) {
        // One alpha replaces all four, the shadow's 150 included. There is no clamp, so alphaOf
        // has to stay within 0..1.
        for (Colour* c : {&black, &white, &grey, &light}) c->a = u8(alphaOf * 255.0f);
    }
    UiPanel::DrawColoured(Vec2{min.x + shadow, min.y + shadow}, Vec2{max.x + shadow, max.y + shadow}, black, 0);
    const Colour pieces[UiPanel::kPieces] = {white, grey, light, grey, white};
    UiPanel::Draw(min, max, pieces, light, white, UiPanel::kCaption | UiPanel::kCaptionColour);
}

void TitleAt(f32 offset, f32 down, f32 alphaOf, bool popup) {
    Vec2 min, max;
    TitleRect(&min, &max);
    min.x -= offset;
    max.x -= offset;
    min.y += down;
    max.y += down;
    EmblemWithShadow(min, max, g_emLogoShadow.Get(), alphaOf, popup);
}

}  // namespace

void TitleRect(Vec2* min, Vec2* max) {
    const f32 s = g_emLogoSize.Get();
    min->x = g_emLogoX.Get();
    // Taking the size off here keeps the bottom edge at topBarYTop plus the offset, so a larger
    // emblem grows upward.
    min->y = UiBars::topBarYTop.Get() - s + g_emLogoYOffset.Get();
    max->x = min->x + kAspect * s;
    max->y = min->y + s;
}

void DrawTitleAt(const Vec2& min, f32 height, f32 shadow) {
    EmblemWithShadow(min, Vec2{min.x + kAspect * height, min.y + height}, shadow, 1.0f, false);
}

void DrawTitle(f32 offset) { TitleAt(offset, 0.0f, 1.0f, false); }

void DrawTitlePopup(f32 offset) {
    // The eased bar blend serves directly as the distance down, so at 0 the emblem is at its title
    // place. The alpha passed is 255 / 255 = 1, which makes the shadow opaque instead of 150.
    TitleAt(offset, UiBars::Eased(), f32(Colours::lightGrey204.a) / 255.0f, true);
}

}  // namespace UiLogo
