// The track load: the circuit's whole file set, in this order.
//   1. the environment of the row and the weather ("track/" variables)
//   2. ".spline"                     the racing spline
//   3. ".collision"                  the collision mesh, put on the
//                                    collision world's static list
//   4. the weather set               textures, sky, light map and the
//                                    track mesh (drawing/weather_load.cpp)
//   5. ".points"                     start line and pit-lane points
//   6. ".spline_turns"
//   7. the grid, from "game/startpoint/filename" (the ".start" path is
//      written there when it is empty)
//   8. ".qualstart"                  the qualifying start
//   9. ".spline_splits"
//  10. ".trackcams", ".helicams", ".breltcams", ".tolvarcams", and on the
//      training circuit ".skidcams"
//  11. ".sun"                        the sun vector
//  12. "-WEATHER.sunparams"          the second sun (optional)
//  13. ".screens", ".resets", ".slow"
//  14. on the training circuit ".skidpan", ".skidpan_entrance" and
//      ".skidpan_center"
//  15. ".map"                        the map's bounds and atlas, then the
//                                    track sections, from one stream
//  16. "startlights.params" (optional) and "startlights.tex"
//  17. ".aiparams"                   the computer riders (optional)
#include <cstdio>
#include <cstring>
#include <new>

#include "core/files/file_error.h"
#include "core/files/file_task.h"
#include "core/files/stream.h"
#include "core/memory/memory_context.h"
#include "core/shell/log.h"
#include "core/tweak/tweak_file.h"
#include "core/tweak/tweak_kinds.h"
#include "graphics/device.h"
#include "graphics/texture.h"
#include "physics/collision_file.h"
#include "physics/collision_object.h"
#include "physics/collision_world.h"
#include "physics/tri_mesh_shape.h"
#include "race/state/game_settings.h"
#include "racers/ai_params.h"
#include "track/circuit_table.h"
#include "track/effects/sun2_params.h"
#include "track/spline.h"
#include "track/track.h"
#include "track/track_cameras.h"
#include "track/track_environment.h"
#include "track/track_map.h"
#include "track/track_sections.h"
#include "track/track_starts.h"

