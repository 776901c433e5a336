/*
 * Runs the menus in which a single race, an arcade race or a time trial is set up, on one shared
 * base. A mode's Enter binds the base to words of the current profile's record, sets the board's
 * kind and the reward mode, and then calls EnterBase, which builds the menu and ticks once. From
 * then on the value items edit the bound words directly, while a track picked on the selection
 * screen comes back through g_suAsking and TrackChosen. Draw shows the menu, a summary of the race
 * and the board from the same state.
 */
#include "frontend/setup_screen.h"

#include <cmath>

#include "career/player_profiles.h"
#include "career/roster.h"
#include "core/shell/log.h"
#include "core/text/text.h"
#include "core/text/text_ids.h"
#include "core/tweak/tweak_kinds.h"
#include "frontend/frontend_screens.h"
#include "frontend/race_info_panel.h"
#include "frontend/race_lengths.h"
#include "frontend/race_start.h"
#include "frontend/rider_select.h"
#include "race/state/game_settings.h"
#include "ui/alert_screen.h"
#include "ui/bars.h"
#include "ui/button_prompts.h"
#include "ui/draw_2d.h"
#include "ui/menu_drawer.h"
#include "ui/menu_screen.h"
#include "ui/safe_area.h"
#include "ui/screen_stack.h"

namespace {

TweakFloat g_suMenuX("frontend/options_screen/menu_x", 0.01f, 0.0f, 1.0f);
// Measured down from the lower edge of the top bar, as info_top is. The menu's x counts from the
// safe area's left, whereas info_left is used as a screen position as it stands.
TweakFloat g_suMenuY("frontend/options_screen/menu_y", 0.0163f, 0.0f, 1.0f);
TweakFloat g_suInfoLeft("frontend/options_screen/info_left", 0.5f, 0.0f, 1.0f);
TweakFloat g_suInfoTop("frontend/options_screen/info_top", 0.0163f, 0.0f, 1.0f);
TweakFloat g_suInfoWidth("frontend/options_screen/info_width", 0.5f, 0.0f, 1.0f);
TweakFloat g_suInfoHeight("frontend/options_screen/info_height", 0.4027f, 0.0f, 1.0f);
TweakFloat g_suInfoTopMargin("frontend/options_screen/info_top_margin", 0.0657f, 0.0f, 1.0f);

// The selections are shown on this layer and their callbacks go back on it, so both have to use
// the same number.
constexpr i32 kSetupPageLayer = 1;
constexpr i32 kSetupAlertLayer = 3;
constexpr f32 kSetupMenuPoints = 17.0f;
constexpr f32 kSetupRowGap = 0.0051f;
constexpr u32 kSetupTrackPanels = 3;  // the circuit and the weather panels

// The four difficulties, easy to legend.
const EnumOption kSetupDifficulties[5] = {
    {TextIds::kDifficultyFirst + 1, nullptr, 0},
    {TextIds::kDifficultyFirst + 2, nullptr, 1},
    {TextIds::kDifficultyFirst + 3, nullptr, 2},
    {TextIds::kDifficultyFirst + 4, nullptr, 3},
    {},
};

// The single race and the arcade choose their difficulty here; the race
// length and the simulation are in the race options (the third button).
constexpr i32 kSetupSingleKinds[] = {SetupScreen::kStart, SetupScreen::kTrack, SetupScreen::kRider,
                                SetupScreen::kDifficulty, -1};
constexpr i32 kSetupArcadeKinds[] = {SetupScreen::kStart, SetupScreen::kTrack, SetupScreen::kRider,
                                SetupScreen::kDifficulty, -1};
// The time trial has no difficulty line and binds no difficulty word. The -1 ends a list for
// BuildMenu.
constexpr i32 kSetupTimeTrialKinds[] = {SetupScreen::kStart, SetupScreen::kTrack, SetupScreen::kRider, -1};

// The set-up a track or rider selection answers to.
SetupScreen* g_suAsking = nullptr;

// Lives outside Input because the alert is given a pointer to it; the second, zeroed item ends the
// list.
UiMenuItem g_suOkAnswer[2];

// The layout's top: the set-ups stand in the band below the title bar.
f32 SetupBandTop() { return UiBars::topBarYBottom.Get(); }

void SetupOnTrackChosen(ScreenParams* params, i32 result) {
    if (result >= 0 && params && g_suAsking) {
        // Words 7 and 8 are the weather and the variants, in the places ShowTrackSelection filled.
        // They are read before the selection is closed below.
        g_suAsking->TrackChosen(result, params->Int(7), params->Int(8));
        Log::Printf("Frontend: circuit %d chosen\n", int(result));
    }
    // Another negative result closes nothing and leaves the selection open.
    if (result >= 0 || result == ScreenResult::kBack) ScreenStack::Back(kSetupPageLayer);
}

// Takes no rider from the result; the set-up's rider is read from the profile in Bind.
void SetupOnRiderChosen(ScreenParams*, i32 result) {
    if (result >= 0 || result == ScreenResult::kBack) ScreenStack::Back(kSetupPageLayer);
}

}  // namespace

