// Fuzz target of a saved replay as a whole, as the saved replays' list
// plays one: the input is a replay's files in the save area; the list reads
// its page from the replay folder and the replay's row is chosen
// (FrontendFlow::OnReplayChoice), which loads it with the game's loader
// (Replay::Load, whose completion Replay::ApplyLoaded sets the recorded race
// up) and, when it is refused, tells the player and deletes it when it is
// damaged (ReplayListScreen::Refuse); one that loads is played: the race
// mode is entered on what it set up and plays the recording back frame by
// frame to its end. The recording is a short race of two computer riders on
// a circuit of the sample data, made and saved by the race mode itself when
// the target starts.
//
// Input: a flag byte (bit 0 set: the header's seal is the input's own; else
// the recording is sealed as the game's writer seals it, so that changes
// reach the playback; bit 1: a byte of the header file is changed after it
// is written, bit 2: the data file is cut by a byte, bit 3: there is no data
// file), the header block (the 9520-byte header and its seal, padded with
// zeros when short), then the recording's bytes (padded with zeros to the
// replay buffer's size). The files are written as the game writes a replay
// (the save service's checksummed pair). Besides "no crash" (and no
// undefined behaviour in the sanitizer builds): the list deletes a refused
// replay exactly when it is proven damaged (its header file's checksum,
// its data file, or a recording of this game's layout that is not its
// seal's) and keeps every other; a replay refused leaves the replay buffer
// empty and sets no race up; the bikes of a playback stay where numbers
// are; and a replay that loads, saved again from its race, gives back the
// same files: the same recording and the header as the loader took it
// (what the game does not read taken as the game writes it) byte for byte,
// but for what a watched replay's race sets itself (the start phases off,
// the recording switch on, no ghost).
//
// Build as a libFuzzer target with -DVELKOR_FUZZ_SAVED_REPLAY (the sample
// data must stand beside the build, as for the tests); the tests below
// replay the corpus tests/fuzz/corpus/saved_replay/.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "career/save_file.h"
#include "core/files/file_task.h"
#include "core/files/fnv_hash.h"
#include "core/files/le_bytes.h"
#include "core/files/save_pair.h"
#include "core/memory/byte_buffer.h"
#include "frontend/frontend_flow.h"
#include "frontend/replay_list_screen.h"
#include "race/replay.h"
#include "race/replay_files.h"
#include "race/replay_keyframe.h"
#include "race/replay_seal.h"
#include "race/state/entrant.h"
#include "racers/bike.h"
#include "racers/bikes.h"
#include "tests/support/fuzz_corpus.h"
#include "tests/support/kept_race.h"
#include "tools/racesim/race_options.h"
#include "tools/racesim/race_run.h"
#include "ui/alert_screen.h"