namespace track_load {

// The track's place in the collision world: a static object without a body.
class TrackCollisionObject : public CollisionObject {
public:
    explicit TrackCollisionObject(TriMeshShape* mesh) : CollisionObject(mesh, nullptr) {}
    bool IsAwake() const override { return IsCollidable(); }
};

// The record and the globals must not outlive the memory level they were
// loaded into.
void ClearOnRelease(void*) {
    Track::current = nullptr;
    TrackGlobals::gridCount = 0;
    TrackGlobals::qualifyingCount = 0;
    TrackGlobals::startLights = nullptr;
    TrackCameras::Clear();
    TrackMap::Clear();
}

// One track file open for reading; a file that cannot be opened names
// itself in the log (the read error has been raised by then).
class TrackFile {
public:
    TrackFile(const char* id, const char* ext) {
        TrackFiles::PathOf(path_, sizeof path_, id, ext);
        Open();
    }
    explicit TrackFile(const char* path) {
        std::snprintf(path_, sizeof path_, "%s", path);
        Open();
    }
    bool IsOpen() const { return reader_.IsOpen() && reader_.Stream(); }
    Stream& In() const { return *reader_.Stream(); }
    FileReader& Reader() { return reader_; }
    // Whether reading went well; logs the file otherwise.
    bool Done(bool ok) const {
        if (ok && IsOpen() && In().Error() == FileError::OK) return true;
        Log::Printf("Track: cannot read \"%s\"\n", path_);
        return false;
    }

private:
    void Open() {
        if (!reader_.Open(path_)) Log::Printf("Track: cannot open \"%s\"\n", path_);
    }
    char path_[256];
    FileReader reader_;
};

bool LoadCollision(Track& track, const char* id) {
    char path[256];
    TrackFiles::PathOf(path, sizeof path, id, "collision");
    void* memory = Mem::MainContext().AllocRaw(sizeof(TriMeshShape));
    if (!memory) return false;
    track.collision = new (memory) TriMeshShape();
    if (!TrackCollision::Load(path, track.collision)) {
        Log::Printf("Track: cannot read \"%s\"\n", path);
        return false;
    }
    void* object = Mem::MainContext().AllocRaw(sizeof(TrackCollisionObject));
    if (object) CollisionWorld::AddBody(new (object) TrackCollisionObject(track.collision), true, false);
    return true;
}

bool LoadCameras(const char* id, bool training) {
    struct Set {
        const char* ext;
        bool (*load)(Stream&);
    };
    const Set sets[] = {{"trackcams", TrackCameras::LoadTrackCams},
                        {"helicams", TrackCameras::LoadHeliCams},
                        {"breltcams", TrackCameras::LoadBreltCams},
                        {"tolvarcams", TrackCameras::LoadTolvarCams},
                        {"skidcams", TrackCameras::LoadSkidCams}};
    for (const Set& set : sets) {
        if (!training && std::strcmp(set.ext, "skidcams") == 0) continue;
        TrackFile file(id, set.ext);
        if (!file.Done(file.IsOpen() && set.load(file.In()))) return false;
    }
    return true;
}

bool LoadSkidPan(Track& track, const char* id) {
    if (!Track::LoadPointSet(id, "skidpan", &track.skidPanBoxCount, &track.skidPanBoxes)) return false;
    Vec3 entrance;
    TrackFile entranceFile(id, "skidpan_entrance");
    if (!entranceFile.Done(entranceFile.IsOpen() && TrackFiles::LoadNamedPoint(entranceFile.In(), &entrance))) {
        return false;
    }
    SplinePos cursor;
    cursor.Set(entrance, false);
    track.skidPanEntrance = cursor.segment;
    TrackFile centre(id, "skidpan_center");
    return centre.Done(centre.IsOpen() && TrackFiles::LoadNamedPoint(centre.In(), &track.skidPanCentre));
}

bool LoadStartLights(const char* id) {
    char path[256];
    // The lights' settings only retune the start lights' look: a circuit
    // without the file starts under the lights' defaults rather than end
    // the game on a read error (our generator writes one for every circuit).
    std::snprintf(path, sizeof path, "(noassert)|tracks/%s/startlights.params", id);
    Tweak::LoadFile(path, false);
    std::snprintf(path, sizeof path, "tracks/%s/startlights.tex", id);
    TrackFile file(path);
    if (!file.IsOpen()) return file.Done(false);
    TrackGlobals::startLights = TrackFiles::ReadTexture(file.In());
    return file.Done(true);
}

}  // namespace track_load

bool Track::LoadPointSet(const char* id, const char* set, i32* count, OrientedBox** boxes) {
    track_load::TrackFile file(id, set);
    return file.Done(file.IsOpen() && TrackFiles::LoadBoxes(file.In(), count, boxes));
}

bool Track::LoadPointSet(const char* id, const char* set, i32* count, u8** records, u32* bytes) {
    track_load::TrackFile file(id, set);
    return file.Done(file.IsOpen() && TrackFiles::LoadScreens(file.In(), count, records, bytes));
}