namespace SetupScreens {

PlayerProfile& CurrentProfile() {
    // With nobody signed on, the set-ups work on player 0's profile.
    const i32 player = PlayerProfiles::activeCount > 0 ? PlayerProfiles::active[0] : 0;
    return PlayerProfiles::Get(player);
}

}  // namespace SetupScreens

// The value items start on the screen's own words, so their pointers are valid even before Bind
// has run.
SetupScreen::SetupScreen(const char* name_, i32 kindNumber_)
    : FadingScreen(name_, 1, 3),
      kindNumber(kindNumber_),
      difficulty(TextIds::Setup::kDifficulty, &boundDifficulty_, kSetupDifficulties, 0),
      raceLength(TextIds::Setup::kRaceLength, &boundLength_, RaceLengths::kOptions, 0),
      simulation(TextIds::Setup::kSimulation, &boundSimulation_, 0, 100, IntValueItem::kPercent) {
    simulation.step = 5;
    InitFading();
    // Marks the menu as empty until BuildMenu fills it: KindAt answers -1 for every line.
    kinds[0] = -1;
}

ScreenParams SetupScreen::MakeParams(TextId title, i32 selection) {
    ScreenParams p;
    p.SetInt(kTitle, i32(title));
    p.SetInt(kSelection, selection);
    // The scroll begins at the selection, so the list opens on it without moving.
    p.SetFloat(kScroll, f32(selection));
    p.SetInt(kFlags, 112);
    return p;
}

// Fills items and kinds side by side, so that line n of the menu has its kind in kinds[n]. The
// list ends at the first negative kind or after kMaxEntries, and since the end marks are written
// at n, both arrays need room for one element more.
void SetupScreen::BuildMenu(const i32* entryKinds) {
    i32 n = 0;
    for (; n < kMaxEntries && entryKinds[n] >= 0; ++n) {
        // The base Enter passes kinds itself as the list. That works because each element is read
        // and written back in the same place, and the -1 lands where it already stood.
        kinds[n] = entryKinds[n];
        UiMenuItem& item = items[n];
        switch (entryKinds[n]) {
        case kStart: item = {UiMenuFlag::kTextId, TextIds::Setup::kStart, 0}; break;
        case kTrack: item = {UiMenuFlag::kTextId, TextIds::Setup::kTrack, 0}; break;
        case kRider: item = {UiMenuFlag::kTextId, TextIds::Setup::kRider, 0}; break;
        // The item carries the address of this screen's own member, so the items are good only
        // while the screen stays where it is in memory.
        case kDifficulty: item = {UiMenuFlag::kValueItem, reinterpret_cast<std::uintptr_t>(&difficulty), 0}; break;
        case kRaceLength: item = {UiMenuFlag::kValueItem, reinterpret_cast<std::uintptr_t>(&raceLength), 0}; break;
        case kAbout: item = {UiMenuFlag::kTextId, TextIds::Setup::kAbout, 0}; break;
        case kSimulation: item = {UiMenuFlag::kValueItem, reinterpret_cast<std::uintptr_t>(&simulation), 0}; break;
        // A kind without a case above, kQuestion among them, gets the About text; Input answers
        // kQuestion and kAbout with the same alert.
        default: item = {UiMenuFlag::kTextId, TextIds::Setup::kAbout, 0}; break;
        }
    }
    kinds[n] = -1;
    items[n] = UiMenuItem{};
}

i32 SetupScreen::KindAt(i32 line) const {
    for (i32 i = 0; i <= line && i < kMaxEntries; ++i) {
        if (kinds[i] < 0) return -1;
    }
    return line >= 0 && line < kMaxEntries ? kinds[line] : -1;
}

