// The screen stack's rules, read from its trace: the fades, who takes the
// pad, the results and their callbacks, the history, the layers that close
// others, the select cue and the settings save.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/screen_fixture.h"
#include "ui/screen_input.h"

namespace screen_stack_test {

using Lines = std::vector<std::string>;

// A screen whose Input answers what the test sets and records what it got.
class TestScreen : public Screen {
public:
    TestScreen(const char* name, i32 layer, i32 fadeIn, i32 fadeOut) : Screen(name, layer, 0, fadeIn, fadeOut) {}
    void Tick(ScreenParams&) override { ++ticks; }
    i32 Input(ScreenParams&, u32 event) override {
        events.push_back(event);
        return event ? answer : ScreenResult::kNotHandled;
    }
    i32 answer = ScreenResult::kNotHandled;
    i32 ticks = 0;
    std::vector<u32> events;
};

class ScreenStackTest : public UiTest::ScreenTest {
protected:
    static ScreenParams Words(std::uintptr_t first) {
        ScreenParams p;
        p.words[0] = first;
        return p;
    }
};

std::vector<i32> g_results;
void RecordResult(ScreenParams*, i32 result) { g_results.push_back(result); }

TEST_F(ScreenStackTest, AScreenWithoutFadeInStartsInsideShowAndTakesThePadThatUpdate) {
    TestScreen quick("Quick", 1, 0, 0);
    quick.answer = 0;
    g_results.clear();
    ScreenStack::ShowScreen(&quick, RecordResult, Words(0), -1, 1, false);
    EXPECT_EQ(Trace(), (Lines{"1 Quick Enter", "1 Quick Start"}));
    UpdateWith(0x100);
    EXPECT_EQ(Trace(), (Lines{"1 Quick Input 0", "1 Quick Callback 0"}));
    EXPECT_EQ(g_results, (std::vector<i32>{0}));

    // With a fade of three updates, Start comes in the third, and the pad
    // only in the fourth.
    TestScreen slow("Slow", 1, 3, 0);
    ScreenStack::ShowScreen(&slow, nullptr, Words(0), -1, 1, false);
    EXPECT_EQ(Trace(), (Lines{"1 Quick Leave", "1 Quick Exit", "1 Slow Enter"}));
    for (int i = 0; i < 3; ++i) UpdateWith(0x100);
    EXPECT_EQ(Trace(), (Lines{"1 Slow Start"}));
    EXPECT_TRUE(slow.events.empty());
    UpdateWith(0x100);
    EXPECT_EQ(slow.events, (std::vector<u32>{0x100}));
}

TEST_F(ScreenStackTest, InputResultsCloseAndCallBackAsTheyAsk) {
    struct Case {
        i32 answer;
        Lines trace;
        bool stays;
    };
    const Case cases[] = {
        {-1, {"1 T Input -1"}, true},
        {-2, {"1 T Input -2", "1 T Callback -2"}, true},
        {-3, {"1 T Input -3", "1 T Leave", "1 T Callback -3"}, false},
        {-4, {"1 T Input -4", "1 T Leave"}, false},
        {5, {"1 T Input 5", "1 T Callback 5"}, true},
    };
    for (const Case& c : cases) {
        TestScreen t("T", 1, 0, 2);
        t.answer = c.answer;
        ScreenStack::ShowScreen(&t, RecordResult, Words(0), -1, 1, false);
        Trace();
        UpdateWith(0x100);
        EXPECT_EQ(Trace(), c.trace) << c.answer;
        EXPECT_EQ(ScreenStack::Active(1) != nullptr, c.stays) << c.answer;
        // A closing screen fades out over its two updates, then exits.
        ScreenStack::Update();
        ScreenStack::Update();
        const Lines after = Trace();
        EXPECT_EQ(after, c.stays ? Lines{} : Lines{"1 T Exit"}) << c.answer;
        ScreenStack::CloseScreen(1);
        ScreenStack::Update();
        ScreenStack::Update();
        Trace();
    }
}

TEST_F(ScreenStackTest, LayerTwoTakesNoPadAndBlocksNone) {
    TestScreen page("Page", 1, 0, 0);
    TestScreen passive("Passive", 2, 0, 0);
    page.answer = passive.answer = 0;
    ScreenStack::ShowScreen(&page, RecordResult, Words(0), -1, 1, false);
    ScreenStack::ShowScreen(&passive, RecordResult, Words(0), -1, 2, false);
    Trace();
    UpdateWith(0x100);
    EXPECT_EQ(Trace(), (Lines{"1 Page Input 0", "1 Page Callback 0"}));
    EXPECT_TRUE(passive.events.empty());
    EXPECT_EQ(passive.ticks, 1);
}

TEST_F(ScreenStackTest, AScreenFadingInOnLayerThreeKeepsThePadFromLayerOne) {
    TestScreen page("Page", 1, 0, 0);
    TestScreen popup("Popup", 3, 2, 0);
    ScreenStack::ShowScreen(&page, nullptr, Words(0), -1, 1, false);
    ScreenStack::ShowScreen(&popup, nullptr, Words(0), -1, 3, false);
    UpdateWith(0x100);
    UpdateWith(0x100);  // the pop-up is fully shown at the end of its fade
    EXPECT_TRUE(page.events.empty());
    EXPECT_TRUE(popup.events.empty());
    UpdateWith(0x100);
    EXPECT_EQ(popup.events, (std::vector<u32>{0x100}));
    EXPECT_TRUE(page.events.empty());
    EXPECT_EQ(page.ticks, 3);
}

TEST_F(ScreenStackTest, LayerSixClosesLayersFourAndThreeFirst) {
    TestScreen three("Three", 3, 0, 0), four("Four", 4, 0, 0), six("Six", 6, 0, 0), five("Five", 5, 0, 0);
    ScreenStack::ShowScreen(&three, nullptr, Words(0), -1, 3, false);
    ScreenStack::ShowScreen(&four, nullptr, Words(0), -1, 4, false);
    ScreenStack::ShowScreen(&five, nullptr, Words(0), -1, 5, false);
    Trace();
    ScreenStack::ShowScreen(&six, nullptr, Words(0), -1, 6, false);
    EXPECT_EQ(Trace(), (Lines{"4 Four Leave", "4 Four Exit", "3 Three Leave", "3 Three Exit", "6 Six Enter",
                              "6 Six Start"}));
    EXPECT_NE(ScreenStack::Active(5), nullptr);
}

TEST_F(ScreenStackTest, BackShowsTheSavedScreenOrClosesTheLayer) {
    TestScreen first("First", 1, 0, 0), second("Second", 1, 0, 0);
    ScreenStack::SetCurrentPlayer(2);
    ScreenStack::ShowScreen(&first, RecordResult, Words(111), -1, 1, false);
    ScreenStack::ShowScreen(&second, nullptr, Words(222), 0, 1, true);
    Trace();
    ScreenStack::Back(1);
    EXPECT_EQ(Trace(), (Lines{"1 Second Back", "1 Second Leave", "1 Second Exit", "1 First Enter", "1 First Start"}));
    const ScreenInstance* shown = ScreenStack::Active(1);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->params.words[0], 111u);
    EXPECT_EQ(shown->callback, &RecordResult);
    EXPECT_EQ(shown->player, 2);
    // The history is empty now: back closes the layer.
    ScreenStack::Back(1);
    EXPECT_EQ(Trace(), (Lines{"1 First Back", "1 First Leave", "1 First Exit"}));
    EXPECT_EQ(ScreenStack::Active(1), nullptr);
    ScreenStack::Back(1);
    EXPECT_EQ(Trace(), (Lines{"1 - Back"}));
}

