/*
 * Tells whether a reward is already held and whether its condition is met, and sets its progress
 * bit. IsGranted and Grant switch on the same reward kinds and must address the same bit for each,
 * or a granted reward would stay pending. IsConditionMet reads the last race, the best times and
 * scores or the current season and changes nothing; it does not look at the bit, so a pending item
 * needs both tests. Matches only filters items for listing and never evaluates the condition.
 */
#include "career/unlockable_item.h"

#include <algorithm>

#include "career/challenge_table.h"
#include "career/player_profile.h"
#include "career/progress.h"
#include "career/season_rounds.h"
#include "core/tweak/tweak_kinds.h"

namespace unlockable_item {

TweakBool g_fakeAllChallenges("debugcheat/fake_all_challenges_complete", false);

constexpr i32 kModeQuickRace = 1;
constexpr i32 kModeArcade = 2;
constexpr i32 kModeGpRace = 5;
constexpr i32 kLegend = 4;
constexpr i32 kLastRound = Seasons::kRounds - 1;

// The profile's current season, null when it has none (or its slot word is
// not a slot).
const Season* CurrentSeason(const PlayerProfile& profile) {
    const i32 slot = profile.record.currentSeason;
    if (slot < 0 || slot >= i32(ProfileLayout::kSeasonCount)) return nullptr;
    return &profile.record.seasons[slot];
}

// Standings name a local rider by player and season slot together, so the key is built from the
// profile's current slot.
StandingsEntry PlayerOf(const PlayerProfile& profile) {
    return Seasons::PlayerEntry(profile.localIndex, profile.record.currentSeason);
}

// A least of 0 accepts every actual value, even a negative one.
bool DifficultyMet(i32 least, i32 actual) { return least == 0 || actual >= least; }

bool AllChallengesDone(const PlayerProfile& profile) {
    // The tweak is tested before the season, so it answers true even for a profile without one.
    if (g_fakeAllChallenges.Get()) return true;
    const Season* season = CurrentSeason(profile);
    if (!season) return false;
    for (i32 c = 0; c < Challenges::kGroups; ++c) {
        // Each group must be full by itself; extra flags in one group cannot make up for a gap in
        // another.
        if (Seasons::CountFlags(*season, c) < Challenges::CountInGroup(c)) return false;
    }
    return true;
}

// Takes the player's highest value over the tables of all rounds, not just the last one. The
// result stays -1 when no table holds the player, which fails any condition that asks for 0 points
// or more.
i32 BestPoints(const PlayerProfile& profile, const Season& season) {
    i32 best = -1;
    const StandingsEntry player = PlayerOf(profile);
    for (const auto& round : season.standings) {
        for (const StandingsEntry& e : round) {
            if (e.InRange() && Standings::SameRider(e, player)) best = std::max(best, e.value);
        }
    }
    return best;
}

}  // namespace unlockable_item

bool UnlockableItem::IsGranted(const PlayerProfile& profile) const {
    const ProgressBits& bits = profile.record.progress;
    switch (rewardKind) {
    case RewardKind::kCircuit: return Progress::TestTrackFlag(bits, rewardParam, 0);
    case RewardKind::kLevel1: return Progress::TestTrackFlag(bits, rewardParam, 1);
    case RewardKind::kLevel2: return Progress::TestTrackFlag(bits, rewardParam, 2);
    case RewardKind::kLevel3: return Progress::TestTrackFlag(bits, rewardParam, 3);
    case RewardKind::kRider: return Progress::TestRider(bits, rewardParam);
    case RewardKind::kCheat: return Progress::TestCheat(bits, rewardParam);
    case RewardKind::kExtra: return Progress::TestExtra(bits, rewardParam);
    // Only legend has a bit. The other difficulties count as granted from the start, so Matches
    // never lists them.
    case RewardKind::kDifficulty: return rewardParam != unlockable_item::kLegend || Progress::TestLegend(bits);
    case RewardKind::kVideo: return Progress::TestVideo(bits, rewardParam);
    default: return false;
    }
}

