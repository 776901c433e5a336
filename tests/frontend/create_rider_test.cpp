// The create-rider screen and its pop-ups on a real screen stack: the logo
// adjuster's arithmetic, the race numbers offered, the name fields' byte
// limit, the number pop-up's live change and back, copy and paste of a
// logo slot, back on a new rider, and every pop-up's Draw leaving the
// alpha factor and "ui/popup/window_col" as it found them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "career/roster_table.h"
#include "career/season_record.h"
#include "core/input/pads.h"
#include "core/text/utf8.h"
#include "core/tweak/tweak_kinds.h"
#include "core/tweak/tweak_var.h"
#include "frontend/screens/create_rider.h"
#include "tests/frontend/frontend_fixture.h"
#include "tests/ui/pad_events.h"
#include "tests/ui/stack_rig.h"
#include "tests/ui/ui_fixture.h"
#include "ui/alert_screen.h"
#include "ui/draw_2d.h"
#include "ui/popups.h"
#include "ui/screen_stack.h"
#include "ui/text_entry.h"

namespace create_rider_test {

using CreateRiderPopups::Adjuster;

// Answers every text lookup with the same non-null word, so the screens can run without loaded
// texts and no check here depends on a language.
const char* Words(TextId) { return "x"; }

// --- the adjuster -----------------------------------------------------------

TEST(LiveryAdjuster, StepsWrapClampAndShow) {
    // One adjustment from start to end: a and b are the starting bytes, x and y the steps applied,
    // wantA and wantB the bytes expected. Signed values are stored in the same bytes, so -1 is
    // written u8(-1), which is 255.
    struct Case {
        const char* what;
        i32 minimum, maximum, yFactor;
        bool wrap, pair;
        u8 a, b;
        f32 x, y;
        u8 wantA, wantB;
        const char* shown;
    };
    // A wrapping maximum is exclusive: 0 - 1 becomes 255, shown as 255 * 360 / 256 = 358.6,
    // rounded to 359. A clamped maximum is inclusive: 126 + 5 = 131 stops at 127, shown as 127 /
    // 127 = 1.000. The y factor applies to the step and again to the shown value, so a y step of 1
    // with factor -1 stores -1 but shows 1 / 127 = 0.008, and a stored 0 shows as -0.000.
    const Case cases[] = {
        {"angle one below 0", 0, 256, 1, true, false, 0, 0, -1, 0, 255, 0, "359"},
        {"angle one above 255", 0, 256, 1, true, false, 255, 0, 1, 0, 0, 0, "0"},
        {"angle by y alone", 0, 256, 1, true, false, 10, 0, 0, 5, 15, 0, "21"},
        {"signed pair at its top", -127, 127, -1, false, true, 126, 0, 5, 0, 127, 0, "1.000 / -0.000"},
        {"signed pair, y negated", -127, 127, -1, false, true, 0, 0, 0, 1, 0, u8(-1), "0.000 / 0.008"},
        {"signed pair at its bottom", -127, 127, -1, false, true, u8(-126), u8(126), -5, -5, u8(-127), 127,
         "-1.000 / -1.000"},
        {"unsigned pair at its floor", 9, 255, 1, false, true, 10, 64, -5, 0, 9, 64, "0.035 / 0.251"},
        {"unsigned pair at its ceiling", 9, 255, 1, false, true, 254, 255, 5, 5, 255, 255, "1.000 / 1.000"},
    };
    for (const Case& c : cases) {
        u8 a = c.a, b = c.b;
        Adjuster adj;
        // The adjuster works through these pointers, so a and b change in place and must outlive
        // it. A null second pointer means a single value, to which both x and y add.
        adj.Open(&a, c.pair ? &b : nullptr, c.minimum, c.maximum, c.yFactor, c.wrap);
        adj.Apply(c.x, c.y);
        EXPECT_EQ(a, c.wantA) << c.what;
        if (c.pair) {
            EXPECT_EQ(b, c.wantB) << c.what;
        }
        char shown[64];
        adj.Shown(shown, sizeof shown);
        EXPECT_STREQ(shown, c.shown) << c.what;
        // Restore brings back the bytes as they were at Open, even where the step was clamped or
        // wrapped and so could not be undone by subtracting it.
        adj.Restore();
        EXPECT_EQ(a, c.a) << c.what;
        if (c.pair) {
            EXPECT_EQ(b, c.b) << c.what;
        }
    }
}

TEST(LiveryAdjuster, PadsStepByOneOrFiveAndAStickOnEitherPadOverrides) {
    Pad one, two;
    one.pressed = PadButton::kRight;
    one.repeat = PadButton::kRight | PadButton::kUp;
    two.repeat = PadButton::kLeft;
    const Pad* pads[2] = {&one, &two};
    f32 x = 0, y = 0;
    Adjuster::Steps(pads, 2, &x, &y);
    // A fresh press counts 1 and a repeat 5. Right is both pressed and repeating on the first pad
    // yet adds only 1, so the press takes precedence; the second pad's repeating left then
    // subtracts 5, and the pads' steps add up to -4.
    EXPECT_FLOAT_EQ(x, 1.0f - 5.0f);
    EXPECT_FLOAT_EQ(y, 5.0f);
    // The second pad's stick replaces every digital step.
    two.state.stick[0] = 100;
    two.state.stick[1] = -50;
    Adjuster::Steps(pads, 2, &x, &y);
    // A stick reading is divided by 500: 100 gives 0.2 and -50 gives -0.1.
    EXPECT_FLOAT_EQ(x, 0.2f);
    EXPECT_FLOAT_EQ(y, -0.1f);
    // The first pad's stick wins over the second's.
    one.state.stick[0] = -10;
    Adjuster::Steps(pads, 2, &x, &y);
    EXPECT_FLOAT_EQ(x, -0.02f);
    // Both axes come from the one pad that wins. The second pad's stick still reads -50 here, but
    // y follows the first pad's 0.
    EXPECT_FLOAT_EQ(y, 0.0f);
}

TEST(CreateRiderNumbers, RosterNumbersAreNeverOffered) {
    // FreeNumbers fills the caller's array without being told its size, so there must be room for
    // all of 0 to 99.
    i32 numbers[100];
    const i32 n = CreateRiderPopups::FreeNumbers(numbers);
    // This count holds only while the roster's numbers are all different and all lie in 0 to 99;
    // two riders sharing a number would leave one more free.
    EXPECT_EQ(n, 100 - RosterTable::kRiders);
    for (i32 r = 0; r < RosterTable::kRiders; ++r) {
        for (i32 i = 0; i < n; ++i) EXPECT_NE(numbers[i], RosterTable::Get(r).number);
    }
    // Strictly rising order also rules out duplicates.
    for (i32 i = 1; i < n; ++i) EXPECT_LT(numbers[i - 1], numbers[i]);
}

// The record's 120-byte name took 120 characters from a 256-byte entry: a
// long name ran into the nickname. The entry now stops at 119 bytes, cut
// between two characters, and the record keeps its end.
TEST(CreateRiderNames, AnEntryTakesAtMost119BytesOfWholeCharacters) {
    using CreateRiderPopups::TextWindow;
    struct Case {
        std::string typed;
        size_t bytes;
        size_t characters;
    };
    std::string twoByte;
    for (int i = 0; i < 60; ++i) twoByte += "\xC3\xA9";  // é
    // The 120 one-byte letters lose one to fit 119 bytes. Of the 60 two-byte letters 59 fit,
    // taking 118 bytes; the last would need bytes 119 and 120, so it is dropped whole and one byte
    // stays unused.
    const Case cases[] = {{std::string(120, 'a'), 119, 119}, {twoByte, 118, 59}};
    for (const Case& c : cases) {
        TextEntry entry;
        entry.SetMaxChars(TextWindow::MaxChars(TextWindow::kName));
        entry.SetMaxBytes(TextWindow::MaxBytes(TextWindow::kName));
        entry.SetText(c.typed.c_str());
        EXPECT_EQ(std::strlen(entry.text), c.bytes);
        EXPECT_EQ(Utf8::Length(entry.text), c.characters);
        // Typed one at a time, the same.
        entry.SetText("");
        // A generous width, so that the byte limit and not the line's width is what stops the
        // typing.
        entry.SetMaxWidth(100.0f);
        // Utf8::Next moves p past the character it returns, which is why the loop has no step of
        // its own.
        for (const char* p = c.typed.c_str(); *p;) entry.AddChar(Utf8::Next(p));
        EXPECT_EQ(std::strlen(entry.text), c.bytes);
        // Into the record: the nickname after it untouched.
        Season season;
        // The nickname lies right after the name, so even a terminator written one byte too far
        // would turn its first 'n' into 0.
        std::memset(season.rider.nickname, 'n', sizeof season.rider.nickname - 1);
        PlayerRider rider;
        rider.Bind(&season);
        // The record gets the full typed text, not the entry's shortened one, so SetName has to
        // make the same cut itself.
        rider.SetName(c.typed.c_str());
        EXPECT_EQ(std::strlen(season.rider.name), c.bytes);
        EXPECT_EQ(season.rider.nickname[0], 'n');
    }
    EXPECT_EQ(TextWindow::MaxChars(TextWindow::kLogoText), 8);
}

// --- the screen on a stack ----------------------------------------------------

class CreateRiderTest : public FrontendTest::Fixture {
protected:
    void SetUp() override {
        Start(Words);
        Popup::InitScreens();
        ScreenStack::Init(16);
        // Returning -1 leaves the question open, so a test can see that it was asked and answer it
        // later with AnswerAlert.
        ScreenStack::SetAlertHandler([](const ScreenStack::Alert& a) {
            asked = a.message;
            return -1;
        });
        season = Season{};
        season.free = 0;
        season.stats.number = 23;
        season.rider = PlayerRiderRecord::Make("Dee");
        rider.Bind(&season);
    }
    void TearDown() override {
        // The handler and CreateRider::current are static, while the screen is a member of this
        // fixture. Both are cleared here so that neither reaches into the next test, where the old
        // screen no longer exists.
        ScreenStack::SetAlertHandler(nullptr);
        CreateRider::current = nullptr;
        Stop();
    }
    void Show(bool newRider) {
        ScreenParams p;
        p.SetPointer(CreateRider::kRider, &rider);
        p.SetPointer(CreateRider::kStatsOut, &outStats);
        p.SetPointer(CreateRider::kRecordOut, &outRecord);
        p.SetInt(CreateRider::kNewRider, newRider ? 1 : 0);
        outStats = season.stats;
        outRecord = season.rider;
        // An identity that the rider being edited does not have: finding -77 afterwards proves
        // that writing the record out left the destination's identity alone.
        outRecord.identity = -77;
        ScreenStack::ShowScreen(&screen, Record, p, -1, 1, true);
        // Lets the screen finish coming in before a test presses anything.
        Updates(40);
    }
    static void Updates(int n) {
        for (int i = 0; i < n; ++i) ScreenStack::Update();
    }
    // The press lasts one update; the further updates let a pop-up open or close before the next
    // press.
    static void Press(u32 bits, int after = 12) {
        UiTest::UpdateWithPress(bits);
        Updates(after);
    }
    static void Record(ScreenParams*, i32 result) { results.push_back(result); }
    // Moves the main menu to a line.
    void ToLine(i32 line) {
        while (screen.selected < line) Press(ScreenEvent::kDown);
        while (screen.selected > line) Press(ScreenEvent::kUp);
    }

