// Replays and ghosts: the ghost's replacement rule, the keyframe interval,
// the replay header's layout and checks, and replay and ghost files in a
// temporary save folder.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "career/player_profile.h"
#include "career/player_profiles.h"
#include "career/save_file.h"
#include "core/files/file_error.h"
#include "core/files/le_bytes.h"
#include "core/memory/byte_buffer.h"
#include "race/state/entrant.h"
#include "race/state/entrants.h"
#include "race/state/game_settings.h"
#include "race/replay.h"
#include "race/replay_files.h"
#include "tests/support/temp_mounts.h"
#include "core/text/text.h"
#include "core/text/text_ids.h"
#include "core/tweak/tweak_file.h"
#include "tests/support/tweak_values_guard.h"
#include "ui/alert_screen.h"

namespace {

namespace fs = std::filesystem;

TEST(Ghost, ANewLapReplacesTheHeldOneByTheseRules) {
    struct Case {
        const char* name;
        bool holds, heldFlagged;
        i32 heldTime;
        bool newFlagged;
        i32 newTime;
        bool replaces;
    };
    const Case cases[] = {
        {"held none, new unflagged", false, false, 0, false, 5000, true},
        {"held none, new flagged", false, false, 0, true, 5000, true},
        {"held flagged, new unflagged slower", true, true, 4000, false, 5000, true},
        {"held unflagged, new unflagged faster", true, false, 5000, false, 4000, true},
        {"held unflagged, new unflagged slower", true, false, 4000, false, 5000, false},
        {"held unflagged, new unflagged equal", true, false, 4000, false, 4000, false},
        {"held unflagged, new flagged faster", true, false, 5000, true, 1000, false},
        {"held flagged, new flagged faster", true, true, 5000, true, 4000, true},
        {"held flagged, new flagged slower", true, true, 4000, true, 5000, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Ghost::Replaces(c.holds, c.heldFlagged, c.heldTime, c.newFlagged, c.newTime), c.replaces)
            << c.name;
    }
}

TEST(Replay, TheKeyframeIntervalTable) {
    struct Case {
        i32 laps, rate, instances, bikes, humans, frames;
    };
    const Case cases[] = {
        {3, 20, 0, 20, 1, 600},           // (12912 x 720 / 931456 + 1) x 60
        {1, 1000, 0, 1, 0, 60},           // never below 60 frames
        {3, 0, 0, 20, 1, 3600},           // no rate
        {3, -4, 0, 20, 1, 3600},          // a negative rate
        {50, 1, 0, 20, 4, 3600},          // too long for the buffer
        {50, 1, 1000, 20, 0, 216000},     // 92912 x 240000 passes 32 bits; at most an hour
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Replay::IntervalFor(c.laps, c.rate, c.instances, c.bikes, c.humans), c.frames)
            << c.laps << " laps, rate " << c.rate;
    }
}

ReplayFiles::Header SampleHeader() {
    ReplayFiles::Header h;
    h.valid = 1;
    for (u32 i = 0; i < 7; ++i) h.descriptor[i] = 0x100 + i;
    h.bikes[0].kind = 3;
    std::snprintf(h.bikes[0].model, sizeof h.bikes[0].model, "%s", "sport_a");
    std::snprintf(h.bikes[0].displayName, sizeof h.bikes[0].displayName, "%s", "Rider One");
    h.bikes[1].kind = 1;
    std::snprintf(h.bikes[1].model, sizeof h.bikes[1].model, "%s", "sport_b");
    h.aiSeed = 0x1122334455667788ull;
    h.cheatMask = 0x6;
    h.weather = 1;
    h.track = 2;
    h.mode = 1;
    h.aiDifficulty = 3;
    h.numLaps = 7;
    h.switches[0] = 1;
    h.switches[4] = 1;
    h.phases[3] = 1;
    h.messages[5] = 1;
    h.stunts[10] = 123;
    h.timeLimit = 240;
    return h;
}

TEST(ReplayFiles, TheHeaderLaysItsFieldsAtTheirOffsets) {
    std::vector<u8> bytes(ReplayFiles::kHeaderSize);
    ReplayFiles::EncodeHeader(SampleHeader(), bytes.data());
    const u8* b = bytes.data();
    EXPECT_EQ(b[0], 1);
    EXPECT_EQ(LeBytes::LoadU32(b + 4), 0x100u);
    EXPECT_EQ(LeBytes::LoadU32(b + 28), 0x106u);
    EXPECT_EQ(LeBytes::LoadU32(b + 32), 3u);                         // bike 0's kind
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b + 32 + 56)), "sport_a");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b + 32 + 136)), "Rider One");
    EXPECT_EQ(LeBytes::LoadU32(b + 32 + 468), 1u);                   // bike 1's kind
    EXPECT_EQ(LeBytes::LoadU32(b + 9392), 0x55667788u);              // seed, low word first
    EXPECT_EQ(LeBytes::LoadU32(b + 9396), 0x11223344u);
    EXPECT_EQ(LeBytes::LoadU32(b + 9400), 0x6u);
    EXPECT_EQ(LeBytes::LoadU32(b + 9404), 1u);
    EXPECT_EQ(LeBytes::LoadU32(b + 9408), 2u);
    EXPECT_EQ(LeBytes::LoadU32(b + 9420), 7u);
    EXPECT_EQ(b[9424], 1);
    EXPECT_EQ(b[9428], 1);
    EXPECT_EQ(b[9447], 1);
    EXPECT_EQ(LeBytes::LoadU32(b + 9468), 1u);
    EXPECT_EQ(LeBytes::LoadU32(b + 9512), 123u);
    EXPECT_EQ(LeBytes::LoadU32(b + 9516), 240u);

    ReplayFiles::Header back;
    const char* why = nullptr;
    ASSERT_TRUE(ReplayFiles::DecodeHeader(b, &back, &why)) << why;
    std::vector<u8> again(ReplayFiles::kHeaderSize);
    ReplayFiles::EncodeHeader(back, again.data());
    EXPECT_EQ(again, bytes);
}

