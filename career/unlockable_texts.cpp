// The words of the rewards: conditions, rewards, announcements and the
// reward videos' names. Every piece is a localised text; pieces are joined
// through the texts' own "%1" and "%2".
#include <cstdio>

#include "career/roster.h"
#include "career/unlockable_item.h"
#include "career/unlockables.h"
#include "core/shell/app.h"
#include "core/text/format.h"
#include "core/text/text.h"
#include "core/text/text_ids.h"
#include "track/circuit_table.h"
#include "track/cheats.h"
#include "ui/time_format.h"

namespace unlockable_texts {

// The localised text is itself the format: the piece is passed first and the text last, as the
// nested "%(%s)s" takes them. The output buffer is 512 bytes, and this limit applies to the whole
// joined text at each step when calls are chained.
std::string Fill(TextId id, const std::string& a) {
    char buffer[512];
    Format::Sprintf(buffer, sizeof buffer, "%(%s)s", a.c_str(), Text::Lookup(id));
    return buffer;
}

// As above with two pieces; a comes before b in the argument list, so swapping them would swap
// their places in the text.
std::string Fill(TextId id, const std::string& a, const std::string& b) {
    char buffer[512];
    Format::Sprintf(buffer, sizeof buffer, "%(%s%s)s", a.c_str(), b.c_str(), Text::Lookup(id));
    return buffer;
}

std::string Number(i32 n) { return std::to_string(n); }

std::string CircuitName(i32 circuit) {
    const CircuitRow* row = CircuitTable::Row(circuit);
    if (!row) return "";
    // The row's own text wins when it is not empty; otherwise the name comes from the run of
    // message ids, indexed by circuit. A circuit without a row has returned an empty name before
    // either is tried.
    if (row->texts[0][0]) return row->texts[0];
    return Text::Lookup(TextIds::kCircuitNameFirst + u32(circuit));
}

std::string DifficultyName(i32 d) {
    // The range is checked before the cast, since a negative value would wrap to a huge offset
    // from the first id.
    if (d < 0 || d >= i32(TextIds::kDifficultyCount)) return "";
    return Text::Lookup(TextIds::kDifficultyFirst + u32(d));
}

std::string ModeName(i32 mode) {
    if (mode < 0 || mode >= i32(TextIds::kGameModeCount)) return "";
    return Text::Lookup(TextIds::kGameModeFirst + u32(mode));
}

std::string RiderName(i32 rider) {
    const RosterRider* r = Roster::GetRider(rider);
    return r ? r->Name() : "";
}

// The caller picks the run, names or descriptions, through first; both are indexed by extra and
// share one bound.
std::string ExtraText(TextId first, i32 extra) {
    if (extra < 0 || extra >= i32(TextIds::kExtraCount)) return "";
    return Text::Lookup(first + u32(extra));
}

std::string ConditionText(const UnlockableItem& item) {
    const i32 param = item.conditionParam;
    switch (item.conditionKind) {
    case ConditionKind::kRacePosition:
        // Places are stored from 0 and shown from 1: param 2 reads as place 3. A win has a text of
        // its own and takes no number.
        if (param == 0) return Text::Lookup(TextIds::kUnlockWinRace);
        return Fill(TextIds::kUnlockFinishPlace, Number(param + 1));
    case ConditionKind::kBestTime: {
        char time[32];
        TimeFormat::FormatSeconds(time, sizeof time, param, 2);
        return Fill(TextIds::kUnlockBestTime, time);
    }
    case ConditionKind::kChampionshipPlace:
        // Tested ahead of the general case, which would word it as finishing in place 20.
        if (param == 19) return Fill(TextIds::kUnlockCompleteChampionship, "Complete a championship");
        if (param == 0) return Text::Lookup(TextIds::kUnlockWinChampionship);
        return Fill(TextIds::kUnlockChampionshipPlace, Number(param + 1));
    case ConditionKind::kChampionshipPoints: return Fill(TextIds::kUnlockPoints, Number(param));
    case ConditionKind::kTotalScore: return Fill(TextIds::kUnlockScore, Number(param));
    case ConditionKind::kAllChallenges: return Text::Lookup(TextIds::kUnlockAllChallenges);
    default: return "";
    }
}

// The reward through one of two sets of texts: the described reward or its
// short name.
std::string RewardPiece(const UnlockableItem& item, bool shortName) {
    const i32 p = item.rewardParam;
    switch (item.rewardKind) {
    case RewardKind::kCircuit:
    case RewardKind::kLevel1:
    case RewardKind::kLevel2:
    case RewardKind::kLevel3: {
        // The offset from kCircuit is 0 for the circuit itself and 1 to 3 for its levels; kLevel2
        // gives 3 - 1 = 2. Both sets of texts must therefore keep their four ids in this order.
        const u32 level = u32(i32(item.rewardKind) - i32(RewardKind::kCircuit));
        return Fill((shortName ? TextIds::kRewardNameCircuit : TextIds::kRewardCircuit) + level, CircuitName(p));
    }
    case RewardKind::kRider:
        return Fill(shortName ? TextIds::kRewardNameRider : TextIds::kRewardRider, RiderName(p));
    case RewardKind::kCheat:
        return Fill(shortName ? TextIds::kRewardNameCheat : TextIds::kRewardCheat,
                    Text::Lookup(Cheats::NameText(p)));
    case RewardKind::kExtra:
        // Extras have complete texts of their own, so nothing is filled in.
        return ExtraText(shortName ? TextIds::kExtraNameFirst : TextIds::kExtraDescriptionFirst, p);
    case RewardKind::kDifficulty:
        return Fill(shortName ? TextIds::kRewardNameDifficulty : TextIds::kRewardDifficulty, DifficultyName(p));
    case RewardKind::kVideo:
        return Fill(shortName ? TextIds::kRewardNameVideo : TextIds::kRewardVideo, Unlockables::VideoName(p));
    default: return "";
    }
}

}  // namespace unlockable_texts