void UnlockableItem::Grant(PlayerProfile& profile) const {
    ProgressBits& bits = profile.record.progress;
    switch (rewardKind) {
    case RewardKind::kCircuit: Progress::SetTrackFlag(bits, rewardParam, 0, true); break;
    case RewardKind::kLevel1: Progress::SetTrackFlag(bits, rewardParam, 1, true); break;
    case RewardKind::kLevel2: Progress::SetTrackFlag(bits, rewardParam, 2, true); break;
    case RewardKind::kLevel3: Progress::SetTrackFlag(bits, rewardParam, 3, true); break;
    case RewardKind::kRider: Progress::SetRider(bits, rewardParam, true); break;
    case RewardKind::kCheat: Progress::SetCheat(bits, rewardParam, true); break;
    case RewardKind::kExtra: Progress::SetExtra(bits, rewardParam, true); break;
    case RewardKind::kDifficulty:
        // Other difficulties have nothing to store, in step with IsGranted.
        if (rewardParam == unlockable_item::kLegend) Progress::SetLegend(bits, true);
        break;
    case RewardKind::kVideo: Progress::SetVideo(bits, rewardParam, true); break;
    default: break;
    }
}

bool UnlockableItem::IsConditionMet(const PlayerProfile& profile, i32 lastTrack) const {
    switch (conditionKind) {
    case ConditionKind::kRacePosition: {
        const i32 m = profile.lastGameMode;
        // After any other game mode the last position does not count, even for an item whose own
        // mode is 0.
        if (m != unlockable_item::kModeQuickRace && m != unlockable_item::kModeArcade && m != unlockable_item::kModeGpRace) return false;
        if (track != -1 && track != lastTrack) return false;
        if (mode != 0 && mode != m) return false;
        // Positions count from 0: a param of 0 asks for a win, 2 for a place in the first three. A
        // negative position means no result and fails.
        if (profile.lastPosition < 0 || profile.lastPosition > conditionParam) return false;
        return unlockable_item::DifficultyMet(difficulty, profile.lastAiDifficulty);
    }
    case ConditionKind::kBestTime: {
        // This condition needs one definite circuit: the track indexes bestTimes, so -1 is refused
        // here instead of meaning any.
        if (track < 0 || track >= i32(ProfileRecord::kCircuits)) return false;
        const i32 time = profile.record.bestTimes[track].time;
        // Values below 1 are not a set time; without the lower bound they would beat every limit.
        return time >= 1 && time <= conditionParam;
    }
    case ConditionKind::kChampionshipPlace: {
        const Season* season = unlockable_item::CurrentSeason(profile);
        if (!season) return false;
        const i32 place = Seasons::PositionInStandings(*season, unlockable_item::kLastRound, unlockable_item::PlayerOf(profile));
        // A negative place means the player is not in the last round's table. The difficulty
        // compared is the season's smallest, so one easier round lowers it for the whole season.
        return place >= 0 && place <= conditionParam && unlockable_item::DifficultyMet(difficulty, season->smallestDifficulty);
    }
    case ConditionKind::kChampionshipPoints: {
        const Season* season = unlockable_item::CurrentSeason(profile);
        if (!season) return false;
        return unlockable_item::BestPoints(profile, *season) >= conditionParam &&
               unlockable_item::DifficultyMet(difficulty, season->smallestDifficulty);
    }
    case ConditionKind::kTotalScore: {
        i64 total = 0;
        for (const BestScore& best : profile.record.bestScores) {
            // -1 marks a circuit without a score and must not reduce the sum, which is kept in 64
            // bits so that adding many scores cannot overflow.
            if (best.score != -1) total += best.score;
        }
        return total >= conditionParam;
    }
    case ConditionKind::kAllChallenges: return unlockable_item::AllChallengesDone(profile);
    default: return false;
    }
}

bool UnlockableItem::Matches(const PlayerProfile& profile, i32 askedTrack, i32 askedMode, i32 askedDifficulty,
                             bool askedChampionship) const {
    if (IsGranted(profile)) return false;
    if (askedMode == kModeTimeTrial && conditionKind == ConditionKind::kRacePosition) return false;
    // The difficulty must be equal here, whereas IsConditionMet takes it as a minimum: an item
    // with difficulty 2 is not listed when 3 is asked, though a race at 3 can earn it.
    return (track == -1 || track == askedTrack) && (mode == 0 || mode == askedMode) &&
           (difficulty == 0 || difficulty == askedDifficulty) && (championship != 0) == askedChampionship;
}

i32 UnlockableItem::TrackReward() const {
    // The range test relies on kCircuit, kLevel1, kLevel2 and kLevel3 having consecutive values, 1
    // to 4.
    return rewardKind >= RewardKind::kCircuit && rewardKind <= RewardKind::kLevel3 ? rewardParam : -1;
}

i32 UnlockableItem::VideoId() const { return rewardKind == RewardKind::kVideo ? rewardParam : -1; }

i32 UnlockableItem::ExtraId() const { return rewardKind == RewardKind::kExtra ? rewardParam : -1; }
