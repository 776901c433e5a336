// Fuzz target of a ghost's playback in a real race: a ghost race of three
// riders on a circuit of the sample data (the ghost rides the second slot),
// whose first rider's lap is recorded by the race's own ghost recorder
// while it is under way. Each input is a ghost file: it is written as the
// game writes a ghost (the save service's checksummed pair), loaded by the
// game's ghost loader into the ghost buffer, and raced against for a second
// as the race plays a held lap, from the same race keyframe every time (the
// race's restart stops the ghost before the load).
//
// Input: a seal byte (bit 0 set: the header's seal is the input's own; else
// the data is sealed as the game's writer seals it, so that changes reach
// the playback), the ghost header file (the 500-byte header and its seal,
// padded with zeros when short), then the recording's bytes (padded with
// zeros to the ghost buffer's size). Besides "no crash" (and no read past
// a buffer in the sanitizer builds): a ghost refused leaves the ghost buffer
// empty, and the ghost bike stays where numbers are finite.
//
// Build as a libFuzzer target with -DVELKOR_FUZZ_GHOST_PLAYBACK (the sample
// data must stand beside the build, as for the tests); the tests below
// replay the corpus tests/fuzz/corpus/ghost_playback/.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include "career/save_file.h"
#include "core/files/file_driver.h"
#include "core/files/file_system.h"
#include "core/files/le_bytes.h"
#include "core/memory/byte_buffer.h"
#include "race/state/entrant.h"
#include "race/state/entrants.h"
#include "race/state/game_settings.h"
#include "race/replay.h"
#include "race/replay_files.h"
#include "race/replay_seal.h"
#include "racers/bike.h"
#include "racers/bikes.h"
#include "tests/support/fuzz_corpus.h"
#include "tests/support/kept_race.h"
#include "tests/support/race_keyframe_bytes.h"
#include "tools/racesim/race_options.h"
#include "tools/racesim/race_run.h"
#include "ui/alert_screen.h"

namespace GhostPlaybackFuzz {

constexpr i32 kStepsBefore = 240;  // into the race: the riders under way
constexpr i32 kStepsRecorded = 120;
constexpr i32 kStepsAfter = 60;
constexpr u32 kHeaderFile = ReplayFiles::kGhostHeaderFileSize;
constexpr const char* kFolder = "replay|fuzz_ghosts";

struct Race {
    bool started = false;
    std::string why;           // why it did not start
    std::vector<u8> keyframe;  // the race's own, to start every input from
    std::vector<u8> header;    // the recorded lap's ghost header file
    std::vector<u8> lap;       // and its recording
    std::filesystem::path folder;
    ~Race() {
        std::error_code ignored;
        if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
    }
};

// The race, started once for every input.
Race& TheRace() {
    static Race race;
    static bool tried = false;
    if (tried) return race;
    tried = true;
    FileSystem::SetProgramFolder(VELKOR_BINARY_DIR);
    FileSystem::Start();
    // The ghosts are written to a folder of their own.
    race.folder = std::filesystem::temp_directory_path() / ("velkor_ghost_fuzz_" + std::to_string(getpid()));
    std::error_code error;
    std::filesystem::create_directories(race.folder / "fuzz_ghosts", error);
    FileDriver* mount = FileSystem::FindMount("replay|");
    if (error || !mount) {
        race.why = "no folder for its ghosts";
        return race;
    }
    mount->SetRoot((race.folder.string() + "/").c_str());
    // A refused ghost's message is taken at once.
    ScreenStack::SetAlertHandler([](const ScreenStack::Alert&) { return 0; });
    RaceSim::Options o;
    o.bikes = 3;
    o.laps = 1;
    o.ridersDrawn = false;
    // A ghost race as the race program sets one up: no replay, the ghost
    // bike on, the ghost riding the second and third slots.
    o.settings.push_back("game/store_replay=0");
    o.settings.push_back("game/ghost_bike=1");
    // The replay and ghost buffers, as the game's start makes them.
    Replay::CreateBuffers();
    if (!RaceSim::Start(o, &race.why) || !TestSupport::RaceOnItsCircuit(&race.why)) return race;
    for (i32 i = 1; i <= 2 && i < Entrants::count; ++i) Entrants::table[i].kind = kEntrantGhost;
    for (i32 s = 0; s < kStepsBefore + kStepsRecorded && RaceSim::Step(); ++s) {
    }
    // The lap so far, in the file the game would save of it.
    const ByteBuffer* recorder = Ghost::Recorder();
    if (!recorder || ByteBuffer::IsEmpty(recorder) || Bikes::count < 2 || !Bikes::table[0] ||
        !Bikes::table[0]->entrant) {
        race.why = "no lap was recorded";
        return race;
    }
    const BufferDescriptor d = ByteBuffer::GetDescriptor(recorder);
    const u32 words[7] = {0, d.size, u32(d.lapTime), d.flag, d.first, d.last, d.dataEnd};
    ReplayBikeRecord record;
    ReplayBikeRecord::Fill(*Bikes::table[0]->entrant, &record);
    race.header.assign(kHeaderFile, 0);
    ReplayFiles::EncodeGhostHeader(1, words, record, race.header.data());
    ReplaySeal::Encode(ReplaySeal::Of(recorder->data, d.dataEnd), race.header.data() + ReplayFiles::kGhostHeaderSize);
    race.lap.assign(recorder->data, recorder->data + d.dataEnd);
    race.keyframe = TestSupport::RaceKeyframeBytes();
    race.started = !race.keyframe.empty();
    return race;
}

struct Outcome {
    bool raced = false;   // the sample data was there
    bool loaded = false;  // the ghost loader took the file
    i32 ridden = 0;       // steps the ghost bike rode the held lap
    std::string problem;
};

std::string GhostOutOfBounds() {
    const Bike* ghost = Bikes::count > 1 ? Bikes::table[1] : nullptr;
    if (!ghost) return "";
    const Vec3 p = ghost->position;
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) ? "" : "the ghost bike left the numbers";
}

