/*
 * Collects the button glyphs and words of one screen and draws them as a single line. SetArea or
 * AddAt fixes the line and empties the shared queue, Add fills it, and Draw measures every prompt,
 * places it from the left or right end, draws glyphs before words and empties the queue. The line
 * has to be set before prompts are added, since setting it afterwards drops what was queued.
 */
#include "ui/button_prompts.h"

#include <cstring>

#include "core/shell/game_flags.h"
#include "core/text/str.h"
#include "core/tweak/tweak_kinds.h"
#include "ui/draw_2d.h"
#include "ui/frontend_icons.h"
#include "ui/key_caps.h"
#include "ui/menu_screen.h"
#include "ui/safe_area.h"
#include "ui/screen_stack.h"
#include "ui/sprites.h"
#include "ui/text_draw.h"

namespace ButtonPrompts {

namespace {

TweakFloat g_abxySize("ui/button_prompts/abxy_size", 0.85f, 0.0f, 1.0f);

constexpr f32 kLineFromSafeBottom = 0.065f;
constexpr u32 kTextSize = 96;

struct Prompt {
    char glyph = 0;
    f32 width = 0.0f;
    char text[kTextSize] = {};
};

// Draw resets only count, so the line's place and alpha stay in force until the next SetArea.
struct Queue {
    f32 y = 0.0f, left = 0.0f, right = 1.0f, alpha = 1.0f;
    u32 count = 0;
    Prompt prompts[kMaxPrompts];
};
Queue g_queue;

bool FromLeft(char glyph) { return glyph == 'n' || glyph == 'U' || glyph == 'u' || glyph == 'l'; }
// strchr also finds the terminating null, so without the second test a glyph of 0 would count as a
// face button.
bool FaceButton(char glyph) { return std::strchr("ABXYCVd", glyph) != nullptr && glyph != 0; }

// The glyph's size on a line of height h: a key cap for a keyboard
// player.
Vec2 GlyphSize(char glyph, f32 h, bool keys) {
    if (keys && KeyCaps::Known(glyph)) return {KeyCaps::Width(glyph, h), h};
    if (FaceButton(glyph)) {
        const f32 s = g_abxySize.Get() * h;
        return {s, s};
    }
    if (glyph == 'n' || glyph == 'U') return {2.0f * h, h};
    return {h, h};
}

// The space after the glyph, before its text.
f32 GlyphGap(char glyph, bool keys) {
    if (keys && KeyCaps::Known(glyph)) return 0.005f;
    if (glyph == 'l') return 0.01f;
    if (glyph == 'n' || glyph == 'U' || glyph == 'u') return 0.0f;
    return 0.005f;
}

}  // namespace

f32 StandardLineY() { return UiSafeArea::Bottom() - kLineFromSafeBottom; }

void SetArea(f32 y, f32 left, f32 right, f32 alpha) {
    if (!ScreenStack::DrawingTop()) return;
    g_queue.y = y;
    g_queue.left = left;
    g_queue.right = right;
    g_queue.alpha = alpha;
    g_queue.count = 0;
}

void AddAt(f32 offset) {
    SetArea(StandardLineY(), UiSafeArea::Left(false) + offset, UiSafeArea::Right(false) + offset, 1.0f);
}

void Add(const char* text, char glyph, f32 width) {
    if (!ScreenStack::DrawingTop() || g_queue.count >= kMaxPrompts) return;
    Prompt& p = g_queue.prompts[g_queue.count++];
    p.glyph = glyph;
    p.width = width;
    // Slots are reused, so every field is written again; clearing the text first leaves a null
    // text empty instead of showing the slot's former word.
    p.text[0] = '\0';
    if (text) Str::CopyN(p.text, text, sizeof p.text);
}

u32 Count() { return g_queue.count; }

void Draw() {
    if (g_queue.count == 0) return;
    // Clamped before the cast, because a float outside the byte's range has no defined conversion;
    // an alpha of 0.5 gives 127.
    Colour white{255, 255, 255, u8(255.0f * (g_queue.alpha < 0 ? 0 : (g_queue.alpha > 1 ? 1 : g_queue.alpha)))};
    const TextStyle style = TextStyle::Sized(kTextPoints, white);
    const f32 h = TextStyle::LineHeight(style);
    const Colour glyphColour{128, 128, 128, white.a};
    const bool keys = KeyCaps::Shown();
    f32 leftX = g_queue.left, rightX = g_queue.right;
    // Glyphs first (one texture batch each), then the words.
    struct Placed {
        Vec2 glyphMin, glyphMax, textAt;
        f32 textWidth;
    } placed[kMaxPrompts];
    for (u32 i = 0; i < g_queue.count; ++i) {
        const Prompt& p = g_queue.prompts[i];
        const Vec2 g = GlyphSize(p.glyph, h, keys);
        // A caller's width replaces the measured one in the layout and the panel, and is not
        // passed to the text drawing.
        const f32 textWidth = p.width > 0.0f ? p.width : UiText::Width(style, p.text);
        const f32 total = g.x + GlyphGap(p.glyph, keys) + textWidth;
        f32 x;
        if (FromLeft(p.glyph)) {
            x = leftX;
            leftX += total + kPromptGap;
        } else {
            // The cursor moves inward, so the first prompt queued ends up outermost. With right at
            // 0.95 and two totals of 0.1, the prompts start at 0.85 and 0.725.
            rightX -= total;
            x = rightX;
            rightX -= kPromptGap;
        }
        const f32 glyphTop = g_queue.y + (h - g.y) / 2.0f;
        placed[i].glyphMin = {x, glyphTop};
        placed[i].glyphMax = {x + g.x, glyphTop + g.y};
        placed[i].textAt = {x + g.x + GlyphGap(p.glyph, keys), g_queue.y};
        placed[i].textWidth = textWidth;
    }
    // Over a race the line has no bar under it: each prompt stands on the
    // dark panel of the race's menus, over the background's light bands.
    if (!(Game::flags & Game::kFlagFrontend) && white.a > 0) {
        // The panel is given no colour here, so the line's alpha is put into the global factor,
        // multiplied so that an outer fade still counts. It is restored before the glyphs, whose
        // colours already carry that alpha.
        const f32 saved = Ui2D::alphaFactor;
        Ui2D::alphaFactor = saved * f32(white.a) / 255.0f;
        for (u32 i = 0; i < g_queue.count; ++i) {
            Ui::DrawDarkPanel(Vec2{placed[i].glyphMin.x, g_queue.y},
                              Vec2{placed[i].textAt.x + placed[i].textWidth, g_queue.y + h});
        }
        Ui2D::alphaFactor = saved;
    }
    for (u32 i = 0; i < g_queue.count; ++i) {
        const char glyph = g_queue.prompts[i].glyph;
        if (keys && KeyCaps::Known(glyph)) {
            KeyCaps::Draw(placed[i].glyphMin, placed[i].glyphMax, glyph, f32(white.a) / 255.0f);
            continue;
        }
        // Through u8 first, so that a negative char does not become a huge u32.
        const Texture* t = FrontendIcons::TextureForButton(u32(u8(glyph)));
        if (t) UiSprite::Draw(placed[i].glyphMin, placed[i].glyphMax, t, glyphColour, 0);
    }
    for (u32 i = 0; i < g_queue.count; ++i) UiText::DrawLine(placed[i].textAt, style, g_queue.prompts[i].text, 0);
    g_queue.count = 0;
}

}  // namespace ButtonPrompts