std::string UnlockableItem::RewardText() const { return unlockable_texts::RewardPiece(*this, false); }

// Builds the sentence from the inside out: each step passes the text so far as the first piece of
// the next one. With details, an item with a track and a mode is wrapped by circuit, then mode,
// then difficulty, and the reward is joined last. The difficulty does not depend on withDetails.
std::string UnlockableItem::Describe(bool withDetails) const {
    std::string text = unlockable_texts::ConditionText(*this);
    if (withDetails && track != -1) text = unlockable_texts::Fill(TextIds::kUnlockOnCircuit, text, unlockable_texts::CircuitName(track));
    if (withDetails && mode != 0) text = unlockable_texts::Fill(TextIds::kUnlockInMode, text, unlockable_texts::ModeName(mode));
    // 0 means any difficulty and adds no words.
    if (difficulty >= 1 && difficulty <= 4) text = unlockable_texts::Fill(TextIds::kUnlockAtDifficulty, text, unlockable_texts::DifficultyName(difficulty));
    return unlockable_texts::Fill(TextIds::kUnlockConditionReward, text, RewardText());
}

std::string UnlockableItem::RewardName() const { return unlockable_texts::RewardPiece(*this, true); }

std::string UnlockableItem::Announcement(const char* playerName, i32 activePlayers) const {
    // The player is named only when several are active. A null name becomes an empty one, because
    // a std::string cannot be built from a null pointer.
    if (activePlayers > 1) return unlockable_texts::Fill(TextIds::kUnlockPlayerHasUnlocked, playerName ? playerName : "", RewardText());
    return unlockable_texts::Fill(TextIds::kUnlockYouHaveUnlocked, RewardText());
}

namespace Unlockables {

std::string VideoName(i32 id) {
    if (id >= kFirstCircuitVideo && id <= kLastCircuitVideo) {
        // Circuit videos are numbered in circuit order, so the distance from the first id is the
        // circuit index.
        return unlockable_texts::Fill(TextIds::kVideoCircuitTitle, unlockable_texts::CircuitName(id - kFirstCircuitVideo));
    }
    if (id == kEndVideo) return Text::Lookup(TextIds::kVideoEndTitle);
    return "Unknown Video?";
}

namespace {
// Expects an id already checked to be in the circuit video range. A missing row gives an empty
// string, so the callers can always print the result.
const char* ShortKey(i32 id) {
    const CircuitRow* row = CircuitTable::Row(id - kFirstCircuitVideo);
    return row ? row->shortKey : "";
}
// The circuit videos are written under the circuit's identifier (the
// movie generator's names), as its track files are.
const char* Identifier(i32 id) {
    const CircuitRow* row = CircuitTable::Row(id - kFirstCircuitVideo);
    return row ? row->identifier : "";
}
}  // namespace

// Unlike ColourName, this gives a file for every id: those that are neither a circuit's nor the
// end video share the last one.
std::string VideoFile(i32 id) {
    char name[96];
    if (id >= kFirstCircuitVideo && id <= kLastCircuitVideo) {
        std::snprintf(name, sizeof name, "video|colors_%s.vid", Identifier(id));
    } else if (id == kEndVideo) {
        std::snprintf(name, sizeof name, "video|end.vid");
    } else {
        std::snprintf(name, sizeof name, "video|pellar.vid");
    }
    return name;
}

// Joins the circuit's short key and the user's language, so each language has its own name. Ids
// outside the circuit range give an empty string.
std::string ColourName(i32 id) {
    if (id < kFirstCircuitVideo || id > kLastCircuitVideo) return "";
    char name[96];
    std::snprintf(name, sizeof name, "colors_%s_%s", ShortKey(id), Language::FromUser());
    return name;
}

// Writes kind only for a circuit video (4) or the end video (1), and kind must not be null for
// those. For any other id it returns an empty string and leaves kind as the caller had it, so the
// caller should set it beforehand or check the result first.
std::string ColourVideoName(i32 id, i32* kind) {
    if (id >= kFirstCircuitVideo && id <= kLastCircuitVideo) {
        *kind = 4;
        return ShortKey(id);
    }
    if (id == kEndVideo) {
        *kind = 1;
        return "credits";
    }
    return "";
}

}  // namespace Unlockables
