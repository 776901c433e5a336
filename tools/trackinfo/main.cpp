// Track info: loads one circuit of the circuit table as a race load does
// (the environment, the spline, the collision mesh, markers, grids, camera
// sets, the sun, zones, the map and sections, start lights), headless and
// through the game's file system, from the sample data beside the program
// (its archives when they are there), and prints what was loaded.
//
//   velkor_trackinfo ID [WEATHER]
//   velkor_trackinfo outlines
//
// ID is a circuit's identifier ("circuit03_2002") or row number (0..16);
// WEATHER a "game/weather" word or number (default sunny). Exit code 0 when
// every file was read. "outlines" reads every circuit's outline as the
// frontend does (every fifth spline sample) and prints, per circuit, the
// points kept, the scale and the aspect.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/files/archive.h"
#include "core/files/file_system.h"
#include "core/memory/memory_context.h"
#include "core/tweak/tweak_file.h"
#include "core/tweak/tweak_kinds.h"
#include "core/tweak/tweak_var.h"
#include "frontend/frontend_tracks.h"
#include "track/track_cameras.h"
#include "track/track_outline.h"
#include "hud/track_map.h"
#include "physics/collision_world.h"
#include "physics/tri_mesh_shape.h"
#include "race/state/game_settings.h"
#include "track/circuit_table.h"
#include "track/spline.h"
#include "track/track.h"
#include "track/track_sections.h"