TEST(ScreenInput, ThePadEventByPriority) {
    struct Case {
        u32 pressed, repeat, event;
    };
    const Case cases[] = {
        {0x1000, 0x1000, 0x1100},  // reported as confirm and start
        {0x300, 0x300, 0x100},     // confirm with back: confirm
        {0x200, 0x200, 0x200},
        {0x400 | 0x40, 0x440, 0x400},       // a button before a direction
        {0x200000 | 0x400, 0x200400, 0x200400},
        {0x4000000, 0x4000000, 0x4000000},
        {0, 0x40 | 0x80, 0x40},    // one direction at a time, up first
        {0, 0x10 | 0x20, 0x10},
        {0x80, 0x80, 0x80},        // a fresh direction comes through the repeat bits
        {0x4000, 0, 0},            // escape is not a screen event
        {0, 0, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(ScreenInput::EventOf(c.pressed, c.repeat), c.event) << std::hex << c.pressed;
}

// A screen for every player takes the first event of any pad, and the
// stack knows whose it was (a screen asks which player pressed).
TEST_F(ScreenStackTest, ThePadsOfEveryPlayerOrOfOne) {
    TestScreen anyone("Anyone", 1, 0, 0), second("Second", 3, 0, 0);
    ScreenStack::ShowScreen(&anyone, nullptr, Words(0), -1, 1, false);
    Set(1, 0x1000, 0x1000);
    ScreenStack::Update();
    Release();
    EXPECT_EQ(anyone.events, (std::vector<u32>{0x1100}));
    EXPECT_EQ(ScreenInput::LastPlayer(), 1);
    // A screen for player 1 reads only pad 1.
    ScreenStack::ShowScreen(&second, nullptr, Words(0), 1, 3, false);
    UpdateWith(0x100);
    EXPECT_EQ(ScreenInput::LastPlayer(), -1) << "pad 0's press is not the screen's";
    Set(1, 0x200, 0x200);
    ScreenStack::Update();
    Release();
    EXPECT_EQ(second.events, (std::vector<u32>{0, 0x200}));
    EXPECT_EQ(ScreenInput::LastPlayer(), 1);
}

void (*g_otherMode)() = [] {};
void SwitchMode(ScreenParams*, i32) { MainLoop::update = g_otherMode; }

TEST_F(ScreenStackTest, ACallbackThatSwitchesTheModeEndsTheUpdate) {
    TestScreen top("Top", 3, 0, 0), below("Below", 2, 0, 0);
    top.answer = 0;
    ScreenStack::ShowScreen(&top, SwitchMode, Words(0), -1, 3, false);
    ScreenStack::ShowScreen(&below, nullptr, Words(0), -1, 2, false);
    const MainLoop::ModeFn saved = MainLoop::update;
    MainLoop::update = nullptr;
    UpdateWith(0x100);
    MainLoop::update = saved;
    EXPECT_EQ(top.ticks, 1);
    EXPECT_EQ(below.ticks, 0);
}

// A screen gone at once with -3, whose callback shows another screen
// before it reads its own words.
TestScreen g_gone("Gone", 1, 0, 0);
TestScreen g_next("Next", 4, 0, 0);
std::uintptr_t g_seen = 0;
void ShowThenRead(ScreenParams* params, i32) {
    ScreenParams other;
    other.words[0] = 999;
    ScreenStack::ShowScreen(&g_next, nullptr, other, -1, 4, false);
    g_seen = params->words[0];
}

TEST_F(ScreenStackTest, ACallbackAfterACloseWithoutFadeOutSeesItsWords) {
    g_gone.answer = ScreenResult::kClose;
    ScreenParams mine;
    mine.words[0] = 123;
    ScreenStack::ShowScreen(&g_gone, ShowThenRead, mine, -1, 1, false);
    g_seen = 0;
    UpdateWith(0x100);
    EXPECT_EQ(g_seen, 123u);
    ScreenStack::CloseScreen(4);
}

TEST_F(ScreenStackTest, TheSelectCueOnceWhenConfirmClosesOneScreenAndShowsAnother) {
    TestScreen a("A", 1, 0, 0), b("B", 1, 0, 0);
    a.answer = 0;
    static TestScreen* next = &b;
    ScreenStack::ShowScreen(&a, [](ScreenParams*, i32) { ScreenStack::ShowScreen(next, nullptr, ScreenParams{}, -1, 1, false); },
                            Words(0), -1, 1, false);
    UiTest::CueRecorder::Cues().clear();
    UpdateWith(0x100);
    EXPECT_EQ(UiTest::CueRecorder::Cues(), (std::vector<u32>{16}));
    // A direction opens nothing with a sound.
    a.answer = ScreenResult::kNotHandled;
    UiTest::CueRecorder::Cues().clear();
    UpdateWith(0x40);
    EXPECT_TRUE(UiTest::CueRecorder::Cues().empty());
}

i32 g_saves = 0;

TEST_F(ScreenStackTest, TheSaveComesTwoUpdatesAfterAPageIsFullyShown) {
    g_saves = 0;
    UiServices::saveChanged = [] { ++g_saves; };
    TestScreen page("Page", 1, 2, 0);
    ScreenStack::ShowScreen(&page, nullptr, Words(0), -1, 1, false);
    std::vector<i32> savesAfter;
    for (int i = 0; i < 6; ++i) {
        ScreenStack::Update();
        savesAfter.push_back(g_saves);
    }
    // Fully shown in the second update; saved at the end of the fourth.
    EXPECT_EQ(savesAfter, (std::vector<i32>{0, 0, 0, 1, 1, 1}));

    // In a race nothing is saved.
    ScreenStack::CloseScreen(1);
    Game::flags = Game::kFlagRaceRunning;
    ScreenStack::ShowScreen(&page, nullptr, Words(0), -1, 1, false);
    for (int i = 0; i < 6; ++i) ScreenStack::Update();
    EXPECT_EQ(g_saves, 1);
}

TEST_F(ScreenStackTest, ASaveAskedForComesTwoUpdatesLaterOutsideARace) {
    g_saves = 0;
    UiServices::saveChanged = [] { ++g_saves; };
    for (int i = 0; i < 4; ++i) ScreenStack::Update();
    EXPECT_EQ(g_saves, 0);
    ScreenStack::RequestSave();
    std::vector<i32> savesAfter;
    for (int i = 0; i < 5; ++i) {
        ScreenStack::Update();
        savesAfter.push_back(g_saves);
    }
    EXPECT_EQ(savesAfter, (std::vector<i32>{0, 0, 1, 1, 1}));

    // In a race nothing is saved.
    Game::flags = Game::kFlagRaceRunning;
    ScreenStack::RequestSave();
    for (int i = 0; i < 5; ++i) ScreenStack::Update();
    EXPECT_EQ(g_saves, 1);
}

TEST_F(ScreenStackTest, AnAlertAskedBeforeAnyStackWaitsForTheFirst) {
    // The test's stack goes with its memory level.
    Mem::MainContext().Pop();
    EXPECT_FALSE(ScreenStack::Initialised());
    static std::vector<i32> answers;
    answers.clear();
    ScreenStack::AlertText text;
    text.format = "first";
    ScreenStack::AlertMenu menu;
    ScreenStack::ShowAlert(text, menu, [](ScreenParams* p, i32 r) { answers.push_back(r + i32(p->words[4])); }, 3,
                           -1, 10, 0);
    text.format = "second";
    ScreenStack::ShowAlert(text, menu, [](ScreenParams* p, i32 r) { answers.push_back(r + i32(p->words[4])); }, 3,
                           -1, 20, 0);
    EXPECT_EQ(Alerts::Waiting(), 2u);
    Mem::MainContext().Push(0);
    ScreenStack::Init(16);
    EXPECT_EQ(ScreenStack::GetScreen(3), &AlertScreen::Get());
    EXPECT_EQ(Alerts::Waiting(), 1u);
    // Through its fade, then answered: the second follows once it has gone.
    for (int i = 0; i < 8; ++i) ScreenStack::Update();
    UpdateWith(0x100);
    EXPECT_EQ(answers, (std::vector<i32>{10}));
    for (int i = 0; i < 8; ++i) ScreenStack::Update();
    EXPECT_EQ(Alerts::Waiting(), 0u);
    for (int i = 0; i < 8; ++i) ScreenStack::Update();
    UpdateWith(0x100);
    EXPECT_EQ(answers, (std::vector<i32>{10, 20}));
}

}  // namespace screen_stack_test