// Connects the screen to a record. The pointers are kept and written through later, so the words
// have to outlive the screen's use of them. Each may be null: the track is then looked up from -1,
// weather and variants are 0, and the value items fall back to the screen's own words.
void SetupScreen::Bind(PlayerProfile& profile, i32* trackWord, i32* weatherWord, i32* variantWord, i32* difficultyWord,
                       i32* lengthWord, i32* simulationWord) {
    // The slot found may differ from the stored one; the record itself is not changed here.
    track = PlayerProfiles::FirstUsableSlot(trackWord ? *trackWord : -1);
    weather = weatherWord ? *weatherWord : 0;
    // Only the low two bits are variants: a stored 6 gives 2. TrackChosen preserves the others.
    variants = variantWord ? (*variantWord & 3) : 0;
    rider = RaceStart::ChosenRider(profile);
    trackOut = trackWord;
    weatherOut = weatherWord;
    variantsOut = variantWord;
    // Never left null, because Tick reads through this pointer unchecked.
    difficulty.value = difficultyWord ? difficultyWord : &boundDifficulty_;
    raceLength.value = lengthWord ? lengthWord : &boundLength_;
    simulation.value = simulationWord ? simulationWord : &boundSimulation_;
}

// Bind, the board's kind and the reward mode have to be set before this call, as the closing Tick
// hands them to the board. The menu is built first because FixSelection checks the selection
// against its items.
void SetupScreen::EnterBase(ScreenParams& params, const i32* entryKinds) {
    BuildMenu(entryKinds);
    const i32 selection = UiMenu::FixSelection(items, params.Int(kSelection));
    params.SetInt(kSelection, selection);
    board.Enter(SetupScreens::CurrentProfile());
    Tick(params);
}

void SetupScreen::Enter(ScreenParams& params) { EnterBase(params, kinds); }

void SetupScreen::Exit(ScreenParams&) { board.Exit(SetupScreens::CurrentProfile()); }

void SetupScreen::Tick(ScreenParams& params) {
    i32 selection = params.Int(kSelection);
    f32 scroll = params.Float(kScroll);
    UiMenu::UpdateScroll(items, selection, scroll);
    params.SetInt(kSelection, selection);
    params.SetFloat(kScroll, scroll);
    // Run each tick, so a new track or difficulty reaches the board without a separate notice.
    board.Tick(track, SetupScreens::CurrentProfile(), rewardMode, *difficulty.value);
}

void SetupScreen::TrackChosen(i32 newTrack, i32 newWeather, i32 newVariants) {
    // Written only when the choice differs from what the screen shows. If Bind had to replace an
    // unusable stored track, confirming the replacement leaves the record as it was.
    if (newTrack != track && trackOut) *trackOut = newTrack;
    if (newWeather != weather && weatherOut) *weatherOut = newWeather;
    // Replaces the low two bits and keeps the rest: a stored 13 with new variants 2 becomes 12 + 2
    // = 14.
    if (newVariants != variants && variantsOut) *variantsOut = (*variantsOut & ~3) | (newVariants & 3);
    // The screen's copies change last, since the lines above compare against the old values to
    // decide what to write to the record.
    if (newTrack != track) track = newTrack;
    if (newWeather != weather) weather = newWeather;
    if (newVariants != variants) variants = newVariants & 3;
}

void SetupScreen::ShowTrackSelection() {
    Screen* s = FrontendScreens::Get(FrontendScreens::kTrackSelection);
    if (!s) return;
    ScreenParams p;
    p.SetInt(6, track);
    p.SetInt(7, weather);
    p.SetInt(8, variants);
    p.SetInt(9, i32(kSetupTrackPanels));
    // Words 12 and 13 are the scrolls of the track and the weather, started on their selections so
    // that neither list runs when the screen opens.
    p.SetFloat(12, f32(track));
    p.SetFloat(13, f32(weather));
    // Has to be set before the screen is shown, because the callback finds the set-up through it.
    g_suAsking = this;
    ScreenStack::ShowScreen(s, SetupOnTrackChosen, p, -1, kSetupPageLayer, true);
}

void SetupScreen::ShowRiderSelection() {
    if (Screen* s = FrontendScreens::Get(FrontendScreens::kRiderSelection)) {
        g_suAsking = this;
        ScreenParams p;
        p.SetPointer(RiderSelect::kWordProfile, &SetupScreens::CurrentProfile());
        p.SetInt(RiderSelect::kWordFlags, 0);
        ScreenStack::ShowScreen(s, SetupOnRiderChosen, p, -1, kSetupPageLayer, true);
    }
}

