// The UI toolkit's test card, drawn headless through the OpenGL device at
// 640 x 480. Shapes are compared with a picture the test works out (each
// pixel whose centre lies clearly inside or outside every shape; pixels
// within a pixel of an edge are left out); text is compared with golden
// pictures in tests/ui/golden/.
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/console/console.h"
#include "core/input/pads.h"
#include "core/text/utf8.h"
#include "core/shell/app.h"
#include "core/shell/main_loop.h"
#include "graphics/device_vars.h"
#include "graphics/render_flags.h"
#include "graphics/render_frame.h"
#include "graphics/shader_select.h"
#include "tests/platform/gfx_fixture.h"
#include "tests/ui/golden_png.h"
#include "tests/ui/ui_fixture.h"
#include "tests/ui/ui_gl_fixture.h"
#include "tools/msgc/msgc.h"
#include "ui/bars.h"
#include "ui/console_message.h"
#include "ui/safe_area.h"
#include "ui/shapes.h"
#include "ui/sprites.h"
#include "ui/text_draw.h"

namespace ui_card_gl_test {

using UiTest::kCardHeight;
using UiTest::kCardWidth;

// A convex polygon in screen units and its colour over black.
struct Shape {
    std::vector<Vec2> corners;
    u32 argb;
};

// What the card should show: shapes painted in order; pixels near an edge
// of any shape are not compared.
class ExpectedCard {
public:
    explicit ExpectedCard(bool wide) : wide_(wide), pixels_(kCardWidth * kCardHeight, 0xFF000000u), care_(pixels_.size(), 1) {}

    void Add(const std::vector<Vec2>& corners, u32 argb) {
        const f32 margin = 1.0f;
        std::vector<Vec2> px;
        for (const Vec2& c : corners) px.push_back(ToPixels(c));
        for (u32 y = 0; y < kCardHeight; ++y) {
            for (u32 x = 0; x < kCardWidth; ++x) {
                const f32 cx = f32(x) + 0.5f, cy = f32(y) + 0.5f;
                f32 nearest = 1e9f;
                bool inside = true;
                for (size_t i = 0; i < px.size(); ++i) {
                    const Vec2 a = px[i], b = px[(i + 1) % px.size()];
                    const f32 ex = b.x - a.x, ey = b.y - a.y, len = std::sqrt(ex * ex + ey * ey);
                    if (len == 0.0f) continue;
                    // Clockwise on screen (y down): inside is to the right of each edge.
                    const f32 d = ((cy - a.y) * ex - (cx - a.x) * ey) / len;
                    if (d < 0.0f) inside = false;
                    nearest = std::fmin(nearest, std::fabs(d));
                }
                if (inside && nearest > margin) pixels_[y * kCardWidth + x] = argb;
                if (inside || nearest <= margin) {
                    if (nearest <= margin) care_[y * kCardWidth + x] = 0;
                }
            }
        }
    }
    // Leaves the pixels of a rectangle out of the comparison.
    void Ignore(Vec2 min, Vec2 max) {
        const Vec2 a = ToPixels(min), b = ToPixels(max);
        for (u32 y = 0; y < kCardHeight; ++y) {
            for (u32 x = 0; x < kCardWidth; ++x) {
                const f32 cx = f32(x) + 0.5f, cy = f32(y) + 0.5f;
                const bool in = cx >= a.x && cx <= b.x && cy >= a.y && cy <= b.y;
                const bool solid = pixels_[y * kCardWidth + x] == 0xFFFFFFFFu;
                if (in && !solid) care_[y * kCardWidth + x] = 0;
            }
        }
    }
    void AddRect(Vec2 min, Vec2 max, u32 argb) { Add({min, {max.x, min.y}, max, {min.x, max.y}}, argb); }

    // Screen units to pixel coordinates: x 0..1 (or -0.125..1.125 wide) and
    // y 0..0.75 over the frame.
    Vec2 ToPixels(const Vec2& p) const {
        const f32 left = wide_ ? -0.125f : 0.0f, span = wide_ ? 1.25f : 1.0f;
        return {(p.x - left) / span * f32(kCardWidth), p.y / 0.75f * f32(kCardHeight)};
    }

