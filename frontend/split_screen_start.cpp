#include "frontend/split_screen_start.h"

#include <algorithm>

#include "career/player_profile.h"
#include "career/mode_settings.h"
#include "career/player_profiles.h"
#include "career/record_layout.h"
#include "career/saved_settings.h"
#include "core/shell/log.h"
#include "frontend/race_start.h"
#include "net/net_race.h"
#include "net/net_race_rules.h"
#include "race/entrants.h"
#include "race/game_settings.h"
#include "race/race_setup.h"

namespace SplitScreenStart {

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
        RaceSetup::AddEntrant(kEntrantLocalPlayer, RaceStart::ChosenRider(profile), bikes - players + i, &profile);
    }
    if (bikes > players) RaceSetup::AddRandomAiEntrants(bikes - players);
    RaceStart::LogStart();
    return true;
}

}  // namespace SplitScreenStart
