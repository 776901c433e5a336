// Fuzz target of the skid marks' two pages in their use: a race of the
// sample data on the recording device, under way, with every rear wheel
// on the ground marking it ("skids/debug"); for each input the skid marks
// are loaded as the race loads them (Skids::Load's pool and pages, here
// from the input's files), then the race runs on from the same keyframe
// every time while the bikes lay their trails, and each step the marks are
// drawn from the first camera's view with the page of their ground. (What
// a load leaves in the race's memory stays until the race goes: the race
// is started afresh every few hundred inputs.) Besides "no crash" (and no undefined
// behaviour in the sanitizer builds): every trail's vertices (places and
// texture coordinates) stay where numbers are, and the bikes lay trails
// whatever the pages hold.
//
// Input: a u32 (little-endian) length of the track's page, that page, then
// the loose ground's page (both textures).
//
// Build as a libFuzzer target with -DVELKOR_FUZZ_SKID_PAGES (the sample data
// must stand beside the build, as for the tests); the tests below replay
// the corpus tests/fuzz/corpus/skid_pages/.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "core/files/le_bytes.h"
#include "graphics/shadowed_vertex_buffer.h"
#include "race/cameras.h"
#include "race/state/camera.h"
#include "tests/support/fuzz_corpus.h"
#include "tests/support/kept_race.h"
#include "tests/support/race_keyframe_bytes.h"
#include "tests/support/recording_graphics.h"
#include "tools/racesim/race_options.h"
#include "tools/racesim/race_run.h"
#include "tools/textures/tex_writer.h"
#include "track/drawing/track_view.h"
#include "track/effects/skids.h"

