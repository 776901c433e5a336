// The standard screens' answers to the pad: the alert (with and without
// answers, back allowed or not) and the menu screen; and the button
// prompts, which only the top-most screen draws, six at most.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/screen_fixture.h"
#include "tests/ui/ui_fixture.h"
#include "ui/button_prompts.h"
#include "ui/menu_screen.h"

namespace standard_screens_test {

std::vector<i32> g_results;
void Record(ScreenParams*, i32 result) { g_results.push_back(result); }

UiMenuItem Item(const char* text, u32 flags = 0) {
    return UiMenuItem{UiMenuFlag::kString | flags, reinterpret_cast<std::uintptr_t>(text), 0};
}

class StandardScreensTest : public UiTest::ScreenTest {
protected:
    // An alert shown and fully faded in.
    void Alert(const UiMenuItem* items, u32 flags) {
        ScreenStack::AlertText text;
        text.format = "Question";
        ScreenStack::AlertMenu menu;
        menu.items = items;
        menu.flags = flags;
        ScreenStack::ShowAlert(text, menu, Record, 3, -1, 0, 0);
        for (int i = 0; i < 8; ++i) ScreenStack::Update();
        g_results.clear();
        Trace();
    }
};

TEST_F(StandardScreensTest, AlertAnswers) {
    const UiMenuItem two[] = {Item("Yes"), Item("No"), UiMenuItem{}};
    struct Case {
        const char* what;
        const UiMenuItem* items;
        u32 flags;
        std::vector<u32> presses;
        std::vector<i32> results;
        bool closes;
    };
    const Case cases[] = {
        {"two answers, back allowed: back answers one past the last", two, 8, {0x200}, {2}, true},
        {"two answers: confirm answers the selection", two, 0, {0x100}, {0}, true},
        {"the second selected first", two, 1, {0x100}, {1}, true},
        {"moved down, then confirmed", two, 0, {0x80, 0, 0, 0, 0, 0, 0x100}, {1}, true},
        {"back not allowed: ignored", two, 0, {0x200}, {}, false},
        {"no answers, back allowed alone: confirm ignored", nullptr, 8, {0x100}, {}, false},
        {"no answers, back allowed alone: back answers 1", nullptr, 8, {0x200}, {1}, true},
        {"no answers, one button and back: confirm answers", nullptr, 12, {0x100}, {0}, true},
        {"no answers: confirm closes", nullptr, 0, {0x100}, {0}, true},
    };
    for (const Case& c : cases) {
        Alert(c.items, c.flags);
        for (u32 p : c.presses) UpdateWith(p);
        EXPECT_EQ(g_results, c.results) << c.what;
        EXPECT_EQ(ScreenStack::Active(3) == nullptr, c.closes) << c.what;
        ScreenStack::CloseScreen(3);
        for (int i = 0; i < 8; ++i) ScreenStack::Update();
    }
}

TEST_F(StandardScreensTest, AlertCuesForAMoveAndForItsClose) {
    const UiMenuItem two[] = {Item("Overwrite"), Item("Keep"), UiMenuItem{}};
    Alert(two, 1);
    UiTest::CueRecorder::Cues().clear();
    UpdateWith(0x40);
    for (int i = 0; i < 5; ++i) ScreenStack::Update();
    UpdateWith(0x100);
    EXPECT_EQ(UiTest::CueRecorder::Cues(), (std::vector<u32>{15, 16}));
    EXPECT_EQ(g_results, (std::vector<i32>{0}));
    // The alert closes itself inside its input: it is leaving when its
    // answer is reported.
    EXPECT_EQ(Trace(), (std::vector<std::string>{"3 AlertScreen Input -1", "3 AlertScreen Leave",
                                                 "3 AlertScreen Input 0", "3 AlertScreen Callback 0"}));
}

TEST_F(StandardScreensTest, MenuScreenAnswers) {
    MenuScreen menu;
    const UiMenuItem items[] = {Item("On"), Item("Locked", UiMenuFlag::kUnselectable), UiMenuItem{}};
    struct Case {
        i32 selection;
        u32 event;
        i32 result;
    };
    const Case cases[] = {
        {0, 0x100, 0},
        {1, 0x100, -1},  // a disabled item: confirm not handled
        {1, 0x200, -2},  // back
        {0, 0x200, -2},
        {0, 0, -1},
    };
    for (const Case& c : cases) {
        ScreenParams p = MenuScreen::Params("Menu", items, nullptr, 0, 0);
        p.SetInt(MenuScreen::kSelection, c.selection);
        p.SetFloat(MenuScreen::kScroll, f32(c.selection));
        EXPECT_EQ(menu.Input(p, c.event), c.result) << c.selection << " " << c.event;
    }
    // A menu without items reports nothing but back.
    const UiMenuItem none[] = {UiMenuItem{}};
    ScreenParams p = MenuScreen::Params("Empty", none, nullptr, 0, 0);
    EXPECT_EQ(menu.Input(p, 0x100), -1);
    EXPECT_EQ(menu.Input(p, 0x200), -2);
    // Params set the callers' flag bits and the first selection that can be chosen.
    const UiMenuItem lockedFirst[] = {Item("Locked", UiMenuFlag::kUnselectable), Item("On"), UiMenuItem{}};
    p = MenuScreen::Params("Menu", lockedFirst, nullptr, 0, 3);
    EXPECT_EQ(p.Int(MenuScreen::kSelection), 1);
    EXPECT_EQ(p.Int(MenuScreen::kFlags), 3 | 112);
}

// A screen that queues prompts and notes how many the queue holds.
class PromptScreen : public Screen {
public:
    PromptScreen(const char* name, i32 layer, u32 prompts) : Screen(name, layer, 0, 0, 0), prompts_(prompts) {}
    void Draw(ScreenParams&, f32, bool isTop) override {
        ButtonPrompts::AddAt(0.0f);
        for (u32 i = 0; i < prompts_; ++i) ButtonPrompts::Add("Go", 'A', 0.0f);
        queued.push_back(ButtonPrompts::Count());
        top.push_back(isTop);
        ButtonPrompts::Draw();
    }
    std::vector<u32> queued;
    std::vector<bool> top;

private:
    u32 prompts_;
};

class PromptsTest : public UiTest::UiRecordingTest {
protected:
    void SetUp() override {
        UiRecordingTest::SetUp();
        Mem::MainContext().Push(0);
        ScreenStack::Init(16);
    }
    void TearDown() override {
        Mem::MainContext().Pop();
        UiRecordingTest::TearDown();
    }
    UiTest::TestFont font;
};

TEST_F(PromptsTest, OnlyTheTopScreenQueuesPromptsAndAtMostSix) {
    PromptScreen below("Below", 1, 2), passive("Passive", 2, 2), top("Top", 3, 7);
    ScreenStack::ShowScreen(&below, nullptr, ScreenParams{}, -1, 1, false);
    ScreenStack::ShowScreen(&passive, nullptr, ScreenParams{}, -1, 2, false);
    ScreenStack::ShowScreen(&top, nullptr, ScreenParams{}, -1, 3, false);
    ScreenStack::DrawAll();
    EXPECT_EQ(below.queued, (std::vector<u32>{0}));
    EXPECT_EQ(passive.queued, (std::vector<u32>{0}));  // layer 2 is never the top
    // The seventh prompt is dropped.
    EXPECT_EQ(top.queued, (std::vector<u32>{6}));
    EXPECT_EQ(top.top, (std::vector<bool>{true}));
    // Outside a screen's draw nothing is queued.
    ButtonPrompts::Add("Go", 'A', 0.0f);
    EXPECT_EQ(ButtonPrompts::Count(), 0u);
}

}  // namespace standard_screens_test
