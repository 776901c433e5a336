// A profile's bytes, field by field, and the checks a loaded profile passes
// before the game uses it.
#include <cstdio>
#include <cstring>

#include "career/profile_record.h"
#include "career/record_bytes.h"
#include "career/record_checks.h"

namespace ProfileBytes {

namespace {

// Each entry holds set at byte 0, isNew at 1, time at 4 and rider at 8. Bytes 2 and 3 are not
// written here and keep the zeros Encode put there. DecodeBestTimes must use the same offsets.
void EncodeBestTimes(const BestTime* times, u8* out, size_t at) {
    using namespace RecordBytes;
    for (u32 i = 0; i < ProfileRecord::kCircuits; ++i) {
        const size_t e = at + i * ProfileLayout::kBestTimeSize;
        PutU8(out, e, times[i].set);
        PutU8(out, e + 1, times[i].isNew);
        PutI32(out, e + 4, times[i].time);
        PutU32(out, e + 8, times[i].rider);
    }
}

void DecodeBestTimes(BestTime* times, const u8* in, size_t at) {
    using namespace RecordBytes;
    for (u32 i = 0; i < ProfileRecord::kCircuits; ++i) {
        const size_t e = at + i * ProfileLayout::kBestTimeSize;
        times[i].set = GetU8(in, e);
        times[i].isNew = GetU8(in, e + 1);
        times[i].time = GetI32(in, e + 4);
        times[i].rider = GetU32(in, e + 8);
    }
}

// The count is a parameter because circuits and mini-games share this layout: the flags at 0 and
// 1, the score at 4, no rider.
void EncodeBestScores(const BestScore* scores, u32 count, u8* out, size_t at) {
    using namespace RecordBytes;
    for (u32 i = 0; i < count; ++i) {
        const size_t e = at + i * ProfileLayout::kBestScoreSize;
        PutU8(out, e, scores[i].set);
        PutU8(out, e + 1, scores[i].isNew);
        PutI32(out, e + 4, scores[i].score);
    }
}

void DecodeBestScores(BestScore* scores, u32 count, const u8* in, size_t at) {
    using namespace RecordBytes;
    for (u32 i = 0; i < count; ++i) {
        const size_t e = at + i * ProfileLayout::kBestScoreSize;
        scores[i].set = GetU8(in, e);
        scores[i].isNew = GetU8(in, e + 1);
        scores[i].score = GetI32(in, e + 4);
    }
}

// The highest values Sanitize accepts, themselves included: circuits run 0..16, weather and
// difficulty 0..4. A new circuit, action or weather needs its limit raised here, or a profile that
// uses it is changed on loading.
constexpr i32 kProfileLastCircuit = 16;
constexpr i32 kProfileLastAction = 15;  // the binding actions 0..15
constexpr i32 kProfileLastWeather = 4;
constexpr i32 kProfileLastDifficulty = 4;

}  // namespace

// Each field has a fixed offset, so the order of the writes does not matter, but offsets and
// widths must match Decode's. The buffer must hold kSize bytes.
void Encode(const ProfileRecord& r, u8* out) {
    using namespace RecordBytes;
    namespace L = ProfileLayout;
    // Clearing first gives the gaps between fields a fixed value: without it, two equal records
    // could encode to different bytes, depending on what the buffer held before.
    std::memset(out, 0, L::kSize);
    PutChars(out, L::kName, r.name, sizeof r.name);
    PutU8(out, L::kByte120, r.byte120);
    PutU32(out, L::kWord124, r.word124);
    for (u32 i = 0; i < 5; ++i) PutI32(out, L::kWords128 + 4 * i, r.words128[i]);
    EncodeBestTimes(r.bestTimes, out, L::kBestTimes);
    EncodeBestTimes(r.ownBestTimes, out, L::kOwnBestTimes);
    EncodeBestScores(r.bestScores, ProfileRecord::kCircuits, out, L::kBestScores);
    PutI32(out, L::kOption692, r.option692);
    PutI32(out, L::kOption696, r.option696);
    PutI32(out, L::kNameDisplay, r.nameDisplay);
    PutI32(out, L::kPlayerAssist, r.playerAssist);
    PutI32(out, L::kOption708, r.option708);
    PutI32(out, L::kRumble, r.rumble);
    PutI32(out, L::kCameraType, r.cameraType);
    // The order of this list is the stored order: entry i goes to kSingleRace + 4 * i, so weather
    // lies at +4, raceLength at +12 and variants at +28. Decode's pointer list must keep the same
    // order; a swap in one alone would exchange two settings on each save and load.
    const i32 single[] = {r.singleRace.track,      r.singleRace.weather, r.singleRace.difficulty,
                          r.singleRace.raceLength, r.singleRace.simulation, r.singleRace.word740,
                          r.singleRace.word744,    r.singleRace.variants};
    for (u32 i = 0; i < 8; ++i) PutI32(out, L::kSingleRace + 4 * i, single[i]);
    PutU16(out, L::kSingleRaceCheats, r.singleRace.cheats);
    const i32 arcade[] = {r.arcade.track, r.arcade.weather, r.arcade.difficulty, r.arcade.simulation};
    for (u32 i = 0; i < 4; ++i) PutI32(out, L::kArcade + 4 * i, arcade[i]);
    PutI32(out, L::kArcadeVariants, r.arcade.variants);
    PutU16(out, L::kArcadeCheats, r.arcade.cheats);
    const TimeTrialChoices& t = r.timeTrial;
    PutI32(out, L::kTimeTrialTrack, t.track);
    PutI32(out, L::kTimeTrialWeather, t.weather);
    PutI32(out, L::kSeasonCounter, r.seasonCounter);
    PutI32(out, L::kTimeTrialGhostRider, t.ghostRider);
    PutI32(out, L::kTimeTrialVariants, t.variants);
    PutU16(out, L::kTimeTrialCheats, t.cheats);
    // Stored in 16 bits, where the two race simulations take 32. The 0..100 that Sanitize allows
    // fits unchanged; a larger value keeps its low 16 bits only, so 65636 would come back as 100.
    PutU16(out, L::kTimeTrialSimulation, u16(t.simulation));
    // Season s encodes itself into its own stretch of bytes, with offsets counted from the start
    // of that stretch.
    for (u32 s = 0; s < L::kSeasonCount; ++s) r.seasons[s].Encode(out + L::kSeasons + s * SeasonLayout::kSize);
    PutI32(out, L::kCurrentSeason, r.currentSeason);
    PutI32(out, L::kChosenRider, r.chosenRider);
    PutI32(out, L::kControlMode, r.controlMode);
    PutI32(out, L::kControlOption, r.controlOption);
    for (u32 i = 0; i < L::kBindingCount; ++i) PutI32(out, L::kBindings + 4 * i, r.bindings[i]);
    PutI32(out, L::kOption144580, r.option144580);
    PutI32(out, L::kOption144584, r.option144584);
    // A set-up is a name with a 16-bit word 120 bytes in, so the name field must not grow past 120
    // bytes or the word would overwrite its end.
    for (u32 i = 0; i < L::kBikeSetupCount; ++i) {
        const size_t at = L::kBikeSetups + i * L::kBikeSetupSize;
        PutChars(out, at, r.bikeSetups[i].name, sizeof r.bikeSetups[i].name);
        PutU16(out, at + 120, r.bikeSetups[i].word);
    }
    EncodeBestScores(r.miniGameScores, L::kMiniGameCount, out, L::kMiniGameScores);
    for (u32 i = 0; i < L::kProgressWords; ++i) PutU32(out, L::kProgressBits + 4 * i, r.progress.words[i]);
}

// The mirror of Encode: in must hold a full kSize bytes. Values come out as stored, in range or
// not, so Sanitize has to run before a number is used as an index or a name as text.
void Decode(const u8* in, ProfileRecord* r) {
    using namespace RecordBytes;
    namespace L = ProfileLayout;
    GetChars(in, L::kName, r->name, sizeof r->name);
    r->byte120 = GetU8(in, L::kByte120);
    r->word124 = GetU32(in, L::kWord124);
    for (u32 i = 0; i < 5; ++i) r->words128[i] = GetI32(in, L::kWords128 + 4 * i);
    DecodeBestTimes(r->bestTimes, in, L::kBestTimes);
    DecodeBestTimes(r->ownBestTimes, in, L::kOwnBestTimes);
    DecodeBestScores(r->bestScores, ProfileRecord::kCircuits, in, L::kBestScores);
    r->option692 = GetI32(in, L::kOption692);
    r->option696 = GetI32(in, L::kOption696);
    r->nameDisplay = GetI32(in, L::kNameDisplay);
    r->playerAssist = GetI32(in, L::kPlayerAssist);
    r->option708 = GetI32(in, L::kOption708);
    r->rumble = GetI32(in, L::kRumble);
    r->cameraType = GetI32(in, L::kCameraType);
    i32* single[] = {&r->singleRace.track,      &r->singleRace.weather,    &r->singleRace.difficulty,
                     &r->singleRace.raceLength, &r->singleRace.simulation, &r->singleRace.word740,
                     &r->singleRace.word744,    &r->singleRace.variants};
    for (u32 i = 0; i < 8; ++i) *single[i] = GetI32(in, L::kSingleRace + 4 * i);
    r->singleRace.cheats = GetU16(in, L::kSingleRaceCheats);
    i32* arcade[] = {&r->arcade.track, &r->arcade.weather, &r->arcade.difficulty, &r->arcade.simulation};
    for (u32 i = 0; i < 4; ++i) *arcade[i] = GetI32(in, L::kArcade + 4 * i);
    r->arcade.variants = GetI32(in, L::kArcadeVariants);
    r->arcade.cheats = GetU16(in, L::kArcadeCheats);
    TimeTrialChoices& t = r->timeTrial;
    t.track = GetI32(in, L::kTimeTrialTrack);
    t.weather = GetI32(in, L::kTimeTrialWeather);
    r->seasonCounter = GetI32(in, L::kSeasonCounter);
    t.ghostRider = GetI32(in, L::kTimeTrialGhostRider);
    t.variants = GetI32(in, L::kTimeTrialVariants);
    t.cheats = GetU16(in, L::kTimeTrialCheats);
    // Read unsigned, so the result is 0..65535 and never negative: a stored -1 arrives as 65535,
    // outside the 0..100 of Sanitize.
    t.simulation = GetU16(in, L::kTimeTrialSimulation);
    for (u32 s = 0; s < L::kSeasonCount; ++s) r->seasons[s].Decode(in + L::kSeasons + s * SeasonLayout::kSize);
    r->currentSeason = GetI32(in, L::kCurrentSeason);
    r->chosenRider = GetI32(in, L::kChosenRider);
    r->controlMode = GetI32(in, L::kControlMode);
    r->controlOption = GetI32(in, L::kControlOption);
    for (u32 i = 0; i < L::kBindingCount; ++i) r->bindings[i] = GetI32(in, L::kBindings + 4 * i);
    r->option144580 = GetI32(in, L::kOption144580);
    r->option144584 = GetI32(in, L::kOption144584);
    for (u32 i = 0; i < L::kBikeSetupCount; ++i) {
        const size_t at = L::kBikeSetups + i * L::kBikeSetupSize;
        GetChars(in, at, r->bikeSetups[i].name, sizeof r->bikeSetups[i].name);
        r->bikeSetups[i].word = GetU16(in, at + 120);
    }
    DecodeBestScores(r->miniGameScores, L::kMiniGameCount, in, L::kMiniGameScores);
    for (u32 i = 0; i < L::kProgressWords; ++i) r->progress.words[i] = GetU32(in, L::kProgressBits + 4 * i);
}

// Works through the record in place and hands notes to each check. Fields without a line here,
// such as cameraType, raceLength and the best times, keep what was read; a new field used as an
// index needs its own line.
void Sanitize(ProfileRecord* r, std::vector<std::string>* notes) {
    RecordChecks::Terminate(r->name, sizeof r->name, "", "name", notes);
    RecordChecks::Clamp(&r->nameDisplay, 0, 2, "", "name display", notes);
    RecordChecks::Clamp(&r->rumble, 0, 10, "", "rumble", notes);
    // -1 stays legal beside the circuits 0..16; FirstUsableSlot likewise takes -1 as no stored
    // circuit and looks for an open one.
    RecordChecks::Clamp(&r->singleRace.track, -1, kProfileLastCircuit, "", "single-race track", notes);
    RecordChecks::Clamp(&r->singleRace.weather, 0, kProfileLastWeather, "", "single-race weather", notes);
    RecordChecks::Clamp(&r->singleRace.difficulty, 0, kProfileLastDifficulty, "", "single-race difficulty", notes);
    RecordChecks::Clamp(&r->arcade.track, -1, kProfileLastCircuit, "", "arcade track", notes);
    RecordChecks::Clamp(&r->arcade.weather, 0, kProfileLastWeather, "", "arcade weather", notes);
    RecordChecks::Clamp(&r->arcade.difficulty, 0, kProfileLastDifficulty, "", "arcade difficulty", notes);
    RecordChecks::Clamp(&r->singleRace.simulation, 0, 100, "", "single-race simulation", notes);
    RecordChecks::Clamp(&r->arcade.simulation, 0, 100, "", "arcade simulation", notes);
    TimeTrialChoices& t = r->timeTrial;
    RecordChecks::Clamp(&t.track, -1, kProfileLastCircuit, "", "time-trial track", notes);
    RecordChecks::Clamp(&t.weather, 0, kProfileLastWeather, "", "time-trial weather", notes);
    RecordChecks::Clamp(&t.ghostRider, 0, 1, "", "time-trial ghost rider", notes);
    RecordChecks::Clamp(&t.simulation, 0, 100, "", "time-trial simulation", notes);
    // The identity counter runs from -1 down to -100000.
    RecordChecks::Clamp(&r->seasonCounter, -100000, -1, "", "season identity counter", notes);
    for (u32 s = 0; s < ProfileLayout::kSeasonCount; ++s) {
        // 24 bytes hold any number: "season " is 7 characters and a u32 at most 10 digits, which
        // with the closing zero makes 18.
        char where[24];
        std::snprintf(where, sizeof where, "season %u", s);
        r->seasons[s].Sanitize(where, notes);
    }
    // -1 and each slot number pass. Clamping to -1..kSeasonCount - 1 would turn a number that is
    // too high into the last season, which nobody chose; the range -1..-1 below sends every bad
    // number to -1 instead.
    if (r->currentSeason < -1 || r->currentSeason >= i32(ProfileLayout::kSeasonCount)) {
        // Not a slot: no season is current.
        RecordChecks::Clamp(&r->currentSeason, -1, -1, "", "current season", notes);
    }
    // A binding is an action number, and kActionNames has names for 0..15 only, so a number
    // outside that range must not get as far as the player's block.
    for (u32 i = 0; i < ProfileRecord::kBindings; ++i) {
        char what[24];
        std::snprintf(what, sizeof what, "binding %u", i);
        RecordChecks::Clamp(&r->bindings[i], 0, kProfileLastAction, "", what, notes);
    }
    for (u32 i = 0; i < ProfileLayout::kBikeSetupCount; ++i) {
        // The named string keeps c_str() valid through the call.
        const std::string what = "set-up " + std::to_string(i) + " name";
        RecordChecks::Terminate(r->bikeSetups[i].name, sizeof r->bikeSetups[i].name, "", what.c_str(), notes);
    }
}

}  // namespace ProfileBytes
