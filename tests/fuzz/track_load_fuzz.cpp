// Fuzz target of the whole track load (Track::Load), as a race starts it:
// the training circuit of our generator, one of whose files is the input,
// read in the game's order with every file before and after it, so that
// what one reader leaves behind (the spline's length, the grid's flags, the
// weather) meets the next. The files of the load's own readers take part:
// the spline's three, the grid and the qualifying start, the five camera
// sets, ".sun" and the weather's ".sunparams", the zone files and the skid
// pan's three, the map, the start lights' settings and picture and the
// computer riders' settings. (The collision mesh and the weather set have
// targets of their own; without a graphics device the weather set's
// textures are read past and checked and its meshes only opened.)
//
// Input: byte 0 picks the file (modulo the table below); byte 1 the weather
// (its low 7 bits modulo 3: sunny, cloudy, rainy) and with bit 7 the
// reverse-track cheat; the rest is the file. Whatever the load kept is then walked, and the grid
// is set on the ground.
//
// Built with -DVELKOR_FUZZ_TRACK_LOAD and -fsanitize=fuzzer it is a
// libFuzzer target; the tests below replay tests/fuzz/corpus/track_load/,
// whose seeds (the circuit's own files, whole and cut) the second test
// makes.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/memory/memory_context.h"
#include "hud/track_map.h"
#include "physics/collision_world.h"
#include "race/state/game_settings.h"
#include "tests/support/circuit_files.h"
#include "tests/support/fuzz_corpus.h"
#include "tests/support/temp_mounts.h"
#include "tests/support/tweak_values_guard.h"
#include "track/cheats.h"
#include "track/circuit_table.h"
#include "track/drawing/weather_set.h"
#include "track/spline.h"
#include "track/track.h"
#include "track/track_cameras.h"
#include "track/track_sections.h"