i32 SetupScreen::Input(ScreenParams& params, u32 event) {
    // The list's items are the screen's own; the words keep the selection.
    i32 selection = params.Int(kSelection);
    UiMenu::HandleInput(items, selection, params.Float(kScroll), event, false);
    // Stored before the confirm is looked at, so the choice below acts on the line the player now
    // sees.
    params.SetInt(kSelection, selection);
    const i32 count = UiMenu::Count(items);
    if ((event & ScreenEvent::kConfirm) && selection >= 0 && selection < count) {
        switch (KindAt(selection)) {
        // The only line that can end the screen with a result. The others open a screen or an
        // alert or change a value, and return kNotHandled so that the set-up stays.
        case kStart: return Choose(kStart);
        case kTrack: ShowTrackSelection(); return ScreenResult::kNotHandled;
        case kRider: ShowRiderSelection(); return ScreenResult::kNotHandled;
        case kDifficulty:
        case kRaceLength:
        case kSimulation: UiMenu::Activate(items[selection], 0); return ScreenResult::kNotHandled;
        case kAbout:
        case kQuestion: {
            ScreenStack::AlertText text;
            text.format = Text::Lookup(TextIds::Setup::kAboutText);
            g_suOkAnswer[0] = UiMenuItem{UiMenuFlag::kTextId, TextIds::kOk, 0};
            g_suOkAnswer[1] = UiMenuItem{};
            ScreenStack::AlertMenu menu;
            menu.items = g_suOkAnswer;
            menu.flags = ScreenStack::kAlertOneButton;
            ScreenStack::ShowAlert(text, menu, nullptr, kSetupAlertLayer, -1, 0, 0);
            return ScreenResult::kNotHandled;
        }
        default: return ScreenResult::kNotHandled;
        }
    }
    if (event & ScreenEvent::kBack) return ScreenResult::kBack;
    if (event & ScreenEvent::kThird) return kMoreOptions;
    // The board gets only what the menu has not used: a confirm on a valid line, back and the
    // third button have all returned by now.
    board.Input(event);
    return ScreenResult::kNotHandled;
}

void SetupScreen::Draw(ScreenParams& params, f32 transition, bool isTop) {
    if (isTop) {
        ButtonPrompts::AddAt(0.0f);
        ButtonPrompts::Add(Text::Lookup(TextIds::kPromptMove), 'u', 0.0f);
        ButtonPrompts::Add(Text::Lookup(TextIds::kPromptBack), 'B', 0.0f);
        ButtonPrompts::Add(Text::Lookup(TextIds::kPromptSelect), 'A', 0.0f);
        ButtonPrompts::Add(Text::Lookup(TextIds::Setup::kPromptOptions), 'Y', 0.0f);
        ButtonPrompts::Draw();
    }
    Ui::DrawFadeBox(Text::Lookup(TextId(u32(params.Int(kTitle)))), transition);
    // 1 when the screen is settled at transition 0, falling to 0 at 1 or -1; the next line cuts
    // off values beyond that.
    const f32 a = 1.0f - std::fabs(transition);
    const f32 alpha = a > 0.0f ? a : 0.0f;
    const f32 saved = Ui2D::alphaFactor;
    // Multiplied into the factor already in force, so an outer fade still counts. It is shared by
    // later drawing, which is why the last line restores it; a return in between would leave the
    // rest of the frame dimmed.
    Ui2D::alphaFactor = saved * alpha;

    const f32 top = SetupBandTop();
    const f32 left = UiSafeArea::Left(false);
    const f32 infoLeft = g_suInfoLeft.Get();
    const f32 infoTop = top + g_suInfoTop.Get();
    const f32 infoBottom = infoTop + g_suInfoHeight.Get();

    RaceInfoPanel::Summary summary;
    summary.track = track;
    summary.weather = weather;
    summary.variants = u32(variants);
    summary.rider = rider ? rider->Name() : nullptr;
    // The record's race length and simulation, wherever they are chosen.
    if (raceLength.value != &boundLength_) summary.raceLength = &raceLength;
    // Comparing the pointers tells whether Bind was given a record's word. The arcade binds no
    // race length and the time trial neither that nor a difficulty, but all three modes bind the
    // simulation.
    if (simulation.value != &boundSimulation_) summary.simulation = &simulation;
    RaceInfoPanel::Draw(summary, infoBottom, 1.0f);

    UiMenuDrawer::Range range;
    UiMenuDrawer::Width width;
    // From the menu's left edge to the info column, less a gap of 0.02. With the safe area at
    // 0.05, menu_x 0.01 and info_left 0.5 this is 0.5 - 0.06 - 0.02 = 0.42.
    width.width = infoLeft - (left + g_suMenuX.Get()) - 0.02f;
    width.compute = false;
    UiMenuDrawer::Spacing spacing;
    spacing.spacing = kSetupRowGap;
    UiMenuDrawer::Sizes sizes;
    sizes.textSize = kSetupMenuPoints;
    sizes.selectedGrowth = 3.0f;
    UiMenuDrawer drawer(items, params.Int(kSelection), params.Float(kScroll),
                        Vec2{left + g_suMenuX.Get(), top + g_suMenuY.Get()}, range, {}, width, spacing, sizes,
                        UiMenuDrawer::kFitText);
    // The layout comes first because the highlight is placed from the drawer. The highlight is
    // then drawn before the text so that it lies beneath it, and kNoBar keeps the drawer from
    // adding a bar of its own.
    drawer.Layout();
    MenuScreen::DrawHighlight(drawer, transition);
    drawer.flags |= UiMenuDrawer::kNoBar;
    drawer.Draw();

    const Vec2 infoMin{infoLeft, infoTop};
    const Vec2 infoMax{infoLeft + g_suInfoWidth.Get(), infoBottom};
    board.Draw(infoMin, infoMax, infoTop + g_suInfoTopMargin.Get(), SetupScreens::CurrentProfile().record.name, 1.0f);
    Ui2D::alphaFactor = saved;
}

