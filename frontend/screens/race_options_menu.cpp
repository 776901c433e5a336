/*
 * Builds the options menu for one kind of race and carries out what the player picks in it. Enter
 * binds the value items straight to words in the profile's record, so a pop-up edits the record
 * itself and nothing has to be copied back when the menu closes. Input turns the picked row into
 * an action: a pop-up, an alert, another screen or the ghost load. Answers arrive later in plain
 * callback functions, which find the menu, the edited rider and the circuit through globals in
 * race_options_menu. Those globals hold one set of values, so they describe the menu entered last.
 */
#include "frontend/screens/race_options_menu.h"

#include <algorithm>

#include "career/player_profile.h"
#include "career/player_profiles.h"
#include "career/roster.h"
#include "career/save_file.h"
#include "career/season_cursor.h"
#include "core/files/file_error.h"
#include "core/shell/log.h"
#include "core/text/text.h"
#include "core/text/text_ids.h"
#include "frontend/cheats_menu.h"
#include "frontend/frontend_screens.h"
#include "frontend/race_start.h"
#include "frontend/screens/create_rider.h"
#include "frontend/screens/distribute_credits.h"
#include "race/state/game_settings.h"
#include "race/replay_files.h"
#include "track/circuit_table.h"
#include "ui/alert_screen.h"
#include "ui/screen_stack.h"
#include "ui/ui_services.h"
#include "ui/value_items.h"

