/*
 * Turns a table row and a seed into a whole circuit in memory, and that into the bytes of its
 * files. GenerateCircuit runs TryCircuit on one derived seed after another until one passes; each
 * try builds layout, samples, turns, cross sections, spline, places and triangles in that order,
 * later steps reading the earlier ones. CircuitFiles encodes the result, CollisionFileOf adds the
 * collision bytes, and WriteCircuitFiles puts a list of files on disk. The random choices come
 * from the derived seed, so the first passing attempt is the same on each run.
 */
#include "tools/circuit/circuit_generator.h"

#include <cmath>
#include <filesystem>

#include "physics/collision_file.h"
#include "tools/circuit/circuit_rows.h"
#include "tools/circuit/crowd_levels.h"
#include "tools/circuit/map_file.h"
#include "tools/circuit/scenery_style.h"
#include "tools/circuit/settings_files.h"
#include "tools/circuit/spline_files.h"
#include "tools/circuit/surface_mesh.h"
#include "tools/circuit/track_records.h"
#include "tools/track_collision/collision_writer.h"

namespace Circuit {

namespace circuit_generator {

// Parts of the lap keep this far apart at their centre lines.
constexpr double kClearance = 32;

// Packs seed and attempt into one 64-bit word and mixes it. Each xor-shift and each odd
// multiplication maps 64-bit values one to one, so different pairs stay apart until the last line
// keeps the low 32 bits. Changing a constant changes the generated circuits.
u32 AttemptSeed(u32 seed, u32 attempt) {
    u64 x = (u64(seed) << 32) ^ attempt;
    x ^= x >> 33;
    x *= 0xFF51AFD7ED558CCDull;
    x ^= x >> 33;
    x *= 0xC4CEB9FE1A85EC53ull;
    x ^= x >> 33;
    return u32(x);
}

// Makes a circuit from one attempt seed, or gives false with why at the first rule broken: layout,
// clearance or cross sections. A refusal leaves c half filled. The name must be set beforehand, as
// the spline is built with it.
bool TryCircuit(u32 row, u32 attemptSeed, GeneratedCircuit* c, std::string* why) {
    const bool training = row == kTrainingRow;
    if (!TryLayout(attemptSeed, training ? 2600 : 2700, training ? 3300 : 4300, &c->layout, why)) return false;
    // Rounded to a whole number of samples, so the true spacing is length / count, which the
    // clearance check is given.
    const int count = int(std::lround(c->layout.length / kSampleSpacing));
    c->samples = SampleLayout(c->layout, count);
    if (!CheckClearance(c->samples, c->layout.length / count, kClearance, why)) return false;
    // Sample positions alone, under the same indices as samples.
    std::vector<Point3> centre(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) centre[size_t(i)] = {c->samples[size_t(i)].x, c->samples[size_t(i)].y, c->samples[size_t(i)].z};
    c->turns = FindTurns(centre);
    if (!BuildCrossSections(c->layout, c->samples, c->turns, training, &c->sections, why)) return false;
    SplineOptions options;
    options.line = RacingLine::kSmoothed;
    // Splits at a quarter, a half and three quarters of the samples: 1001 samples give 250, 500
    // and 750.
    options.splits = {u32(count / 4), u32(count / 2), u32(3 * count / 4)};
    c->spline = BuildSpline(c->name, centre, c->layout.length, options);
    const int pitSide = PitSideOf(c->sections.pit);
    // Works on the spline just built, so it has to follow BuildSpline.
    SetCrowdLevels(c->sections, c->turns, StandSpansOf(StyleOf(*c), pitSide), &c->spline);
    c->places = PlaceTrack(c->layout, c->samples, c->sections, c->turns, attemptSeed);
    c->triangles = BuildSurface(c->samples, c->sections, &c->sectionTriangles);
    c->collision = TrackGen::CollisionTriangles(c->triangles);
    return true;
}

// The characters only, with no terminating zero.
std::vector<u8> Bytes(const std::string& text) { return std::vector<u8>(text.begin(), text.end()); }

}  // namespace circuit_generator

bool GenerateCircuit(u32 row, u32 seed, GeneratedCircuit* out, std::string* why) {
    using namespace circuit_generator;
    // Tested before FolderOf is asked about the row.
    if (row >= kCircuitRows) {
        *why = "no circuit row " + std::to_string(row);
        return false;
    }
    std::string last;
    for (u32 attempt = 0; attempt < kMaxAttempts; ++attempt) {
        // A new circuit for each attempt, so nothing of a refused one is carried over.
        GeneratedCircuit c;
        c.row = row;
        c.seed = seed;
        c.name = FolderOf(row);
        // Each refusal overwrites last, so the final message gives the reason of the last attempt.
        // The caller's circuit is touched only on success.
        if (TryCircuit(row, AttemptSeed(seed, attempt), &c, &last)) {
            c.attempts = attempt + 1;
            *out = std::move(c);
            return true;
        }
    }
    *why = "no attempt of seed " + std::to_string(seed) + " made a circuit (the last: " + last + ")";
    return false;
}

std::vector<CircuitFile> CircuitFiles(const GeneratedCircuit& c) {
    using namespace TrackRecords;
    using circuit_generator::Bytes;
    const std::string& n = c.name;
    const TrackPlaces& p = c.places;
    // The layout's own seed, not the one the caller gave in c.seed.
    const u32 seed = c.layout.seed;
    // The names carry the circuit's name, save the two startlights files; Lint::File names them by
    // the same rule.
    std::vector<CircuitFile> files = {
        {n + ".spline", EncodeSpline(c.spline)},
        {n + ".spline_turns", EncodeTurns(c.spline)},
        {n + ".spline_splits", EncodeSplits(c.spline)},
        {n + ".radiosity_size", TrackGen::EncodeRadiositySize(c.collision)},
        {n + ".points", EncodePoints(p.points)},
        {n + ".start", EncodeStarts(p.grid)},
        {n + ".qualstart", EncodeStarts(p.qualifying)},
        {n + ".trackcams", EncodeTrackCameras(p.trackCams)},
        {n + ".helicams", EncodeHeliCameras(p.heliCams)},
        {n + ".breltcams", EncodeFixedViews(p.fixedViews)},
        {n + ".tolvarcams", EncodeTrackCameras(p.tolvarCams)},
        {n + ".sun", EncodeSun(p.sun)},
        {n + ".screens", EncodeNoScreens()},
        {n + ".resets", EncodeBoxes(p.resets)},
        {n + ".slow", EncodeSlowZones(p.slow)},
        {n + ".map", MapFileOf(c)},
        {"startlights.params", Bytes(StartLightsText(seed))},
        {"startlights.tex", StartLightsTexture()},
        {n + ".aiparams", Bytes(AiParamsText(n))},
        {n + ".instances", EncodeInstances(p.instances)},
    };
    for (int weather = 0; weather < 3; ++weather) {
        files.push_back({n + "-" + kWeatherWords[weather] + ".sunparams", Bytes(SunParamsText(weather, seed))});
    }
    // These exist only for a circuit with a skid pan; the lint asks for them on the training row.
    if (c.sections.pan.present) {
        files.push_back({n + ".skidcams", EncodeHeliCameras(p.skidCams)});
        files.push_back({n + ".skidpan", EncodeBoxes(p.skidPanBoxes)});
        files.push_back({n + ".skidpan_entrance", EncodeSinglePoint(p.skidPanEntrance)});
        files.push_back({n + ".skidpan_center", EncodeSinglePoint(p.skidPanCentre)});
    }
    return files;
}

bool CollisionFileOf(GeneratedCircuit& c, std::vector<u8>* bytes, std::string* why) {
    // The builder sorts c.collision in place, hence the circuit that is not const. CircuitFiles
    // reads the same triangles, so the two must not run at once on one circuit.
    if (!TrackGen::BuildCollision(c.collision, TrackCollision::kLeafSize, bytes)) {
        *why = "no memory to build the collision tree of " + c.name;
        return false;
    }
    return true;
}

bool WriteCircuitFiles(const std::string& dataFolder, const std::string& name, const std::vector<CircuitFile>& files,
                       std::string* why) {
    const std::filesystem::path folder = std::filesystem::path(dataFolder) / "tracks" / name;
    std::error_code ec;
    // The error_code form reports instead of throwing, and a folder that already exists is no
    // error.
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        *why = "cannot make " + folder.string() + ": " + ec.message();
        return false;
    }
    for (const CircuitFile& f : files) {
        // Stops at the first failure; files already written stay.
        if (!WriteFileBytes(folder / f.name, f.bytes, why)) return false;
    }
    return true;
}

}  // namespace Circuit
