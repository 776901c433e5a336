// The sign-on screen without a window: its lists and slot menus over a
// table of saved-profile counts, its pads' input as tables of steps, the
// choice words and the selection they give back, the windows of one to four
// pads, and the bounds of its display texts and list.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "career/player_profiles.h"
#include "frontend/sign_on_flow.h"
#include "core/text/text_ids.h"
#include "frontend/sign_on_lists.h"
#include "frontend/sign_on_screen.h"
#include "tests/frontend/frontend_fixture.h"
#include "ui/alert_screen.h"
#include "ui/screen_stack.h"

namespace sign_on_test {

using SignOnLists::Entry;

const char* Words(TextId id) {
    switch (id) {
    case TextIds::SignOn::kGuest: return "Guest";
    case TextIds::SignOn::kNewProfile: return "New";
    case TextIds::SignOn::kUnusable: return "unusable";
    case TextIds::SignOn::kListFull: return "Full.";
    case TextIds::SignOn::kListFullHelp: return "Delete one.";
    case TextIds::SignOn::kNotDeletable: return "%1 cannot go";
    case TextIds::SignOn::kDeleteQuestion: return "Delete %1?";
    case TextIds::SignOn::kDeleteQuestionOther: return "Delete %1 and all?";
    case TextIds::kYes: return "Yes";
    case TextIds::kNo: return "No";
    default: return "";
    }
}

// What the screen reads, set by each test.
struct World {
    std::vector<Entry> profiles;
    bool connected[4] = {true, false, false, false};
    u32 events[4] = {};
    bool saving = true;
};
World g_world;

bool Connected(i32 pad) { return pad >= 0 && pad < 4 && g_world.connected[pad]; }
u32 Event(i32 pad) { return pad >= 0 && pad < 4 ? g_world.events[pad] : 0; }
bool Find(Entry out[SignOnLists::kProfiles], i32* count) {
    *count = 0;
    for (const Entry& e : g_world.profiles) {
        if (*count == SignOnLists::kProfiles) return true;
        out[(*count)++] = e;
    }
    return false;
}
bool Saving() { return g_world.saving; }

Entry Profile(const char* name, bool usable = true) {
    Entry e;
    std::snprintf(e.name, sizeof e.name, "%s", name);
    e.usable = usable ? 1 : 0;
    return e;
}

std::vector<Entry> Numbered(i32 n, bool usable) {
    std::vector<Entry> out;
    for (i32 i = 0; i < n; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "P%02d", int(i));
        out.push_back(Profile(name, usable));
    }
    return out;
}

std::vector<std::string> g_alerts;
u32 g_highlight = 0;
i32 KeepAlert(const ScreenStack::Alert& alert) {
    g_alerts.push_back(alert.message);
    g_highlight = alert.highlight;
    return alert.answerCount > 1 ? 1 : 0;  // "no" to every question
}

class SignOnTest : public FrontendTest::Fixture {
protected:
    void SetUp() override {
        Start(Words);
        g_world = World{};
        g_alerts.clear();
        SignOnScreen::padConnected = Connected;
        SignOnScreen::padEvent = Event;
        SignOnScreen::findProfiles = Find;
        SignOnScreen::savingOn = Saving;
        ScreenStack::Init(16);
        ScreenStack::SetAlertHandler(KeepAlert);
        PlayerProfiles::activeCount = 0;
        screen = new SignOnScreen();
    }
    void TearDown() override {
        delete screen;
        ScreenStack::SetAlertHandler(nullptr);
        SignOnScreen::padConnected = savedConnected;
        SignOnScreen::padEvent = savedEvent;
        SignOnScreen::findProfiles = savedFind;
        SignOnScreen::savingOn = savedSaving;
        Stop();
    }
    // One input pass with these events (pads 0..3).
    i32 Step(u32 e0, u32 e1 = 0, u32 e2 = 0, u32 e3 = 0) {
        const u32 e[4] = {e0, e1, e2, e3};
        for (i32 i = 0; i < 4; ++i) g_world.events[i] = e[i];
        const i32 result = screen->Input(params, 0);
        for (u32& x : g_world.events) x = 0;
        return result;
    }
    // Lets the menus' scroll rest on the selection (moves wait for it).
    void Settle() {
        for (i32 i = 0; i < 60; ++i) screen->Tick(params);
    }

    SignOnScreen* screen = nullptr;
    ScreenParams params;
    decltype(SignOnScreen::padConnected) savedConnected = SignOnScreen::padConnected;
    decltype(SignOnScreen::padEvent) savedEvent = SignOnScreen::padEvent;
    decltype(SignOnScreen::findProfiles) savedFind = SignOnScreen::findProfiles;
    decltype(SignOnScreen::savingOn) savedSaving = SignOnScreen::savingOn;
};

