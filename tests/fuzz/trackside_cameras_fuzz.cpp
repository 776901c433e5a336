// Fuzz target of the circuit's camera sets in the director's use: the
// input's ".trackcams", ".helicams", ".breltcams" and ".tolvarcams" files
// are read by the track load's own readers, in its order, over a real race
// of the sample data (its spline places them); when all four read, the
// cameras start as at a race's start and the race runs on with the
// director cutting between the trackside sets, the helicopter and the
// on-bike views and choosing the bike, as the race program's director
// runs it. Besides "no crash" (and no undefined behaviour in the sanitizer
// builds): every camera keeps a kind of 0..21, its trackside cameras
// within their sets, and a forward and up of numbers.
//
// Input: four u16 (little-endian) lengths of the files in the order
// above, then the files.
//
// Build as a libFuzzer target with -DVELKOR_FUZZ_TRACKSIDE_CAMERAS (the
// sample data must stand beside the build, as for the tests); the tests
// below replay the corpus tests/fuzz/corpus/trackside_cameras/.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "core/files/file_task.h"
#include "core/files/le_bytes.h"
#include "core/memory/memory_context.h"
#include "core/tweak/tweak_kinds.h"
#include "race/state/camera.h"
#include "race/cameras.h"
#include "race/cameras/camera_vars.h"
#include "tests/support/fuzz_corpus.h"
#include "tests/support/kept_race.h"
#include "track/track_cameras.h"

namespace TracksideCamerasFuzz {

constexpr i32 kSteps = 90;
constexpr i32 kSets = 4;
const char* const kExtensions[kSets] = {"trackcams", "helicams", "breltcams", "tolvarcams"};
bool (*const kLoads[kSets])(Stream&) = {TrackCameras::LoadTrackCams, TrackCameras::LoadHeliCams,
                                         TrackCameras::LoadBreltCams, TrackCameras::LoadTolvarCams};

struct Outcome {
    bool raced = false;  // the sample data was there
    bool loaded = false;  // all four sets read
    std::string problem;
};

// The circuit's own sets, put back after every input.
struct Sets {
    i32 trackCount = 0, tolvarCount = 0, heliCount = 0;
    TrackCamera* track = nullptr;
    TrackCamera* tolvar = nullptr;
    HeliCamera* heli = nullptr;
    CameraRecords brelt, skid;
    static Sets Now() {
        namespace T = TrackCameras;
        return {T::trackCamCount, T::tolvarCamCount, T::heliCamCount, T::trackCams, T::tolvarCams,
                T::heliCams,      T::breltCams,      T::skidCams};
    }
    void Restore() const {
        namespace T = TrackCameras;
        T::trackCamCount = trackCount;
        T::tolvarCamCount = tolvarCount;
        T::heliCamCount = heliCount;
        T::trackCams = track;
        T::tolvarCams = tolvar;
        T::heliCams = heli;
        T::breltCams = brelt;
        T::skidCams = skid;
    }
};

std::string CameraProblem() {
    for (i32 i = 0; i < Cameras::activeCount; ++i) {
        const Camera* c = Cameras::active[i];
        if (!c) continue;
        if (c->kind < 0 || c->kind > 21) return "a camera of no kind";
        if (TrackCameras::trackCamCount > 0 &&
            (c->trackCameraIndex < 0 || c->trackCameraIndex >= TrackCameras::trackCamCount))
            return "a trackside camera outside its set";
        if (TrackCameras::tolvarCamCount > 0 &&
            (c->secondSetCameraIndex < 0 || c->secondSetCameraIndex >= TrackCameras::tolvarCamCount))
            return "a camera of the second set outside it";
        for (const Vec3& v : {c->forward, c->up}) {
            if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) return "a view of no numbers";
        }
    }
    return "";
}

Outcome Run(const u8* data, size_t size) {
    Outcome out;
    TestSupport::KeptRace& race = TestSupport::TheKeptRace();
    if (!race.started) return out;
    out.raced = true;
    const std::filesystem::path folder = race.files / "fuzz_cameras";
    std::filesystem::create_directories(folder);
    size_t at = 2 * kSets < size ? 2 * kSets : size;
    for (i32 k = 0; k < kSets; ++k) {
        size_t length = size_t(2 * k + 2) <= size ? LeBytes::LoadU16(data + 2 * k) : 0;
        if (length > size - at) length = size - at;
        std::ofstream(folder / (std::string("fuzz.") + kExtensions[k]), std::ios::binary)
            .write(reinterpret_cast<const char*>(data + at), std::streamsize(length));
        at += length;
    }

    const Sets circuit = Sets::Now();
    const bool directorCamera = CameraVars::autoswitchCamera.Get(), directorBike = CameraVars::autoswitchBike.Get();
    Mem::MainContext().Push(0);
    TrackCameras::Clear();
    out.loaded = true;
    for (i32 k = 0; k < kSets && out.loaded; ++k) {
        FileReader reader;
        const std::string path = std::string("save(noassert)|fuzz_cameras/fuzz.") + kExtensions[k];
        out.loaded = reader.Open(path.c_str()) && reader.Stream() && kLoads[k](*reader.Stream());
    }
    if (out.loaded) {
        Cameras::StartAll();
        Cameras::ResetAll();
        for (i32 s = 0; s < kSteps && out.problem.empty() && RaceSim::Step(); ++s) {
            // The race's start puts the player's view back; the director takes it from the next step.
            CameraVars::autoswitchCamera.Set(true);
            CameraVars::autoswitchBike.Set(true);
            out.problem = CameraProblem();
        }
    }
    circuit.Restore();
    Mem::MainContext().Pop();
    CameraVars::autoswitchCamera.Set(directorCamera);
    CameraVars::autoswitchBike.Set(directorBike);
    if (!TestSupport::RewindKeptRace() && out.problem.empty()) out.problem = "the race's own keyframe does not read back";
    Cameras::StartAll();
    Cameras::ResetAll();
    return out;
}