TEST(ReplayFiles, DamagedHeadersAreRefusedAndTextsTerminated) {
    std::vector<u8> good(ReplayFiles::kHeaderSize);
    ReplayFiles::EncodeHeader(SampleHeader(), good.data());
    struct Case {
        const char* name;
        u32 offset;
        u32 value;
    };
    const Case cases[] = {
        {"track 40", 9408, 40},
        {"laps 0", 9420, 0},
        {"laps 51", 9420, 51},
        {"weather past the list", 9404, 99},
        {"valid byte 7", 0, 7},
        {"a cheat that does not exist", 9400, 1u << 20},
        {"an on/off byte of 2", 9424, 2},
        {"a bike kind of 9", 32, 9},
        {"a model with a separator", 32 + 56, u32('.') | u32('/') << 8},
        {"a logo element of no kind the logo draws", 32 + 276 + 24 * 3, 0x7FFF},
    };
    for (const Case& c : cases) {
        std::vector<u8> b = good;
        if (c.offset == 0 || c.offset == 9424) {
            b[c.offset] = u8(c.value);
        } else {
            LeBytes::StoreU32(b.data() + c.offset, c.value);
        }
        ReplayFiles::Header h;
        const char* why = nullptr;
        EXPECT_FALSE(ReplayFiles::DecodeHeader(b.data(), &h, &why)) << c.name;
        EXPECT_NE(why, nullptr) << c.name;
    }
    // A name that fills its field whole is cut and terminated, at a
    // character's start.
    std::vector<u8> b = good;
    std::memset(b.data() + 32 + 136, 'x', 40);
    b[32 + 136 + 38] = 0xC3;  // the first byte of a two-byte character at the cut
    b[32 + 136 + 39] = 0xA9;
    ReplayFiles::Header h;
    ASSERT_TRUE(ReplayFiles::DecodeHeader(b.data(), &h, nullptr));
    EXPECT_EQ(std::string(h.bikes[0].displayName), std::string(38, 'x'));
}

// Bytes nothing reads refuse no header: they are taken as the game writes
// them (zeros, the empty record), so a replay loaded and saved again is
// the replay the game took.
TEST(ReplayFiles, BytesNothingReadsAreTakenAsTheGameWritesThem) {
    std::vector<u8> good(ReplayFiles::kHeaderSize);
    ReplayFiles::EncodeHeader(SampleHeader(), good.data());
    const struct Case {
        const char* name;
        u32 offset;  // a byte set to 1
        u32 bike;    // the record whose taken form is checked
    } cases[] = {
        {"the first byte after a racing bike's further values", 32 + 96 + 30, 0},
        {"the last byte of a racing bike's further values' room", 32 + 96 + 39, 1},
        {"the name of a slot without a bike", 32 + 468 * 2 + 136, 2},
        {"the logo of a slot without a bike", 32 + 468 * 19 + 276, 19},
    };
    for (const Case& c : cases) {
        std::vector<u8> b = good;
        b[c.offset] = 1;
        ReplayFiles::Header h;
        const char* why = nullptr;
        ASSERT_TRUE(ReplayFiles::DecodeHeader(b.data(), &h, &why)) << c.name << ": " << (why ? why : "");
        std::vector<u8> again(ReplayFiles::kHeaderSize);
        ReplayFiles::EncodeHeader(h, again.data());
        EXPECT_EQ(again, good) << c.name;
        u8 record[ReplayBikeRecord::kSize], written[ReplayBikeRecord::kSize];
        ReplayBikeRecord::Encode(h.bikes[c.bike], record);
        ReplayBikeRecord::Encode(SampleHeader().bikes[c.bike], written);
        EXPECT_EQ(std::memcmp(record, written, sizeof record), 0) << c.name;
    }
}

TEST(ReplayFiles, SlotNamesStayInsideTheReplayFolder) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"Monza lap", "Monza lap"},
        {"../../etc", "_.__._etc"},
        {"a/b\\c|d", "a_b_c_d"},
        {"tab\there", "tab_here"},
        {"", "_"},
    };
    for (const auto& c : cases) {
        char out[ReplayFiles::kSlotNameSize];
        ReplayFiles::SafeName(c.in, out);
        EXPECT_STREQ(out, c.out) << c.in;
    }
    char out[ReplayFiles::kSlotNameSize];
    const std::string longName(70, 'n');
    ReplayFiles::SafeName(longName.c_str(), out);
    EXPECT_EQ(std::string(out).size(), ReplayFiles::kSlotNameSize - 1);
}

// A few keyframes of a counter in the replay buffer.
class Tally : public KeyframeBody {
public:
    i32 frame = 0;
    u32 Flags() const override { return 0; }
    i32 Frame() const override { return frame; }
    void WriteState(ByteBuffer* b) override { ByteBuffer::PutU32(b, u32(frame) * 3); }
    bool ReadState(ByteBuffer* b, u32, i32 f, bool) override {
        frame = f;
        return ByteBuffer::Read(b, 4, 0) != nullptr;
    }
    bool WriteFrame(ByteBuffer*) override { return true; }
    bool ReadFrame(ByteBuffer*) override { return true; }
};

