// The challenge list's opening row and title, and the description's
// scroll steps.
#include <gtest/gtest.h>

#include <cstring>

#include "career/season_record.h"
#include "core/text/text.h"
#include "core/text/text_ids.h"
#include "frontend/challenge_description_screen.h"
#include "frontend/challenge_list_screen.h"

namespace challenge_screens_test {

TEST(ChallengeList, TheRowItOpensOn) {
    Season season;
    // Rows 0 and 1 are done, so the first row not done on circuit 16 is 2, the answer wherever the
    // remembered row does not apply.
    season.challengesDone[16][0] = 1;
    season.challengesDone[16][1] = 1;
    Season allDone;
    for (int i = 0; i < 3; ++i) allDone.challengesDone[4][i] = 1;
    const struct {
        i32 track, count;
        const Season* season;
        i32 rememberedTrack, rememberedRow, expected;
        const char* what;
    } cases[] = {
        {16, 14, &season, 16, 0, 0, "the remembered row on the same circuit, even when done"},
        {16, 14, &season, 3, 5, 2, "another circuit: the first not done"},
        {16, 14, &season, -1, 0, 2, "nothing remembered"},
        {4, 3, &allDone, 5, 1, 0, "all done: row 0"},
        {4, 3, nullptr, -1, 0, 0, "no season: the first"},
        {16, 14, &season, 16, 20, 2, "a remembered row past the list is forgotten"},
        {0, 0, &season, -1, 0, 0, "an empty list"},
    };
    // A remembered row counts only if its circuit matches and it lies inside the list: row 20 of
    // 14 falls back to row 2, as does row 5 remembered for circuit 3.
    for (const auto& c : cases) {
        EXPECT_EQ(ChallengeListScreen::StartRow(c.track, c.count, c.season, c.rememberedTrack, c.rememberedRow),
                  c.expected)
            << c.what;
    }
}

// Stands in for the text lookup; the title code puts the upper-cased name in place of %1.
const char* Texts(TextId id) { return id == TextIds::kChallengeListTitle ? "%1 CHALLENGES" : ""; }

TEST(ChallengeList, TheTitleIsBoundedAndCutOnACharacterBoundary) {
    Text::SetLookupHook(Texts);
    char title[32];
    ChallengeListScreen::Title(title, sizeof title, "Stunt school");
    EXPECT_STREQ(title, "STUNT SCHOOL CHALLENGES");
    char small[16];
    ChallengeListScreen::Title(small, sizeof small, "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9");
    EXPECT_LT(std::strlen(small), sizeof small);
    // Fifteen bytes hold seven two-byte characters and no half of an eighth.
    EXPECT_EQ(std::strlen(small) % 2, 0u) << small;
    EXPECT_STREQ(small, "\xc3\x89\xc3\x89\xc3\x89\xc3\x89\xc3\x89\xc3\x89\xc3\x89");
    // The hook outlives the test unless cleared, and later tests in the same program would then
    // get these texts.
    Text::SetLookupHook(nullptr);
}

// The text is 0.9 high with 0.5 visible, and one step is 3 x 0.03 = 0.09.
DescriptionScroll Tall() {
    DescriptionScroll s;
    s.lineHeight = 0.03f;
    s.total = 0.03f * 30;  // thirty lines
    s.visible = 0.5f;
    s.stepLines = 3;
    s.stepTime = 25;
    return s;
}

TEST(ChallengeDescription, NoStepWhileTheScrollMovesAndNeverAboveTheTop) {
    DescriptionScroll s = Tall();
    EXPECT_FALSE(s.Up()) << "already at the top";
    ASSERT_TRUE(s.Down());
    // Down sets target at once, while shown follows through Tick; a further step is refused until
    // the two meet.
    const f32 first = s.target;
    EXPECT_FLOAT_EQ(first, 0.09f);
    s.Tick();
    EXPECT_FALSE(s.Down()) << "a step is still moving";
    EXPECT_FLOAT_EQ(s.target, first);
    for (int i = 0; i < 30; ++i) s.Tick();
    EXPECT_EQ(s.shown, s.target) << "it stops exactly on the target";
    EXPECT_TRUE(s.Up());
    for (int i = 0; i < 30; ++i) s.Tick();
    EXPECT_EQ(s.shown, 0.0f);
    // Down until the text is exhausted; the last step may pass its end.
    int steps = 0;
    // Each step must settle before the next Down, or the refusal of a moving scroll would end the
    // loop early. After four steps 0.5 + 0.36 = 0.86 still falls short of 0.9, so a fifth is
    // taken; it reaches 0.95 and a sixth is refused.
    while (s.Down()) {
        for (int i = 0; i < 30; ++i) s.Tick();
        ++steps;
    }
    EXPECT_EQ(steps, 5) << "0.5 + 5 x 0.09 covers 0.9";
    EXPECT_GE(s.visible + s.target, s.total);
}

TEST(ChallengeDescription, AScrollTimeOfZeroJumps) {
    DescriptionScroll s = Tall();
    // With no step time a single Tick must land on the target, where Tall's 25 leaves the scroll
    // still moving after one.
    s.stepTime = 0;
    ASSERT_TRUE(s.Down());
    s.Tick();
    EXPECT_EQ(s.shown, s.target);
}

}  // namespace challenge_screens_test