namespace race_options_menu {

// The kinds of race's entry lists. Kinds 0 and 1 have no entry here.
constexpr i32 kRoTimeTrial[] = {4, 5, 6, 7, 0, 1, 10, 11, 8, 9, -1};
// Codes are RaceOptionsMenu::Entry values in display order, and -1 ends the list. Entries() drops
// 0 and 1, and it drops 5 and 6 without a created rider. KindList also falls back to this list for
// a kind it does not know.
constexpr i32 kRoSingleRace[] = {2, 4, 5, 6, 7, 0, 1, 8, 9, -1};
constexpr i32 kRoArcade[] = {4, 5, 6, 7, 0, 1, 8, 9, -1};

// The words of the player's set-up record the menu edits (null: the kind
// has no such choice).
struct RoBound {
    // The braces in RoBoundOf fill these fields by position, so reordering them here would
    // silently bind a choice to the wrong word.
    i32* difficulty = nullptr;
    i32* length = nullptr;
    i32* simulation = nullptr;
    i32* ghostRider = nullptr;
    u16* cheats = nullptr;
};

// The pointers lead into the profile's own record and hold as long as the profile does. Without a
// profile, or for a kind outside the three cases, every pointer stays null, so callers test each
// one before use.
RoBound RoBoundOf(PlayerProfile* profile, i32 kind) {
    RoBound b;
    if (!profile) return b;
    ProfileRecord& r = profile->record;
    switch (RaceStart::Kind(kind)) {
    case RaceStart::Kind::kSingleRace:
        b = {&r.singleRace.difficulty, &r.singleRace.raceLength, &r.singleRace.simulation, nullptr,
             &r.singleRace.cheats};
        break;
    case RaceStart::Kind::kArcade:
        b = {&r.arcade.difficulty, nullptr, &r.arcade.simulation, nullptr, &r.arcade.cheats};
        break;
    case RaceStart::Kind::kTimeTrial:
        b = {nullptr, nullptr, &r.timeTrial.simulation, &r.timeTrial.ghostRider, &r.timeTrial.cheats};
        break;
    }
    return b;
}

// Four difficulties and an empty option that ends the list. The arrays and value items live at
// file level because the menu's items and the pop-ups refer to them by address after Enter has
// returned.
EnumOption g_roDifficultyOptions[5];
// Room for nine lengths and the empty end option: kRaceLengthCount must not grow past 9 without
// enlarging this.
EnumOption g_roLengthOptions[10];
EnumOption g_roOnOff[3];
EnumValueItem g_roDifficulty, g_roLength, g_roGhost;
IntValueItem g_roSimulation;
// Working copies the rider editor writes into. The season itself changes when OnOptionsRiderEdited
// copies them back.
RiderStats g_roEditStats;
PlayerRiderRecord g_roEditRecord;
RaceOptionsMenu* g_roShownOptions = nullptr;
// The profile whose created rider the editor shows.
PlayerProfile* g_roEditProfile = nullptr;

// Yes is the first item of a question, which is why the callbacks treat answer 0 as consent. The
// item arrays are static because the alert is handed a pointer to them and is answered after this
// function has returned.
void OptionsAlert(TextId text, const char* argument, ScreenCallback callback, bool question) {
    static const UiMenuItem ok[] = {{UiMenuFlag::kTextId, TextIds::kOk, 0}, {}};
    static const UiMenuItem yesNo[] = {
        {UiMenuFlag::kTextId, TextIds::kYes, 0}, {UiMenuFlag::kTextId, TextIds::kNo, 0}, {}};
    ScreenStack::AlertText t;
    // With an argument, the looked-up text is itself passed as the second argument beside it;
    // without one, the text serves directly as the format.
    if (argument) {
        t.format = "%(%s)s";
        t.args[0] = argument;
        t.args[1] = Text::Lookup(text);
    } else {
        t.format = Text::Lookup(text);
    }
    ScreenStack::AlertMenu menu;
    menu.items = question ? yesNo : ok;
    menu.flags = question ? ScreenStack::kAlertBackAllowed | 1u : u32(ScreenStack::kAlertOneButton);
    ScreenStack::ShowAlert(t, menu, callback, 3, -1, 0, 0);
}

const char* OptionsCircuitName(i32 track) {
    const CircuitRow* row = CircuitTable::Row(track);
    return row ? row->texts[0] : "";
}

i32 OptionsTrackOf(const RaceOptionsMenu& m) {
    return m.profile ? RaceStart::ChoicesOf(RaceStart::Kind(m.raceKind), *m.profile).track : 0;
}

// Writes the edits for an ordinary answer and for back alike; other negative results discard them.
// The rider is looked up again from the profile, and nothing is written if it or its season is
// gone. The editor is left in either case.
void OnOptionsRiderEdited(ScreenParams*, i32 result) {
    // Editing answers back with its edits written out.
    if ((result >= 0 || result == ScreenResult::kBack) && g_roEditProfile) {
        if (PlayerRider* rider = RaceOptionsMenu::DevelopedRider(*g_roEditProfile)) {
            if (Season* season = rider->Bound()) {
                // The season keeps its own identity whatever the edited copy holds, because
                // DevelopedRider finds the rider's slot by that number. A changed identity would
                // cut the profile's chosenRider off from its season.
                const i32 identity = season->rider.identity;
                season->stats = g_roEditStats;
                season->rider = g_roEditRecord;
                season->rider.identity = identity;
            }
        }
    }
    ScreenStack::Back(1);
}

// The word the cheats menu edits: it writes it on leaving, and its answer
// puts it into the kind's record (the options menu has entered again by
// then).
u32 g_roCheatsEdited = 0;

// The cheats menu edits a 32-bit word while the record holds 16 bits, so the value passes through
// g_roCheatsEdited and keeps its low half: 0x10005 would be stored as 0x0005.
void OnOptionsCheatsClosed(ScreenParams*, i32) {
    RaceOptionsMenu* m = g_roShownOptions;
    if (!m) return;
    if (u16* cheats = RoBoundOf(m->profile, m->raceKind).cheats) {
        *cheats = u16(g_roCheatsEdited);
        Log::Printf("Frontend: race cheats 0x%04x\n", unsigned(*cheats));
    }
}

// Yes: the menu's choices go back to a fresh profile's.
void OnOptionsReset(ScreenParams*, i32 answer) {
    if (answer != 0 || !g_roShownOptions) return;
    // Freshly constructed choice structs supply the defaults, so a changed default there is picked
    // up here. The simulation default comes from the single race's struct for every kind.
    // Difficulty is left as it is; the entry lists do not offer it.
    const RoBound b = RoBoundOf(g_roShownOptions->profile, g_roShownOptions->raceKind);
    const SingleRaceChoices single;
    const TimeTrialChoices trial;
    if (b.length) *b.length = single.raceLength;
    if (b.simulation) *b.simulation = single.simulation;
    if (b.ghostRider) *b.ghostRider = trial.ghostRider;
    if (b.cheats) *b.cheats = 0;
    Log::Printf("Frontend: race options restored\n");
}

// The circuit whose ghost the options menu loads.
i32 g_roGhostTrack = 0;

// Yes: the player's ghost of the circuit is saved (a ghost holding no lap
// yet, which the time trial's best lap then replaces).
void OnOptionsNoGhost(ScreenParams*, i32 answer) {
    // The first active player owns the ghost. With nobody active the index becomes -1 and the
    // function returns before Get is called.
    const i32 player = PlayerProfiles::activeCount > 0 ? PlayerProfiles::active[0] : -1;
    if (answer != 0 || player < 0) return;
    const PlayerProfile& profile = PlayerProfiles::Get(player);
    u32 error = FileError::OK;
    // A profile without a file skips the save, so error stays OK and no alert follows. The warning
    // below appears when SaveNone was tried and reported an error.
    const bool saved = profile.HasFile() && Ghost::SaveNone(profile.folder, g_roGhostTrack, &error);
    Log::Printf("Frontend: ghost of %s %s\n", OptionsCircuitName(g_roGhostTrack), saved ? "saved" : "not saved");
    if (!saved && error != FileError::OK) SaveFile::ShowNotWritten(error);
}

// The load's answer: a ghost lap loaded says so; none asks to save one.
void OnOptionsGhostLoaded(void*, i32 result) {
    const char* circuit = OptionsCircuitName(g_roGhostTrack);
    // Result 0 alone is not enough: if no record was loaded, the player still gets the question
    // about saving an empty ghost. Results 1 and 2 end quietly, and any other result leads to the
    // question too.
    if (result == 0 && Ghost::LoadedRecord()) {
        Log::Printf("Frontend: ghost lap loaded for %s\n", circuit);
        OptionsAlert(TextIds::RaceOptions::kGhostLoaded, circuit, nullptr, false);
        return;
    }
    if (result == 1 || result == 2) return;  // declined
    Log::Printf("Frontend: no ghost lap for %s\n", circuit);
    OptionsAlert(TextIds::RaceOptions::kNoGhost, circuit, OnOptionsNoGhost, true);
}

}  // namespace race_options_menu