// Input: the four lengths, then the files.
std::vector<u8> Input(const std::vector<std::vector<u8>>& files) {
    std::vector<u8> bytes(2 * kSets);
    for (i32 k = 0; k < kSets; ++k) LeBytes::StoreU16(bytes.data() + 2 * k, u16(files[size_t(k)].size()));
    for (const std::vector<u8>& f : files) bytes.insert(bytes.end(), f.begin(), f.end());
    return bytes;
}

std::vector<u8> SampleFile(const char* extension) {
    std::ifstream in(std::string(VELKOR_BINARY_DIR) + "/pcdata/tracks/circuit01_2002/circuit01_2002." + extension,
                     std::ios::binary);
    return std::vector<u8>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The first circuit's own sets; the same with every record's numbers
// turned to no numbers, to huge ones and to the flags that cut straight
// to another kind; sets of one camera and none; counts beyond the
// records; a header cut short.
std::map<std::string, std::vector<u8>> Seeds() {
    std::vector<std::vector<u8>> own;
    for (const char* e : kExtensions) own.push_back(SampleFile(e));
    std::map<std::string, std::vector<u8>> seeds;
    seeds["good_the_circuits_own"] = Input(own);
    auto fill = [&](u32 word, u32 every) {
        std::vector<std::vector<u8>> files = own;
        for (std::vector<u8>& f : files) {
            for (size_t i = 12; i + 4 <= f.size(); i += every) LeBytes::StoreU32(f.data() + i, word);
        }
        return Input(files);
    };
    seeds["good_no_numbers"] = fill(0x7FC00000u, 4);
    seeds["good_huge_numbers"] = fill(0x7F7FFFFFu, 4);
    seeds["good_every_fourth_word_cuts"] = fill(0x00017000u, 16);
    auto cut = [&](u32 records) {
        std::vector<std::vector<u8>> files = own;
        const u32 sizes[kSets] = {TrackCamera::kBytes, HeliCamera::kBytes, TrackCameras::kFixedViewBytes,
                                  TrackCamera::kBytes};
        for (i32 k = 0; k < kSets; ++k) {
            std::vector<u8>& f = files[size_t(k)];
            if (f.size() > 12 + records * sizes[k]) f.resize(12 + records * sizes[k]);
        }
        return Input(files);
    };
    seeds["good_one_camera_each"] = cut(1);
    seeds["good_none"] = cut(0);
    std::vector<std::vector<u8>> counts = own;
    for (std::vector<u8>& f : counts) {
        for (size_t i = 0; i + 4 <= 12 && i + 4 <= f.size(); i += 4) LeBytes::StoreU32(f.data() + i, 0x7FFFFFFFu);
    }
    seeds["good_counts_beyond_the_records"] = Input(counts);
    std::vector<std::vector<u8>> shortHeader = own;
    shortHeader[1].resize(6);
    seeds["bad_header_cut"] = Input(shortHeader);
    return seeds;
}

}  // namespace TracksideCamerasFuzz

#ifdef VELKOR_FUZZ_TRACKSIDE_CAMERAS
// Without its race no input could reach the reader: said once, then stop.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    TestSupport::FuzzNeedsRace(TestSupport::TheKeptRace().started, "trackside_cameras", TestSupport::TheKeptRace().why);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    TestSupport::FuzzAbortOn(TracksideCamerasFuzz::Run(data, size).problem);
    return 0;
}
#endif

namespace {

TEST(TracksideCamerasFuzz, ReplaysTheCorpus) {
    ASSERT_TRUE(TestSupport::TheKeptRace().started) << "the sample data's race";
    const TestSupport::Replayed r =
        TestSupport::ReplayCorpus("trackside_cameras", [&](const std::vector<u8>& bytes) {
            const TracksideCamerasFuzz::Outcome out = TracksideCamerasFuzz::Run(bytes.data(), bytes.size());
            EXPECT_EQ(out.problem, "");
            return out.loaded;
        });
    EXPECT_GE(r.files, 8);
}

TEST(TracksideCamerasFuzz, TheCorpusHoldsTheSeeds) {
    ASSERT_TRUE(TestSupport::TheKeptRace().started);
    TestSupport::ExpectCorpusHoldsSeeds("trackside_cameras", TracksideCamerasFuzz::Seeds());
}

}  // namespace
