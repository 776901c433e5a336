// The overlay framework: the lists each number of viewports gets, in their
// order; the demo race's empty lists with the textures still queued; the
// viewports' rectangles; updates without drawing; a finished rider's list
// skipped only when the screen is split; the load list in path order,
// however long.
#include <cstring>
#include <string>
#include <vector>

#include "hud/overlays.h"
#include "hud/race_load_list.h"
#include "race/state/game_settings.h"
#include "tests/hud/hud_fixture.h"

namespace hud_test {

namespace {

// Turns a list into its overlays' names in list order, so one vector comparison checks membership,
// order and length together.
std::vector<std::string> Names(const HudOverlayList& list) {
    std::vector<std::string> out;
    for (i32 i = 0; i < list.count; ++i) out.push_back(list.items[i]->Name());
    return out;
}

// Scans the whole queue for an exact, case-sensitive path; an empty queue gives false.
bool Queued(const RaceLoadList& files, const char* path) {
    for (i32 i = 0; i < files.Count(); ++i) {
        if (std::strcmp(files.At(i).path, path) == 0) return true;
    }
    return false;
}

// Counts its calls.
class Probe : public HudOverlay {
public:
    void Update(Camera*) override { ++updates; }
    void Draw(Camera*, const Vec2&, const Vec2&) override { ++draws; }
    i32 updates = 0, draws = 0;
};

// Builds the overlay lists for a chosen view count and game mode. The lists are static state of
// Overlays, so what one test leaves there would be seen by the next.
class OverlayLists : public HudTest {
protected:
    void TearDown() override {
        // A test may have added its own local probe to these lists, so no pointer to it may stay
        // behind for a later test to update or draw.
        for (HudOverlayList& l : Overlays::viewLists) l.Clear();
        Overlays::globalList.Clear();
        files.Clear();
        HudTest::TearDown();
    }
    // The view count and mode are set before Start because the lists it builds depend on both.
    // Queued files pile up in the fixture's list, so a test that builds in a loop clears it after
    // each round.
    void Build(i32 views, const char* mode = "quick_race") {
        Cameras::SetNumCameras(views);
        Set((std::string("game/mode = ") + mode).c_str());
        Overlays::Start(files);
    }
    RaceLoadList files;
};

}  // namespace

TEST_F(OverlayLists, EachViewportCountGetsItsListsInOrder) {
    const std::vector<std::string> one = {"speedometer", "lap counter", "lap times", "position tester",
                                          "rider differences", "debug panel", "arcade points", "tag times",
                                          "time remaining", "demo lap", "arrows", "countdown", "helmet row"};
    const std::vector<std::string> two = {"speedometer", "multiplayer lap counter", "arcade points",
                                          "multiplayer lap times", "time remaining multi", "arrows", "countdown"};
    // Three and four views share the two-view list except for its first entry, the smaller
    // speedometer.
    std::vector<std::string> four = two;
    four[0] = "compact speedometer";
    const std::vector<std::string> global = {"start lights", "messages", "track map"};
    struct Case {
        i32 views;
        std::vector<std::string> each;
    };
    for (const Case& c : {Case{1, one}, Case{2, two}, Case{3, four}, Case{4, four}}) {
        Build(c.views);
        // Lists past the view count must be empty. The overlay lists are not cleared between
        // rounds, so the exact match also shows that Start replaces the previous round's entries
        // instead of adding to them.
        for (i32 v = 0; v < Overlays::kMaxViews; ++v) {
            EXPECT_EQ(Names(Overlays::viewLists[v]), v < c.views ? c.each : std::vector<std::string>{})
                << c.views << " views, list " << v;
        }
        EXPECT_EQ(Names(Overlays::globalList), global) << c.views;
        // Only the dial draws with the speedometer's page.
        EXPECT_EQ(Queued(files, "overlays/speedo.tpage"), c.views <= 2) << c.views;
        EXPECT_EQ(Queued(files, "overlays/overlay_chequer.tex"), c.views == 1) << c.views;
        // Without this the speedometer's page queued for one and two views would still be found in
        // the rounds for three and four.
        files.Clear();
    }
    // Each viewport counts down on its own.
    Build(2);
    // Index 6 is the countdown, last in the two-view list; different pointers mean each view has
    // its own object.
    EXPECT_NE(Overlays::viewLists[0].items[6], Overlays::viewLists[1].items[6]);
}

TEST_F(OverlayLists, TheDemoRaceAndOtherCountsBuildNothingButTheTexturesAreQueued) {
    // Two separate ways to get empty lists: the demo mode with a valid view count, and an ordinary
    // race with a count of 0.
    for (auto [views, mode] : {std::pair<i32, const char*>{1, "demo"}, {0, "quick_race"}}) {
        Build(views, mode);
        for (const HudOverlayList& l : Overlays::viewLists) EXPECT_EQ(l.count, 0) << mode;
        EXPECT_EQ(Overlays::globalList.count, 0) << mode;
        EXPECT_TRUE(Queued(files, "overlays/countdown_01.tex")) << mode;
        EXPECT_TRUE(Queued(files, "overlays/countdown_10.tex")) << mode;
        EXPECT_TRUE(Queued(files, "overlays/overlay_ellipse.tex")) << mode;
        EXPECT_TRUE(Queued(files, "overlays/arrows.tpage")) << "the arrows' atlas is shared, in " << mode;
        EXPECT_FALSE(Queued(files, "overlays/speedo.tpage")) << "no overlay started in " << mode;
        files.Clear();
    }
}

TEST_F(OverlayLists, ViewportRectanglesSplitTheSafeArea) {
    const Vec2 lo{0.05f, 0.05f}, hi{0.95f, 0.7f};
    // Two views depend on the side flag. Side by side, the middle of 0.05 to 0.95 is 0.5, so the
    // edges lie at 0.49 and 0.51; stacked, the middle of 0.05 to 0.7 is 0.375, giving 0.365 and
    // 0.385. With three views the last takes only the bottom left quarter.
    struct Case {
        i32 views, index;
        bool side, exists;
        f32 l, t, r, b;
    };
    // Split gaps 0.01 either side.
    const Case cases[] = {
        {1, 0, false, true, 0.05f, 0.05f, 0.95f, 0.7f},    {1, 1, false, false, 0, 0, 0, 0},
        {2, 0, true, true, 0.05f, 0.05f, 0.49f, 0.7f},     {2, 1, true, true, 0.51f, 0.05f, 0.95f, 0.7f},
        {2, 0, false, true, 0.05f, 0.05f, 0.95f, 0.365f},  {2, 1, false, true, 0.05f, 0.385f, 0.95f, 0.7f},
        {3, 2, false, true, 0.05f, 0.385f, 0.49f, 0.7f},   {3, 3, false, false, 0, 0, 0, 0},
        {4, 1, false, true, 0.51f, 0.05f, 0.95f, 0.365f},  {4, 3, false, true, 0.51f, 0.385f, 0.95f, 0.7f},
        {5, 0, false, false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Vec2 tl, br;
        ASSERT_EQ(Overlays::ViewRect(c.views, c.index, c.side, lo, hi, &tl, &br), c.exists) << c.views << " " << c.index;
        // The corners are checked only for a view that exists; for the others the return value is
        // the whole result.
        if (!c.exists) continue;
        EXPECT_NEAR(tl.x, c.l, 1e-5f) << c.views << " " << c.index << " " << c.side;
        EXPECT_NEAR(tl.y, c.t, 1e-5f) << c.views << " " << c.index << " " << c.side;
        EXPECT_NEAR(br.x, c.r, 1e-5f) << c.views << " " << c.index << " " << c.side;
        EXPECT_NEAR(br.y, c.b, 1e-5f) << c.views << " " << c.index << " " << c.side;
    }
}

TEST_F(OverlayLists, WithRenderingOffUpdatesRunAndNothingDraws) {
    Build(1);
    Probe probe;
    // The same probe sits in a view list and in the global list, so three updates must count 3 x 2
    // = 6.
    Overlays::viewLists[0].Add(&probe);
    Overlays::globalList.Add(&probe);
    Set("overlays/render = 0");
    // Frame 100 is well past the 30-frame fade-in, so the fade cannot be why nothing draws.
    RaceClock::frame = 100;
    for (i32 i = 0; i < 3; ++i) Overlays::Update();
    Overlays::DrawFrame();
    EXPECT_EQ(probe.updates, 6);
    EXPECT_EQ(probe.draws, 0);
}

TEST_F(OverlayLists, TheFadeInReachesHalfAtFrame15AndNothingShowsBeforeTheStart) {
    EXPECT_EQ(Overlays::FadeIn(RaceClock::kUnset), 0.0f);
    EXPECT_EQ(Overlays::FadeIn(-1), 0.0f);
    EXPECT_FLOAT_EQ(Overlays::FadeIn(15), 0.5f);
    EXPECT_EQ(Overlays::FadeIn(30), 1.0f);
    // With no duration the fade is a step: frame 0 is already full, while a frame before the start
    // still gives 0.
    Set("overlays/start_race_fadein_duration = 0");
    EXPECT_EQ(Overlays::FadeIn(-1), 0.0f);
    EXPECT_EQ(Overlays::FadeIn(0), 1.0f);
}

TEST_F(OverlayLists, AFinishedRidersListIsSkippedOnlyOnASplitScreen) {
    Bike bike;
    bike.lapLimit = 2;
    bike.lapCounter = 3;  // past the finish lap
    Camera a, b;
    // Both cameras follow the one finished bike, so on the split screen both views' lists have to
    // be skipped.
    a.target = &bike;
    b.target = &bike;
    RaceClock::frame = 100;
    for (i32 views : {1, 2}) {
        Build(views);
        if (views == 1) {
            UseCameras({&a});
        } else {
            UseCameras({&a, &b});
        }
        Probe probe, global;
        // One probe serves every view, so a count of 0 with two views proves that neither list
        // drew.
        for (i32 v = 0; v < views; ++v) Overlays::viewLists[v].Add(&probe);
        Overlays::globalList.Add(&global);
        Overlays::DrawFrame();
        // Two sweeps of pass 0 draw each list twice.
        EXPECT_EQ(probe.draws, views == 1 ? 2 : 0) << views;
        // Two draws come from the two sweeps, not from the views: the count stays 2 when the
        // screen is split, and a finished rider does not stop it.
        EXPECT_EQ(global.draws, 2) << "the global list draws with " << views;
        // The probes live only for this round of the loop, so the lists must let go of them before
        // the next Build.
        for (HudOverlayList& l : Overlays::viewLists) l.Clear();
        Overlays::globalList.Clear();
        files.Clear();
    }
}

TEST(RaceLoadList, RunsItsEntriesInPathOrderAndKeepsEveryEntryPastFifty) {
    RaceLoadList files;
    // Static, so that the lambda below can reach it without a capture. It outlives the test body,
    // hence the clear before use.
    static std::vector<std::string> ran;
    ran.clear();
    auto note = [](const RaceLoadList::Entry& e) { ran.push_back(e.path); };
    // More than the fifty entries a fixed table would hold.
    for (i32 i = 59; i >= 0; --i) files.Add(("overlays/t" + std::to_string(100 + i)).c_str(), nullptr, note);
    files.Add("a/first", nullptr, note);
    // The order goes by character code: 'Z' is 90 and 'a' is 97, so upper case comes before lower.
    files.Add("Z/upper case sorts first", nullptr, note);
    ASSERT_EQ(files.Count(), 62);
    files.LoadAll();
    ASSERT_EQ(ran.size(), 62u);
    EXPECT_EQ(ran[0], "Z/upper case sorts first");
    EXPECT_EQ(ran[1], "a/first");
    EXPECT_EQ(ran[2], "overlays/t100");
    // Two entries come before the sixty numbered ones, so t159 lands at 2 + 59 = 61. LoadAll also
    // empties the list, which is why the long path added next is entry 0.
    EXPECT_EQ(ran[61], "overlays/t159");
    EXPECT_EQ(files.Count(), 0);
    // A path longer than the entry is cut to 255 characters.
    files.Add(std::string(300, 'x').c_str(), nullptr, note);
    // The string passed to Add is gone by now, so this reads the entry's own copy of the path.
    EXPECT_EQ(std::strlen(files.At(0).path), 255u);
}

}  // namespace hud_test
