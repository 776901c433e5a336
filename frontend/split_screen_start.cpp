#include "frontend/split_screen_start.h"

#include <algorithm>

#include "career/player_profile.h"
#include "career/mode_settings.h"
#include "career/player_profiles.h"
#include "career/record_layout.h"
#include "career/roster.h"
#include "career/saved_settings.h"
#include "core/shell/log.h"
#include "frontend/race_start.h"
#include "net/net_race.h"
#include "net/net_race_rules.h"
#include "race/state/entrants.h"
#include "race/state/game_settings.h"
#include "race/race_setup.h"

namespace SplitScreenStart {

namespace {

// The rider a player rides: the one chosen, or, when an earlier player
// already rides that one, the next roster rider nobody rides (two players
// on one rider could not tell their names apart on the HUD and in the
// results). The profile keeps its choice.
RosterRider* RiderOf(PlayerProfile& profile, i32 player) {
    RosterRider* chosen = RaceStart::ChosenRider(profile);
    const auto taken = [](const RosterRider* r) {
        return std::find(RaceSetup::usedRiders, RaceSetup::usedRiders + RaceSetup::usedRiderCount, r) !=
               RaceSetup::usedRiders + RaceSetup::usedRiderCount;
    };
    if (!chosen || !taken(chosen)) return chosen;
    i32 first = 0;
    while (first < Roster::kRiders && Roster::GetRider(first) != chosen) ++first;
    for (i32 k = 1; k <= Roster::kRiders; ++k) {
        RosterRider* other = Roster::GetRider((first + k) % Roster::kRiders);
        if (!other || taken(other)) continue;
        Log::Printf("Frontend: player %d rides %s (%s is taken)\n", int(player), other->Name(), chosen->Name());
        return other;
    }
    return chosen;
}

}  // namespace

bool Write() {
    const i32 players = std::min(PlayerProfiles::activeCount, kMostPlayers);
    if (players < 2) {
        Log::Printf("Frontend: a split-screen race needs two players, %d signed on\n", int(players));
        return false;
    }
    u8 rules[ModeLayout::kSize] = {};
    SavedSettings::currentRules.Encode(rules);
    const NetRaceSettings settings(rules);
    NetRace::ApplyRules(rules, settings.Scoring(), GameSettings::kModeSplitScreen, 0);
    // The players start from the back of the grid, in their sign-on order.
    const i32 bikes = settings.Computers() ? std::max(GameSettings::maxBikes.Get(), players) : players;
    for (i32 i = 0; i < players; ++i) {
        PlayerProfile& profile = PlayerProfiles::Get(PlayerProfiles::active[i]);
        RaceSetup::AddEntrant(kEntrantLocalPlayer, RiderOf(profile, i), bikes - players + i, &profile);
    }
    if (bikes > players) RaceSetup::AddRandomAiEntrants(bikes - players);
    RaceStart::LogStart();
    return true;
}

}  // namespace SplitScreenStart
