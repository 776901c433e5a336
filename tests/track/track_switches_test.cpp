// The crowd the mode allows, the filter bits of the filter variables and
// the masked groups' alpha reference under the toon cheat.
#include <gtest/gtest.h>

#include "core/tweak/tweak_kinds.h"
#include "race/state/game_settings.h"
#include "tests/support/tweak_values_guard.h"
#include "track/cheats.h"
#include "track/drawing/track_switches.h"
#include "track/track.h"

namespace track_switches_test {

TEST(TrackSwitches, TheCrowdTheModeAllows) {
    TestSupport::TweakValuesGuard guard{"game/"};
    struct Case {
        u32 mode;
        bool crowd1, crowd2;
    };
    const Case cases[] = {{0, true, true}, {1, true, true}, {2, true, true}, {3, false, false}, {4, true, false},
                          {5, true, true}, {6, false, false}, {7, false, false}, {8, false, false}};
    for (const Case& c : cases) {
        GameSettings::mode.Set(c.mode);
        if (GameSettings::mode.Get() != c.mode) continue;  // a mode the enumeration does not allow here
        bool crowd1 = true, crowd2 = true;
        Track::LimitShowFlags(&crowd1, &crowd2);
        EXPECT_EQ(crowd1, c.crowd1) << "mode " << c.mode;
        EXPECT_EQ(crowd2, c.crowd2) << "mode " << c.mode;
        // Switches already off stay off.
        bool off1 = false, off2 = false;
        Track::LimitShowFlags(&off1, &off2);
        EXPECT_FALSE(off1 || off2) << "mode " << c.mode;
    }
}

TEST(TrackSwitches, FilterBitsAndTheAlphaReference) {
    TestSupport::TweakValuesGuard guard{"track/", "display/", "cheats/"};
    const u32 bits[4] = {0, 0x200000, 0x400000, 0x600000};
    for (u32 i = 0; i < 4; ++i) {
        TrackSwitches::anisoRoad.Set(i);
        EXPECT_EQ(TrackSwitches::FilterBits(TrackSwitches::anisoRoad), bits[i]) << i;
    }
    TrackSwitches::alphaRef.Set(90);
    Cheats::render[Cheats::kToon].Set(false);
    EXPECT_EQ(TrackSwitches::AlphaReference(), 90u);
    Cheats::render[Cheats::kToon].Set(true);
    EXPECT_EQ(TrackSwitches::AlphaReference(), 1u) << "the toon cheat keeps nearly every texel";
}

}  // namespace track_switches_test
