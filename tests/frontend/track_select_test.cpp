// The track selection on a real stack with the unlocks of the test's
// choosing: the first open circuit chosen, a locked variant dropped when
// the cursor moves, the variant button that has nowhere to go, and a table
// where every circuit is locked.
#include <gtest/gtest.h>

#include <bitset>

#include "frontend/track_select_screen.h"
#include "tests/frontend/frontend_fixture.h"
#include "tests/ui/cue_recorder.h"
#include "tests/ui/pad_events.h"
#include "track/circuit_table.h"
#include "ui/screen_stack.h"

namespace track_select_test {

const char* Words(TextId) { return "x"; }

// Circuit c variant v is open when bit (c * 4 + v) of the mask is set:
// seventeen circuits of four variants, more bits than a word holds.
using OpenMask = std::bitset<CircuitTable::kRows * 4>;
OpenMask g_open;
bool Unlocked(i32 circuit, i32 variant) { return g_open.test(size_t(circuit * 4 + variant)); }
OpenMask Bit(i32 circuit, i32 variant) { return OpenMask().set(size_t(circuit * 4 + variant)); }

class TrackSelectTest : public FrontendTest::Fixture {
protected:
    void SetUp() override {
        Start(Words);
        ScreenStack::Init(16);
        TrackSelectScreen::isUnlocked = Unlocked;
    }
    void TearDown() override {
        TrackSelectScreen::isUnlocked = saved;
        Stop();
    }
    void Show(i32 circuit, i32 variant) {
        result = -99;
        ScreenStack::ShowScreen(&screen, [](ScreenParams*, i32 r) { result = r; },
                                TrackSelectScreen::Params(circuit, 0, variant, 3), -1, 1, false);
        Updates(30);
    }
    static void Updates(int n) {
        for (int i = 0; i < n; ++i) ScreenStack::Update();
    }
    static ScreenParams Params() { return ScreenStack::Active(1)->params; }
    void Press(u32 bits) {
        UiTest::UpdateWithPress(bits);
        Updates(10);
    }

    static inline i32 result = -99;
    bool (*saved)(i32, i32) = TrackSelectScreen::isUnlocked;
    TrackSelectScreen screen;
    UiTest::CueRecorder cues;
};

TEST_F(TrackSelectTest, MovingOntoACircuitWithoutTheVariantFallsBackToThePlainCircuit) {
    g_open = Bit(2, 0) | Bit(2, 1) | Bit(3, 0) | Bit(4, 0) | Bit(4, 1);
    Show(-1, 1);
    EXPECT_EQ(Params().Int(TrackSelectScreen::kCircuit), 2) << "the lowest open circuit";
    EXPECT_EQ(Params().Int(TrackSelectScreen::kVariant), 1);
    Press(ScreenEvent::kDown);
    EXPECT_EQ(Params().Int(TrackSelectScreen::kCircuit), 3);
    EXPECT_EQ(Params().Int(TrackSelectScreen::kVariant), 0) << "circuit 3 has no mirrored form open";
    // The variant button with nothing further: no change, no sound.
    cues.Cues().clear();
    Press(ScreenEvent::kThird);
    EXPECT_EQ(Params().Int(TrackSelectScreen::kVariant), 0);
    EXPECT_TRUE(cues.Cues().empty());
    // On circuit 4 it steps to mirrored with the cue, then back to plain.
    Press(ScreenEvent::kDown);
    cues.Cues().clear();
    Press(ScreenEvent::kThird);
    EXPECT_EQ(Params().Int(TrackSelectScreen::kVariant), 1);
    EXPECT_EQ(cues.Cues(), std::vector<u32>{15});
    Press(ScreenEvent::kThird);
    EXPECT_EQ(Params().Int(TrackSelectScreen::kVariant), 0);
    // A locked circuit can be looked at but not chosen; an open one can.
    Press(ScreenEvent::kDown);
    EXPECT_EQ(Params().Int(TrackSelectScreen::kCircuit), 5);
    Press(ScreenEvent::kConfirm);
    EXPECT_EQ(result, -99);
    Press(ScreenEvent::kUp);
    Press(ScreenEvent::kConfirm);
    EXPECT_EQ(result, 4);
}

TEST_F(TrackSelectTest, WithEveryCircuitLockedConfirmDoesNothing) {
    g_open.reset();
    Show(-1, 0);
    EXPECT_EQ(Params().Int(TrackSelectScreen::kCircuit), TrackSelectScreen::kNone);
    for (u32 bits : {ScreenEvent::kDown, ScreenEvent::kUp, ScreenEvent::kThird, ScreenEvent::kConfirm}) {
        Press(bits);
        EXPECT_EQ(Params().Int(TrackSelectScreen::kCircuit), TrackSelectScreen::kNone);
        EXPECT_EQ(Params().Int(TrackSelectScreen::kVariant), 0);
    }
    EXPECT_EQ(result, -99);
    EXPECT_EQ(TrackSelectScreen::NextVariant(TrackSelectScreen::kNone, 0), 0);
    Press(ScreenEvent::kBack);
    EXPECT_EQ(result, -2);
}

}  // namespace track_select_test
