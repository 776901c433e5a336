// The track information bars and the frontend's wipe, drawn on a recording
// 2D backend: what each draws, where and in which colour.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "career/season_record.h"
#include "career/season_rounds.h"
#include "core/text/text.h"
#include "core/text/text_ids.h"
#include "frontend/frontend_draw.h"
#include "frontend/frontend_wipe.h"
#include "frontend/track_info_bars.h"
#include "track/circuit_table.h"

namespace track_info_bars_test {

// Checks what the track information bars and the frontend wipe draw by swapping the drawing
// backend for one that appends a record of each call to a shared list. The fixture empties that
// list, installs the recorder and a text lookup with short fixed words, and undoes both
// afterwards. The tests call a drawing function and then read the list in call order, so
// g_drawn[1] is the second thing drawn. A test that compares a second drawing has to clear the
// list first.
struct Drawn {
    char kind;  // 'e' rect blend, 'r' rect, 'l' line, 'b' text box, 's' sprite, 't' turned sprite
    Vec2 a, b;
    Colour colour;
    std::string text;
    u32 flags;
};
// At namespace scope so that the captureless lambdas of kRecorder can reach it. It outlives each
// test, which is why SetUp has to empty it.
std::vector<Drawn> g_drawn;

// The lambdas fill the backend by position, so their order must follow the order of its members.
// Of a blended rectangle only the first colour is kept, and a text line, which has one position,
// stores it as both a and b.
const FrontendDraw::Backend kRecorder = {
    [](const Vec2& a, const Vec2& b, const Colour& c, const Colour&, f32, u32 f) {
        g_drawn.push_back({'e', a, b, c, "", f});
    },
    [](const Vec2& a, const Vec2& b, const Colour& c, u32 f) { g_drawn.push_back({'r', a, b, c, "", f}); },
    [](const Vec2& at, const TextStyle& s, const char* t, u32 f) { g_drawn.push_back({'l', at, at, s.colour, t, f}); },
    [](const Vec2& a, const Vec2& b, const TextStyle& s, const char* t, u32 f) {
        g_drawn.push_back({'b', a, b, s.colour, t, f});
    },
    [](const Vec2& a, const Vec2& b, const Texture*, const Colour& c, u32 f) { g_drawn.push_back({'s', a, b, c, "", f}); },
    [](const Vec2& a, const Vec2& b, const Vec2&, f32, const Texture*, const Colour& c, u32 f) {
        // The unnamed third point and the number after it are dropped, so the record does not show
        // how a sprite was turned.
        g_drawn.push_back({'t', a, b, c, "", f});
    },
};

// An id that is not listed gives an empty string, not null. The ordinals start at first place, so
// kOrdinalFirst + 2 is third. Both points lines read "Points", so the expected lines cannot tell
// those two ids apart.
const char* Words(TextId id) {
    switch (id) {
    case TextIds::Fe::kTrainingStatus: return "Training";
    case TextIds::Fe::kRoundRun: return "Run";
    case TextIds::Fe::kRoundCurrent: return "Current";
    case TextIds::Fe::kRoundToCome: return "ToCome";
    case TextIds::Fe::kChallengesLine: return "Challenges";
    case TextIds::Fe::kPointsLine: return "Points";
    case TextIds::Fe::kMirroredNote: return "Mirrored";
    case TextIds::Fe::kReversedNote: return "Reversed";
    case TextIds::Fe::kStandingsTitle: return "Standings";
    case TextIds::Fe::kPositionLine: return "Position";
    case TextIds::Fe::kStandingsPointsLine: return "Points";
    case TextIds::kOrdinalFirst + 2: return "3rd";
    default: return "";
    }
}

class TrackInfoBarsTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_drawn.clear();
        FrontendDraw::backend = &kRecorder;
        Text::SetLookupHook(Words);
    }
    void TearDown() override {
        FrontendDraw::backend = &FrontendDraw::kToolkit;
        TrackInfoBars::challengesInGroup = saved_;
        Text::SetLookupHook(nullptr);
    }
    // Text drawn in a box has kind 'b' and is left out, so a banner's words do not appear here.
    static std::vector<std::string> Lines() {
        std::vector<std::string> out;
        for (const Drawn& d : g_drawn) {
            if (d.kind == 'l') out.push_back(d.text);
        }
        return out;
    }
    // Initialised when the fixture is constructed, before a test body can replace the hook, so
    // TearDown gets the real function back.
    i32 (*saved_)(i32) = TrackInfoBars::challengesInGroup;
};

