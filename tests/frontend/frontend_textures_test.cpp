// The frontend's textures: the order they load in (paths without regard to
// case), the bars of the screen's layout, the environment map only with
// cube maps and pixel shaders, the locked banner of the language; and the
// idle kaleidoscope's and the controller alert's rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/text/utf8.h"
#include "frontend/frontend_files.h"
#include "frontend/frontend_rules.h"
#include "frontend/frontend_textures.h"

namespace frontend_textures_test {

// Flattens the plan into its path strings and keeps the plan's order, so the tests below can check
// both the order and what is in it.
std::vector<std::string> Paths(bool wide, bool envMap, const char* language) {
    std::vector<std::string> out;
    for (const FrontendTextures::PlannedFile& f : FrontendTextures::Plan(wide, envMap, language)) out.push_back(f.path);
    return out;
}

// The match is exact and case-sensitive, so an expected path in lower case also checks the case of
// the planned one.
bool Has(const std::vector<std::string>& paths, const std::string& p) {
    return std::find(paths.begin(), paths.end(), p) != paths.end();
}

TEST(FrontendTexturesTest, TheOrderIsThePathsWithoutRegardToCase) {
    // The environment map is asked for so that its place in the order is checked too.
    const std::vector<std::string> paths = Paths(false, true, "English");
    // Without a floor on the size, an empty or one-entry plan would pass the loop below without a
    // single comparison.
    ASSERT_GT(paths.size(), 90u);
    // The comparison is strict, so two neighbours that differ only in case fail as well as two in
    // the wrong order.
    for (size_t i = 1; i < paths.size(); ++i) {
        EXPECT_LT(Utf8::CompareNoCase(paths[i - 1].c_str(), paths[i].c_str()), 0) << paths[i - 1] << " " << paths[i];
    }
    // Each applying entry once.
    std::vector<std::string> sorted = paths;
    // std::unique drops only neighbouring equals, hence the sort first; it returns the end only
    // when nothing was dropped.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::unique(sorted.begin(), sorted.end()), sorted.end());
}

TEST(FrontendTexturesTest, TheWideLayoutTakesTheWideBars) {
    const std::vector<std::string> narrow = Paths(false, false, "English"), wide = Paths(true, false, "English");
    EXPECT_TRUE(Has(narrow, "frontend/frontend_bar_top.tex"));
    EXPECT_TRUE(Has(narrow, "frontend/frontend_bar_bottom.tex"));
    EXPECT_FALSE(Has(narrow, "frontend/frontend_bar_top_wide.tex"));
    EXPECT_TRUE(Has(wide, "frontend/frontend_bar_top_wide.tex"));
    EXPECT_TRUE(Has(wide, "frontend/frontend_bar_bottom_wide.tex"));
    EXPECT_FALSE(Has(wide, "frontend/frontend_bar_bottom.tex"));
    // Equal sizes show that the wide bars replace the narrow ones and are not loaded on top of
    // them.
    EXPECT_EQ(narrow.size(), wide.size());
}

TEST(FrontendTexturesTest, TheEnvironmentMapNeedsCubeMapsAndPixelShaders) {
    EXPECT_TRUE(Has(Paths(false, true, "English"), "frontend/envmap.tex"));
    EXPECT_FALSE(Has(Paths(false, false, "English"), "frontend/envmap.tex"));
    // The radiosity texture does not hang on the same condition: it is planned even when the
    // environment map is left out.
    EXPECT_TRUE(Has(Paths(false, false, "English"), "frontend/radiosity.tex"));
}

TEST(FrontendTexturesTest, TheLockedBannerIsTheLanguagesInLowerCase) {
    // "FRENCH" shows that the whole name is lowered, not just its first letter.
    const std::pair<const char*, const char*> cases[] = {
        {"English", "frontend/locked_256x64_english.tex"}, {"German", "frontend/locked_256x64_german.tex"},
        {"Japanese", "frontend/locked_256x64_japanese.tex"}, {"FRENCH", "frontend/locked_256x64_french.tex"}};
    for (const auto& [language, path] : cases) {
        const std::vector<std::string> paths = Paths(false, false, language);
        EXPECT_TRUE(Has(paths, path)) << language;
        // The search leaves the language out of the name, so a second language's banner in the
        // same plan would make the count 2.
        EXPECT_EQ(std::count_if(paths.begin(), paths.end(),
                                [](const std::string& p) { return p.find("locked_256x64") != std::string::npos; }),
                  1)
            << language;
    }
}

TEST(FrontendTexturesTest, FlagsFollowTheNationalities) {
    // A null code means the nationality has no flag: 41 still has one, while -1 and 42 on either
    // side of the range give null.
    const std::pair<i32, const char*> cases[] = {{6, "chi"}, {9, "den"}, {29, "new"}, {38, "sui"}, {40, "tha"},
                                                 {41, "usa"}, {-1, nullptr}, {42, nullptr}};
    for (const auto& [nationality, code] : cases) {
        const char* got = FrontendFiles::FlagCode(nationality);
        if (!code) {
            EXPECT_EQ(got, nullptr) << nationality;
        } else {
            ASSERT_NE(got, nullptr) << nationality;
            EXPECT_STREQ(got, code);
            // Ties the code to the load plan: "chi" must have "frontend/flag_chi.tex" among the
            // planned files.
            EXPECT_TRUE(Has(Paths(false, false, "English"), std::string("frontend/flag_") + code + ".tex"));
        }
    }
    EXPECT_FALSE(Has(Paths(false, false, "English"), "frontend/flag_slk.tex"));
    EXPECT_FALSE(Has(Paths(false, false, "English"), "frontend/flag_rsa.tex"));
}

TEST(FrontendRulesTest, TheKaleidoscopeShowsAfterHalfAnHourIdleWithItsSettings) {
    struct Case {
        i32 idle;
        bool shaders;
        u32 multisamples;
        bool due;
    };
    // Half an hour is 108000 at 60 counts a second, and the limit itself is not yet due: 108001
    // is. The rows with 200000 are idle long enough, so only the missing shaders or the 16
    // multisamples hold the effect back.
    const Case cases[] = {
        {108001, true, 17, true}, {108000, true, 17, false}, {200000, false, 17, false},
        {200000, true, 16, false}, {0, true, 17, false},  // any input: off again
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FrontendRules::KaleidoscopeDue(c.idle, c.shaders, c.multisamples), c.due)
            << c.idle << " " << c.shaders << " " << c.multisamples;
    }
}

