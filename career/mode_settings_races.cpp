// An event's race list: built from the circuit, weather and variant choices
// of its rules block when a series starts again.
#include <utility>

#include "career/mode_settings.h"
#include "career/player_profiles.h"
#include "core/maths/random.h"
#include "track/circuit_table.h"

namespace {

constexpr u32 kCircuitChoice = 0, kWeatherSetting = 1, kVariantC = 2, kVariantD = 3;
constexpr i32 kCircuits = 17;
// The circuit a fixed race falls back to when its own is locked.
constexpr i32 kFallbackCircuit = 4;
// A random variant comes out on with this chance in 256.
constexpr u32 kVariantChance = 96;
// Draws of a race whose random variants keep coming out locked.
constexpr i32 kMostDraws = 64;

i32 GameWeather(i32 setting, i32 circuit) {
    const CircuitRow* row = CircuitTable::Row(circuit);
    return row ? CircuitTable::ResolveWeather(*row, setting) : 0;
}

u32 GameRandom() { return Random::global.Next(); }

}  // namespace

const ModeSettings::RaceDraws ModeSettings::kGameDraws = {PlayerProfiles::IsUnlocked, GameWeather, GameRandom};

bool ModeSettings::VariantChoice(i32 setting, bool unlocked, const RaceDraws& draws) {
    if (setting == 1) return true;
    if (setting == 3) return unlocked && (draws.random() & 0xFF) < kVariantChance;
    return false;
}

void ModeSettings::AddRace(u8* b, i32 circuit, i32 weather, i32 c, i32 d, const RaceDraws& draws) {
    if (b[kRaceCount] >= kMaxRaces) return;
    const bool openC = draws.unlocked(circuit, 1), openD = draws.unlocked(circuit, 2);
    for (i32 draw = 0; draw < kMostDraws; ++draw) {
        const bool onC = VariantChoice(c, openC, draws), onD = VariantChoice(d, openD, draws);
        bool fits = (!onC || openC) && (!onD || openD);
        if (fits && onC && onD) fits = draws.unlocked(circuit, 3);
        if (fits) {
            const i32 sky = draws.weather(weather, circuit);
            b[kFirstRace + b[kRaceCount]] = ModeSettingsByte::Pack(u32(circuit), u32(sky), onC, onD);
            ++b[kRaceCount];
            return;
        }
        // Only a random setting can come out otherwise on another draw.
        if (c != 3 && d != 3) return;
    }
}

void ModeSettings::Apply(u8* b, const RaceDraws& draws) {
    b[kRaceCount] = 0;
    b[kCurrentRace] = 0;
    const i32 weather = b[kWeatherSetting];
    if (b[kCircuitChoice] == 0) {
        const u8 fixed = b[kFirstRace];
        i32 circuit = i32(ModeSettingsByte::GetModeIndex(fixed));
        if (!draws.unlocked(circuit, 0)) circuit = kFallbackCircuit;
        AddRace(b, circuit, i32(ModeSettingsByte::GetChoice(fixed)), i32(ModeSettingsByte::GetFlagB(fixed)),
                i32(ModeSettingsByte::GetFlagA(fixed)), draws);
        return;
    }
    const i32 c = b[kVariantC], d = b[kVariantD];
    for (i32 circuit = 0; circuit < kCircuits; ++circuit) {
        if (draws.unlocked(circuit, 0)) AddRace(b, circuit, weather, c == 2 ? 0 : c, d == 2 ? 0 : d, draws);
    }
    const u32 count = b[kRaceCount];
    if (b[kCircuitChoice] == 2 && count > 1) {
        for (u32 swap = 0; swap < 23 * count; ++swap) {
            std::swap(b[kFirstRace + draws.random() % count], b[kFirstRace + draws.random() % count]);
        }
    }
    // "Both": every race once more with the variant on.
    if (c == 2) {
        for (u32 i = 0, n = b[kRaceCount]; i < n; ++i) {
            const u8 race = b[kFirstRace + i];
            AddRace(b, i32(ModeSettingsByte::GetModeIndex(race)), weather, 1, i32(ModeSettingsByte::GetFlagA(race)),
                    draws);
        }
    }
    if (d == 2) {
        for (u32 i = 0, n = b[kRaceCount]; i < n; ++i) {
            const u8 race = b[kFirstRace + i];
            const i32 ownC = c == 2 ? i32(ModeSettingsByte::GetFlagB(race)) : c;
            AddRace(b, i32(ModeSettingsByte::GetModeIndex(race)), weather, ownC, 1, draws);
        }
    }
}