// A circuit outside the table (the selection's "none" when all are locked)
// draws nothing and reads nothing of a circuit.
TEST_F(TrackInfoBarsTest, ATrackOutsideTheTableDrawsNothing) {
    // 17 is the first index past the last row, 16, which does draw below. All three switches are
    // on, so a banner or a note would show up in the list.
    for (i32 track : {-1, 17, 18, 1000}) {
        TrackInfoBars::DrawTrack(track, true, true, true);
        EXPECT_TRUE(g_drawn.empty()) << track;
        EXPECT_EQ(TrackInfoBars::OutlineAngle(track), 0.0f);
    }
    TrackInfoBars::DrawTrack(16, false, false, false);
    EXPECT_EQ(g_drawn.size(), 1u);  // the name
}

TEST_F(TrackInfoBarsTest, ALockedTrackHasItsBannerAndTheNotesStandReversedFirst) {
    TrackInfoBars::DrawTrack(3, true, true, true);
    // Stops the test unless there are four records, since the lines below index up to 3: the
    // banner, its boxed text and the two notes.
    ASSERT_EQ(g_drawn.size(), 4u);
    EXPECT_EQ(g_drawn[0].kind, 't');
    EXPECT_EQ(g_drawn[0].colour, (Colour{50, 0, 7, 255}));
    // The banner at the fixed screen height 0.39, 0.1618 either side of 0.5.
    EXPECT_NEAR((g_drawn[0].a.y + g_drawn[0].b.y) / 2, 0.39f, 1e-5f);
    EXPECT_NEAR(g_drawn[0].a.x, 0.5f - 0.1618f, 1e-5f);
    EXPECT_EQ(g_drawn[1].kind, 'b');
    EXPECT_EQ(g_drawn[1].flags, 0x202u);
    EXPECT_EQ(g_drawn[2].text, "Reversed");
    EXPECT_EQ(g_drawn[3].text, "Mirrored");
    EXPECT_GT(g_drawn[3].a.y, g_drawn[2].a.y);
    EXPECT_EQ(g_drawn[2].colour, (Colour{255, 255, 0, 255}));
    EXPECT_NEAR(TrackInfoBars::OutlineAngle(3), 0.4f, 1e-6f);
    EXPECT_EQ(TrackInfoBars::OutlineAngle(2), 0.0f);
}

TEST_F(TrackInfoBarsTest, TheRoundStatusAgainstTheRoundCounter) {
    Season season;
    season.roundCounter = 4;
    season.careerPoints[2] = 5;
    season.challengesDone[2][0] = season.challengesDone[2][3] = 1;
    // Round -1 is the training, whose challenges are kept in group 16: one done of four gives
    // "Challenges 1/4".
    season.challengesDone[16][1] = 1;
    // Groups 4 and 9 have no challenges, so the expected lines of those rounds leave the
    // challenges line out instead of showing 0/0.
    TrackInfoBars::challengesInGroup = [](i32 group) { return group == 2 || group == 16 ? 4 : 0; };
    struct Case {
        i32 round;
        const char* status;
        Colour colour;
        std::vector<std::string> lines;
    };
    // The status compares the round with the counter, 4: below it is run, equal is current, above
    // is to come. Round 2 has two challenges marked and 5 career points, hence 2/4 and 5/6; the
    // training has no points line.
    const Case cases[] = {
        {-1, "Training", Colour{255, 255, 255, 255}, {"Training", "Challenges 1/4"}},
        {2, "Run", Colour{153, 153, 153, 255}, {"Run", "Challenges 2/4", "Points 5/6"}},
        {4, "Current", Colour{255, 255, 0, 255}, {"Current", "Points 0/6"}},
        {9, "ToCome", Colour{255, 0, 0, 255}, {"ToCome", "Points 0/6"}},
    };
    for (const Case& c : cases) {
        g_drawn.clear();
        const f32 next = TrackInfoBars::DrawRoundStatus(0.67f, 0.2f, c.round, season);
        // The returned height is 0.2 + 0.1172 + 0.0107 = 0.3279 in every case, whether two or
        // three lines were drawn, so what stands below does not shift.
        EXPECT_NEAR(next, 0.2f + 0.1172f + 0.0107f, 1e-5f) << c.round;
        ASSERT_GE(g_drawn.size(), 2u) << c.round;
        EXPECT_EQ(g_drawn[0].kind, 'e');
        EXPECT_EQ(g_drawn[0].colour, (Colour{0, 0, 0, 178}));
        EXPECT_EQ(g_drawn[1].colour, c.colour) << c.round;
        EXPECT_EQ(Lines(), c.lines) << c.round;
    }
}

