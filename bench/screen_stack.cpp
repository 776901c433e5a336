// A frame of a menu page under an alert on the OpenGL backend at 640x480:
// the screen stack's update and draw of the sound options page (title box,
// four items, selection bar, prompts) with the damaged-settings alert over
// it (dimmed screen, border, body, message, two answers, prompts). Beside
// it, in the same run, the same boxes, text and button pictures drawn
// straight through the 2D and text calls in the same order, without
// screens. Both print their time a frame and the 2D batches they flush.
// Run it with LP_NUM_THREADS=2 to keep llvmpipe to two threads.
#include <cstdio>
#include <cstdlib>

#include "bench/ui_bench.h"
#include "core/files/file_system.h"
#include "core/memory/memory_context.h"
#include "core/shell/game_flags.h"
#include "core/shell/main_loop.h"
#include "core/text/text.h"
#include "core/text/text_ids.h"
#include "graphics/device.h"
#include "graphics/device_vars.h"
#include "graphics/render_flags.h"
#include "graphics/render_frame.h"
#include "graphics/shader_tables.h"
#include "graphics/video_mode.h"
#include "platform/gfx/backend.h"
#include "platform/gfx/gl/gl_backend.h"
#include "platform/time.h"
#include "ui/alert_screen.h"
#include "ui/bars.h"
#include "ui/button_prompts.h"
#include "ui/draw_2d.h"
#include "ui/font.h"
#include "ui/frontend_icons.h"
#include "ui/menu_screen.h"
#include "ui/safe_area.h"
#include "ui/screen_stack.h"
#include "ui/shapes.h"
#include "ui/sprites.h"
#include "ui/text_draw.h"