namespace SavedReplayFuzz {

constexpr i32 kStepsRecorded = 150;
// The most steps a playback is given: the recording's and a margin (a
// changed frame number may ask for more; the playback is cut there).
constexpr i32 kMostPlaybackSteps = kStepsRecorded + 90;
constexpr u32 kBlock = ReplayFiles::kHeaderFileSize;

struct Saved {
    bool made = false;
    std::string why;          // why it was not
    std::vector<u8> header;   // the header block (header and seal)
    std::vector<u8> recording;
    std::filesystem::path folder;
    ~Saved() {
        std::error_code ignored;
        if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
    }
};

// The replay of a short race, made and saved once by the race mode.
Saved& TheReplay() {
    static Saved saved;
    static bool tried = false;
    if (tried) return saved;
    tried = true;
    saved.folder = TestSupport::MountTempFolder("saved_replay_fuzz", "replay|", &saved.why);
    std::error_code error;
    if (saved.folder.empty() || !std::filesystem::create_directories(saved.folder / "Replay fuzz", error)) {
        if (saved.why.empty()) saved.why = "no folder for the input's replay";
        return saved;
    }
    ScreenStack::SetAlertHandler([](const ScreenStack::Alert&) { return 0; });
    Replay::CreateBuffers();
    RaceSim::Options o;
    o.bikes = 2;
    o.laps = 1;
    o.ridersDrawn = false;
    o.settings.push_back("game/store_replay=1");
    if (!RaceSim::Start(o, &saved.why) || !TestSupport::RaceOnItsCircuit(&saved.why)) return saved;
    for (i32 s = 0; s < kStepsRecorded && RaceSim::Step(); ++s) {
    }
    Replay::CloseRecording();
    u32 failed = 0;
    if (!Replay::Save("recorded", &failed)) {
        saved.why = "the race's replay was not saved";
        RaceSim::Finish();
        return saved;
    }
    RaceSim::Finish();
    // The files as the game wrote them: the header block and the recording.
    const std::string name = "replay(noassert)|Replay recorded/buffer";
    FileReader reader;
    if (!reader.Open(("checksum(noassert)|" + name).c_str()) ||
        !SavePair::ReadHeader(reader.Stream(), ReplayFiles::kVersion, kBlock, &saved.header)) {
        saved.why = "the saved replay's header does not read";
        return saved;
    }
    const u64 tag = SavePair::HeaderTag(ReplayFiles::kVersion, saved.header.data(), kBlock);
    const ByteBuffer* buffer = Replay::Buffer();
    if (!SavePair::ReadData(name, ReplayFiles::kVersion, buffer->size, tag, &saved.recording)) {
        saved.why = "the saved replay's recording does not read";
        return saved;
    }
    // Only the recorded part: the rest of the buffer is zeros anyway.
    const ReplaySeal::Seal seal = ReplaySeal::Decode(saved.header.data() + ReplayFiles::kHeaderSize);
    saved.recording.resize(std::min<size_t>(saved.recording.size(), seal.dataLength));
    saved.made = !saved.recording.empty();
    if (!saved.made) saved.why = "nothing was recorded";
    return saved;
}

struct Outcome {
    bool loaded = false;   // the loader took the replay
    bool kept = false;     // its folder is there after the list's choice
    i32 played = 0;        // steps of its playback
    bool ended = false;    // the playback reached the recording's end
    std::string problem;
};

// The input's flag byte.
enum Flags : u8 {
    kOwnSeal = 1,         // the header's seal is the input's
    kHeaderChanged = 2,   // a byte of the header file changed once written
    kDataCut = 4,         // the data file a byte short
    kNoData = 8,          // no data file
};

// Whether the files are proven damaged, as a player's disk would show it:
// the header file's checksum (any byte changed), the data file (cut or
// missing), or a recording of this game's layout whose bytes are not those
// its seal names (their length or their hash).
bool ProvenDamaged(u8 flags, const std::vector<u8>& block, const std::vector<u8>& recording) {
    if (flags & (kHeaderChanged | kDataCut | kNoData)) return true;
    const ReplaySeal::Seal seal = ReplaySeal::Decode(block.data() + ReplayFiles::kHeaderSize);
    if (seal.fingerprint != ReplayKeyframe::Fingerprint()) return false;  // another version's: kept
    const u32 dataEnd = LeBytes::LoadU32(block.data() + 4 + 4 * 6);
    return seal.dataLength != dataEnd || dataEnd > recording.size() ||
           FnvHash::Of(recording.data(), dataEnd) != seal.dataHash;
}

// The saved replays' list as the player opens it: its page read from the
// replay folder; then the row of the replay named is chosen as the list's
// result hands it to the flow. False when the page does not show it.
bool ChooseFromTheList(const char* name) {
    static ReplayListScreen* list = new ReplayListScreen();
    ScreenParams params = ReplayListScreen::Params();
    list->Enter(params);
    ReplayScanPopup& scanning = ReplayScanPopup::Get();
    scanning.firstTick = true;
    scanning.closing = false;
    ScreenParams shown;
    scanning.Tick(shown);
    for (i32 row = 0; row < ReplayPaging::kPageSize; ++row) {
        if (std::strcmp(ReplayListScreen::SlotName(row), name) != 0) continue;
        FrontendFlow::OnReplayChoice(&params, row);
        return true;
    }
    return false;
}

// The input's files changed as its flags say, once written.
void Spoil(u8 flags, const std::filesystem::path& folder) {
    std::error_code ignored;
    if (flags & kHeaderChanged) {
        std::fstream header(folder / "buffer", std::ios::in | std::ios::out | std::ios::binary);
        header.seekg(0, std::ios::end);
        const std::streamoff size = header.tellg();
        // A byte chosen by the flag byte's high half, anywhere in the file.
        const std::streamoff at = size > 0 ? std::streamoff(flags >> 4) * 677 % size : 0;
        header.seekg(at);
        const char c = char(header.get());
        header.seekp(at);
        header.put(char(c ^ 0x20));
    }
    if (flags & kNoData) {
        std::filesystem::remove(folder / "buffer_", ignored);
    } else if (flags & kDataCut) {
        const auto size = std::filesystem::file_size(folder / "buffer_", ignored);
        if (!ignored && size > 0) std::filesystem::resize_file(folder / "buffer_", size - 1, ignored);
    }
}

std::string BikesOutOfBounds() {
    for (i32 i = 0; i < Bikes::count; ++i) {
        const Bike* b = Bikes::table[i];
        if (!b) continue;
        const Vec3 p = b->position;
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return "a bike left the numbers";
    }
    return "";
}

// What the header block of a replay that loaded must be when its race
// saves it: the header as the loader took it (every field through its
// variable, texts cut and terminated, the recording's descriptor as the
// replay buffer took it: its base 0, its size the buffer's, its flag 0 or
// 1), with what a watched replay's race sets itself, and the seal as it
// was. Loaded again, such a file sets up the same replay.
std::vector<u8> HeaderAsItsRaceSavesIt(const std::vector<u8>& block, const BufferDescriptor& taken) {
    ReplayFiles::Header h;
    if (!ReplayFiles::DecodeHeader(block.data(), &h, nullptr)) return {};
    const u32 words[7] = {taken.base, taken.size,  u32(taken.lapTime), taken.flag,
                          taken.first, taken.last, taken.dataEnd};
    for (u32 i = 0; i < 7; ++i) h.descriptor[i] = words[i];
    h.switches[3] = 0;  // no ghost
    h.switches[4] = 1;  // the replay recorded (watched: nothing is)
    for (u8& phase : h.phases) phase = 0;
    std::vector<u8> out(kBlock, 0);
    ReplayFiles::EncodeHeader(h, out.data());
    std::memcpy(out.data() + ReplayFiles::kHeaderSize, block.data() + ReplayFiles::kHeaderSize, ReplaySeal::kSize);
    return out;
}

// The replay saved again from its race: the same files but for the
// header's watched-replay settings.
std::string SavedBackProblem(const std::vector<u8>& block, const std::vector<u8>& recording,
                             const BufferDescriptor& taken) {
    u32 failed = 0;
    if (!Replay::Save("again", &failed)) return "a replay that loaded could not be saved again";
    const std::string name = "replay(noassert)|Replay again/buffer";
    std::vector<u8> header, data;
    FileReader reader;
    if (!reader.Open(("checksum(noassert)|" + name).c_str()) ||
        !SavePair::ReadHeader(reader.Stream(), ReplayFiles::kVersion, kBlock, &header))
        return "the replay saved again does not read";
    const u64 tag = SavePair::HeaderTag(ReplayFiles::kVersion, header.data(), kBlock);
    if (!SavePair::ReadData(name, ReplayFiles::kVersion, u32(recording.size()), tag, &data))
        return "the recording saved again does not read";
    const std::vector<u8> expected = HeaderAsItsRaceSavesIt(block, taken);
    if (header != expected) {
        size_t at = 0;
        while (at < header.size() && at < expected.size() && header[at] == expected[at]) ++at;
        return "a replay that loaded saves another header (from byte " + std::to_string(at) + ")";
    }
    if (data != recording) return "a replay that loaded saves another recording";
    return "";
}

Outcome Run(const u8* data, size_t size) {
    Outcome out;
    const Saved& saved = TheReplay();
    ByteBuffer* buffer = Replay::Buffer();
    if (!saved.made || !buffer) return out;
    const u8 flags = size > 0 ? data[0] : 0;
    std::vector<u8> block(kBlock, 0);
    std::vector<u8> recording(buffer->size, 0);
    if (size > 1) std::memcpy(block.data(), data + 1, std::min<size_t>(size - 1, kBlock));
    if (size > 1 + kBlock)
        std::memcpy(recording.data(), data + 1 + kBlock, std::min<size_t>(size - 1 - kBlock, recording.size()));
    if ((flags & kOwnSeal) == 0) {
        // Sealed as the game seals what it saves; a data end past the
        // buffer seals nothing (the load refuses it).
        const u32 dataEnd = LeBytes::LoadU32(block.data() + 4 + 4 * 6);
        if (dataEnd <= recording.size())
            ReplaySeal::Encode(ReplaySeal::Of(recording.data(), dataEnd), block.data() + ReplayFiles::kHeaderSize);
    }
    // The folder again when the list deleted the last input's.
    const std::filesystem::path folder = saved.folder / "Replay fuzz";
    std::error_code made;
    std::filesystem::create_directories(folder, made);
    if (!SaveFile::SaveWithChecksum("replay(noassert)|Replay fuzz/buffer", block.data(), kBlock, recording.data(),
                                    u32(recording.size()), ReplayFiles::kVersion))
        return out;
    Spoil(flags, folder);
    const bool damaged = ProvenDamaged(flags, block, recording);
    Replay::watchReplay = false;
    if (!ChooseFromTheList("fuzz")) {
        out.problem = "the list does not show the replay";
        return out;
    }
    // The flow starts a replay that loaded.
    out.loaded = Replay::watchReplay;
    Replay::watchReplay = false;
    out.kept = std::filesystem::exists(folder);
    if (out.kept == damaged) {
        out.problem = damaged ? "a damaged replay was kept" : "a replay not proven damaged was deleted";
        return out;
    }
    if (!out.loaded) {
        if (!ByteBuffer::IsEmpty(buffer)) out.problem = "a refused replay's recording stayed in the buffer";
        return out;
    }
    // The race mode on what the load set up, playing the recording back.
    const BufferDescriptor taken = ByteBuffer::GetDescriptor(buffer);
    Replay::watchReplay = true;
    RaceSim::StartAsSet(false);
    out.problem = SavedBackProblem(block, recording, taken);
    for (i32 s = 0; s < kMostPlaybackSteps && out.problem.empty() && !Replay::PlaybackEnded(); ++s) {
        if (!RaceSim::Step()) break;
        if (Replay::PlaybackStarted()) ++out.played;
        out.problem = BikesOutOfBounds();
    }
    out.ended = Replay::PlaybackEnded();
    RaceSim::Finish();
    Replay::watchReplay = false;
    return out;
}

// Input: the flag byte, the header block, the recording.
std::vector<u8> Input(u8 flags, const std::vector<u8>& block, const std::vector<u8>& recording) {
    std::vector<u8> bytes{flags};
    bytes.insert(bytes.end(), block.begin(), block.end());
    bytes.insert(bytes.end(), recording.begin(), recording.end());
    return bytes;
}

// The replay as saved; its seal of another recording; its recording cut
// in half under the whole one's seal; its header file's checksum broken,
// its data file cut or missing (all three damaged, deleted); a racing
// bike's logo element of a kind no logo draws (kept); a racing rider's own
// logo, a byte after a racing bike's further values and a byte of a slot
// without a bike (all three played, and saved again as the game takes
// them); the second keyframe's frame far ahead.
std::map<std::string, std::vector<u8>> Seeds() {
    const Saved& saved = TheReplay();
    std::map<std::string, std::vector<u8>> seeds;
    if (!saved.made) return seeds;
    seeds["as_saved"] = Input(0, saved.header, saved.recording);
    seeds["header_checksum_broken"] = Input(kHeaderChanged | 0x30, saved.header, saved.recording);
    seeds["data_file_cut"] = Input(kDataCut, saved.header, saved.recording);
    seeds["data_file_missing"] = Input(kNoData, saved.header, saved.recording);
    // Bike 1's first two logo elements: a text in red, and a star.
    std::vector<u8> logos = saved.header;
    u8* rider = logos.data() + 32 + ReplayBikeRecord::kSize;
    LeBytes::StoreU32(rider + 276, 1);
    std::memcpy(rider + 276 + 4, "ZQ-7", 5);
    const u8 red[4] = {0xFF, 0x10, 0x10, 0xFF};
    std::memcpy(rider + 276 + 13, red, 4);
    LeBytes::StoreU32(rider + 276 + 24, 5);
    seeds["logos_of_a_racing_rider"] = Input(0, logos, saved.recording);
    std::vector<u8> further = saved.header;
    further[32 + 96 + 30] = 1;
    seeds["byte_after_the_further_values"] = Input(0, further, saved.recording);
    std::vector<u8> empty = saved.header;
    empty[32 + ReplayBikeRecord::kSize * 7 + 60] = 'x';
    seeds["byte_of_a_slot_without_a_bike"] = Input(0, empty, saved.recording);
    std::vector<u8> seal = saved.header;
    seal[ReplayFiles::kHeaderSize + 9] ^= 1;
    seeds["seal_of_another_recording"] = Input(1, seal, saved.recording);
    seeds["cut_in_half"] = Input(1, saved.header,
                                 std::vector<u8>(saved.recording.begin(),
                                                 saved.recording.begin() + long(saved.recording.size() / 2)));
    std::vector<u8> logo = saved.header;
    LeBytes::StoreU32(logo.data() + 32 + 276, 0x7FFF);
    seeds["logo_element_of_no_kind"] = Input(0, logo, saved.recording);
    ByteBuffer view;
    std::vector<u8> copy = saved.recording;
    copy.resize(copy.size() + 64, 0);
    ByteBuffer::Attach(&view, copy.data(), u32(copy.size()));
    const u32 second = ByteBuffer::KeyframeNext(&view, 0);
    if (second != 0 && second + 8 <= saved.recording.size()) {
        std::vector<u8> jump = saved.recording;
        LeBytes::StoreU32(jump.data() + second + 4, 0x7FFFFF00u);
        seeds["jumping_frames"] = Input(0, saved.header, jump);
    }
    return seeds;
}

}  // namespace SavedReplayFuzz