void RecordSomething() {
    Replay::CreateBuffers();
    ByteBuffer* b = Replay::Buffer();
    Tally t;
    ByteBuffer::BeginRecording(b, &t);
    for (t.frame = 1; t.frame <= 40; ++t.frame) ByteBuffer::RecordFrame(b, t.frame % 10 == 0, &t);
}

void Loaded(void* arg, i32 result) { *static_cast<i32*>(arg) = result; }

i32 LoadNamed(const char* name) {
    i32 result = -9;
    Replay::Load(name, Loaded, &result);
    return result;
}

TEST(ReplayFiles, ARoundTripThroughTheSaveFolder) {
    TempMounts mounts("replay_round_trip");
    RecordSomething();
    const BufferDescriptor before = ByteBuffer::GetDescriptor(Replay::Buffer());
    ASSERT_TRUE(Replay::Save("Lap one"));
    EXPECT_TRUE(fs::exists(mounts.Folder() / "save/Replay Lap one/buffer"));
    EXPECT_TRUE(fs::exists(mounts.Folder() / "save/Replay Lap one/buffer_"));
    EXPECT_TRUE(Replay::Exists("Lap one"));
    EXPECT_FALSE(Replay::Exists("Lap two"));

    ByteBuffer::Clear(Replay::Buffer());
    ASSERT_EQ(LoadNamed("Lap one"), 0);
    const BufferDescriptor after = ByteBuffer::GetDescriptor(Replay::Buffer());
    EXPECT_EQ(after.first, before.first);
    EXPECT_EQ(after.last, before.last);
    EXPECT_EQ(after.dataEnd, before.dataEnd);
    // No bike raced: twenty empty entrant slots.
    EXPECT_EQ(Entrants::count, 20);
    for (i32 i = 0; i < Entrants::count; ++i) EXPECT_EQ(Entrants::table[i].kind, 0) << i;

    EXPECT_TRUE(Replay::Delete("Lap one"));
    EXPECT_FALSE(fs::exists(mounts.Folder() / "save/Replay Lap one"));
}

// A replay's race wears its riders' logos: the elements of a racing
// record (a kind, a text, a colour) are its entrant's when the replay sets
// its race up.
TEST(ReplayFiles, ARecordedRidersLogoIsItsEntrantsAgain) {
    ReplayFiles::Header h = SampleHeader();
    h.cheatMask = 0;  // no cheat left on for the tests after
    LiveryText star;
    star.word = 5;
    std::memcpy(star.text, "ZQ", 3);
    star.colour[1] = 40;
    Entrant rider;
    rider.liveryTexts[3] = star;
    rider.customLivery = 1;
    ReplayBikeRecord::Fill(rider, &h.bikes[1]);
    h.bikes[1].kind = 1;
    std::snprintf(h.bikes[1].model, sizeof h.bikes[1].model, "%s", "sport_b");
    const char* why = nullptr;
    ASSERT_TRUE(ReplayFiles::ApplyHeader(h, &why)) << why;
    const Entrant& e = Entrants::table[1];
    EXPECT_EQ(e.customLivery, 1);
    EXPECT_EQ(e.liveryTexts[3].word, 5u);
    EXPECT_STREQ(e.liveryTexts[3].text, "ZQ");
    EXPECT_EQ(e.liveryTexts[3].colour[1], 40);
    EXPECT_EQ(e.liveryTexts[0].word, 0u) << "the other elements as recorded";
    ReplayBikeRecord again;
    ReplayBikeRecord::Fill(e, &again);
    EXPECT_EQ(std::memcmp(again.liveryTexts, h.bikes[1].liveryTexts, sizeof again.liveryTexts), 0);
    GameSettings::ResetDefaults();
}

TEST(ReplayFiles, DamagedFilesFailToLoadCleanly) {
    TempMounts mounts("replay_damage");
    RecordSomething();
    ASSERT_TRUE(Replay::Save("good"));
    const std::string header = mounts.Get("save/Replay good/buffer");
    const std::string data = mounts.Get("save/Replay good/buffer_");
    ASSERT_FALSE(header.empty());

    // The checksum: a changed byte of the header.
    std::string flipped = header;
    flipped[40] = char(flipped[40] ^ 0x5A);
    mounts.Put("save/Replay good/buffer", flipped);
    EXPECT_EQ(LoadNamed("good"), 1) << "checksum";
    EXPECT_TRUE(ByteBuffer::IsEmpty(Replay::Buffer()));

    // Short data.
    mounts.Put("save/Replay good/buffer", header);
    mounts.Put("save/Replay good/buffer_", data.substr(0, data.size() / 2));
    EXPECT_EQ(LoadNamed("good"), 1) << "short data";

    // A wild offset and a track past the table, written with good checksums
    // and seals: whole, nothing shows them damaged, so they are refused as
    // unplayable (the list keeps them).
    mounts.Put("save/Replay good/buffer_", data);
    for (const auto& [offset, value] : {std::pair<u32, u32>{4 + 16, 0x7FFFFFF0u}, {9408, 40u}}) {
        ReplayFiles::Header h = SampleHeader();
        for (auto& bike : h.bikes) bike = ReplayBikeRecord();
        const BufferDescriptor d = ByteBuffer::GetDescriptor(Replay::Buffer());
        (void)d;
        std::vector<u8> bytes(ReplayFiles::kHeaderFileSize);
        RecordSomething();
        const BufferDescriptor good = ByteBuffer::GetDescriptor(Replay::Buffer());
        const u32 words[7] = {0, good.size, u32(good.lapTime), good.flag, good.first, good.last, good.dataEnd};
        for (u32 i = 0; i < 7; ++i) h.descriptor[i] = words[i];
        ReplayFiles::EncodeHeader(h, bytes.data());
        ReplaySeal::Encode(ReplaySeal::Of(Replay::Buffer()->data, good.dataEnd), bytes.data() + ReplayFiles::kHeaderSize);
        LeBytes::StoreU32(bytes.data() + offset, value);
        ASSERT_TRUE(SaveFile::SaveWithChecksum("replay(noassert)|Replay good/buffer", bytes.data(), u32(bytes.size()),
                                               Replay::Buffer()->data, Replay::Buffer()->size, ReplayFiles::kVersion));
        EXPECT_EQ(LoadNamed("good"), 1) << "offset " << offset;
        EXPECT_TRUE(ByteBuffer::IsEmpty(Replay::Buffer())) << "offset " << offset;
        EXPECT_EQ(Replay::LastProblem(), ReplaySeal::Problem::kUnplayable) << "offset " << offset;
    }
}

