/*
 * Sets up the collision world with the test circuit and puts bikes on its grid. A Circuit is
 * filled either from the sample files or by the generator, and both ways end with its mesh as the
 * object's shape and the object on the world's list. GridSlot then turns the centre line into
 * start placements, which MakeRacer takes. The object points at the mesh inside the same Circuit,
 * so a Circuit must stay where it is while the world uses it.
 */
#include "tools/bike_scene/bike_scene.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/files/file_cache.h"
#include "core/files/file_text.h"
#include "bike/bike_files.h"
#include "physics/collision_file.h"
#include "physics/collision_world.h"
#include "tools/track_collision/collision_writer.h"

namespace BikeScene {

namespace {

constexpr f32 kPoleDistance = 80.0f;  // along the main straight
constexpr f32 kRowSpacing = 8.0f;
constexpr f32 kColumnStagger = 4.0f;
constexpr f32 kColumnOffset = 2.5f;

// The centre line at distance s (within the first lap), between samples.
TrackGen::CentreSample SampleAt(const std::vector<TrackGen::CentreSample>& line, f32 s) {
    // Needs a line that is not empty and whose distances rise. The first sample at or past s
    // closes the segment: with samples at 10 and 12, s = 11 gives t = 0.5. Past the last sample
    // the result is that sample unchanged.
    for (size_t i = 1; i < line.size(); ++i) {
        if (line[i].s < s) continue;
        const TrackGen::CentreSample& a = line[i - 1];
        const TrackGen::CentreSample& b = line[i];
        const f32 span = b.s - a.s;
        // From the second segment on, a.s < s <= b.s already makes the span positive. The guard
        // matters for the first pair, which could share one distance and would then divide by
        // zero.
        const f32 t = span > 0.0f ? (s - a.s) / span : 0.0f;
        // Starting from a copy of a keeps its other fields; only the distance, position and inside
        // vector are set anew. The blended inside vector is not normalised again.
        TrackGen::CentreSample out = a;
        out.s = s;
        out.position = a.position + (b.position - a.position) * t;
        out.inside = a.inside + (b.inside - a.inside) * t;
        return out;
    }
    return line.back();
}

}  // namespace

bool LoadCircuit(Circuit& circuit, std::string* why) {
    // Both files are read before the world is touched, so a failure leaves the collision world as
    // it was.
    if (!TrackCollision::Load(kCollisionPath, &circuit.track)) {
        *why = std::string(kCollisionPath) + " could not be loaded (is the sample data built?)";
        return false;
    }
    std::string text;
    if (!FileText::ReadAll(kCentreLinePath, &text) || !TrackGen::DecodeCentreLine(text, &circuit.line, why)) {
        *why = std::string(kCentreLinePath) + " could not be read " + *why;
        return false;
    }
    circuit.object.shape = &circuit.track;
    CollisionWorld::Init();
    CollisionWorld::AddBody(&circuit.object, true, false);
    return true;
}

// Ends in the same state as LoadCircuit, and also fills circuit.triangles, which LoadCircuit
// leaves alone.
void MakeCircuit(Circuit& circuit, const TrackGen::CircuitOptions& options) {
    const TrackGen::Circuit made = TrackGen::MakeTestring(options);
    circuit.triangles = TrackGen::CollisionTriangles(made.triangles);
    circuit.track.Build(circuit.triangles.data(), i32(circuit.triangles.size()), TrackCollision::kLeafSize);
    circuit.object.shape = &circuit.track;
    circuit.line = made.centreLine;
    CollisionWorld::Init();
    CollisionWorld::AddBody(&circuit.object, true, false);
}

Slot GridSlot(const std::vector<TrackGen::CentreSample>& line, i32 index) {
    const i32 row = index / 2, column = index % 2;
    // Slots 0, 1, 2 and 3 lie at 80, 76, 72 and 68. Slot 19 lies at 80 - 72 - 4 = 4 and slot 20 at
    // 0, so only the first twenty are past the start of the line.
    const f32 s = kPoleDistance - f32(row) * kRowSpacing - f32(column) * kColumnStagger;
    const TrackGen::CentreSample at = SampleAt(line, s);
    // The heading is the direction to a point one unit further along the line, so it follows the
    // road where the grid stands.
    const TrackGen::CentreSample ahead = SampleAt(line, s + 1.0f);
    Slot slot;
    Vec3::Normalize(slot.forward, ahead.position - at.position);
    slot.position = at.position + at.inside * (column == 0 ? kColumnOffset : -kColumnOffset);
    return slot;
}

bool CacheParamFiles(const std::vector<std::string>& models) {
    std::vector<std::string> names = {BikeFiles::kGeneric, BikeFiles::kComputerRiders};
    for (const std::string& model : models) {
        char name[Bike::kParamPathSize];
        std::snprintf(name, sizeof name, BikeFiles::kModelFormat, model.c_str());
        names.emplace_back(name);
    }
    bool ok = true;
    for (const std::string& name : names) {
        // A result other than 0 counts as missing. The loop carries on, so one run names every
        // file that is missing.
        if (FileCache::AddRef(name.c_str()) != 0) {
            std::fprintf(stderr, "%s is missing\n", name.c_str());
            ok = false;
        }
    }
    return ok;
}

std::unique_ptr<Racer> MakeRacer(i32 index, const std::string& model, i32 kind, const Vec3& position,
                                 const Vec3& forward) {
    // The bike keeps a pointer to the entrant beside it, so both live in one heap object whose
    // address stays the same when the unique_ptr is handed on.
    auto racer = std::make_unique<Racer>();
    racer->entrant.kind = kind;
    racer->entrant.playerFlag = kind == kEntrantLocalPlayer ? 1 : 0;
    std::snprintf(racer->entrant.model, sizeof racer->entrant.model, "%s", model.c_str());
    Bike& bike = racer->bike;
    bike.index = index;
    bike.entrant = &racer->entrant;
    bike.startPosition = position;
    bike.startForward = forward;
    bike.startUp = Vec3(0, 1, 0);
    // The entrant and start placement are filled in before this call. On failure the Racer is
    // destroyed here, and its destructor calls ReleasePhysics, which must therefore cope with a
    // bike that was only partly made.
    if (!Bike::Create(&bike, model.c_str())) return nullptr;
    // The current placement is set after Create and before Reset and PlaceOnGrid, so both of those
    // find the bike at its start.
    bike.position = position;
    bike.forward = forward;
    bike.up = bike.startUp;
    Bike::Reset(&bike);
    Bike::PlaceOnGrid(&bike);
    return racer;
}

}  // namespace BikeScene
