/*
 * Places and draws the chat panel from the entries of ChatLog, with the typed line at its foot. A
 * page that needs room calls KeepClear before DrawBox in the same frame; Layout then moves the box
 * aside, and DrawBox forgets the request. Layout can also be called alone, and gives the same
 * rectangle as long as the request and the tweaks are unchanged.
 */
#include "net/chat_box.h"

#include <algorithm>
#include <cstdio>

#include "core/shell/log.h"
#include "core/tweak/tweak_kinds.h"
#include "net/chat_log.h"
#include "ui/bars.h"
#include "ui/draw_2d.h"
#include "ui/shapes.h"
#include "ui/text_draw.h"
#include "ui/text_style.h"

namespace Chat {

namespace {

TweakFloat g_chatSize("ui/chat/size", 10.6f, 1.0f, 20.0f);

constexpr f32 kBoxLeft = 0.02f;
constexpr f32 kBoxRight = 0.62f;
constexpr f32 kPad = 0.006f;
constexpr f32 kScreenRight = 0.98f;
constexpr f32 kClearGap = 0.012f;

bool g_keepClear = false;
Vec2 g_clearMin, g_clearMax;

// The clamp keeps the product within a byte, since converting a float outside that range is
// undefined. The fraction is cut: 255 at 0.5 gives 127.
u8 Scaled(u8 v, f32 alpha) {
    const f32 a = alpha < 0.0f ? 0.0f : alpha > 1.0f ? 1.0f : alpha;
    return u8(f32(v) * a);
}

}  // namespace

// Red is the top byte and alpha the lowest: 0xFFD040FF gives 255, 208, 64 and an alpha of 255
// times the fade.
Colour ColourFromRgba(u32 rgba, f32 alpha) {
    Colour c;
    return Colour::Set(c, u8(rgba >> 24), u8(rgba >> 16), u8(rgba >> 8), Scaled(u8(rgba), alpha));
}

BoxLayout Layout() {
    BoxLayout box;
    const TextStyle style = TextStyle::Sized(g_chatSize.Get(), Colours::white);
    box.lineHeight = TextStyle::LineHeight(style);
    // Under the bottom bar's top edge, which no-bars mode raises to make room.
    box.min = Vec2{kBoxLeft, UiBars::bottomBarYTop.Get() + 0.012f};
    // Room for the eight log lines and the input line, with padding above and below, whether or
    // not anything is being typed.
    box.max = Vec2{kBoxRight, box.min.y + f32(kBoxLines + 1) * box.lineHeight + 2.0f * kPad};
    // The comparisons are strict, so rectangles that merely touch do not move the box.
    const bool meets = g_keepClear && box.min.x < g_clearMax.x && g_clearMin.x < box.max.x &&
                       box.min.y < g_clearMax.y && g_clearMin.y < box.max.y;
    if (meets) {
        // The box keeps its width of 0.6 until the screen edge cuts it: a kept area ending at 0.5
        // puts it at 0.512 to 0.98.
        box.min.x = g_clearMax.x + kClearGap;
        box.max.x = std::min(box.min.x + (kBoxRight - kBoxLeft), kScreenRight);
    }
    return box;
}

void KeepClear(const Vec2& min, const Vec2& max) {
    g_keepClear = true;
    g_clearMin = min;
    g_clearMax = max;
}

void DrawBox(const char* input, u32 frame, f32 alpha) {
    const BoxLayout box = Layout();
    // Cleared after Layout has used it and before the early return, so a request does not outlive
    // its frame even when nothing is drawn.
    g_keepClear = false;
    if (g_chatSize.Get() <= 0.0f || alpha <= 0.0f) return;
    // Kept between calls so that the layout is logged when its corner moves, not every frame.
    static Vec2 s_logged{-1.0f, -1.0f};
    if (box.min.y != s_logged.y || box.min.x != s_logged.x) {
        s_logged = box.min;
        Log::Printf("Chat: box %.4f %.4f %.4f %.4f line %.4f\n", box.min.x, box.min.y, box.max.x, box.max.y,
                    box.lineHeight);
    }
    Ui2D::SetOrtho43();
    UiRect::Draw(box.min, box.max, Colour{8, 12, 28, Scaled(170, alpha)}, 0);
    const TextStyle white = TextStyle::Sized(g_chatSize.Get(), Colour{235, 235, 235, Scaled(255, alpha)});
    const i32 count = ChatLog::Count();
    // With 30 entries this is 22, so entries 22 to 29 are drawn.
    const i32 first = count > kBoxLines ? count - kBoxLines : 0;
    f32 y = box.min.y + kPad;
    const f32 x = box.min.x + kPad;
    const Vec2 clipMin = box.min, clipMax{box.max.x - kPad, box.max.y};
    for (i32 i = first; i < count; ++i, y += box.lineHeight) {
        const ChatLog::Entry* e = ChatLog::At(i);
        if (!e) continue;
        f32 textX = x;
        if (e->name[0]) {
            char name[128];
            std::snprintf(name, sizeof name, "<%s>", e->name);
            const TextStyle named = TextStyle::WithColour(white, ColourFromRgba(e->colour, alpha));
            UiText::DrawLineClipped(Vec2{x, y}, named, name, clipMin, clipMax, 0);
            textX += UiText::Width(named, name) + UiText::Width(white, " ");
            UiText::DrawLineClipped(Vec2{textX, y}, white, e->text, clipMin, clipMax, 0);
        } else {
            const TextStyle system = TextStyle::WithColour(white, ColourFromRgba(e->colour, alpha));
            UiText::DrawLineClipped(Vec2{textX, y}, system, e->text, clipMin, clipMax, 0);
        }
    }
    // Leaves the space of the input line empty under the log.
    if (!input) return;
    char line[256];
    std::snprintf(line, sizeof line, (frame % 60u) < 30u ? "%s_" : "%s", input);
    const f32 inputY = box.min.y + kPad + f32(kBoxLines) * box.lineHeight;
    UiRect::Draw(Vec2{box.min.x, inputY}, Vec2{box.max.x, box.max.y}, Colour{40, 50, 90, Scaled(200, alpha)}, 0);
    UiText::DrawLineClipped(Vec2{x, inputY}, white, line, clipMin, clipMax, 0);
}

}  // namespace Chat
