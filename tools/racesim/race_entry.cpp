#include "tools/racesim/race_entry.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "career/roster.h"
#include "career/saved_settings.h"
#include "career/season_record.h"
#include "core/shell/main_loop.h"
#include "core/tweak/tweak_file.h"
#include "core/tweak/tweak_kinds.h"
#include "graphics/device_vars.h"
#include "graphics/video_mode.h"
#include "race/arcade_setup.h"
#include "race/state/entrant.h"
#include "race/state/entrants.h"
#include "race/state/game_settings.h"
#include "racers/ai_catchup.h"
#include "race/race_setup.h"
#include "racers/bike_tweaks.h"
#include "racers/livery/livery.h"
#include "racers/livery/livery_race.h"
#include "track/circuit_table.h"

namespace RaceSim {

namespace race_entry {

u32 RaceEnd(const std::string& word) {
    if (word == "timelimit") return GameSettings::kEndTimeLimit;
    if (word == "never") return GameSettings::kEndNever;
    return GameSettings::kEndLapCount;
}

void Phases(const Options& o) {
    const bool all = o.phases == PhaseChoice::kAll;
    GameSettings::phaseStartingGrid.Set(all);
    GameSettings::phaseUmbrellaGirls.Set(all);
    GameSettings::phaseSpinCamera.Set(all);
    GameSettings::phaseStartingLights.Set(o.phases != PhaseChoice::kNone);
    GameSettings::phaseDemoLap.Set(all && GameSettings::mode.Get() == GameSettings::kModeGpPractice);
}

// The entrant races as a created rider of a season record of its own, its
// liveries taken from the rider as every race takes them.
void AddCreated(const CreatedRider& c) {
    static Season seasons[Entrants::kMax];
    static PlayerRider riders[Entrants::kMax];
    if (c.entrant < 0 || c.entrant >= Entrants::count || c.entrant >= Entrants::kMax) return;
    Season& s = seasons[c.entrant];
    s.rider = PlayerRiderRecord::Make("Created Rider");
    s.rider.identity = -100 - c.entrant;
    s.rider.number.style = c.style;
    const u32 keyColours[3] = {0xF2F2F2, 0x3050A0, 0x181818};
    std::copy(std::begin(keyColours), std::end(keyColours), s.rider.number.colours);
    std::snprintf(s.rider.number.code, sizeof s.rider.number.code, "77");
    std::snprintf(s.rider.initials.code, sizeof s.rider.initials.code, "CR");
    LiverySlot& logo = s.rider.livery[0];
    logo.kind = c.kind;
    logo.colour[0] = u8(c.colour >> 16);
    logo.colour[1] = u8(c.colour >> 8);
    logo.colour[2] = u8(c.colour);
    logo.colour[3] = 255;
    logo.pair[0] = logo.pair[1] = 200;
    std::snprintf(logo.text, sizeof logo.text, "%s", c.text.c_str());
    s.stats.number = 77;
    s.stats.bike = Livery::IsCustom(c.style);
    riders[c.entrant].Bind(&s);
    Entrant& e = Entrants::table[c.entrant];
    riders[c.entrant].FillEntrant(&e);
    e.rider = &riders[c.entrant];
    std::printf("created rider: entrant %d rides %s, livery base %u, logo kind %u colour %06X\n", int(c.entrant),
                e.model, unsigned(e.livery[0].style), unsigned(c.kind), unsigned(c.colour));
}

void AddEntrants(const Options& o) {
    RaceSetup::AddLocalPlayers(o.players);
    // A season's round takes the circuit's grid row of the roster in order.
    if (o.season > 0) {
        RaceSetup::AddSeasonAiEntrants(o.bikes - o.players, 0, false);
    } else {
        RaceSetup::AddRandomAiEntrants(o.bikes - o.players);
    }
    for (i32 i = 0; i < Entrants::count && !o.models.empty(); ++i) {
        const std::string& model = o.models[size_t(i) % o.models.size()];
        std::snprintf(Entrants::table[i].model, sizeof Entrants::table[i].model, "%s", model.c_str());
    }
    for (const CustomLivery& c : o.custom) {
        if (c.entrant >= Entrants::count) continue;
        Entrant& e = Entrants::table[c.entrant];
        // The bike records of both: the base, the colours (opaque) and the
        // number on the bike, the initials on the rider.
        Livery::Record bike;
        bike.base = c.base;
        for (u32 k = 0; k < 3; ++k) bike.colours[k] = Livery::OpaqueColour(c.colours[k]);
        Livery::Record rider = bike;
        std::memcpy(bike.text, c.number.data(), std::min(c.number.size(), sizeof bike.text));
        std::memcpy(rider.text, c.initials.data(), std::min(c.initials.size(), sizeof rider.text));
        Livery::PutRecord(bike, &e.livery[0]);
        Livery::PutRecord(rider, &e.livery[1]);
        // A custom base is built on its bike row's model.
        std::string model = std::string(Livery::CustomName(c.base)).substr(7);  // after "custom_"
        if (model.size() > 2 && (model.ends_with("_a") || model.ends_with("_b"))) model.resize(model.size() - 2);
        std::snprintf(e.model, sizeof e.model, "%s", model.c_str());
        e.customLivery = 1;
    }
    for (const CreatedRider& c : o.created) AddCreated(c);
}

}  // namespace race_entry

i32 CircuitOf(const std::string& track) {
    char* end = nullptr;
    const long number = std::strtol(track.c_str(), &end, 10);
    const CircuitRow* row = end != track.c_str() && *end == '\0' ? CircuitTable::Row(i32(number))
                                                                  : CircuitTable::Find(track.c_str());
    return row ? row->number : -1;
}

bool WriteRaceSettings(const Options& o, std::string* why) {
    const i32 circuit = CircuitOf(o.track);
    if (circuit < 0) {
        *why = "no circuit \"" + o.track + "\" in the table";
        return false;
    }
    MainLoop::stepCount = o.seed;
    GameSettings::ResetDefaults();
    const i32 mode = o.mode.empty() ? -1 : GameSettings::mode.IndexOf(o.mode.c_str());
    GameSettings::mode.Set(mode >= 0 ? u32(mode)
                           : o.start == StartKind::kPractice ? GameSettings::kModeGpPractice
                                                             : GameSettings::kModeQuickRace);
    if (o.attract >= 0) RaceSetup::attractCounter = o.attract;
    GameSettings::raceEnd.Set(race_entry::RaceEnd(o.raceEnd));
    GameSettings::numLaps.Set(o.laps);
    GameSettings::noBackwardRiders.Set(o.backwards);
    GameSettings::pitLaneStart.Set(o.start != StartKind::kGrid);
    race_entry::Phases(o);
    if (o.difficulty >= 0) GameSettings::aiDifficulty.Set(u32(o.difficulty));
    // The catch-up draws from its stream as a fresh program's: the seed
    // alone decides the race.
    AiCatchup::ResetStream();
    if (o.visible >= 0) BikeTweaks::numberVisible.Set(o.visible);
    if (o.split >= 0) {
        // For this run only: the settings record with the choice is not saved.
        SavedSettings::game.record.splitOrientation = o.split;
        Tweak::ApplyLine("load/do_save = 0", false, true);
    }
    RaceSetup::SetTrack(circuit, GameSettings::kWeatherSunny, false, false);
    // An arcade race is set up as the frontend sets it up.
    if (GameSettings::mode.Get() == GameSettings::kModeArcade) {
        // Without --difficulty the arcade is ridden at "normal": "off"
        // scores nothing.
        if (o.difficulty < 0) GameSettings::aiDifficulty.Set(2);
        ArcadeSetup::Apply();
    }
    const u32 currentMultisamples = Vmode::current.multisamples.index;
    for (const std::string& line : o.settings) {
        const std::string warning = SettingWarning(line);
        if (!warning.empty()) std::fprintf(stderr, "velkor_racesim: --set %s: %s\n", line.c_str(), warning.c_str());
        Tweak::ApplyLine(line.c_str(), false, true);
    }
    // A multisampling mode named on the command line (the special one draws
    // through the scene target) needs the device made again.
    if (Vmode::current.multisamples.index != currentMultisamples) {
        Vmode::requested.multisamples.index = Vmode::current.multisamples.index;
    }
    if (Vmode::requested.multisamples.index != currentMultisamples && !Device::SetVideoMode()) {
        std::fprintf(stderr, "velkor_racesim: the video mode could not be set again\n");
    }
    // A weather the settings lines chose ("real", "random") is resolved for
    // the circuit before the entrants are added in it.
    GameSettings::weather.Set(u32(CircuitTable::ResolveWeather(*CircuitTable::Row(circuit),
                                                               i32(GameSettings::weather.Get()))));
    race_entry::AddEntrants(o);
    return true;
}

}  // namespace RaceSim