    ::testing::AssertionResult Matches(const std::vector<u32>& frame, int tolerance) const {
        u32 bad = 0, first = 0;
        for (size_t i = 0; i < frame.size(); ++i) {
            if (!care_[i]) continue;
            for (int shift = 0; shift < 24; shift += 8) {
                if (std::abs(int((frame[i] >> shift) & 0xFF) - int((pixels_[i] >> shift) & 0xFF)) > tolerance) {
                    if (bad++ == 0) first = u32(i);
                    break;
                }
            }
        }
        if (bad == 0) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << bad << " pixels differ; first at (" << first % kCardWidth << ", "
                                             << first / kCardWidth << "): got " << std::hex << frame[first]
                                             << ", want " << pixels_[first];
    }
    const std::vector<u32>& Pixels() const { return pixels_; }

private:
    bool wide_;
    std::vector<u32> pixels_;
    std::vector<u8> care_;
};

u32 Argb(const Colour& c) { return 0xFF000000u | u32(c.r) << 16 | u32(c.g) << 8 | c.b; }

using UiCardGl = UiTest::UiGlTest;

TEST_F(UiCardGl, RectanglesSlantsClipsAndBarsAsWorkedOut) {
    Begin(false);
    ExpectedCard card(false);
    // The safe area under everything.
    Vec2 safeMin, safeMax;
    UiSafeArea::Get(safeMin, safeMax, false);
    UiRect::Draw(safeMin, safeMax, Colours::darkGrey51, 0);
    card.AddRect({0.034f, 0.0255f}, {0.966f, 0.7245f}, Argb(Colours::darkGrey51));

    // Plain rectangles, then one of each slant flag (s = 0.033 at height 0.06).
    UiRect::Draw(Vec2{0.05f, 0.04f}, Vec2{0.15f, 0.1f}, Colours::red, 0);
    card.AddRect({0.05f, 0.04f}, {0.15f, 0.1f}, Argb(Colours::red));
    const u32 flags[] = {1, 2, 4, 8, 16, 32};
    for (u32 i = 0; i < 6; ++i) {
        const Vec2 tl{0.2f + 0.12f * f32(i), 0.04f}, br{0.28f + 0.12f * f32(i), 0.1f};
        UiRect::Draw(tl, br, Colours::green, flags[i]);
        Vec2 k[4];
        UiRect::SlantedCorners(tl, br, flags[i], k);
        card.Add({k[0], k[1], k[2], k[3]}, Argb(Colours::green));
    }
    // A half-transparent rectangle: blended over the safe area's grey.
    UiRect::Draw(Vec2{0.05f, 0.12f}, Vec2{0.15f, 0.18f}, Colour{255, 255, 255, 128}, 0);
    card.AddRect({0.05f, 0.12f}, {0.15f, 0.18f}, 0xFF999999u);

    // Clips: cut on the left and at the bottom; outside; touching the
    // clip edge; a clip covering the screen.
    const Vec2 clipMin{0.3f, 0.15f}, clipMax{0.5f, 0.25f};
    UiRect::DrawClipped(Vec2{0.25f, 0.2f}, Vec2{0.35f, 0.3f}, clipMin, clipMax, Colours::yellow, 0);
    card.AddRect({0.3f, 0.2f}, {0.35f, 0.25f}, Argb(Colours::yellow));
    UiRect::DrawClipped(Vec2{0.55f, 0.2f}, Vec2{0.6f, 0.3f}, clipMin, clipMax, Colours::cyan, 0);
    UiRect::DrawClipped(Vec2{0.25f, 0.12f}, Vec2{0.3f, 0.14f}, clipMin, clipMax, Colours::cyan, 0);
    UiRect::DrawClipped(Vec2{0.5f, 0.12f}, Vec2{0.55f, 0.14f}, Vec2{0.0f, 0.0f}, Vec2{1.0f, 0.75f}, Colours::magenta, 0);
    card.AddRect({0.5f, 0.12f}, {0.55f, 0.14f}, Argb(Colours::magenta));

    // The top bar at the easing points of a blend of speed 0.25: e 0,
    // 0.125, 0.5, 0.875, 1.
    const bool noBars = UiBars::noBarsMode.Get();
    const f32 speed = UiBars::barsFadeSpeed.Get();
    UiBars::noBarsMode.Set(true);
    UiBars::barsFadeSpeed.Set(0.25f);
    UiBars::Update(true);
    UiBars::noBarsMode.Set(false);
    UiBars::Update(true);
    const f32 eased[] = {0.0f, 0.125f, 0.5f, 0.875f, 1.0f};
    UiBars::noBarsMode.Set(true);
    for (u32 i = 0; i < 5; ++i) {
        if (i > 0) UiBars::Update(false);
        const f32 x = 0.6f + 0.07f * f32(i);
        UiRect::Draw(Vec2{x, UiBars::topBarYTop.Get()}, Vec2{x + 0.05f, UiBars::topBarYBottom.Get()}, Colours::blue, 0);
        const f32 e = eased[i];
        card.AddRect({x, 0.12f * (1 - e)}, {x + 0.05f, 0.194f * (1 - e) + 0.044f * e}, Argb(Colours::blue));
        UiRect::Draw(Vec2{x, UiBars::bottomBarDrawYTop.Get()}, Vec2{x + 0.05f, UiBars::bottomBarYBottom.Get()},
                     Colours::blue, 0);
        card.AddRect({x, 0.634f * (1 - e) + 0.69f * e}, {x + 0.05f, 0.694f * (1 - e) + 0.75f * e},
                     Argb(Colours::blue));
    }
    UiBars::noBarsMode.Set(noBars);
    UiBars::barsFadeSpeed.Set(speed);

    // Thick strips: an open horizontal line of three points (the last keeps
    // the previous segment's normal) and a vertical one.
    const Vec2 across[3] = {{0.1f, 0.35f}, {0.2f, 0.35f}, {0.3f, 0.35f}};
    UiLine::DrawStrip(across, 3, 0.01f, Colours::lightGrey204, 0);
    const Vec2 down[2] = {{0.4f, 0.3f}, {0.4f, 0.5f}};
    UiLine::DrawStrip(down, 2, 0.02f, Colours::lightGrey204, 0);
    const u32 grey = Argb(Colours::lightGrey204);
    card.AddRect({0.1f, 0.34f}, {0.3f, 0.36f}, grey);
    card.AddRect({0.38f, 0.3f}, {0.42f, 0.5f}, grey);
    // A feathered line: solid between its half widths, fading to clear
    // sides (only the solid part is compared).
    const Vec2 soft[2] = {{0.5f, 0.4f}, {0.8f, 0.4f}};
    UiLine::DrawFeathered(soft, 2, 0.01f, 0.02f, Colours::white, Colours::transparentBlack,
                          Colours::transparentBlack, 0);
    card.AddRect({0.5f, 0.39f}, {0.8f, 0.41f}, 0xFFFFFFFFu);
    card.Ignore({0.49f, 0.36f}, {0.81f, 0.44f});

    const std::vector<u32> frame = Finish();
    EXPECT_TRUE(card.Matches(frame, 2));
    UiGolden::WritePng(std::string(VELKOR_BINARY_DIR) + "/ui_card_shapes.png", kCardWidth, kCardHeight, frame);
}

TEST_F(UiCardGl, GradientBandsFollowTheirSplitAndClip) {
    Begin(false);
    // Red to blue at split 0.5 over x 0.1..0.9; a clipped copy keeps the
    // colours the unclipped band had where it is cut.
    UiRect::DrawEx(Vec2{0.1f, 0.1f}, Vec2{0.9f, 0.2f}, Colours::red, Colours::blue, 0.5f, 0);
    UiRect::DrawExClipped(Vec2{0.1f, 0.3f}, Vec2{0.9f, 0.4f}, Vec2{0.3f, 0.0f}, Vec2{0.7f, 0.75f}, Colours::red,
                          Colours::blue, 0.0f, 0);
    const std::vector<u32> frame = Finish();
    auto at = [&](f32 x, f32 y) { return frame[u32(y / 0.75f * kCardHeight) * kCardWidth + u32(x * kCardWidth)]; };
    auto near = [](u32 got, u32 r, u32 b) {
        return std::abs(int((got >> 16) & 0xFF) - int(r)) <= 3 && std::abs(int(got & 0xFF) - int(b)) <= 3;
    };
    EXPECT_TRUE(near(at(0.2f, 0.15f), 255, 0));
    EXPECT_TRUE(near(at(0.45f, 0.15f), 255, 0));
    EXPECT_TRUE(near(at(0.7f, 0.15f), 128, 128)) << std::hex << at(0.7f, 0.15f);
    // Clipped at 0.3 and 0.7 of a band from 0.1 to 0.9: ends at 1/4 and 3/4.
    EXPECT_TRUE(near(at(0.5f, 0.35f), 128, 128)) << std::hex << at(0.5f, 0.35f);
    EXPECT_TRUE(near(at(0.305f, 0.35f), 191, 63)) << std::hex << at(0.305f, 0.35f);
    EXPECT_EQ(at(0.25f, 0.35f) & 0xFFFFFF, 0u);
    EXPECT_EQ(at(0.75f, 0.35f) & 0xFFFFFF, 0u);
}

TEST_F(UiCardGl, TheSafeAreaInWidescreen) {
    Vmode::current.widescreen.Set(true);
    Begin(true);
    ExpectedCard card(true);
    Vec2 min, max;
    UiSafeArea::Get(min, max, true);
    UiRect::Draw(min, max, Colours::grey102, 0);
    card.AddRect({-0.0825f, 0.0255f}, {1.0825f, 0.7245f}, Argb(Colours::grey102));
    UiSafeArea::Get(min, max, false);
    UiRect::Draw(min, max, Colours::grey153, 0);
    card.AddRect({0.034f, 0.0255f}, {0.966f, 0.7245f}, Argb(Colours::grey153));
    const std::vector<u32> frame = Finish();
    EXPECT_TRUE(card.Matches(frame, 2));
}

// The texts of a language's message source, as the game's tables hold them.
std::vector<std::string> LanguageTexts(const char* language, u32 count) {
    std::ifstream in(std::string(VELKOR_SOURCE_DIR) + "/tools/msgc/text/" + language + ".txt", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Msgc::Source source;
    std::string error;
    std::vector<std::string> out;
    if (!Msgc::Parse(text, &source, &error)) return out;
    for (const auto& [number, words] : source.texts) {
        if (words.size() < 12 || words.find('%') != std::string::npos) continue;
        out.push_back(words);
        if (out.size() == count) break;
    }
    return out;
}

TEST_F(UiCardGl, TextAsTheGoldenPictureShowsIt) {
    ASSERT_TRUE(LoadFont()) << "the sample data's font";
    FrontendIcons::Alloc();
    FrontendIcons::Load();
    Begin(false);
    // The font sheet: every glyph below 4096 the font has, then the large ones.
    std::string sheet;
    char bytes[8];
    const TextStyle small = TextStyle::Sized(10.0f, Colours::white);
    Vec2 pen{0.01f, 0.01f};
    auto put = [&](u32 code) {
        const u32 n = Utf8::Encode(bytes, code);
        bytes[n] = '\0';
        UiText::DrawLine(pen, small, bytes, 0);
        pen.x += 0.02f;
        if (pen.x > 0.98f) {
            pen.x = 0.01f;
            pen.y += 0.022f;
        }
    };
    // (Codes without a glyph of their own share the fall-back's zone.)
    const Zone* fallback = Font::GlyphZone(127);
    for (u32 code = 33; code <= u32(Font::Ranges()[0].lastCode); ++code) {
        const Zone* z = Font::GlyphZone(i32(code));
        if (code == 127 || (z && std::memcmp(z, fallback, sizeof(Zone)) != 0)) put(code);
    }
    for (u32 r = 1; r < Font::RangeCount(); ++r) {
        for (i32 code = Font::Ranges()[r].firstCode; code <= Font::Ranges()[r].lastCode; ++code) put(u32(code));
    }
    // A paragraph in every language, wrapped in a box, each aligned its own way.
    const char* languages[] = {"English", "French", "German", "Italian", "Spanish", "Japanese"};
    const u32 alignments[] = {0, UiText::kTopCentre, UiText::kTopRight, UiText::kMiddleCentre, UiText::kBottomRight,
                              UiText::kBottomLeft};
    const TextStyle body = TextStyle::Sized(11.0f, Colours::lightGrey204);
    for (u32 i = 0; i < 6; ++i) {
        std::string paragraph;
        for (const std::string& t : LanguageTexts(languages[i], 4)) paragraph += t + " ";
        // The layout breaks lines at blanks only.
        for (char& c : paragraph) c = c == '\n' ? ' ' : c;
        const Vec2 p0{0.02f + 0.32f * f32(i % 3), 0.3f + 0.15f * f32(i / 3)};
        const Vec2 p1{p0.x + 0.3f, p0.y + 0.13f};
        UiRect::Draw(p0, p1, Colours::darkGrey51, 0);
        UiText::Draw(p0, p1, body, paragraph.c_str(), UiText::kWrap | alignments[i]);
    }
    // Ellipsis, shadow, slant, inline icons, a fitted line.
    const TextStyle big = TextStyle::Sized(18.0f, Colours::yellow);
    UiText::Draw(Vec2{0.02f, 0.62f}, Vec2{0.3f, 0.66f}, big, "A line much too long for its box", 0);
    UiText::DrawLine(Vec2{0.35f, 0.62f}, big, "Shadow", UiText::kShadow);
    UiText::DrawLine(Vec2{0.6f, 0.62f}, TextStyle::Sized(18.0f, Colours::cyan, 0.3f), "Slanted", 0);
    // The icons as a pad's player sees them (a keyboard's sees key caps,
    // which the keyboard's own run looks at).
    Pads::NotePress(InputDevice::Kind::Controller);
    UiText::DrawLine(Vec2{0.02f, 0.68f}, TextStyle::Sized(14.0f, Colours::white),
                     "Press \xDD\x81 to go on, \xDD\x82 to go back", 0);
    UiText::DrawFitted(Vec2{0.6f, 0.68f}, Vec2{0.95f, 0.72f}, TextStyle::Sized(20.0f, Colours::green),
                       "Fitted into its box by narrowing", Vec2{0, 0}, Vec2{1, 0.75f}, 0);
    UiText::DrawQueuedIcons();
    UiText::ClearIcons();
    // With no pad attached, a keyboard's press is as good as none.
    Pads::NotePress(InputDevice::Kind::Keyboard);
    const std::vector<u32> frame = Finish();
    EXPECT_TRUE(UiGolden::MatchesGolden("text_card", kCardWidth, kCardHeight, frame, 24, 200));
}

void ConsoleTestRender() {}

TEST_F(UiCardGl, TheConsoleMessageShowsOverTheGame) {
    ASSERT_TRUE(LoadFont());
    UiConsoleMessage::Install();
    std::snprintf(Console::message, sizeof Console::message, "%s", "Message from the console");
    MainLoop::render = ConsoleTestRender;
    MainLoop::frameRender = ConsoleTestRender;
    App::active = 1;
    Render::RenderFrame(true);
    const std::vector<u32> frame = GfxTest::ReadFront(D(), kCardWidth, kCardHeight);
    Console::message[0] = '\0';
    Console::messageDrawer = nullptr;
    MainLoop::render = nullptr;
    MainLoop::frameRender = nullptr;
    App::active = 0;
    // Ink in the first line's band at the top left, none below it.
    u32 lit = 0, litBelow = 0;
    for (u32 y = 0; y < kCardHeight; ++y) {
        for (u32 x = 0; x < kCardWidth; ++x) {
            const bool on = (frame[y * kCardWidth + x] & 0xFF) > 128;
            if (y < 20 && x < 320) lit += on;
            if (y > 40) litBelow += on;
        }
    }
    EXPECT_GT(lit, 100u);
    EXPECT_EQ(litBelow, 0u);
}

}  // namespace ui_card_gl_test
