// The credits roll: its markup as a table, the band the secret line must
// lie in, the fade of lines under the top bar, and a roll on a real stack
// that stops while a pop-up is up, scrolls with held buttons and leaves on
// back.
#include <gtest/gtest.h>

#include <string>

#include "career/player_profiles.h"
#include "core/tweak/tweak_kinds.h"
#include "frontend/credits_roll.h"
#include "frontend/frontend_state.h"
#include "tests/frontend/frontend_fixture.h"
#include "tests/ui/pad_events.h"
#include "ui/bars.h"
#include "ui/popups.h"
#include "ui/screen_stack.h"

namespace credits_roll_test {

TEST(CreditsLayout, TheMarkupGivesSizeSpacingAndLines) {
    struct Case {
        const char* text;
        i32 lines;
        std::string first, second;
        f32 points, spacing, secondPoints, secondSpacing;
        bool colonEnd;
    };
    // A leading dot makes small print and a closing colon a heading, and both marks are dropped. A
    // closing semicolon is dropped too but sets colonEnd. A slash splits the text in two and
    // overrides the other marks, so ".a/b:" keeps its dot and colon. An empty text still takes up
    // one line, at 48 points.
    const Case cases[] = {
        {"", 1, "", "", 48.0f, 0.0f, 0, 0, false},
        {".small print", 1, "small print", "", 14.0f, 0.0125f, 0, 0, false},
        {"Heading:", 1, "Heading", "", 32.0f, 0.0333f, 0, 0, false},
        {"Rider 01;", 1, "Rider 01", "", 18.0f, 0.02f, 0, 0, true},
        {"Plain line", 1, "Plain line", "", 18.0f, 0.02f, 0, 0, false},
        {"Role/Name", 2, "Role", "Name", 24.0f, 0.005f, 16.0f, 0.0333f, false},
        {".a/b:", 2, ".a", "b:", 24.0f, 0.005f, 16.0f, 0.0333f, false},
        {"\xDD\x81 press confirm", 1, "\xDD\x81 press confirm", "", 18.0f, 0.02f, 0, 0, false},
    };
    for (const Case& c : cases) {
        CreditsLayout::Line out[2];
        ASSERT_EQ(CreditsLayout::Parse(c.text, out), c.lines) << c.text;
        // A parsed line is a pointer and a length, not a terminated string, and the pointer may be
        // null when there is nothing to show.
        EXPECT_EQ(out[0].text ? std::string(out[0].text, out[0].length) : std::string(), c.first) << c.text;
        EXPECT_FLOAT_EQ(out[0].points, c.points) << c.text;
        EXPECT_FLOAT_EQ(out[0].spacing, c.spacing) << c.text;
        EXPECT_EQ(out[0].colonEnd, c.colonEnd) << c.text;
        if (c.lines == 2) {
            EXPECT_EQ(std::string(out[1].text, out[1].length), c.second) << c.text;
            EXPECT_FLOAT_EQ(out[1].points, c.secondPoints) << c.text;
            EXPECT_FLOAT_EQ(out[1].spacing, c.secondSpacing) << c.text;
        }
    }
    CreditsLayout::Line out[2];
    EXPECT_EQ(CreditsLayout::Parse(nullptr, out), 1);
    // The glyph is a two-byte sequence; its first byte alone does not count.
    EXPECT_TRUE(CreditsLayout::HasSecretGlyph("x \xDD\x81 y"));
    EXPECT_FALSE(CreditsLayout::HasSecretGlyph("x \xDD y"));
    EXPECT_FALSE(CreditsLayout::HasSecretGlyph(nullptr));
}

TEST(CreditsLayout, TheSecretLineCountsOnlyWhollyInsideTheBand) {
    const f32 top = 0.1f, bottom = 0.6f, h = 0.03f;
    EXPECT_TRUE(CreditsLayout::InBand(0.3f, h, top, bottom));
    // The position is the line's upper edge and both limits are included: with a height of 0.03 it
    // may run from 0.1 to 0.6 - 0.03 = 0.57.
    EXPECT_TRUE(CreditsLayout::InBand(top, h, top, bottom));
    EXPECT_TRUE(CreditsLayout::InBand(bottom - h, h, top, bottom));
    EXPECT_FALSE(CreditsLayout::InBand(top - 0.001f, h, top, bottom));
    EXPECT_FALSE(CreditsLayout::InBand(bottom - h + 0.001f, h, top, bottom));
    EXPECT_FALSE(CreditsLayout::InBand(bottom - h * 0.5f, h, top, bottom)) << "half in view is not enough";
    // Lines fade in over the first half line below the top.
    EXPECT_FLOAT_EQ(CreditsLayout::Alpha(top, h, top), 0.0f);
    // Alpha is the distance below the top divided by half the height, held between 0 and 1: 0.0075
    // / 0.015 = 0.5.
    EXPECT_FLOAT_EQ(CreditsLayout::Alpha(top + h / 4, h, top), 0.5f);
    EXPECT_FLOAT_EQ(CreditsLayout::Alpha(top + h, h, top), 1.0f);
    EXPECT_FLOAT_EQ(CreditsLayout::Alpha(top - h, h, top), 0.0f);
}

const char* Words(TextId) { return "x"; }

class CreditsRollTest : public FrontendTest::Fixture {
protected:
    void SetUp() override {
        Start(Words);
        Popup::InitScreens();
        ScreenStack::Init(16);
        PlayerProfiles::activeCount = 1;
        PlayerProfiles::active[0] = 0;
        // The roll reads held buttons through this function pointer. The replacement ignores which
        // pad is asked for and returns the static value, so a test holds a button by setting it.
        CreditsRoll::heldButtons = [](i32) { return held; };
    }
    void TearDown() override {
        CreditsRoll::heldButtons = savedHeld;
        PlayerProfiles::activeCount = 0;
        held = 0;
        Stop();
    }
    static void Updates(int n) {
        for (int i = 0; i < n; ++i) ScreenStack::Update();
    }