namespace SkidPagesFuzz {

constexpr i32 kStepsBefore = 240;  // the riders under way
constexpr i32 kSteps = 30;

constexpr i32 kInputsARace = 256;

struct Race {
    bool started = false;
    std::string why;
    std::vector<u8> keyframe;  // the race's own, to start every input from
    i32 inputs = 0;            // since the race started
    std::filesystem::path folder;
    ~Race() {
        std::error_code ignored;
        if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
    }
};

// The race under way, and its keyframe.
bool StartRace(Race& race) {
    RaceSim::Options o;
    o.bikes = 2;
    o.laps = 1;
    o.ridersDrawn = false;
    o.settings.push_back("skids/debug=1");
    if (!RaceSim::Start(o, &race.why) || !TestSupport::RaceOnItsCircuit(&race.why)) return false;
    for (i32 s = 0; s < kStepsBefore && RaceSim::Step(); ++s) {
    }
    race.keyframe = TestSupport::RaceKeyframeBytes();
    race.inputs = 0;
    if (race.keyframe.empty() || Cameras::activeCount < 1 || !Cameras::active[0]) {
        race.why = "the race has no keyframe or no camera";
        return false;
    }
    return true;
}

Race& TheRace() {
    static Race race;
    static bool tried = false;
    if (tried) return race;
    tried = true;
    race.folder = TestSupport::MountTempFolder("skid_pages_fuzz", "save|", &race.why);
    if (race.folder.empty()) return race;
    TestSupport::EnsureSharedGraphics();
    race.started = StartRace(race);
    return race;
}

struct Outcome {
    i32 laid = 0;  // vertices laid
    std::string problem;
};

std::string TrailProblem() {
    const Skids::Sizes sizes = Skids::CurrentSizes();
    const u8* vertices = Skids::Buffer().Copy();
    for (i32 i = 0; i < Skids::Count(); ++i) {
        const Skid* s = Skids::At(i);
        if (!s || s->end <= s->first) continue;
        if (s->first < 0 || s->end > sizes.vertices) return "a trail past the vertex buffer";
        for (i32 v = s->first; v < s->end; ++v) {
            f32 xyz[5];
            std::memcpy(xyz, vertices + size_t(v) * Skids::kVertexBytes, 12);
            std::memcpy(xyz + 3, vertices + size_t(v) * Skids::kVertexBytes + 16, 8);
            for (f32 x : xyz) {
                if (!std::isfinite(x)) return "a trail's vertex left the numbers";
            }
        }
    }
    return "";
}

Outcome Run(const u8* data, size_t size) {
    Outcome out;
    Race& race = TheRace();
    if (!race.started) return out;
    size_t track = size >= 4 ? LeBytes::LoadU32(data) : 0;
    const size_t at = size >= 4 ? 4 : size;
    if (track > size - at) track = size - at;
    std::ofstream(race.folder / "skid-track.tpage", std::ios::binary)
        .write(reinterpret_cast<const char*>(data + at), std::streamsize(track));
    std::ofstream(race.folder / "skid-grass.tpage", std::ios::binary)
        .write(reinterpret_cast<const char*>(data + at + track), std::streamsize(size - at - track));
    if (++race.inputs > kInputsARace && !StartRace(race)) {
        out.problem = "the race did not start again: " + race.why;
        return out;
    }
    // The bikes let go of their trails, as a race's end has them; the pool
    // and its pages loaded; the race from its keyframe.
    Skids::ReleaseAll();
    Skids::LoadFrom("save(noassert)|skid-track.tpage", "save(noassert)|skid-grass.tpage");
    if (!TestSupport::ReadRaceKeyframe(race.keyframe)) {
        out.problem = "the race's own keyframe does not read back";
        return out;
    }
    const u32 before = Skids::VerticesLaid();
    for (i32 s = 0; s < kSteps && out.problem.empty() && RaceSim::Step(); ++s) {
        Skids::Draw(Cameras::active[0]->DrawnView());
        out.problem = TrailProblem();
    }
    out.laid = i32(Skids::VerticesLaid() - before);
    Skids::ReleaseAll();
    return out;
}

// Input: the track page's length, the pages.
std::vector<u8> Input(const std::vector<u8>& track, const std::vector<u8>& grass) {
    std::vector<u8> bytes(4);
    LeBytes::StoreU32(bytes.data(), u32(track.size()));
    bytes.insert(bytes.end(), track.begin(), track.end());
    bytes.insert(bytes.end(), grass.begin(), grass.end());
    return bytes;
}

std::vector<u8> SampleFile(const char* name) {
    std::ifstream in(std::string(VELKOR_BINARY_DIR) + "/pcdata/misc/" + name, std::ios::binary);
    return std::vector<u8>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A small page of our writer, in a format of its own.
std::vector<u8> Page(u32 format, i32 size) {
    return TexWriter::Encode(TexWriter::MakeDesc(format, size, size, 1, [](u32, u32, i32 x, i32 y, i32, i32) {
        return TexWriter::Rgba{u8(x * 8), u8(y * 8), 30, u8(255 - x)};
    }));
}

// The sample data's pages; pages of other formats and sizes; pages cut
// short, and none.
std::map<std::string, std::vector<u8>> Seeds() {
    const std::vector<u8> track = SampleFile("skid-track.tpage"), grass = SampleFile("skid-grass.tpage");
    std::map<std::string, std::vector<u8>> seeds;
    seeds["pages"] = Input(track, grass);
    seeds["pages_of_one_level"] = Input(Page(10, 16), Page(2, 8));
    seeds["pages_cut_short"] = Input(std::vector<u8>(track.begin(), track.begin() + long(track.size() / 3)),
                                     std::vector<u8>(grass.begin(), grass.begin() + 24));
    seeds["no_pages"] = Input({}, {});
    return seeds;
}

}  // namespace SkidPagesFuzz

#ifdef VELKOR_FUZZ_SKID_PAGES
// Without its race no page could be used: said once, then stop.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    TestSupport::FuzzNeedsRace(SkidPagesFuzz::TheRace().started, "skid_pages", SkidPagesFuzz::TheRace().why);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    TestSupport::FuzzAbortOn(SkidPagesFuzz::Run(data, size).problem);
    return 0;
}
#endif

namespace {

TEST(SkidPagesFuzz, ReplaysTheCorpus) {
    ASSERT_TRUE(SkidPagesFuzz::TheRace().started) << SkidPagesFuzz::TheRace().why;
    int replayed = 0;
    for (const auto& [name, bytes] : TestSupport::FuzzCorpus("skid_pages")) {
        const SkidPagesFuzz::Outcome out = SkidPagesFuzz::Run(bytes.data(), bytes.size());
        EXPECT_EQ(out.problem, "") << name;
        EXPECT_GT(out.laid, 0) << name << ": the bikes lay their trails whatever the pages";
        ++replayed;
    }
    EXPECT_GE(replayed, 4);
}

TEST(SkidPagesFuzz, TheCorpusHoldsTheSeeds) {
    TestSupport::ExpectCorpusHoldsSeeds("skid_pages", SkidPagesFuzz::Seeds());
}

}  // namespace