// What the player is told of a replay that cannot be played: another
// version's (the fingerprint, or the files of the layout before the seal),
// damaged (a bit of the data file, its length, the header's checksum) or,
// whole and sealed, unplayable (a bike record or the valid byte the game
// does not take); a save of this version loads, also with bytes nothing
// reads changed.
// Bike 0 of a header block made a racing bike: a computer rider on a
// model.
void RacingBike(std::vector<u8>& block) {
    LeBytes::StoreU32(block.data() + 32, 3);
    std::memcpy(block.data() + 32 + 56, "sport_a", 8);
}

TEST(ReplayFiles, RefusedReplaysSayWhy) {
    using ReplaySeal::Problem;
    TempMounts mounts("replay_refused");
    RecordSomething();
    ASSERT_TRUE(Replay::Save("good"));
    const std::string header = mounts.Get("save/Replay good/buffer");
    const std::string data = mounts.Get("save/Replay good/buffer_");
    const BufferDescriptor recorded = ByteBuffer::GetDescriptor(Replay::Buffer());
    // A header block with its seal, saved through the save service.
    auto save = [&](u16 version, u32 size, void (*change)(std::vector<u8>&), u32 flipData) {
        ReplayFiles::Header h;
        ReplayFiles::HeaderOfRace(&h);
        std::vector<u8> bytes(ReplayFiles::kHeaderFileSize);
        ReplayFiles::EncodeHeader(h, bytes.data());
        ReplaySeal::Encode(ReplaySeal::Of(Replay::Buffer()->data, recorded.dataEnd), bytes.data() + ReplayFiles::kHeaderSize);
        if (change) change(bytes);
        bytes.resize(size);
        std::vector<u8> memory(Replay::Buffer()->data, Replay::Buffer()->data + Replay::Buffer()->size);
        if (flipData != 0xFFFFFFFFu) memory[flipData] ^= 0x10;
        return SaveFile::SaveWithChecksum("replay(noassert)|Replay good/buffer", bytes.data(), size, memory.data(),
                                          u32(memory.size()), version);
    };
    const struct Case {
        const char* name;
        u16 version;
        u32 size;
        void (*change)(std::vector<u8>&);
        u32 flipData;
        Problem problem;
    } cases[] = {
        {"as saved", ReplayFiles::kVersion, ReplayFiles::kHeaderFileSize, nullptr, 0xFFFFFFFFu, Problem::kNone},
        {"another fingerprint", ReplayFiles::kVersion, ReplayFiles::kHeaderFileSize,
         [](std::vector<u8>& b) { b[ReplayFiles::kHeaderSize] ^= 1; }, 0xFFFFFFFFu, Problem::kOtherVersion},
        {"the layout before the seal", 1, ReplayFiles::kHeaderSize, nullptr, 0xFFFFFFFFu, Problem::kOtherVersion},
        {"a bit of the recording", ReplayFiles::kVersion, ReplayFiles::kHeaderFileSize, nullptr, 40, Problem::kDamaged},
        {"a bit past the recording", ReplayFiles::kVersion, ReplayFiles::kHeaderFileSize, nullptr,
         recorded.dataEnd + 4, Problem::kNone},
        {"another data length", ReplayFiles::kVersion, ReplayFiles::kHeaderFileSize,
         [](std::vector<u8>& b) { b[ReplayFiles::kHeaderSize + 4] ^= 4; }, 0xFFFFFFFFu, Problem::kDamaged},
        {"a racing bike's logo of no kind", ReplayFiles::kVersion, ReplayFiles::kHeaderFileSize,
         [](std::vector<u8>& b) {
             RacingBike(b);
             LeBytes::StoreU32(b.data() + 32 + 276 + 24 * 2, 9);
         },
         0xFFFFFFFFu, Problem::kUnplayable},
        {"a racing bike's roster rider past the roster", ReplayFiles::kVersion, ReplayFiles::kHeaderFileSize,
         [](std::vector<u8>& b) {
             RacingBike(b);
             LeBytes::StoreU32(b.data() + 32 + 96 + 24, 22);
         },
         0xFFFFFFFFu, Problem::kUnplayable},
        {"not saved from a race", ReplayFiles::kVersion, ReplayFiles::kHeaderFileSize,
         [](std::vector<u8>& b) { b[0] = 0; }, 0xFFFFFFFFu, Problem::kUnplayable},
        {"a byte after a racing bike's further values", ReplayFiles::kVersion, ReplayFiles::kHeaderFileSize,
         [](std::vector<u8>& b) {
             RacingBike(b);
             b[32 + 96 + 30] = 1;
         },
         0xFFFFFFFFu, Problem::kNone},
        {"a byte of a slot without a bike", ReplayFiles::kVersion, ReplayFiles::kHeaderFileSize,
         [](std::vector<u8>& b) { b[32 + 468 * 5 + 100] = 1; }, 0xFFFFFFFFu, Problem::kNone},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(save(c.version, c.size, c.change, c.flipData)) << c.name;
        EXPECT_EQ(LoadNamed("good"), c.problem == Problem::kNone ? 0 : 1) << c.name;
        EXPECT_EQ(Replay::LastProblem(), c.problem) << c.name;
        EXPECT_EQ(ByteBuffer::IsEmpty(Replay::Buffer()), c.problem != Problem::kNone) << c.name;
        RecordSomething();
    }
    // The header file's checksum broken; no file at all.
    mounts.Put("save/Replay good/buffer_", data);
    std::string flipped = header;
    flipped[40] = char(flipped[40] ^ 0x5A);
    mounts.Put("save/Replay good/buffer", flipped);
    EXPECT_EQ(LoadNamed("good"), 1);
    EXPECT_EQ(Replay::LastProblem(), Problem::kDamaged);
    EXPECT_EQ(LoadNamed("none"), 1);
    EXPECT_EQ(Replay::LastProblem(), Problem::kMissing);
    // Loading off reads nothing: the last load's damage is not this one's.
    EXPECT_EQ(LoadNamed("good"), 1);
    ASSERT_EQ(Replay::LastProblem(), Problem::kDamaged);
    {
        TestSupport::TweakValuesGuard kept({"load/"});
        Tweak::ApplyLine("load/do_load=off", false, false);
        EXPECT_EQ(LoadNamed("good"), 1);
        EXPECT_EQ(Replay::LastProblem(), Problem::kUnreadable);
    }
}

