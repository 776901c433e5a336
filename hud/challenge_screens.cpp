/*
 * Ends a career challenge with one of two pages and acts on the player's answer. ShowPassed and
 * ShowFailed put a screen up together with its callback; the screen's Input turns one button into
 * the result 1, and OnPassed or OnFailed then finishes the race or flags it to be left and
 * restarted. Both screens draw between RacePage::Begin and RacePage::End and place their lines
 * with TextAt. The failed screen also holds Race::pauseLock from its entry until it is answered.
 */
#include "hud/challenge_screens.h"

#include "career/challenge.h"
#include "core/shell/game_flags.h"
#include "core/shell/log.h"
#include "core/text/text.h"
#include "core/text/text_ids.h"
#include "core/tweak/tweak_kinds.h"
#include "hud/race_screen_draw.h"
#include "hud/race_screens.h"
#include "ui/colour.h"
#include "ui/safe_area.h"
#include "ui/screen_stack.h"
#include "ui/text_draw.h"
#include "ui/text_style.h"

namespace challenge_screens {

TweakFloat g_wellDoneSize("overlays/screens/challenge_passed/well_done_font_size", 22.0f, 10.0f, 30.0f);
TweakFloat g_reasonSize("overlays/screens/challenge_failed/reason_font_size", 22.0f, 10.0f, 40.0f);
TweakFloat g_pressSize("overlays/screens/challenge_failed/press_start_font_size", 14.0f, 10.0f, 40.0f);

// Where the lines stand below the title box, in the safe area.
constexpr f32 kTextLeft = 0.06f;
constexpr f32 kFirstLineTop = 0.2f;
constexpr f32 kSecondLineGap = 0.08f;

// A line of wrapped text across the safe area from the top given.
void TextAt(f32 top, f32 points, const char* text) {
    const f32 left = UiSafeArea::Left(false) + kTextLeft, right = UiSafeArea::Right(false) - kTextLeft;
    UiText::Draw(Vec2{left, top}, Vec2{right, top + 0.2f}, TextStyle::Sized(points, Colours::white), text,
                 UiText::kWrap | UiText::kShadow);
}

// An id without a text gives an empty string, so the drawing calls get a pointer they can read.
const char* Lookup(TextId id) {
    const char* text = Text::Lookup(id);
    return text ? text : "";
}

}  // namespace challenge_screens

ChallengePassedScreen::ChallengePassedScreen()
    : FadingScreen("ChallengePassed", 1, kPausesRace | kRaceBackground) {}

ChallengePassedScreen& ChallengePassedScreen::Get() {
    static ChallengePassedScreen screen;
    return screen;
}

// The constructor's kPausesRace lasts only until here; kRaceBackground stays as it was set.
void ChallengePassedScreen::Enter(ScreenParams&) {
    // The race runs on under the screen, its sound held.
    flags = (flags & ~u32(kPausesRace)) | kHoldsRaceSound;
}

i32 ChallengePassedScreen::Input(ScreenParams&, u32 event) {
    return (event & ScreenEvent::kConfirm) ? 1 : ScreenResult::kNotHandled;
}

void ChallengePassedScreen::Draw(ScreenParams&, f32 transition, bool isTop) {
    using namespace challenge_screens;
    // Begin's return value must go back to End, so Draw must not return between the two.
    const f32 saved = RacePage::Begin(Lookup(TextIds::kChallengePassedTitle), nullptr, transition);
    TextAt(UiSafeArea::Top() + kFirstLineTop, g_wellDoneSize.Get(), Lookup(TextIds::kChallengeWellDone));
    const char* prompts[] = {Lookup(TextIds::kPromptContinue)};
    RacePage::Prompts(isTop, prompts, "A", 1);
    RacePage::End(saved);
}

ChallengeFailedScreen::ChallengeFailedScreen()
    : FadingScreen("ChallengeFailed", 1, kRaceBackground | kHoldsRaceSound) {}

ChallengeFailedScreen& ChallengeFailedScreen::Get() {
    static ChallengeFailedScreen screen;
    return screen;
}

// Input clears the lock again on back; any other way out added to this screen has to clear it too.
void ChallengeFailedScreen::Enter(ScreenParams&) { Race::pauseLock = true; }

i32 ChallengeFailedScreen::Input(ScreenParams&, u32 event) {
    if (!(event & ScreenEvent::kBack)) return ScreenResult::kNotHandled;
    Race::pauseLock = false;
    return 1;
}

void ChallengeFailedScreen::Draw(ScreenParams&, f32 transition, bool isTop) {
    using namespace challenge_screens;
    const f32 saved = RacePage::Begin(Lookup(TextIds::kChallengeFailedTitle), nullptr, transition);
    const f32 top = UiSafeArea::Top() + kFirstLineTop;
    TextAt(top, g_reasonSize.Get(), Lookup(Challenges::GetReason()));
    TextAt(top + kSecondLineGap, g_pressSize.Get(), Lookup(TextIds::kChallengeTryAgain));
    const char* prompts[] = {Lookup(TextIds::kChallengeRetry)};
    RacePage::Prompts(isTop, prompts, "B", 1);
    RacePage::End(saved);
}

namespace ChallengeScreens {

void InitScreens() {
    ChallengePassedScreen::Get().InitFading();
    ChallengeFailedScreen::Get().InitFading();
}

void ShowPassed() {
    // This has to run before OnPassed calls MarkPassed: once the challenge is marked, an earlier
    // pass can no longer be told from this one.
    Challenges::NotePassedBefore();
    Log::Printf("Race: challenge passed screen\n");
    ScreenStack::ShowScreen(&ChallengePassedScreen::Get(), OnPassed, ScreenParams{}, -1, ScreenStack::kDefaultLayer,
                            true);
}

void ShowFailed() {
    Log::Printf("Race: challenge failed screen\n");
    ScreenStack::ShowScreen(&ChallengeFailedScreen::Get(), OnFailed, ScreenParams{}, -1, ScreenStack::kDefaultLayer,
                            true);
}

void OnPassed(ScreenParams*, i32 result) {
    // A negative result is no answer and leaves the challenge unmarked; the 1 that Input returns
    // on confirm goes through.
    if (result < 0) return;
    Challenges::MarkPassed();
    RaceScreens::Finish();
}

void OnFailed(ScreenParams*, i32 result) {
    // Only kNotHandled is dropped here, unlike OnPassed, which drops whatever is negative.
    if (result == ScreenResult::kNotHandled) return;
    // Left and entered again: the challenge runs from its start.
    Game::flags |= Game::kFlagLeave | Game::kFlagRestart;
    RaceScreens::ShowBlank();
}

}  // namespace ChallengeScreens