#ifdef VELKOR_FUZZ_SAVED_REPLAY
// Without its replay no input could reach the loader: said once, then stop.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    TestSupport::FuzzNeedsRace(SavedReplayFuzz::TheReplay().made, "saved_replay", SavedReplayFuzz::TheReplay().why);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    TestSupport::FuzzAbortOn(SavedReplayFuzz::Run(data, size).problem);
    return 0;
}
#endif

namespace {

TEST(SavedReplayFuzz, ReplaysTheCorpus) {
    ASSERT_TRUE(SavedReplayFuzz::TheReplay().made) << SavedReplayFuzz::TheReplay().why;
    // Played to their end (and saved again as the game takes them).
    const std::set<std::string> played = {"as_saved", "logos_of_a_racing_rider", "byte_after_the_further_values",
                                          "byte_of_a_slot_without_a_bike"};
    // Refused: deleted as damaged, or kept.
    const std::set<std::string> deleted = {"seal_of_another_recording", "cut_in_half", "header_checksum_broken",
                                           "data_file_cut", "data_file_missing"};
    const std::set<std::string> kept = {"logo_element_of_no_kind"};
    int replayed = 0;
    for (const auto& [name, bytes] : TestSupport::FuzzCorpus("saved_replay")) {
        const SavedReplayFuzz::Outcome out = SavedReplayFuzz::Run(bytes.data(), bytes.size());
        EXPECT_EQ(out.problem, "") << name;
        if (played.count(name)) {
            EXPECT_TRUE(out.loaded) << name;
            EXPECT_TRUE(out.ended) << name << ": played to its end";
            EXPECT_GE(out.played, SavedReplayFuzz::kStepsRecorded - 10) << name;
        }
        if (deleted.count(name) || kept.count(name)) {
            EXPECT_FALSE(out.loaded) << name;
            EXPECT_EQ(out.kept, kept.count(name) == 1) << name;
        }
        ++replayed;
    }
    EXPECT_GE(replayed, 11);
}

TEST(SavedReplayFuzz, TheCorpusHoldsTheSeeds) {
    ASSERT_TRUE(SavedReplayFuzz::TheReplay().made) << SavedReplayFuzz::TheReplay().why;
    TestSupport::ExpectCorpusHoldsSeeds("saved_replay", SavedReplayFuzz::Seeds());
}

}  // namespace