constexpr u32 kUp = ScreenEvent::kUp, kDown = ScreenEvent::kDown, kConfirm = ScreenEvent::kConfirm,
              kBack = ScreenEvent::kBack;

TEST_F(SignOnTest, MenusByProfileCountUsableAndSaving) {
    struct Case {
        i32 profiles;
        bool usable, saving;
        i32 items;  // menu lines
        bool full;
        i32 start;  // the cursor of a slot that has not joined
    };
    const Case cases[] = {
        {0, true, true, 2, false, 1},    {0, true, false, 2, false, 1},   {1, true, true, 3, false, 0},
        {1, false, false, 3, false, 0},  {23, true, true, 25, false, 0},  {23, false, true, 25, false, 0},
        {24, true, true, 26, true, 0},   {24, false, false, 26, true, 0}, {30, true, true, 26, true, 0},
        {30, false, true, 26, true, 0},
    };
    for (const Case& c : cases) {
        g_world.profiles = Numbered(c.profiles, c.usable);
        g_world.saving = c.saving;
        g_world.connected[1] = true;  // two pads: nobody joins at once
        screen->Enter(params);
        const std::string what = std::to_string(c.profiles) + (c.usable ? " usable" : " unusable") +
                                 (c.saving ? " saving" : " not saving");
        const SignOnScreen::Slot& s = screen->slots[0];
        ASSERT_EQ(s.itemCount, c.items) << what;
        EXPECT_EQ(UiMenu::Count(s.items), c.items) << what;
        EXPECT_EQ(screen->lists.full, c.full) << what;
        EXPECT_EQ(s.selection, c.start) << what;
        EXPECT_EQ(s.joined, 0) << what;
        const bool profileDimmed = !c.usable && !c.saving;
        for (i32 i = 0; i < c.items - 2; ++i) {
            EXPECT_EQ((s.items[i].flags & UiMenuFlag::kDimmed) != 0, profileDimmed) << what << " line " << i;
            EXPECT_EQ(s.items[i].flags & 3u, UiMenuFlag::kString) << what;
        }
        EXPECT_STREQ(reinterpret_cast<const char*>(s.items[c.items - 2].text), "Guest") << what;
        EXPECT_EQ((s.items[c.items - 1].flags & UiMenuFlag::kDimmed) != 0, !c.saving) << what;
        if (!c.usable && c.profiles > 0) {
            EXPECT_STREQ(reinterpret_cast<const char*>(s.items[0].text), "P00 (unusable)") << what;
        }
    }
}

TEST_F(SignOnTest, OnePadJoinsAtOnceAndBackLeaves) {
    g_world.profiles = Numbered(2, true);
    screen->Enter(params);
    EXPECT_EQ(screen->slots[0].joined, 1);
    EXPECT_EQ(screen->slots[1].joined, 0);
    EXPECT_EQ(Step(kBack), ScreenResult::kBack);
}

TEST_F(SignOnTest, BackWithTwoPadsUnjoinsThenLeavesWhenNobodyIsLeft) {
    g_world.profiles = Numbered(2, true);
    g_world.connected[1] = true;
    screen->Enter(params);
    EXPECT_EQ(Step(kConfirm), -1);
    EXPECT_EQ(screen->slots[0].joined, 1);
    // Back un-joins the slot: nothing more happens in that pass.
    EXPECT_EQ(Step(kBack), -1);
    EXPECT_EQ(screen->slots[0].joined, 0);
    EXPECT_EQ(params.Pointer<const char>(SignOnScreen::kNames), nullptr);
    // Back again with nobody joined leaves the screen.
    EXPECT_EQ(Step(kBack), ScreenResult::kBack);
}