Outcome Run(const u8* data, size_t size) {
    Outcome out;
    Race& race = TheRace();
    if (!race.started) return out;
    out.raced = true;
    ByteBuffer* a = Ghost::BufferA();
    if (!a) return out;
    std::vector<u8> header(kHeaderFile, 0);
    std::vector<u8> lap(a->size, 0);
    if (size > 1) std::memcpy(header.data(), data + 1, std::min<size_t>(size - 1, kHeaderFile));
    if (size > 1 + kHeaderFile)
        std::memcpy(lap.data(), data + 1 + kHeaderFile, std::min<size_t>(size - 1 - kHeaderFile, lap.size()));
    if (size == 0 || (data[0] & 1) == 0) {
        // Sealed as the game seals what it saves; a data end past the
        // buffer seals nothing (the load refuses it).
        u8 valid = 0;
        u32 words[7] = {};
        ReplayBikeRecord record;
        if (ReplayFiles::DecodeGhostHeader(header.data(), &valid, words, &record) && words[6] <= lap.size())
            ReplaySeal::Encode(ReplaySeal::Of(lap.data(), words[6]), header.data() + ReplayFiles::kGhostHeaderSize);
    }
    // The race's restart stops a ghost that plays; the ghost is loaded;
    // the race goes on from its keyframe.
    Replay::Reset(true);
    char name[256];
    Ghost::FileName(kFolder, i32(GameSettings::track.Get()), name, sizeof name);
    if (!SaveFile::SaveWithChecksum(name, header.data(), kHeaderFile, lap.data(), u32(lap.size()),
                                    ReplayFiles::kVersion))
        return out;
    static i32 s_result;
    s_result = -9;
    Ghost::LoadFrom(kFolder, i32(GameSettings::track.Get()), [](void*, i32 result) { s_result = result; }, nullptr);
    out.loaded = s_result == 0 && !ByteBuffer::IsEmpty(a);
    if (!out.loaded && !ByteBuffer::IsEmpty(a)) out.problem = "a refused ghost was kept";
    if (!TestSupport::ReadRaceKeyframe(race.keyframe) && out.problem.empty())
        out.problem = "the race's own keyframe does not read back";
    for (i32 s = 0; s < kStepsAfter && out.problem.empty() && RaceSim::Step(); ++s) {
        if (Bikes::count > 1 && Bikes::table[1] && Bikes::table[1]->ghostData) ++out.ridden;
        out.problem = GhostOutOfBounds();
    }
    return out;
}