TEST_F(TrackInfoBarsTest, StandingsBeforeTheFirstRoundShowDashes) {
    Season season;
    const StandingsEntry player = Seasons::PlayerEntry(0, 0);
    TrackInfoBars::DrawStandings(0.67f, 0.2f, season, player);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Standings", "Position --", "Points 0"}));
    // After round 1: the place as an ordinal, the points of the standings.
    season.roundCounter = 1;
    // Row 0 holds the standings after round 1. The entries are not in order of points (40, 25, 10,
    // 30): the player is in the second slot, but 40 and 30 beat his 25, so his place is 3rd.
    season.standings[0][0] = StandingsEntry{3, StandingsEntry::kRosterRider, 40};
    season.standings[0][1] = StandingsEntry{player.key, StandingsEntry::kPlayerRider, 25};
    season.standings[0][2] = StandingsEntry{9, StandingsEntry::kRosterRider, 10};
    // A roster rider of the player's key is another rider.
    season.standings[0][3] = StandingsEntry{player.key, StandingsEntry::kRosterRider, 30};
    g_drawn.clear();
    TrackInfoBars::DrawStandings(0.67f, 0.2f, season, player);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Standings", "Position 3rd", "Points 25"}));
}

TEST_F(TrackInfoBarsTest, TheWipeSweepsInAndOut) {
    struct Case {
        f32 transition;
        f32 position;
    };
    // A positive transition t gives -0.6 + 1.6t and a negative one 1.0 - 1.6|t|, so 0.25 gives
    // -0.2 while -0.25 gives 0.6. The sign picks the direction over the same span.
    const Case cases[] = {{1.0f, 1.0f}, {0.5f, 0.2f}, {0.25f, -0.2f}, {-1.0f, -0.6f}, {-0.5f, 0.2f}, {-0.25f, 0.6f}};
    for (const Case& c : cases) {
        EXPECT_NEAR(FrontendWipe::Position(c.transition, 0.034f, 0.034f), c.position, 1e-5f) << c.transition;
    }
    // A wide screen's safe area starts 0.125 further left.
    EXPECT_NEAR(FrontendWipe::Position(0.5f, -0.091f, 0.034f), 0.2f + 1.4401f * 0.125f, 1e-5f);

    // Static because the hook is a plain function pointer, and a lambda that captured a local
    // could not convert to one.
    static std::vector<u32> states;
    void (*const saved)(u32) = FrontendWipe::setRenderState;
    FrontendWipe::setRenderState = [](u32 s) { states.push_back(s); };
    FrontendWipe::DrawBackdrop(0.0f);
    EXPECT_TRUE(g_drawn.empty());
    FrontendWipe::DrawBackdrop(0.5f);
    ASSERT_EQ(g_drawn.size(), 1u);
    // The tolerance of 0.2 is wider than the 0.18 (1.4401 * 0.125) by which the wide safe area
    // moved the position above.
    EXPECT_NEAR(g_drawn[0].a.x, FrontendWipe::Position(0.5f, 0.034f, 0.034f), 0.2f);
    EXPECT_EQ(g_drawn[0].b.y, 0.75f);
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0], FrontendWipe::kDepthOnlyState);
    // TearDown does not restore this hook, so the test puts it back itself.
    FrontendWipe::setRenderState = saved;
}

}  // namespace track_info_bars_test