TEST(ReplayFiles, SeventeenFoldersAreListedSixteenAtATime) {
    TempMounts mounts("replay_list");
    for (i32 i = 0; i < 17; ++i) {
        fs::create_directories(mounts.Folder() / ("save/Replay r" + std::to_string(100 + i)));
    }
    fs::create_directories(mounts.Folder() / "save/Player x");  // not a replay
    EXPECT_EQ(Replay::CountSlots(), 17);
    Replay::SlotList list;
    EXPECT_EQ(Replay::ListSlots(nullptr, false, &list), 16);
    EXPECT_FALSE(list.moreBefore);
    EXPECT_TRUE(list.moreAfter);
    Replay::SlotList back;
    EXPECT_EQ(Replay::ListSlots(nullptr, true, &back), 16);
    EXPECT_TRUE(back.moreBefore);
    EXPECT_FALSE(back.moreAfter);
    // Onwards from the last of the first page: the one left.
    Replay::SlotList rest;
    EXPECT_EQ(Replay::ListSlots(&list.slots[15], false, &rest), 1);
    EXPECT_TRUE(rest.moreBefore);
    EXPECT_FALSE(rest.moreAfter);
}

TEST(ReplayFiles, ANameWithSeparatorsIsSavedInsideTheReplayFolder) {
    TempMounts mounts("replay_escape");
    RecordSomething();
    ASSERT_TRUE(Replay::Save("../../outside/x"));
    EXPECT_TRUE(fs::exists(mounts.Folder() / "save/Replay _.__._outside_x/buffer"));
    EXPECT_FALSE(fs::exists(mounts.Folder() / "outside"));
    EXPECT_TRUE(Replay::Exists("../../outside/x"));
}

TEST(GhostFiles, ACopyWhoseDataCopyFailsLeavesNothing) {
    TempMounts mounts("ghost_copy");
    mounts.Put("save/Player a/ghost3", "header only");
    EXPECT_FALSE(Ghost::CopyBetweenFolders("save(noassert)|Player a", "save(noassert)|Player b", 3));
    EXPECT_FALSE(fs::exists(mounts.Folder() / "save/Player b/ghost3"));
    EXPECT_FALSE(fs::exists(mounts.Folder() / "save/Player b/ghost3_"));
    mounts.Put("save/Player a/ghost3_", "data");
    fs::create_directories(mounts.Folder() / "save/Player b");
    EXPECT_TRUE(Ghost::CopyBetweenFolders("save(noassert)|Player a", "save(noassert)|Player b", 3));
    EXPECT_EQ(mounts.Get("save/Player b/ghost3"), "header only");
    EXPECT_EQ(mounts.Get("save/Player b/ghost3_"), "data");
}

// Between players: both profiles must be in use and have a folder.
TEST(GhostFiles, ACopyBetweenPlayersNeedsBothProfilesInUse) {
    TempMounts mounts("ghost_copy_players");
    mounts.Put("save/Player a/ghost3", "header");
    mounts.Put("save/Player a/ghost3_", "data");
    fs::create_directories(mounts.Folder() / "save/Player b");
    const char* names[PlayerProfiles::kCount] = {"a", "b", "", nullptr};
    PlayerProfiles::SignOn(names, 0);
    EXPECT_FALSE(Ghost::CopyBetweenPlayers(0, 3, 3)) << "player 3 is not signed on";
    EXPECT_FALSE(Ghost::CopyBetweenPlayers(0, 2, 3)) << "a guest has no folder";
    EXPECT_FALSE(Ghost::CopyBetweenPlayers(0, 4, 3)) << "no fifth player";
    EXPECT_FALSE(fs::exists(mounts.Folder() / "save/Player b/ghost3"));
    EXPECT_TRUE(Ghost::CopyBetweenPlayers(0, 1, 3));
    EXPECT_EQ(mounts.Get("save/Player b/ghost3"), "header");
    EXPECT_EQ(mounts.Get("save/Player b/ghost3_"), "data");
    PlayerProfiles::SignOffAll(nullptr, nullptr);
}