TEST_F(SignOnTest, TwoPlayersCannotTakeOneProfile) {
    g_world.profiles = {Profile("Ann"), Profile("Bob")};
    g_world.connected[1] = true;
    screen->Enter(params);
    Step(kConfirm, kConfirm);  // both join, both on "Ann"
    ASSERT_EQ(screen->slots[0].selection, 0);
    ASSERT_EQ(screen->slots[1].selection, 0);
    EXPECT_EQ(Step(kConfirm), -1);  // pad 0 is ready with "Ann"
    EXPECT_EQ(screen->slots[0].ready, 1);
    // Pad 1's cursor was moved off the taken line, which it cannot choose.
    EXPECT_NE(screen->slots[1].items[0].flags & UiMenuFlag::kUnselectable, 0u);
    EXPECT_EQ(screen->slots[1].selection, 1);
    Settle();
    Step(0, kUp);
    EXPECT_EQ(screen->slots[1].selection, 1);
    // Pad 1 takes the guest line below "Bob": both are ready.
    Settle();
    Step(0, kDown);
    EXPECT_EQ(screen->slots[1].selection, 2);
    EXPECT_EQ(Step(0, kConfirm), 2);
    EXPECT_STREQ(params.Pointer<const char>(SignOnScreen::kNames), "Ann");
    EXPECT_STREQ(params.Pointer<const char>(SignOnScreen::kNames + 1), "");
    EXPECT_EQ(params.Int(SignOnScreen::kChoices), 4);      // 4 lines - line 0
    EXPECT_EQ(params.Int(SignOnScreen::kChoices + 1), 2);  // the guest
    EXPECT_EQ(params.Int(SignOnScreen::kChoices + 2), 0);
    EXPECT_TRUE(screen->refreshPending);
    // Pad 0 changes its mind before the screen closes: back un-readies it,
    // and the next pass refreshes the lists and un-readies everybody.
    EXPECT_EQ(Step(kBack), -1);
    EXPECT_EQ(screen->slots[0].ready, 0);
    EXPECT_EQ(screen->slots[1].ready, 0);
    EXPECT_FALSE(screen->refreshPending);
}

TEST_F(SignOnTest, ChoiceWordsGiveTheSelectionBack) {
    g_world.profiles = {Profile("Ann"), Profile("Bob"), Profile("Cy")};
    g_world.connected[1] = g_world.connected[2] = true;
    char bob[] = "Bob";
    char gone[] = "Zed";
    struct Case {
        i32 slot;
        i32 choice;
        char* name;
        bool connected;
        i32 selection;
    };
    const Case cases[] = {
        {0, 1, nullptr, true, 4},  // the new profile: n - 1
        {0, 2, nullptr, true, 3},  // the guest: n - 2
        {0, 4, bob, true, 1},      // a saved profile by name
        {0, 3, gone, true, -1},    // a name no longer listed
        {0, 0, bob, true, -1},     // not joined
        {3, 2, nullptr, false, -1},  // pad 3 is not connected
    };
    screen->Enter(params);
    for (const Case& c : cases) {
        ScreenParams p;
        p.SetInt(SignOnScreen::kChoices + u32(c.slot), c.choice);
        p.SetPointer(SignOnScreen::kNames + u32(c.slot), c.name);
        EXPECT_EQ(screen->SelectionFromParams(c.slot, p), c.selection) << c.slot << " " << c.choice;
    }
    // Shown with the words: slot 0 joins on "Bob", slot 1 on the guest.
    params.SetInt(SignOnScreen::kChoices, 4);
    params.SetPointer(SignOnScreen::kNames, bob);
    params.SetInt(SignOnScreen::kChoices + 1, 2);
    screen->Enter(params);
    EXPECT_EQ(screen->slots[0].joined, 1);
    EXPECT_EQ(screen->slots[0].selection, 1);
    EXPECT_EQ(screen->slots[1].joined, 1);
    EXPECT_EQ(screen->slots[1].selection, 3);
    EXPECT_EQ(screen->slots[2].joined, 0);
}

TEST_F(SignOnTest, RefreshAfterADeleteKeepsEachSlotsChoice) {
    g_world.profiles = {Profile("Ann"), Profile("Bob"), Profile("Cy")};
    g_world.connected[1] = g_world.connected[2] = true;
    screen->Enter(params);
    screen->slots[0].selection = 1;  // Bob, being deleted
    screen->slots[1].selection = 2;  // Cy
    screen->slots[2].selection = 3;  // the guest
    screen->SelectProfile(0, "Bob", true);
    EXPECT_EQ(screen->slots[0].selection, 2);
    g_world.profiles = {Profile("Ann"), Profile("Cy")};
    screen->RefreshProfileLists();
    EXPECT_EQ(screen->slots[0].selection, 1);  // Cy, the neighbour
    EXPECT_EQ(screen->slots[1].selection, 1);  // Cy
    EXPECT_EQ(screen->slots[2].selection, 2);  // still the guest
}

TEST_F(SignOnTest, ANewProfileWithAFullListShowsTheAlert) {
    g_world.profiles = Numbered(24, true);
    screen->Enter(params);
    screen->slots[0].selection = screen->slots[0].itemCount - 1;
    EXPECT_EQ(Step(kConfirm), -1);
    ASSERT_EQ(g_alerts.size(), 1u);
    EXPECT_EQ(g_alerts[0], "Full. Delete one.");
}