namespace {

constexpr u32 kWidth = 640, kHeight = 480;
constexpr u32 kFrames = 100;
// Rounds of each, taken in turn; the fastest round of each counts (the
// machine is shared).
constexpr u32 kRounds = 7;
constexpr Colour kBackdrop{30, 34, 44, 255};

// Divides a difference of PerfCounter readings by the counter's frequency; a single reading would
// mean nothing here.
f64 Seconds(i64 ticks) { return f64(ticks) / f64(Plat::PerfFrequency()); }

// The item's text field holds the string's address as an integer, so the string must outlive the
// item; the callers pass literals. DrawStraight casts the field back to read the same words.
UiMenuItem Item(const char* text) { return UiMenuItem{UiMenuFlag::kString, reinterpret_cast<std::uintptr_t>(text), 0}; }

// Neither list is passed with a count, so the empty item at the end closes it and must stay last.
const UiMenuItem kPage[] = {Item("Music volume: 6"), Item("Effects volume: 10"), Item("Soundtrack: Sample Soundtrack"),
                            Item("Stop soundtrack"), UiMenuItem{}};
const UiMenuItem kAnswers[] = {Item("Overwrite"), Item("Do not overwrite"), UiMenuItem{}};
const char* const kMessage = "Game settings is damaged and cannot be loaded.";
const char* const kQuestion = "Overwrite it with new data?";

// Used by both sides, as the callback of ScreenStack::Render and by a direct call in DrawStraight,
// so its cost falls on both figures alike.
void Backdrop() {
    Vec2 min, max;
    UiSafeArea::Get43(min, max, false);
    UiRect::Draw(min, max, kBackdrop, 0);
}

void DrawStack() { ScreenStack::Render(Backdrop); }

// The stack's update is inside the timed frame, while DrawFrameStraight has none, so the ratio
// charges the stack for its logic as well as its drawing.
void Frame() {
    ScreenStack::Update();
    Render::RenderFrame(true);
}

// One prompt: the button's picture and its word.
void Prompt(f32 x, f32 y, char glyph, const char* text) {
    const TextStyle style = TextStyle::Sized(14.0f, Colours::white);
    const f32 h = TextStyle::LineHeight(style);
    // The picture is a square as high as the text line. Without a texture only the picture is left
    // out: the word still starts h + 0.005 to the right of x.
    if (const Texture* t = FrontendIcons::TextureForButton(u32(glyph))) {
        UiSprite::Draw(Vec2{x, y}, Vec2{x + h, y + h}, t, Colours::grey128, 0);
    }
    UiText::DrawLine(Vec2{x + h + 0.005f, y}, style, text, 0);
}

// The same picture by hand.
void DrawStraight() {
    Ui2D::SetOrtho43();
    Ui2D::Reset();
    Render::SetRenderFlags(0x11002u);
    Backdrop();
    // The page and the alert's box are placed from these edges, so they move with the safe area
    // instead of sitting at fixed screen positions.
    const f32 left = UiSafeArea::Left(false), top = UiSafeArea::Top(), right = UiSafeArea::Right(false);
    // The page: title box, bar, items.
    UiRect::DrawEx(Vec2{left, top}, Vec2{left + 0.55f, top + 0.06f}, Colour{0, 0, 0, 200}, Colours::transparentBlack,
                   0.6f, 0);
    UiRect::Draw(Vec2{left, top}, Vec2{left + 0.012f, top + 0.06f}, Colours::darkRed, 0);
    UiText::Draw(Vec2{left + 0.03f, top}, Vec2{left + 0.55f, top + 0.06f}, TextStyle::Hud(22.5f, 18.0f, Colours::white),
                 "Sound Options", UiText::kMiddleLeft | UiText::kSingleLine);
    const f32 x = left + 0.06f, y = top + 0.13f;
    // The selection bar is two boxes, the short red one drawn second so that it lies over the left
    // end of the black one. Their height of 0.03 matches the text box of row 0, the selected row.
    UiRect::DrawEx(Vec2{x - 0.01f, y}, Vec2{x + 0.44f, y + 0.03f}, Colours::black, Colours::transparentBlack, 0.4f, 0);
    UiRect::DrawEx(Vec2{x - 0.01f, y}, Vec2{x + 0.07f, y + 0.03f}, Colours::darkRed, Colour{100, 0, 15, 0}, 0.1f, 0);
    for (i32 i = 0; i < 4; ++i) {
        // Rows are 0.035 apart, with 0.01 more after the larger selected row: rows 0 to 3 start at
        // y, y + 0.045, y + 0.080 and y + 0.115.
        const f32 rowY = y + 0.035f * f32(i) + (i > 0 ? 0.01f : 0.0f);
        UiText::Draw(Vec2{x, rowY}, Vec2{x + 0.45f, rowY + 0.03f},
                     TextStyle::Sized(i == 0 ? 20.0f : 16.0f, i == 0 ? Colours::white : Colour{210, 210, 210, 255}),
                     reinterpret_cast<const char*>(kPage[i].text), UiText::kSingleLine);
    }
    // (Only the top screen draws prompts: the alert's.)
    const f32 line = ButtonPrompts::StandardLineY();
    // The alert: dimmed screen, border, body, bar, message, answers, prompts.
    UiRect::Draw(Vec2{0.0f, 0.0f}, Vec2{1.0f, 0.75f}, Colour{0, 0, 0, 156}, 0);
    // The alert's body, inset from the safe area on all four sides; the border strips lie outside
    // it, and the message and answers are placed from its corner.
    const Vec2 min{left + 0.0355f, top + 0.0391f}, max{right - 0.0355f, UiSafeArea::Bottom() - 0.0391f};
    const f32 b = 0.0069f;
    // The top and bottom strips run b past the body on both sides and so fill the corners; the
    // side strips then need only the body's own height, and no two strips overlap.
    UiRect::Draw(Vec2{min.x - b, min.y - b}, Vec2{max.x + b, min.y}, Colours::white, 0);
    UiRect::Draw(Vec2{min.x - b, max.y}, Vec2{max.x + b, max.y + b}, Colours::white, 0);
    UiRect::Draw(Vec2{min.x - b, min.y}, Vec2{min.x, max.y}, Colours::white, 0);
    UiRect::Draw(Vec2{max.x, min.y}, Vec2{max.x + b, max.y}, Colours::white, 0);
    UiRect::Draw(min, max, Colours::black, 0);
    UiRect::Draw(Vec2{min.x, line - 0.0137f}, Vec2{max.x, line - 0.008f}, Colour{105, 105, 105, 255}, 0);
    const TextStyle message = TextStyle::Sized(16.8f, Colours::white);
    UiText::Draw(Vec2{min.x + 0.01f, min.y + 0.0112f}, Vec2{max.x - 0.01f, min.y + 0.19f}, message, kMessage,
                 UiText::kWrap | UiText::kTopCentre);
    // The stack gets message and question as one text joined by a line break; here they are two
    // calls, the question's box starting 0.0238 below the message's.
    UiText::Draw(Vec2{min.x + 0.01f, min.y + 0.035f}, Vec2{max.x - 0.01f, min.y + 0.19f}, message, kQuestion,
                 UiText::kWrap | UiText::kTopCentre);
    // The second answer is the selected one: its row starts at ay + 0.025, is 0.03 high against
    // the first row's 0.025, and has the bar behind it and the larger white text.
    const f32 ax = 0.38f, ay = min.y + 0.1939f;
    UiRect::DrawEx(Vec2{ax - 0.01f, ay + 0.025f}, Vec2{ax + 0.24f, ay + 0.055f}, Colours::black,
                   Colours::transparentBlack, 0.4f, 0);
    UiRect::DrawEx(Vec2{ax - 0.01f, ay + 0.025f}, Vec2{ax + 0.07f, ay + 0.055f}, Colours::darkRed,
                   Colour{100, 0, 15, 0}, 0.1f, 0);
    UiText::Draw(Vec2{ax, ay}, Vec2{ax + 0.25f, ay + 0.025f}, TextStyle::Sized(15.3f, Colour{210, 210, 210, 255}),
                 "Overwrite", UiText::kSingleLine);
    UiText::Draw(Vec2{ax, ay + 0.025f}, Vec2{ax + 0.25f, ay + 0.055f}, TextStyle::Sized(17.3f, Colours::white),
                 "Do not overwrite", UiText::kSingleLine);
    Prompt(min.x + 0.01f, line, 'u', "Move");
    Prompt(max.x - 0.12f, line, 'A', "Select");
    Ui2D::End();
}

void DrawFrameStraight() { Render::RenderFrame(true); }

// Averages per frame over one round, not totals.
struct Figures {
    f64 ms = 0;
    f64 flushes = 0;
};

// Takes the flush counter and the clock before and after kFrames calls and divides the differences
// by kFrames: 100 frames in 0.05 s give 0.5 ms. The clock is read last before the loop and first
// after it, so the bookkeeping stays out of the time.
Figures Round(void (*frame)()) {
    const u64 flushes = Ui2D::Flushes();
    const i64 start = Plat::PerfCounter();
    for (u32 f = 0; f < kFrames; ++f) frame();
    Figures out;
    out.ms = 1000.0 * Seconds(Plat::PerfCounter() - start) / kFrames;
    out.flushes = f64(Ui2D::Flushes() - flushes) / kFrames;
    return out;
}

}  // namespace