// The messages of the alerts shown while it lives, each answered 0 (yes to
// a question, OK to a notice).
class AlertLog {
public:
    AlertLog() {
        s_log = this;
        ScreenStack::SetAlertHandler([](const ScreenStack::Alert& a) {
            s_log->messages.push_back(a.message);
            return 0;
        });
    }
    ~AlertLog() {
        ScreenStack::SetAlertHandler(nullptr);
        s_log = nullptr;
    }
    AlertLog(const AlertLog&) = delete;
    AlertLog& operator=(const AlertLog&) = delete;
    std::vector<std::string> messages;

private:
    static inline AlertLog* s_log = nullptr;
};

i32 g_ghostResult = -9;
i32 g_prompts = 0;
i32 g_promptAnswer = 1;

TEST(GhostFiles, TheLoadAsksFirstWhenThePlayersGhostIsThere) {
    TempMounts mounts("ghost_prompt");
    Replay::CreateBuffers();
    ScreenStack::SetAlertHandler([](const ScreenStack::Alert&) {
        ++g_prompts;
        return g_promptAnswer;
    });
    const auto load = [] {
        g_ghostResult = -9;
        Ghost::Load([](void*, i32 result) { g_ghostResult = result; }, nullptr);
        return g_ghostResult;
    };
    // No profile in use: refused at once.
    PlayerProfiles::SignOffAll(nullptr, nullptr);
    EXPECT_EQ(load(), -1);
    // A profile without a ghost of the circuit: none yet, nothing asked.
    const char* names[PlayerProfiles::kCount] = {"a", nullptr, nullptr, nullptr};
    PlayerProfiles::SignOn(names, 0);
    const PlayerProfile& profile = PlayerProfiles::Get(0);
    ASSERT_TRUE(profile.inUse && profile.HasFile());
    EXPECT_EQ(load(), Ghost::kNoGhost);
    EXPECT_EQ(g_prompts, 0);
    EXPECT_EQ(Ghost::LoadedRecord(), nullptr);
    // With a ghost file the player is asked; "no" gives it up.
    char name[256];
    Ghost::FileName(profile.folder, 0, name, sizeof name);
    const std::string file = std::string(name).substr(std::string(name).find('|') + 1);
    mounts.Put("save/" + file, "a ghost");
    EXPECT_EQ(load(), 1);
    EXPECT_EQ(g_prompts, 1);
    EXPECT_EQ(Ghost::LoadedRecord(), nullptr);
    ScreenStack::SetAlertHandler(nullptr);
    PlayerProfiles::SignOffAll(nullptr, nullptr);
}