using namespace race_options_menu;

RaceOptionsMenu::RaceOptionsMenu(const char* name) : MenuScreen(name) { InitFading(); }

const i32* RaceOptionsMenu::KindList(i32 kind) {
    switch (RaceStart::Kind(kind)) {
    case RaceStart::Kind::kTimeTrial: return kRoTimeTrial;
    case RaceStart::Kind::kArcade: return kRoArcade;
    case RaceStart::Kind::kSingleRace:
    default: return kRoSingleRace;
    }
}

PlayerRider* RaceOptionsMenu::DevelopedRider(PlayerProfile& profile) {
    // A created rider is stored as a negative identity, with kNoRider set apart to mean none. Zero
    // and above name other riders, so they give null, as does an identity that has no slot in the
    // profile.
    const i32 chosen = profile.record.chosenRider;
    if (chosen >= 0 || chosen == ProfileRecord::kNoRider) return nullptr;
    const i32 slot = SeasonCursor::SlotOfIdentity(profile, chosen);
    return slot >= 0 ? Roster::SeasonRider(profile, slot) : nullptr;
}

// The caller's array must hold kMaxItems codes, where the loop stops even if the list goes on. For
// a single race without a created rider, 2 4 5 6 7 0 1 8 9 becomes 2 4 7 8 9 and the result is 5;
// with one, 5 and 6 stay and it is 7.
i32 RaceOptionsMenu::Entries(i32 kind, bool riderDeveloped, i32* out) {
    i32 n = 0;
    for (const i32* k = KindList(kind); *k >= 0 && n < kMaxItems; ++k) {
        if (*k == 0 || *k == 1) continue;
        if ((*k == kCredits || *k == kEditRider) && !riderDeveloped) continue;
        out[n++] = *k;
    }
    return n;
}

void RaceOptionsMenu::ShowCredits(PlayerProfile& profile) {
    PlayerRider* rider = DevelopedRider(profile);
    ::Screen* s = FrontendScreens::Get(FrontendScreens::kDistributeCredits);
    if (!rider || !s) return;
    ScreenParams p;
    p.SetPointer(DistributeCreditsScreen::kProfile, &profile);
    p.SetPointer(DistributeCreditsScreen::kRider, rider);
    p.SetInt(DistributeCreditsScreen::kMode, 1);
    // The callback closes the credits screen for results of zero or more; it does nothing for a
    // negative one.
    ScreenStack::ShowScreen(s, [](ScreenParams*, i32 result) {
        if (result >= 0) ScreenStack::Back(1);
    }, p, -1, ScreenStack::kDefaultLayer, true);
}