    static inline std::string asked;
    // Static because the alert handler and the result callback have no fixture to refer to. The
    // values outlive a test, so a test that reads the results clears them first.
    static inline std::vector<i32> results;
    Season season;
    PlayerRider rider;
    RiderStats outStats;
    PlayerRiderRecord outRecord;
    CreateRider screen{"Create Rider"};
};

TEST_F(CreateRiderTest, TheNumberPopupSetsTheNumberAsItMovesAndBackRestoresIt) {
    results.clear();
    Show(false);
    EXPECT_EQ(screen.selected, CreateRider::kName) << "editing starts below the accept line";
    ToLine(CreateRider::kNumber);
    Press(ScreenEvent::kConfirm);
    ASSERT_EQ(ScreenStack::GetScreen(3), &screen.number);
    // Starts at 23; one left is the free number below it (22 is a roster's).
    Press(ScreenEvent::kLeft);
    EXPECT_EQ(screen.draft.stats.number, 21);
    // The number is kept twice, as a value in the stats and as text in the rider's record, and the
    // two have to change together.
    EXPECT_STREQ(screen.draft.rider.number.code, "21");
    Press(ScreenEvent::kBack);
    EXPECT_EQ(screen.draft.stats.number, 23);
    EXPECT_STREQ(screen.draft.rider.number.code, "23");
    // Editing: back leaves at once with the edits written out, the
    // identity where they go kept.
    Press(ScreenEvent::kBack);
    ASSERT_FALSE(results.empty());
    EXPECT_EQ(results.back(), ScreenResult::kBack);
    EXPECT_EQ(outRecord.identity, -77);
    EXPECT_TRUE(asked.empty());
}

TEST_F(CreateRiderTest, BackOnANewRiderAsksAndOnlyYesAbandonsIt) {
    results.clear();
    asked.clear();
    Show(true);
    EXPECT_EQ(screen.selected, CreateRider::kAccept);
    Press(ScreenEvent::kBack);
    EXPECT_FALSE(asked.empty());
    // The answer is the index of the choice, 0 for yes and 1 for no. It also fails if no question
    // is open.
    ASSERT_TRUE(ScreenStack::AnswerAlert(1));
    Updates(20);
    EXPECT_TRUE(results.empty()) << "no keeps the screen";
    Press(ScreenEvent::kBack);
    ASSERT_TRUE(ScreenStack::AnswerAlert(0));
    Updates(20);
    ASSERT_FALSE(results.empty());
    EXPECT_EQ(results.back(), ScreenResult::kBack);
}

TEST_F(CreateRiderTest, ALogoSlotIsCopiedAndPastedWithCAndV) {
    Show(true);
    ToLine(CreateRider::kLivery);
    Press(ScreenEvent::kConfirm);
    ASSERT_EQ(ScreenStack::GetScreen(3), &screen.livery);
    screen.draft.rider.livery[0].kind = 1;
    std::memcpy(screen.draft.rider.livery[0].text, "AB", 3);
    // A value outside the text, so that a paste carrying over only the kind and the letters would
    // be caught.
    screen.draft.rider.livery[0].tail[0] = 99;
    Press(PadButton::kC);
    Press(ScreenEvent::kDown);
    EXPECT_EQ(screen.livery.slot, 1);
    Press(PadButton::kV);
    EXPECT_EQ(screen.draft.rider.livery[1], screen.draft.rider.livery[0]);
    // Accepting writes the copy out.
    Press(ScreenEvent::kBack);
    // Leaving the livery pop-up keeps the paste, whereas back in the number pop-up undoes its
    // change, so the draft still holds the copy when accept writes it out.
    ToLine(CreateRider::kAccept);
    Press(ScreenEvent::kConfirm);
    EXPECT_EQ(outRecord.livery[1], outRecord.livery[0]);
    EXPECT_EQ(outRecord.livery[1].tail[0], 99);
    EXPECT_EQ(outRecord.identity, -77);
}

// --- drawing -----------------------------------------------------------------

class CreateRiderDrawTest : public UiTest::UiRecordingTest {
protected:
    void SetUp() override {
        UiRecordingTest::SetUp();
        UiTest::StartStack();
        Popup::InitScreens();
        season = Season{};
        rider.Bind(&season);
        ScreenParams p;
        p.SetPointer(CreateRider::kRider, &rider);
        ScreenStack::ShowScreen(&screen, nullptr, p, -1, 1, true);
    }
    void TearDown() override {
        CreateRider::current = nullptr;
        UiTest::StopStack();
        UiRecordingTest::TearDown();
    }
    Season season;
    PlayerRider rider;
    CreateRider screen{"Create Rider"};
};

TEST_F(CreateRiderDrawTest, EveryPopupPutsTheAlphaFactorAndTheWindowGreyBack) {
    auto* grey = static_cast<TweakFloat*>(TweakRegistry::Find("ui/popup/window_col"));
    ASSERT_NE(grey, nullptr);
    // Neither this grey nor the alpha factor of 0.75 below is a resting value, so a Draw that
    // resets them to a constant instead of restoring what it found fails.
    grey->Set(0.6f);
    Screen* popups[] = {&screen.textWindow, &screen.nationality, &screen.number, &screen.styleBox,
                        &screen.livery,     &screen.initials,    &screen.styleList, &screen.colourGrid};
    u32 colour = 0xFFFFFF;
    for (Screen* popup : popups) {
        for (f32 transition : {-1.0f, -0.5f, 0.0f, 0.5f, 1.0f}) {
            ScreenParams p;
            // The colour grid edits a colour owned by its caller and needs to be told where it is.
            if (popup == &screen.colourGrid) p.SetPointer(CreateRiderPopups::ColourGrid::kTarget, &colour);
            Ui2D::alphaFactor = 0.75f;
            popup->Enter(p);
            popup->Draw(p, transition, true);
            EXPECT_FLOAT_EQ(Ui2D::alphaFactor, 0.75f) << popup->name << " " << transition;
            EXPECT_FLOAT_EQ(grey->Get(), 0.6f) << popup->name;
        }
    }
    // Both are shared by the whole process, so they go back to their resting values for later
    // tests.
    Ui2D::alphaFactor = 1.0f;
    grey->Set(0.0f);
    // Without any drawing the checks above would pass for nothing.
    EXPECT_GT(Draws(), 0u);
}

}  // namespace create_rider_test