// A ghost the player agreed to race that cannot be ridden, of another
// version or damaged, is told of in a message and then counts as none (the
// next lap may be saved over it); one whole and sealed that holds what the
// game does not take (its rider's logo of no kind, a valid byte of 2) is
// told of as one that could not be played and given up (1: no lap is saved
// over it), its file left as it was; a sound one loads.
TEST(GhostFiles, ARefusedGhostIsToldOfAndCountsAsNoneUnlessItIsWhole) {
    using ReplaySeal::Problem;
    TempMounts mounts("ghost_refused");
    RecordSomething();
    AlertLog alertLog;  // every question answered yes, every notice taken
    std::vector<std::string>& alerts = alertLog.messages;
    const char* names[PlayerProfiles::kCount] = {"g", nullptr, nullptr, nullptr};
    PlayerProfiles::SignOn(names, 0);
    const PlayerProfile& profile = PlayerProfiles::Get(0);
    ASSERT_TRUE(profile.inUse && profile.HasFile());
    char name[256];
    Ghost::FileName(profile.folder, 0, name, sizeof name);
    const std::string file = std::string(name).substr(std::string(name).find('|') + 1);
    fs::create_directories((mounts.Folder() / "save" / file).parent_path());
    ByteBuffer* a = Ghost::BufferA();
    ASSERT_NE(a, nullptr);
    const struct Case {
        const char* name;
        u16 version;
        u32 size;
        u32 flipSeal;  // a byte of the seal changed
        u32 flipData;
        u8 valid = 1;
        u32 logoKind = 0;  // the rider's first logo element's
        Problem problem;
    } cases[] = {
        {"as saved", ReplayFiles::kVersion, ReplayFiles::kGhostHeaderFileSize, 99, 0xFFFFFFFFu, 1, 0, Problem::kNone},
        {"another fingerprint", ReplayFiles::kVersion, ReplayFiles::kGhostHeaderFileSize, 0, 0xFFFFFFFFu, 1, 0,
         Problem::kOtherVersion},
        {"the layout before the seal", 1, ReplayFiles::kGhostHeaderSize, 99, 0xFFFFFFFFu, 1, 0,
         Problem::kOtherVersion},
        {"a bit of the lap", ReplayFiles::kVersion, ReplayFiles::kGhostHeaderFileSize, 99, 30, 1, 0,
         Problem::kDamaged},
        {"a logo of no kind", ReplayFiles::kVersion, ReplayFiles::kGhostHeaderFileSize, 99, 0xFFFFFFFFu, 1, 9,
         Problem::kUnplayable},
        {"a valid byte of 2", ReplayFiles::kVersion, ReplayFiles::kGhostHeaderFileSize, 99, 0xFFFFFFFFu, 2, 0,
         Problem::kUnplayable},
    };
    for (const Case& c : cases) {
        // A lap recorded in buffer A, saved as the game saves a ghost.
        Tally t;
        ByteBuffer::BeginRecording(a, &t);
        for (t.frame = 1; t.frame <= 30; ++t.frame) ByteBuffer::RecordFrame(a, t.frame % 10 == 0, &t);
        const BufferDescriptor d = ByteBuffer::GetDescriptor(a);
        const u32 words[7] = {0, d.size, u32(d.lapTime), d.flag, d.first, d.last, d.dataEnd};
        ReplayBikeRecord rider;
        rider.kind = 1;
        std::snprintf(rider.model, sizeof rider.model, "%s", "sport_a");
        LeBytes::StoreU32(rider.liveryTexts[0], c.logoKind);
        std::vector<u8> bytes(ReplayFiles::kGhostHeaderFileSize);
        ReplayFiles::EncodeGhostHeader(c.valid, words, rider, bytes.data());
        ReplaySeal::Encode(ReplaySeal::Of(a->data, d.dataEnd), bytes.data() + ReplayFiles::kGhostHeaderSize);
        if (c.flipSeal < ReplaySeal::kSize) bytes[ReplayFiles::kGhostHeaderSize + c.flipSeal] ^= 1;
        bytes.resize(c.size);
        std::vector<u8> memory(a->data, a->data + a->size);
        if (c.flipData != 0xFFFFFFFFu) memory[c.flipData] ^= 0x10;
        ASSERT_TRUE(SaveFile::SaveWithChecksum(name, bytes.data(), c.size, memory.data(), u32(memory.size()),
                                               c.version))
            << c.name;
        const std::string header = mounts.Get("save/" + file);
        ByteBuffer::Clear(a);
        alerts.clear();
        g_ghostResult = -9;
        Ghost::Load([](void*, i32 result) { g_ghostResult = result; }, nullptr);
        const bool kept = c.problem == Problem::kUnplayable;
        EXPECT_EQ(Ghost::LastProblem(), c.problem) << c.name;
        EXPECT_EQ(g_ghostResult, c.problem == Problem::kNone ? 0 : kept ? 1 : Ghost::kNoGhost) << c.name;
        EXPECT_EQ(Ghost::LoadedRecord() != nullptr, c.problem == Problem::kNone) << c.name;
        EXPECT_EQ(ByteBuffer::IsEmpty(a), c.problem != Problem::kNone) << c.name;
        EXPECT_EQ(mounts.Get("save/" + file), header) << c.name << ": left as it was";
        // The question, then for a refused ghost its message.
        ASSERT_EQ(alerts.size(), c.problem == Problem::kNone ? 1u : 2u) << c.name;
        if (c.problem != Problem::kNone) {
            const TextId said = c.problem == Problem::kOtherVersion ? TextIds::kGhostOtherVersion
                                : kept                              ? TextIds::kGhostUnplayable
                                                                    : TextIds::kGhostDamaged;
            const char* text = Text::Lookup(said);
            EXPECT_NE(alerts[1].find(text ? text : "?"), std::string::npos) << c.name << ": " << alerts[1];
        }
    }
    PlayerProfiles::SignOffAll(nullptr, nullptr);
}

// A save that cannot be written: the save folder is a file, so no folder
// can be made in it. The replay says why (the file system's error), leaves
// no folder behind, and saves once the folder is one again.
TEST(ReplayFiles, ASaveThatCannotBeWrittenSaysWhyAndLeavesNothing) {
    TempMounts mounts("replay_unwritable");
    RecordSomething();
    fs::remove_all(mounts.Folder() / "save");
    mounts.Put("save", "not a folder");
    u32 error = FileError::OK;
    EXPECT_FALSE(Replay::Save("blocked", &error));
    EXPECT_EQ(error, u32(FileError::PATH_NOT_FOUND));
    EXPECT_EQ(SaveFile::CauseText(error), TextIds::kSaveCauseNoFolder);
    fs::remove(mounts.Folder() / "save");
    fs::create_directories(mounts.Folder() / "save");
    EXPECT_TRUE(Replay::Save("blocked", &error));
    EXPECT_EQ(error, u32(FileError::OK));
    EXPECT_TRUE(fs::exists(mounts.Folder() / "save/Replay blocked/buffer_"));
}

// The ghost player's lap as a race leaves it: a ghost race's buffers, a lap
// recorded into the buffer the ghost plays from.
ByteBuffer* GhostLapInPlayer() {
    Replay::CreateBuffers();
    GameSettings::ghostBike.Set(true);
    GameSettings::storeReplay.Set(false);
    Replay::Reset(false);
    ByteBuffer* player = Ghost::Player();
    if (!player) return nullptr;
    Tally t;
    ByteBuffer::BeginRecording(player, &t);
    for (t.frame = 1; t.frame <= 30; ++t.frame) ByteBuffer::RecordFrame(player, t.frame % 10 == 0, &t);
    player->lapTime = 1234;
    return player;
}