namespace track_load_fuzz {

constexpr u32 kRow = Circuit::kTrainingRow;

// The files of the load's own readers below "tracks/<id>/": "%1$s" is the
// circuit's identifier, "%2$s" the weather's word.
const char* const kFiles[] = {
    "%1$s.spline",     "%1$s.points",        "%1$s.spline_turns", "%1$s.start",          "%1$s.qualstart",
    "%1$s.spline_splits", "%1$s.trackcams",  "%1$s.helicams",     "%1$s.breltcams",      "%1$s.tolvarcams",
    "%1$s.skidcams",   "%1$s.sun",           "%1$s-%2$s.sunparams", "%1$s.screens",      "%1$s.resets",
    "%1$s.slow",       "%1$s.skidpan",       "%1$s.skidpan_entrance", "%1$s.skidpan_center", "%1$s.map",
    "startlights.params", "startlights.tex", "%1$s.aiparams",
};
constexpr u32 kFileCount = sizeof kFiles / sizeof kFiles[0];

std::string FileName(u32 slot, u32 weather) {
    return TestSupport::CircuitFileName(kFiles[slot % kFileCount], kRow, weather);
}

TempMounts& Folder() {
    static TempMounts* kept = nullptr;
    return TestSupport::KeptCircuitFolder(kept, "fuzz_track_load", kRow);
}

// Touches every kept value, so that a record read from outside its file
// shows up under the sanitizers.
f32 Walk(const Track& t) {
    f32 sum = t.sun.x + t.sun.y + t.sun.z + t.skidPanCentre.x + f32(t.skidPanEntrance) + t.pitStart.x + t.pitEnd.z;
    for (i32 i = 0; i < t.resetZoneCount; ++i) sum += t.resetZones[i].extentA;
    for (i32 i = 0; i < t.slowZoneCount; ++i) sum += f32(t.slowZones[i].topSpeed);
    for (i32 i = 0; i < t.skidPanBoxCount; ++i) sum += t.skidPanBoxes[i].extentA;
    for (u32 i = 0; i < t.screenBytes; ++i) sum += t.screens[i];
    for (i32 i = 0; i < TrackGlobals::gridCount; ++i) {
        const Vec3& p = TrackGlobals::grid[i].position;
        sum += t.GroundPoint(p.x, p.y + 1.0f, p.z, 0).y;
    }
    for (i32 i = 0; i < TrackGlobals::qualifyingCount; ++i) sum += TrackGlobals::qualifying[i].direction.x;
    for (u32 i = 0; i < TrackMap::data.zoneCount; ++i) sum += TrackMap::data.zones[i].uMax;
    if (t.sections) {
        for (i32 i = 0; i < t.sections->count; ++i) sum += f32(t.sections->sections[i].value);
    }
    for (i32 i = 0; i < TrackCameras::trackCamCount; ++i) sum += f32(TrackCameras::trackCams[i].windowEnd);
    for (i32 i = 0; i < TrackCameras::tolvarCamCount; ++i) sum += f32(TrackCameras::tolvarCams[i].windowEnd);
    for (i32 i = 0; i < TrackCameras::heliCamCount; ++i) sum += f32(TrackCameras::heliCams[i].trackPos);
    for (const CameraRecords* set : {&TrackCameras::breltCams, &TrackCameras::skidCams}) {
        for (i32 i = 0; i < set->count * i32(set->recordBytes); ++i) sum += set->records[i];
    }
    for (i32 i = 0; i < Spline::count; i += 7) sum += Spline::samples[i].centre.y;
    return sum + t.LightDirection().y;
}

bool FuzzOne(const u8* data, size_t size) {
    if (size < 2) return false;
    TempMounts& folder = Folder();
    const u32 weather = (data[1] & 0x7F) % 3;
    const std::string name = FileName(data[0], weather);
    TestSupport::PutCircuitFile(folder, kRow, name, data + 2, size - 2);

    bool ok = false;
    {
        TestSupport::TweakValuesGuard guard{"game/", "track/", "overlays/", "ai/", "sun2/", "cheats/"};
        GameSettings::track.Set(kRow);
        GameSettings::weather.Set(weather);
        GameSettings::startPointFile.Set("");
        Cheats::initReverseTrack.Set((data[1] & 0x80) != 0);
        Mem::MainContext().Push(0);
        CollisionWorld::Init();
        ok = Track::LoadCurrent();
        if (Track::current) Walk(*Track::current);
        // Releasing the level clears the track's and the spline's globals.
        Mem::MainContext().Pop();
    }

    // The circuit's own file back for the next input.
    TestSupport::PutCircuitFile(folder, kRow, name);
    return ok;
}

TEST(TrackLoadFuzz, TheCorpusLoadsWithoutReadingOutsideIt) {
    const TestSupport::Replayed r =
        TestSupport::ReplayCorpus("track_load", [](const std::vector<u8>& in) { return FuzzOne(in.data(), in.size()); });
    EXPECT_GE(r.files, 40);
    EXPECT_GE(r.taken, 25);
}

// Each file of the table as the generator wrote it (for the sunny weather,
// and the cloudy and rainy ".sunparams"), and cut to half its length.
std::map<std::string, std::vector<u8>> Seeds() {
    std::map<std::string, std::vector<u8>> seeds;
    for (u32 slot = 0; slot < kFileCount; ++slot) {
        for (u32 weather = 0; weather < 3; ++weather) {
            const std::string name = FileName(slot, weather);
            if (weather > 0 && name == FileName(slot, 0)) continue;
            const std::vector<u8> own = TestSupport::CircuitFileBytes(kRow, name);
            std::vector<u8> seed{u8(slot), u8(weather)};
            seed.insert(seed.end(), own.begin(), own.end());
            const std::string stem = name.substr(name.find_first_of(".-"));
            seeds["good_" + stem.substr(1)] = seed;
            seed.resize(2 + own.size() / 2);
            seeds["cut_" + stem.substr(1)] = seed;
        }
    }
    return seeds;
}

TEST(TrackLoadFuzz, TheCorpusHoldsTheSeeds) { TestSupport::ExpectCorpusHoldsSeeds("track_load", Seeds()); }

}  // namespace track_load_fuzz

#ifdef VELKOR_FUZZ_TRACK_LOAD
// The circuit is generated once before the first input, so that its time is
// not taken for the first input's.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    track_load_fuzz::Folder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    track_load_fuzz::FuzzOne(data, size);
    return 0;
}
#endif