SingleRaceSetupScreen::SingleRaceSetupScreen() : SetupScreen("SingleRaceSetup", 1) {}

ScreenParams SingleRaceSetupScreen::MakeParams(i32 selection) {
    return SetupScreen::MakeParams(TextIds::Fe::kSingleRace, selection);
}

void SingleRaceSetupScreen::Enter(ScreenParams& params) {
    PlayerProfile& profile = SetupScreens::CurrentProfile();
    SingleRaceChoices& r = profile.record.singleRace;
    // All six words are bound although the menu has no line for race length or simulation; the
    // summary shows those two from the record.
    Bind(profile, &r.track, &r.weather, &r.variants, &r.difficulty, &r.raceLength, &r.simulation);
    board.kind = 0;
    rewardMode = GameSettings::kModeQuickRace;
    EnterBase(params, kSetupSingleKinds);
}

ArcadeSetupScreen::ArcadeSetupScreen() : SetupScreen("ArcadeSetup", 2) {}

ScreenParams ArcadeSetupScreen::MakeParams(i32 selection) {
    return SetupScreen::MakeParams(TextIds::Fe::kArcade, selection);
}

void ArcadeSetupScreen::Enter(ScreenParams& params) {
    PlayerProfile& profile = SetupScreens::CurrentProfile();
    ArcadeChoices& r = profile.record.arcade;
    // The null stands for the race length, which the arcade's record does not supply, so the
    // summary leaves it out.
    Bind(profile, &r.track, &r.weather, &r.variants, &r.difficulty, nullptr, &r.simulation);
    board.kind = 1;
    rewardMode = GameSettings::kModeArcade;
    EnterBase(params, kSetupArcadeKinds);
}

TimeTrialSetupScreen::TimeTrialSetupScreen() : SetupScreen("TimeTrialSetup", 7) {}

ScreenParams TimeTrialSetupScreen::MakeParams(i32 selection) {
    return SetupScreen::MakeParams(TextIds::Fe::kTimeTrial, selection);
}

void TimeTrialSetupScreen::Enter(ScreenParams& params) {
    PlayerProfile& profile = SetupScreens::CurrentProfile();
    TimeTrialChoices& r = profile.record.timeTrial;
    // Without a difficulty word the board is given the screen's own boundDifficulty_ in Tick.
    Bind(profile, &r.track, &r.weather, &r.variants, nullptr, nullptr, &r.simulation);
    board.kind = 0;
    // Set before EnterBase, whose first Tick already passes it to the board.
    rewardMode = GameSettings::kModeTimeTrial;
    EnterBase(params, kSetupTimeTrialKinds);
}