int main() {
    std::printf("screen stack: the options page under an alert, at %ux%u (OpenGL backend)\n", kWidth, kHeight);
    // A result of 2 ends the program with exit code 0, so it does not count as a failure; any
    // other nonzero result exits with 1.
    if (const int started = UiBench::StartGl(kWidth, kHeight); started != 0) return started == 2 ? 0 : 1;
    FrontendIcons::Alloc();
    FrontendIcons::Load();
    // Checked before anything is timed, since both sides draw text, and before the memory context
    // is pushed, so this return owes no Pop.
    if (!Font::Atlas().texture) {
        std::printf("  the sample data's font is missing\n");
        return 1;
    }
    Game::flags = Game::kFlagFrontend;
    Mem::MainContext().Push(0);
    ScreenStack::Init(16);
    // The stack is handed this local's address, so the page has to live until the last frame has
    // been drawn.
    MenuScreen page;
    ScreenStack::ShowScreen(&page, nullptr, MenuScreen::Params("Sound Options", kPage, nullptr, 0, 0), -1, 1, false);
    ScreenStack::AlertText text;
    text.format = "%s\n%s";
    text.args[0] = kMessage;
    text.args[1] = kQuestion;
    ScreenStack::AlertMenu menu;
    menu.items = kAnswers;
    menu.flags = 1;
    // Shown after the page, so that the alert is the top screen.
    ScreenStack::ShowAlert(text, menu, nullptr, 3, -1, 0, 0);
    // These updates run before the first timed frame, which keeps the screens' first steps out of
    // the figures.
    for (int i = 0; i < 30; ++i) ScreenStack::Update();

    Figures stack, straight;
    stack.ms = straight.ms = 1e30;
    // The bound is inclusive: eight rounds run, round 0 is dropped, and kRounds of them count.
    for (u32 round = 0; round <= kRounds; ++round) {
        // Both hooks are switched before each round, outside the timed part, because the two sides
        // render through the same RenderFrame call.
        MainLoop::render = MainLoop::frameRender = DrawStack;
        const Figures a = Round(Frame);
        MainLoop::render = MainLoop::frameRender = DrawStraight;
        const Figures b = Round(DrawFrameStraight);
        // The first round makes the programs and warms the caches.
        if (round == 0) continue;
        // The whole record is copied, so the flushes printed belong to the same round as the
        // fastest time.
        if (a.ms < stack.ms) stack = a;
        if (b.ms < straight.ms) straight = b;
    }
    MainLoop::render = MainLoop::frameRender = nullptr;

    std::printf("  fastest of %u rounds of %u frames each\n", kRounds, kFrames);
    std::printf("  through the screen stack (update and draw): %7.3f ms a frame, %5.1f 2D flushes\n", stack.ms,
                stack.flushes);
    std::printf("  the same drawn straight (2D and text calls): %7.3f ms a frame, %5.1f 2D flushes\n", straight.ms,
                straight.flushes);
    // Above 1 means that the stack costs more than drawing straight; a zero divisor prints 0
    // instead of dividing.
    std::printf("  ratio (stack / straight): time %.2f, flushes %.2f\n", straight.ms > 0 ? stack.ms / straight.ms : 0.0,
                straight.flushes > 0 ? stack.flushes / straight.flushes : 0.0);
    Mem::MainContext().Pop();
    return 0;
}