    static inline u32 held = 0;
    // Initialised when the fixture is constructed, before SetUp swaps the pointer, so it keeps the
    // real function for TearDown.
    u32 (*savedHeld)(i32) = CreditsRoll::heldButtons;
    CreditsRoll roll;
};

TEST_F(CreditsRollTest, TheRollMovesUpStopsUnderAPopupAndFollowsHeldButtons) {
    ScreenStack::ShowScreen(&roll, nullptr, ScreenParams{}, -1, 1, true);
    Updates(1);
    const f32 start = UiBars::bottomBarYTop.Get();
    Updates(99);
    // The roll starts at the bottom bar's upper edge and rises 0.001 an update: 100 updates make
    // 0.1. The tolerance allows for two steps more or less.
    EXPECT_NEAR(roll.scroll, start - 0.1f, 0.002f);
    // A pop-up over it: nothing moves.
    ScreenStack::ShowScreen(&EnumPopup::Get(), nullptr, ScreenParams{}, -1, 3, false);
    const f32 still = roll.scroll;
    Updates(30);
    EXPECT_FLOAT_EQ(roll.scroll, still);
    ScreenStack::CloseScreen(3);
    // The roll moves again once the pop-up has gone, so the next starting point is read only after
    // these updates.
    Updates(20);
    // Held down: 0.0075 a step more; held up: back at 0.0075 a step.
    const f32 before = roll.scroll;
    held = 0x80;
    Updates(10);
    EXPECT_NEAR(roll.scroll, before - 10 * (0.001f + 0.0075f), 0.0005f);
    held = 0x40;
    Updates(10);
    // Holding up replaces the roll's own movement instead of working against it: ten updates down
    // take 0.085 off, ten up give 0.075 back, leaving 0.01 less than before.
    EXPECT_NEAR(roll.scroll, before - 10 * (0.001f + 0.0075f) + 10 * 0.0075f, 0.0005f);
    held = 0;
    // Confirm without the secret line in view does nothing.
    const bool wasOn = Frontend::miniGamesUnlocked.Get();
    UiTest::UpdateWithPress(ScreenEvent::kConfirm);
    EXPECT_EQ(Frontend::miniGamesUnlocked.Get(), wasOn);
    EXPECT_EQ(ScreenStack::GetScreen(1), &roll);
    // Back leaves.
    UiTest::UpdateWithPress(ScreenEvent::kBack);
    // Leaving takes time: the layer is empty only once the screen has finished going out.
    Updates(40);
    EXPECT_EQ(ScreenStack::GetScreen(1), nullptr);
    EXPECT_EQ(roll.playingMusic, 0);
}

}  // namespace credits_roll_test
