// The name markers over a pack: a player on the grid among nine computer
// riders, the player's option showing the computer riders' names, the
// markers laid out frame after frame from the player's chase view as the
// race draws them; no two of them ever cover one another, and the pack's
// names do show.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "hud/markers.h"
#include "race/state/camera.h"
#include "race/cameras.h"
#include "track/drawing/track_view.h"
#include "tests/support/race_sim_test.h"
#include "tests/support/recording_graphics.h"
#include "tools/racesim/race_run.h"
#include "ui/font.h"
#include "ui/text_style.h"

namespace markers_pack_race_test {

class MarkersPackRace : public TestSupport::RaceSimTest {
protected:
    void TearDown() override {
        TestSupport::RaceSimTest::TearDown();
        Font::Forget();
    }
    TestSupport::TweakValuesGuard players_{"gamedata/"};
};

std::string Describe(const Markers::Tag& t) {
    char line[160];
    std::snprintf(line, sizeof line, "%s [%.3f %.3f %.3f %.3f]", t.name, t.left, t.top, t.right, t.bottom);
    return line;
}

TEST_F(MarkersPackRace, APacksMarkersNeverCoverOneAnother) {
    RaceSim::Options o;
    o.bikes = 10;
    o.players = 1;
    o.camera = 0;  // the chase view behind the player
    o.settings.push_back("gamedata/player/0/displaynames_ai = 1");
#if defined(__SANITIZE_ADDRESS__)
    const i32 steps = 240;
#else
    const i32 steps = 600;
#endif
    std::string why;
    started_ = RaceSim::Start(o, &why);
    ASSERT_TRUE(started_) << why;
    // The font the game's start-up loads (on a device that draws nothing):
    // the tags' widths are its glyphs'.
    TestSupport::EnsureSharedGraphics();
    Font::Load("fonts/eurostile_bold_26pt", 1);
    ASSERT_GT(TextStyle::FontHeight(TextStyle::Default()), 0.0f);
    i32 most = 0, frames = 0;
    for (i32 step = 0; step < steps; ++step) {
        RaceSim::Step();
        Cameras::SetupForDrawing(0);
        ASSERT_TRUE(Cameras::active[0]);
        const TrackView view = Cameras::active[0]->DrawnView();
        Markers::Tag tags[Markers::kMaxBikes];
        const i32 n = Markers::Layout(view, tags, Markers::kMaxBikes);
        most = std::max(most, n);
        frames += n > 0;
        for (i32 a = 0; a < n; ++a) {
            EXPECT_GT(tags[a].right - tags[a].left, 0.02f) << Describe(tags[a]);
            EXPECT_GT(tags[a].bottom - tags[a].top, 0.01f) << Describe(tags[a]);
            for (i32 b = a + 1; b < n; ++b) {
                const bool overlap = tags[a].left < tags[b].right && tags[b].left < tags[a].right &&
                                     tags[a].top < tags[b].bottom && tags[b].top < tags[a].bottom;
                ASSERT_FALSE(overlap) << "step " << step << ": " << Describe(tags[a]) << " and " << Describe(tags[b]);
            }
        }
    }
    std::printf("markers shown in %d of %d frames, at most %d at once\n", frames, steps, most);
    EXPECT_GT(frames, steps / 3) << "the pack's names show";
    EXPECT_GE(most, 3) << "several riders of the pack named at once";
}

}  // namespace markers_pack_race_test