bool Track::Load(const CircuitRow& circuit) {
    using track_load::TrackFile;
    row = &circuit;
    const char* id = circuit.identifier;
    const bool training = circuit.number == CircuitTable::kTrainingRow;
    Mem::MainContext().AddReleaseCallback(track_load::ClearOnRelease, nullptr);

    // The race set-up resolves "real" and "random" before a race; a value
    // set from the console or the command line may still stand here, so it
    // is resolved once for everything the load reads by weather.
    const i32 weather = CircuitTable::ResolveWeather(circuit, i32(GameSettings::weather.Get()));
    GameSettings::weather.Set(u32(weather));
    TrackEnvironment::Apply(circuit);

    {
        TrackFile file(id, "spline");
        if (!file.Done(file.IsOpen() && Spline::Load(file.Reader()))) return false;
    }
    if (!track_load::LoadCollision(*this, id)) return false;
    if (!LoadWeather(id)) return false;
    {
        TrackFile file(id, "points");
        if (!file.Done(file.IsOpen() && TrackFiles::LoadMarkers(file.In(), *this))) return false;
    }
    {
        TrackFile file(id, "spline_turns");
        if (!file.Done(file.IsOpen() && Spline::LoadTurns(file.Reader()))) return false;
    }
    if (GameSettings::startPointFile.Get()[0] == '\0') {
        char path[256];
        TrackFiles::PathOf(path, sizeof path, id, "start");
        GameSettings::startPointFile.Set(path);
    }
    const u32 flags = u32(GameSettings::startPointFlags.Get());
    if (!LoadStartPositions(GameSettings::startPointFile.Get(), flags, TrackGlobals::grid, TrackGlobals::kMaxStarts,
                            &TrackGlobals::gridCount)) {
        return false;
    }
    {
        char path[256];
        TrackFiles::PathOf(path, sizeof path, id, "qualstart");
        if (!LoadStartPositions(path, flags, TrackGlobals::qualifying, TrackGlobals::kMaxStarts,
                                &TrackGlobals::qualifyingCount)) {
            return false;
        }
    }
    {
        TrackFile file(id, "spline_splits");
        if (!file.Done(file.IsOpen() && Spline::LoadSplits(file.Reader()))) return false;
    }
    if (!track_load::LoadCameras(id, training)) return false;
    {
        TrackFile file(id, "sun");
        if (!file.IsOpen() || file.In().Size() < 12) return file.Done(false);
        sun.x = file.In().ReadFloat();
        sun.y = file.In().ReadFloat();
        sun.z = file.In().ReadFloat();
        if (!file.Done(true)) return false;
    }
    Sun2::LoadParams(id, weather);
    if (!LoadPointSet(id, "screens", &screenCount, &screens, &screenBytes)) return false;
    if (!LoadPointSet(id, "resets", &resetZoneCount, &resetZones)) return false;
    {
        TrackFile file(id, "slow");
        if (!file.Done(file.IsOpen() && TrackFiles::LoadSlowZones(file.In(), &slowZoneCount, &slowZones))) return false;
    }
    if (training) {
        if (!track_load::LoadSkidPan(*this, id)) return false;
    } else {
        skidPanBoxCount = 0;
        skidPanBoxes = nullptr;
    }
    {
        TrackFile file(id, "map");
        if (!file.Done(file.IsOpen() && TrackMap::SetBounds(file.In()))) return false;
        sections = TrackSections::Load(file.In(), Spline::count);
        if (!file.Done(sections != nullptr)) return false;
    }
    if (!track_load::LoadStartLights(id)) return false;
    Ai::LoadParams(id);
    return true;
}

bool Track::LoadStartPositions(const char* path, u32 flags, StartPosition* out, i32 capacity, i32* count) const {
    *count = 0;
    track_load::TrackFile file(path);
    if (file.Done(file.IsOpen() && TrackStarts::Load(file.In(), *this, out, capacity, count, flags))) return true;
    *count = 0;
    return false;
}

bool Track::LoadCurrent() {
    current = nullptr;
    const CircuitRow* circuit = CircuitTable::Row(i32(GameSettings::track.Get()));
    if (!circuit) {
        Log::Printf("Track: no circuit %u in the table\n", GameSettings::track.Get());
        return false;
    }
    void* memory = Mem::MainContext().AllocRaw(sizeof(Track));
    if (!memory) return false;
    auto* track = new (memory) Track();
    const bool ok = track->Load(*circuit);
    current = track;
    return ok;
}