// A best lap that cannot be written is kept: the player hears why once
// (the ghost's save-failure notice with its cause), and it is written at
// the next try once the folder takes it, whole: it loads as the ghost.
TEST(GhostFiles, ALapThatCannotBeWrittenIsKeptToldOfOnceAndWrittenLater) {
    TempMounts mounts("ghost_kept");
    AlertLog alertLog;  // every question answered yes, every notice taken
    std::vector<std::string>& alerts = alertLog.messages;
    ASSERT_NE(GhostLapInPlayer(), nullptr);
    // The profile's folder is a file: nothing can be written in it.
    mounts.Put("save/Player k", "not a folder");
    u32 error = FileError::OK;
    EXPECT_FALSE(Ghost::SaveTo("save(noassert)|Player k", 2, &error));
    EXPECT_EQ(error, u32(FileError::PATH_NOT_FOUND));
    EXPECT_EQ(Ghost::KeptCount(), 1);
    EXPECT_TRUE(alerts.empty()) << "the caller of SaveTo tells";
    // Each change of mode tries again; the player hears of it once.
    EXPECT_FALSE(Ghost::SaveKept());
    EXPECT_FALSE(Ghost::SaveKept());
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_NE(alerts[0].find(Text::Lookup(TextIds::kGhostNotSaved)), std::string::npos) << alerts[0];
    EXPECT_NE(alerts[0].find(Text::Lookup(TextIds::kSaveCauseNoFolder)), std::string::npos) << alerts[0];
    // The folder writable again: the next try writes it.
    fs::remove(mounts.Folder() / "save/Player k");
    fs::create_directories(mounts.Folder() / "save/Player k");
    EXPECT_TRUE(Ghost::SaveKept());
    EXPECT_EQ(Ghost::KeptCount(), 0);
    ByteBuffer* a = Ghost::BufferA();
    ByteBuffer::Clear(a);
    i32 result = -9;
    Ghost::LoadFrom("save(noassert)|Player k", 2, [](void* r, i32 got) { *static_cast<i32*>(r) = got; }, &result);
    EXPECT_EQ(result, 0);
    EXPECT_NE(Ghost::LoadedRecord(), nullptr);
    EXPECT_EQ(Ghost::LapTime(), 1234);
    EXPECT_EQ(alerts.size(), 1u);
    GameSettings::ghostBike.Set(false);
    Replay::Reset(false);
}

// The options menu's ghost that holds no lap loads as no ghost, without a
// word of another version or damage.
TEST(GhostFiles, AGhostOfNoLapLoadsAsNone) {
    TempMounts mounts("ghost_none");
    Replay::CreateBuffers();
    AlertLog alertLog;  // every question answered yes, every notice taken
    std::vector<std::string>& alerts = alertLog.messages;
    fs::create_directories(mounts.Folder() / "save/Player n");
    ASSERT_TRUE(Ghost::SaveNone("save(noassert)|Player n", 4));
    i32 result = -9;
    Ghost::LoadFrom("save(noassert)|Player n", 4, [](void* r, i32 got) { *static_cast<i32*>(r) = got; }, &result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Ghost::LastProblem(), ReplaySeal::Problem::kNone);
    EXPECT_EQ(Ghost::LoadedRecord(), nullptr);
    EXPECT_TRUE(alerts.empty()) << alerts.front();
}

// A file that is there but does not open (a folder in the header file's
// place) is unreadable, not damaged: a replay so is kept, and a ghost so
// is told of as unreadable and no lap may be saved over it.
TEST(ReplayFiles, AFileThatDoesNotOpenIsUnreadableNotDamaged) {
    using ReplaySeal::Problem;
    TempMounts mounts("replay_unreadable");
    RecordSomething();
    fs::create_directories(mounts.Folder() / "save/Replay shut/buffer");
    EXPECT_EQ(LoadNamed("shut"), 1);
    EXPECT_EQ(Replay::LastProblem(), Problem::kUnreadable);
    // A header whose data file does not open (the refused load emptied the
    // buffer: a recording again).
    RecordSomething();
    ASSERT_TRUE(Replay::Save("half"));
    fs::remove(mounts.Folder() / "save/Replay half/buffer_");
    fs::create_directories(mounts.Folder() / "save/Replay half/buffer_");
    EXPECT_EQ(LoadNamed("half"), 1);
    EXPECT_EQ(Replay::LastProblem(), Problem::kUnreadable);
    // Its data file missing: the pair is broken, damaged.
    fs::remove_all(mounts.Folder() / "save/Replay half/buffer_");
    EXPECT_EQ(LoadNamed("half"), 1);
    EXPECT_EQ(Replay::LastProblem(), Problem::kDamaged);

    AlertLog alertLog;  // every question answered yes, every notice taken
    std::vector<std::string>& alerts = alertLog.messages;
    const char* names[PlayerProfiles::kCount] = {"u", nullptr, nullptr, nullptr};
    PlayerProfiles::SignOn(names, 0);
    const PlayerProfile& profile = PlayerProfiles::Get(0);
    char name[256];
    Ghost::FileName(profile.folder, 0, name, sizeof name);
    const std::string file = std::string(name).substr(std::string(name).find('|') + 1);
    fs::create_directories(mounts.Folder() / "save" / file);
    g_ghostResult = -9;
    Ghost::Load([](void*, i32 result) { g_ghostResult = result; }, nullptr);
    EXPECT_EQ(Ghost::LastProblem(), Problem::kUnreadable);
    EXPECT_EQ(g_ghostResult, 1) << "given up, not none";
    ASSERT_EQ(alerts.size(), 2u);
    EXPECT_NE(alerts[1].find(Text::Lookup(TextIds::kGhostUnreadable)), std::string::npos) << alerts[1];
    EXPECT_TRUE(fs::is_directory(mounts.Folder() / "save" / file)) << "left as it was";
    PlayerProfiles::SignOffAll(nullptr, nullptr);
}

}  // namespace