// The editor receives the addresses of the global copies, since it outlives this call. The profile
// is remembered by address as well, so it must stay alive until the editor answers.
void RaceOptionsMenu::ShowRiderEditor(PlayerProfile& profile) {
    PlayerRider* rider = DevelopedRider(profile);
    ::Screen* s = FrontendScreens::Get(FrontendScreens::kCreateRider);
    if (!rider || !rider->Bound() || !s) return;
    g_roEditProfile = &profile;
    // Both copies are filled before the editor opens. OnOptionsRiderEdited writes them back whole,
    // so anything left untouched must already hold this rider's values and not those of a rider
    // edited earlier.
    g_roEditStats = rider->Bound()->stats;
    g_roEditRecord = rider->Bound()->rider;
    ScreenParams p;
    p.SetPointer(CreateRider::kRider, rider);
    p.SetPointer(CreateRider::kStatsOut, &g_roEditStats);
    p.SetPointer(CreateRider::kRecordOut, &g_roEditRecord);
    p.SetInt(CreateRider::kNewRider, 0);
    ScreenStack::ShowScreen(s, OnOptionsRiderEdited, p, -1, 1, true);
}

ScreenParams RaceOptionsMenu::Params(i32 kind, PlayerProfile* profile) {
    ScreenParams p = MenuScreen::Params(Text::Lookup(TextIds::RaceOptions::kTitle), nullptr, nullptr, 0,
                                        MenuScreen::kCallerFlags);
    p.SetInt(kKind, kind);
    p.SetPointer(kProfile, profile);
    return p;
}

void RaceOptionsMenu::Enter(ScreenParams& params) {
    g_roShownOptions = this;
    raceKind = params.Int(kKind);
    profile = params.Pointer<PlayerProfile>(kProfile);
    // Option value i shows text kDifficultyFirst + 1 + i, so the stored value 0 uses the second
    // text of the run and 3 uses the fifth.
    for (i32 i = 0; i < 4; ++i) {
        g_roDifficultyOptions[i] = EnumOption{TextId(TextIds::kDifficultyFirst + 1 + u32(i)), nullptr, i};
    }
    g_roDifficultyOptions[4] = EnumOption{};
    for (u32 i = 0; i < TextIds::Setup::kRaceLengthCount; ++i) {
        g_roLengthOptions[i] = EnumOption{TextId(TextIds::Setup::kRaceLengthFirst + i), nullptr, i32(i)};
    }
    g_roLengthOptions[TextIds::Setup::kRaceLengthCount] = EnumOption{};
    g_roOnOff[0] = EnumOption{TextIds::kOff, nullptr, 0};
    g_roOnOff[1] = EnumOption{TextIds::kOn, nullptr, 1};
    g_roOnOff[2] = EnumOption{};
    const RoBound b = RoBoundOf(profile, raceKind);
    static i32 none = 0;
    // A choice the kind lacks is bound to a shared dummy word, so each item has a valid address.
    // The dummy is static because the items keep pointing at it after Enter returns.
    g_roDifficulty = EnumValueItem(TextIds::Career::kDifficulty, b.difficulty ? b.difficulty : &none,
                                   g_roDifficultyOptions, 0);
    g_roLength = EnumValueItem(TextIds::Career::kRaceLength, b.length ? b.length : &none, g_roLengthOptions, 0);
    g_roSimulation = IntValueItem(TextIds::Career::kSimulation, b.simulation ? b.simulation : &none, 0, 100,
                                  IntValueItem::kPercent);
    g_roSimulation.step = 5;
    g_roGhost = EnumValueItem(TextIds::RaceOptions::kGhost, b.ghostRider ? b.ghostRider : &none, g_roOnOff, 0);

    i32 entries[kMaxItems];
    // The null test comes first, so a missing profile hides the credits and rider entries instead
    // of being dereferenced.
    count = Entries(raceKind, profile && DevelopedRider(*profile), entries);
    for (i32 i = 0; i < count; ++i) {
        // kinds[] runs parallel to items[]; Input uses it to turn a row number back into an entry
        // code, so both must be filled at the same index.
        kinds[i] = entries[i];
        UiMenuItem& item = items[i];
        switch (entries[i]) {
        case kDifficulty: item = {UiMenuFlag::kValueItem, reinterpret_cast<std::uintptr_t>(&g_roDifficulty), 0}; break;
        case kRaceLength: item = {UiMenuFlag::kValueItem, reinterpret_cast<std::uintptr_t>(&g_roLength), 0}; break;
        case kSimulation: item = {UiMenuFlag::kValueItem, reinterpret_cast<std::uintptr_t>(&g_roSimulation), 0}; break;
        case kGhostRider: item = {UiMenuFlag::kValueItem, reinterpret_cast<std::uintptr_t>(&g_roGhost), 0}; break;
        case kHelp: item = {UiMenuFlag::kTextId, TextIds::RaceOptions::kHelp, 0}; break;
        case kCredits: item = {UiMenuFlag::kTextId, TextIds::Career::kOptionsCredits, 0}; break;
        case kEditRider: item = {UiMenuFlag::kTextId, TextIds::Career::kOptionsEditRider, 0}; break;
        case kReset: item = {UiMenuFlag::kTextId, TextIds::RaceOptions::kReset, 0}; break;
        case kCheats: item = {UiMenuFlag::kTextId, TextIds::RaceOptions::kCheats, 0}; break;
        case kLoadGhost: item = {UiMenuFlag::kTextId, TextIds::RaceOptions::kLoadGhost, 0}; break;
        default: item = {UiMenuFlag::kString, reinterpret_cast<std::uintptr_t>(""), 0}; break;
        }
    }
    // The empty item ends the list, which is why items has one slot more than kMaxItems.
    items[count] = UiMenuItem{};
    params.SetPointer(MenuScreen::kItems, items);
    // The selection may come from a longer list: 8 in a five-entry list is first clamped to 5,
    // then handed to FixSelection.
    params.SetInt(MenuScreen::kSelection, UiMenu::FixSelection(items, std::clamp(params.Int(kSelection), 0, count)));
    Log::Printf("Frontend: race options of kind %d, %d entries\n", int(raceKind), int(count));
    Tick(params);
}