TEST(FrontendRulesTest, TheControllerAlertNamesTheFirstPadThatIsGone) {
    // In sign-on order: with two signed on, the players hold pads 2 and 0; with one, only pad 2
    // counts.
    const i32 players[4] = {2, 0, 1, 3};
    struct Case {
        const char* what;
        FrontendRules::PadView view;
        i32 pad;
    };
    auto view = [&](i32 signedOn, bool signOn, bool popup, bool busy, std::initializer_list<i32> gone,
                    std::initializer_list<i32> joined) {
        FrontendRules::PadView v;
        v.signedOn = signedOn;
        v.players = players;
        v.signOnShown = signOn;
        v.popupShown = popup;
        v.topLayerBusy = busy;
        // Every pad starts connected and the gone ones are cleared after, so a row lists only its
        // exceptions.
        for (i32 p = 0; p < 4; ++p) v.connected[p] = true;
        for (i32 p : gone) v.connected[p] = false;
        // Only the listed pads are written; the other joined flags keep PadView's initial values.
        for (i32 p : joined) v.joined[p] = true;
        return v;
    };
    // The expected pad is -1 when no alert is due. With pads 2 and 0 both gone the answer is 0,
    // the lower pad, though pad 2's player signed on first. With nobody signed on, a gone pad
    // counts only if it had joined and the sign-on screen and a pop-up are both shown.
    const Case cases[] = {
        {"all there", view(2, false, false, false, {}, {}), -1},
        {"a signed-on player's pad", view(2, false, false, false, {0}, {}), 0},
        {"pad order, not sign-on order", view(2, false, false, false, {2, 0}, {}), 0},
        {"not a player's pad", view(1, false, false, false, {3}, {}), -1},
        {"an alert already up", view(2, false, false, true, {0}, {}), -1},
        {"nobody on, sign-on under a pop-up", view(0, true, true, false, {1}, {1}), 1},
        {"nobody on, a slot not joined", view(0, true, true, false, {1}, {2}), -1},
        {"nobody on, sign-on alone", view(0, true, false, false, {1}, {1}), -1},
        {"nobody on, no sign-on", view(0, false, true, false, {1}, {1}), -1},
    };
    for (const Case& c : cases) EXPECT_EQ(FrontendRules::DisconnectedPad(c.view), c.pad) << c.what;
}

}  // namespace frontend_textures_test