TEST_F(SignOnTest, DeletingAsksWithNoFirstAndAnUnusableProfileCannotGo) {
    g_world.profiles = {Profile("Ann"), Profile("Bob", false)};
    screen->Enter(params);
    screen->slots[0].selection = 1;
    Step(0x10000000u);  // the delete key
    ASSERT_EQ(g_alerts.size(), 1u);
    EXPECT_EQ(g_alerts[0], "Bob cannot go");
    screen->slots[0].selection = 0;
    Step(ScreenEvent::kThird);
    ASSERT_EQ(g_alerts.size(), 2u);
    EXPECT_EQ(g_alerts[1], "Delete Ann?");
    EXPECT_EQ(g_highlight, 1u);  // "no" is chosen first
    // The guest and new lines cannot be deleted.
    screen->slots[0].selection = 2;
    Step(ScreenEvent::kThird);
    EXPECT_EQ(g_alerts.size(), 2u);
}

TEST_F(SignOnTest, WindowsForOneToFourPads) {
    const f32 L = 0.034f, R = 0.966f, T = 0.194f, B = 0.634f, gx = 0.04f, gy = 0.01f;
    const f32 w = (R - L) * 0.5f - 1.5f * gx, h = (B - T) * 0.5f - 1.5f * gy;
    const f32 x0 = L + gx, x1 = x0 + w + gx, y0 = T + gy, y1 = y0 + h + gy, yc = T + (B - T) * 0.5f - h * 0.5f;
    struct Case {
        bool pads[4];
        Vec2 corners[4];  // of the connected pads in order
    };
    const Case cases[] = {
        {{true, false, false, false}, {{x0, y0}}},
        {{false, false, true, false}, {{x0, y0}}},
        {{true, true, false, false}, {{x0, yc}, {x1, yc}}},
        {{true, false, false, true}, {{x0, yc}, {x1, yc}}},
        {{true, true, true, false}, {{x0, y0}, {x1, y0}, {x0, y1}}},
        {{true, true, true, true}, {{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}}},
    };
    for (const Case& c : cases) {
        const SignOnLists::Layout layout = SignOnLists::WindowLayout(c.pads, L, R, T, B, gx, gy);
        EXPECT_FLOAT_EQ(layout.width, w);
        EXPECT_FLOAT_EQ(layout.height, h);
        i32 k = 0;
        for (i32 pad = 0; pad < 4; ++pad) {
            EXPECT_EQ(layout.shown[pad], c.pads[pad]);
            if (!c.pads[pad]) continue;
            EXPECT_FLOAT_EQ(layout.corner[pad].x, c.corners[k].x) << "pad " << pad;
            EXPECT_FLOAT_EQ(layout.corner[pad].y, c.corners[k].y) << "pad " << pad;
            ++k;
        }
    }
}

TEST(SignOnLists, ALongNameWithItsSuffixIsCutAtAWholeCharacter) {
    // 117 bytes of ASCII and one two-byte character: 119 bytes of name.
    std::string name(117, 'a');
    name += "\xC3\xA9";
    char out[SignOnLists::kDisplayBytes];
    std::memset(out, 0x55, sizeof out);
    // A long localised suffix: the line cannot hold it all.
    const std::string suffix = std::string(20, 'x') + "\xE2\x82\xAC" + std::string(20, 'y');
    SignOnLists::FormatDisplay(out, name.c_str(), false, suffix.c_str());
    const size_t len = strnlen(out, sizeof out);
    ASSERT_LT(len, sizeof out);
    EXPECT_EQ(std::string(out).rfind(name + " (", 0), 0u);
    // The end is a whole character: no lead byte without its followers.
    const unsigned char last = static_cast<unsigned char>(out[len - 1]);
    EXPECT_TRUE(last < 0x80 || (last & 0xC0) == 0x80);
    if (len >= 3 && static_cast<unsigned char>(out[len - 3]) == 0xE2) SUCCEED();
    for (size_t i = len; i < sizeof out; ++i) EXPECT_EQ(out[i], 0) << i;
    // A usable profile shows its name alone.
    SignOnLists::FormatDisplay(out, name.c_str(), true, suffix.c_str());
    EXPECT_EQ(std::string(out), name);
}

TEST(SignOnLists, ThirtyProfilesFillTwentyFourPlacesAndNothingBeyond) {
    struct Padded {
        SignOnLists::Lists lists;
        unsigned char guard[64];
    } padded;
    std::memset(padded.guard, 0xA5, sizeof padded.guard);
    std::vector<Entry> found = Numbered(24, true);
    SignOnLists::Fill(&padded.lists, found.data(), 30, true, "u", nullptr);
    EXPECT_EQ(padded.lists.count, 24);
    EXPECT_TRUE(padded.lists.full);
    for (unsigned char g : padded.guard) EXPECT_EQ(g, 0xA5);
    UiMenuItem items[SignOnLists::kMenuItems];
    EXPECT_EQ(SignOnLists::BuildMenu(padded.lists, true, "g", "n", items), 26);
    EXPECT_EQ(items[26].text, 0u);  // the end item
}

}  // namespace sign_on_test