// Input: the seal byte, the header file, the recording.
std::vector<u8> Input(u8 seal, const std::vector<u8>& header, const std::vector<u8>& lap) {
    std::vector<u8> bytes{seal};
    bytes.insert(bytes.end(), header.begin(), header.end());
    bytes.insert(bytes.end(), lap.begin(), lap.end());
    return bytes;
}

std::map<std::string, std::vector<u8>> Seeds() {
    const Race& race = TheRace();
    std::map<std::string, std::vector<u8>> seeds;
    if (!race.started) return seeds;
    ByteBuffer view;
    std::vector<u8> copy = race.lap;
    copy.resize(copy.size() + 64, 0);
    ByteBuffer::Attach(&view, copy.data(), u32(copy.size()));
    const u32 second = ByteBuffer::KeyframeNext(&view, 0);
    seeds["as_saved"] = Input(0, race.header, race.lap);
    std::vector<u8> seal = race.header;
    seal[ReplayFiles::kGhostHeaderSize + 3] ^= 1;
    seeds["seal_of_another_lap"] = Input(1, seal, race.lap);
    // Half the lap under the whole lap's seal.
    seeds["cut_in_half"] =
        Input(1, race.header, std::vector<u8>(race.lap.begin(), race.lap.begin() + race.lap.size() / 2));
    seeds["header_only"] = Input(0, race.header, {});
    if (second != 0) {
        // The second keyframe of a frame the lap has passed, and one far
        // after it.
        std::vector<u8> passed = race.lap;
        LeBytes::StoreU32(passed.data() + second + 4, LeBytes::LoadU32(passed.data() + 4));
        seeds["frame_again"] = Input(0, race.header, passed);
        std::vector<u8> jump = race.lap;
        LeBytes::StoreU32(jump.data() + second + 4, 0x7FFFFF00u);
        seeds["jumping_frames"] = Input(0, race.header, jump);
        // The first keyframe's bike state damaged: its first words.
        std::vector<u8> body = race.lap;
        for (u32 i = ByteBuffer::kKeyframeHeader; i < ByteBuffer::kKeyframeHeader + 64 && i + 4 <= second; i += 4)
            LeBytes::StoreU32(body.data() + i, 0x7FC00000u);
        seeds["bike_state_not_numbers"] = Input(0, race.header, body);
    }
    return seeds;
}

}  // namespace GhostPlaybackFuzz

#ifdef VELKOR_FUZZ_GHOST_PLAYBACK
// Without its race no input could reach the reader: said once, then stop.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    TestSupport::FuzzNeedsRace(GhostPlaybackFuzz::TheRace().started, "ghost_playback", GhostPlaybackFuzz::TheRace().why);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    TestSupport::FuzzAbortOn(GhostPlaybackFuzz::Run(data, size).problem);
    return 0;
}
#endif

namespace {

TEST(GhostPlaybackFuzz, ReplaysTheCorpus) {
    ASSERT_TRUE(GhostPlaybackFuzz::TheRace().started) << "the sample data's ghost race";
    int replayed = 0;
    for (const auto& [name, bytes] : TestSupport::FuzzCorpus("ghost_playback")) {
        const GhostPlaybackFuzz::Outcome out = GhostPlaybackFuzz::Run(bytes.data(), bytes.size());
        EXPECT_EQ(out.problem, "") << name;
        if (name == "as_saved" || name == "frame_again") {
            EXPECT_TRUE(out.loaded) << name;
            EXPECT_GT(out.ridden, 0) << name << ": the ghost rides the lap";
        }
        if (name == "seal_of_another_lap" || name == "cut_in_half" || name == "header_only" ||
            name == "jumping_frames") {
            EXPECT_FALSE(out.loaded) << name;
            EXPECT_EQ(out.ridden, 0) << name;
        }
        ++replayed;
    }
    EXPECT_GE(replayed, 7);
}

TEST(GhostPlaybackFuzz, TheCorpusHoldsTheSeeds) {
    ASSERT_TRUE(GhostPlaybackFuzz::TheRace().started);
    TestSupport::ExpectCorpusHoldsSeeds("ghost_playback", GhostPlaybackFuzz::Seeds());
}

}  // namespace