namespace {

std::string Value(const char* path) {
    const TweakVar* var = TweakRegistry::Find(path);
    return var ? var->Text() : std::string("?");
}

void PrintEnvironment() {
    static const char* const kPaths[] = {
        "game/weather",          "track/clip/nearclip",   "track/clip/farclip",  "track/fog/start",
        "track/fog/end",         "track/fog/r",           "track/fog/g",         "track/fog/b",
        "track/sky/height",      "track/sky/rotate",      "track/sky/speed",     "track/sky/straight",
        "track/shadow",          "track/light/height",    "track/light/diffuse_r", "track/light/diffuse_g",
        "track/light/diffuse_b", "track/light/ambient_r", "track/light/ambient_g", "track/light/ambient_b",
        "track/sun/on",          "track/sun/vismode",     "track/sun/flare/count", "track/sun/glow/segments",
        "track/sun/sparkle/count",
    };
    std::printf("environment:\n");
    for (const char* path : kPaths) std::printf("  %s = %s\n", path, Value(path).c_str());
}

void PrintTrack(const Track& t) {
    const CircuitRow& row = *t.row;
    std::printf("circuit %d \"%s\": %d m, shown number %d, %d laps, weather chances %d/%d/%d, own weather %d\n",
                row.number, row.identifier, row.lengthMetres, row.shownNumber, row.fullLaps, row.chance[0],
                row.chance[1], row.chance[2], row.ownWeather);
    std::printf("spline: %d samples, lap %.1f m, start line at %u (segment %d), %u turns, %u splits\n", Spline::count,
                Spline::lapLength, Spline::startLinePosition, Spline::startSegment, Spline::turnCount,
                Spline::splitCount);
    std::printf("collision: %d triangles, %d tree nodes\n", t.collision ? t.collision->triangleCount : 0,
                t.collision ? t.collision->nodeCount : 0);
    std::printf("pit lane: (%.1f, %.1f, %.1f) to (%.1f, %.1f, %.1f)\n", t.pitStart.x, t.pitStart.y, t.pitStart.z,
                t.pitEnd.x, t.pitEnd.y, t.pitEnd.z);
    std::printf("grid: %d slots from \"%s\"", TrackGlobals::gridCount, GameSettings::startPointFile.Get());
    if (TrackGlobals::gridCount > 0) {
        const StartPosition& s = TrackGlobals::grid[0];
        std::printf(", pole at (%.1f, %.1f, %.1f)", s.position.x, s.position.y, s.position.z);
    }
    std::printf("\nqualifying start: %d slots\n", TrackGlobals::qualifyingCount);
    std::printf("cameras: %d trackside, %d helicopter, %d fixed, %d second trackside, %d skid pan\n",
                TrackCameras::trackCamCount, TrackCameras::heliCamCount, TrackCameras::breltCams.count,
                TrackCameras::tolvarCamCount, TrackCameras::skidCams.count);
    const Vec3 light = t.LightDirection();
    std::printf("sun: (%.3f, %.3f, %.3f), light direction (%.3f, %.3f, %.3f)\n", t.sun.x, t.sun.y, t.sun.z, light.x,
                light.y, light.z);
    std::printf("zones: %d screens, %d reset boxes, %d slow zones", t.screenCount, t.resetZoneCount, t.slowZoneCount);
    for (i32 i = 0; i < t.slowZoneCount; ++i) std::printf(" (top speed %d)", t.slowZones[i].topSpeed);
    std::printf(", %d skid-pan boxes", t.skidPanBoxCount);
    if (t.skidPanBoxCount > 0) std::printf(" (entrance segment %d)", t.skidPanEntrance);
    std::printf("\nmap: offset (%.1f, %.1f), scale %.5f, %u zones, %.3f x %.3f\n", TrackMap::data.offsetX,
                TrackMap::data.offsetY, TrackMap::data.scale, TrackMap::data.zoneCount, TrackMap::data.width,
                TrackMap::data.height);
    std::printf("sections: %d\n", t.sections ? t.sections->count : 0);
}

int PrintOutlines() {
    FileSystem::Start();
    Mem::MainContext().Push(0);
    int refused = 0;
    for (i32 i = 0; i < CircuitTable::kRows; ++i) {
        const CircuitRow* row = CircuitTable::Row(i);
        TrackOutline outline;
        if (!row || !FrontendTracks::LoadOne(row->identifier, outline, "data(noassert)|")) {
            std::printf("circuit %2d %-18s refused\n", int(i), row ? row->identifier : "?");
            ++refused;
            continue;
        }
        std::printf("circuit %2d %-18s kept %4d scale %.8f aspect %.6f\n", int(i), row->identifier, int(outline.count),
                    outline.scale, outline.aspect);
    }
    Archive::FreeIndex();
    Mem::MainContext().Pop();
    return refused == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "outlines") return PrintOutlines();
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: velkor_trackinfo ID [WEATHER] | outlines\n");
        return 2;
    }
    const char* id = argv[1];
    char* end = nullptr;
    const long number = std::strtol(id, &end, 10);
    const CircuitRow* row = (end != id && *end == '\0') ? CircuitTable::Row(i32(number)) : CircuitTable::Find(id);
    if (!row) {
        std::fprintf(stderr, "velkor_trackinfo: no circuit \"%s\" in the table\n", id);
        return 2;
    }
    GameSettings::track.Set(u32(row->number));
    if (argc == 3) {
        // A number is the weather's index; the settings reader takes only its words.
        const long weather = std::strtol(argv[2], &end, 10);
        if (end != argv[2] && *end == '\0' && weather >= 0 && weather < long(GameSettings::weather.NameCount())) {
            GameSettings::weather.Set(u32(weather));
        } else {
            const std::string line = std::string("game/weather = ") + argv[2];
            Tweak::ApplyLine(line.c_str(), false, false);
        }
    }
    FileSystem::Start();
    std::printf("data: %spcdata/%s\n", FileSystem::ProgramFolder(),
                FileSystem::ArchivesInUse() ? " (archives)" : " (folders)");
    Mem::MainContext().Push(0);
    CollisionWorld::Init();
    const bool ok = Track::LoadCurrent();
    if (Track::current && Track::current->row) PrintTrack(*Track::current);
    PrintEnvironment();
    // The archive's index lives in the level.
    Archive::FreeIndex();
    Mem::MainContext().Pop();
    if (!ok) {
        std::fprintf(stderr, "velkor_trackinfo: the track did not load (see velkor.log)\n");
        return 1;
    }
    return 0;
}