i32 RaceOptionsMenu::Input(ScreenParams& params, u32 event) {
    // The base screen handles the event and answers with the picked row, or with a negative
    // result. Rows outside the built list are ignored.
    const i32 r = MenuScreen::Input(params, event);
    if (r == ScreenResult::kBack) {
        ScreenStack::Back(1);
        return ScreenResult::kBack;
    }
    if (r < 0 || r >= count) return ScreenResult::kNotHandled;
    Log::Printf("Frontend: race option %d\n", int(kinds[r]));
    switch (kinds[r]) {
    case kDifficulty: EnumPopup::ShowOptions(&g_roDifficulty); break;
    case kRaceLength: EnumPopup::ShowOptions(&g_roLength); break;
    case kGhostRider: EnumPopup::ShowOptions(&g_roGhost); break;
    case kSimulation: IntPopup::Show(&g_roSimulation, nullptr); break;
    case kHelp: OptionsAlert(TextIds::RaceOptions::kHelpText, nullptr, nullptr, false); break;
    case kReset: OptionsAlert(TextIds::RaceOptions::kResetQuestion, nullptr, OnOptionsReset, true); break;
    case kCredits:
        if (profile) ShowCredits(*profile);
        break;
    case kEditRider:
        if (profile) ShowRiderEditor(*profile);
        break;
    case kCheats:
        if (::Screen* s = FrontendScreens::Get(FrontendScreens::kCheats)) {
            const u16* cheats = RoBoundOf(profile, raceKind).cheats;
            // The current cheats are copied out before the screen opens; without a bound record
            // the menu starts from 0.
            g_roCheatsEdited = cheats ? *cheats : 0;
            ScreenStack::ShowScreen(s, OnOptionsCheatsClosed, CheatsMenu::MakeParams(&g_roCheatsEdited, true), -1, 1,
                                    true);
        }
        break;
    case kLoadGhost:
        // The player's ghost lap of the circuit, as a time trial saved it.
        g_roGhostTrack = OptionsTrackOf(*this);
        // Load is given no circuit, so the track setting is written first. g_roGhostTrack keeps
        // the same number for the alerts that follow.
        GameSettings::track.Set(u32(g_roGhostTrack));
        Ghost::Load(OnOptionsGhostLoaded, nullptr);
        break;
    default: break;
    }
    // A picked row also ends as not handled, since its action has been started here; back is the
    // one other result a caller sees.
    return ScreenResult::kNotHandled;
}
