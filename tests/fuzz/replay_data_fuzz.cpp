// Fuzz target of the replay data reader: the input's first 28 bytes are a
// descriptor, the rest the recording's bytes. A descriptor the buffer takes
// saves back as one taken the same way, and is played through to its end
// by a reader that takes a word a keyframe and a byte a frame: every read
// stays inside the data end, and the walk ends.
//
// Build as a libFuzzer target with -DVELKOR_FUZZ_REPLAY_DATA; the tests
// below replay the corpus tests/fuzz/corpus/replay_data/.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/files/le_bytes.h"
#include "core/memory/byte_buffer.h"
#include "tests/support/fuzz_corpus.h"

namespace ReplayDataFuzz {

constexpr u32 kSize = 0x4000;

// A recorded world of one word and one input byte a frame.
class World : public KeyframeBody {
public:
    i32 frame = 0;
    u32 value = 0;
    u8 in = 0;
    const ByteBuffer* watched = nullptr;
    bool passed = false;
    u32 Flags() const override { return 0; }
    i32 Frame() const override { return frame; }
    void WriteState(ByteBuffer* b) override { ByteBuffer::PutU32(b, value); }
    bool ReadState(ByteBuffer* b, u32, i32 f, bool) override {
        const u8* p = ByteBuffer::Read(b, 4, 0);
        Check(b);
        if (!p) return false;
        frame = f;
        value = LeBytes::LoadU32(p);
        return true;
    }
    bool WriteFrame(ByteBuffer* b) override {
        u8* p = ByteBuffer::Write(b, 1, 1);
        if (p) *p = in;
        return p != nullptr;
    }
    bool ReadFrame(ByteBuffer* b) override {
        const u8* p = ByteBuffer::Read(b, 1, 1);
        Check(b);
        if (p) in = *p;
        return p != nullptr;
    }
    void Check(const ByteBuffer* b) {
        if (b->readPos > ByteBuffer::ReadLimit(b) || b->readPos > b->size) passed = true;
    }
    // A keyframe may carry any frame number, up to the last a word holds:
    // no race runs past it (2^31 steps are more than a year), so the walk
    // stops there.
    bool AtLastFrame() const { return frame == INT32_MAX; }
    void Step() {
        ++frame;
        value = value * 31 + in;
    }
};

struct Outcome {
    bool taken = false;
    i32 steps = 0;
    std::string problem;
};

Outcome Run(const u8* data, size_t size) {
    Outcome out;
    if (size < 28) return out;
    BufferDescriptor d;
    d.base = LeBytes::LoadU32(data);
    d.size = LeBytes::LoadU32(data + 4);
    d.lapTime = i32(LeBytes::LoadU32(data + 8));
    d.flag = LeBytes::LoadU32(data + 12);
    d.first = LeBytes::LoadU32(data + 16);
    d.last = LeBytes::LoadU32(data + 20);
    d.dataEnd = LeBytes::LoadU32(data + 24);
    std::vector<u8> memory(kSize, 0);
    std::memcpy(memory.data(), data + 28, std::min<size_t>(size - 28, kSize));
    ByteBuffer buffer;
    ByteBuffer::Attach(&buffer, memory.data(), kSize);
    out.taken = ByteBuffer::SetDescriptor(&buffer, d);
    if (!out.taken) return out;
    // Saved, the recording's descriptor is the buffer's: taken again over
    // the same bytes it gives back the same descriptor.
    const BufferDescriptor saved = ByteBuffer::GetDescriptor(&buffer);
    std::vector<u8> copy = memory;
    ByteBuffer again;
    ByteBuffer::Attach(&again, copy.data(), kSize);
    if (!ByteBuffer::SetDescriptor(&again, saved)) {
        out.problem = "a descriptor taken and saved is not taken again";
        return out;
    }
    const BufferDescriptor twice = ByteBuffer::GetDescriptor(&again);
    if (std::memcmp(&twice, &saved, sizeof twice) != 0) {
        out.problem = "a descriptor taken and saved reads back otherwise";
        return out;
    }
    World w;
    if (!ByteBuffer::BeginRead(&buffer, &w, false)) return out;
    // A frame a step: the walk cannot outlast the bytes it reads and the
    // frames between the first keyframe and the last (the chain's frames
    // never fall, nor jump further than a recorder's longest interval).
    const i64 span = i64(ByteBuffer::KeyframeFrame(&buffer, buffer.last)) - ByteBuffer::KeyframeFrame(&buffer, buffer.first);
    const i64 most = i64(kSize) * 4 + 16 + span;
    while (out.steps < most && !w.AtLastFrame() && ByteBuffer::ReadFrame(&buffer, &w, false)) {
        w.Step();
        ++out.steps;
        if (w.passed) break;
    }
    if (w.passed) out.problem = "a read passed the data end";
    if (out.steps >= most) out.problem = "the playback does not end";
    return out;
}

std::vector<u8> Recorded() {
    std::vector<u8> memory(kSize);
    ByteBuffer b;
    ByteBuffer::Attach(&b, memory.data(), kSize);
    World w;
    ByteBuffer::BeginRecording(&b, &w);
    for (i32 i = 0; i < 40; ++i) {
        w.in = u8(i * 5);
        w.Step();
        ByteBuffer::RecordFrame(&b, w.frame % 10 == 0, &w);
    }
    const BufferDescriptor d = ByteBuffer::GetDescriptor(&b);
    std::vector<u8> out(28 + d.dataEnd);
    const u32 words[7] = {0, d.size, u32(d.lapTime), d.flag, d.first, d.last, d.dataEnd};
    for (u32 i = 0; i < 7; ++i) LeBytes::StoreU32(out.data() + 4 * i, words[i]);
    std::memcpy(out.data() + 28, memory.data(), d.dataEnd);
    return out;
}

std::map<std::string, std::vector<u8>> Seeds() {
    std::vector<u8> loop = Recorded();
    const u32 first = LeBytes::LoadU32(loop.data() + 16);
    const u32 second = LeBytes::LoadU32(loop.data() + 28 + first + 12);
    LeBytes::StoreU32(loop.data() + 28 + second + 12, first);  // back to the first
    std::vector<u8> wild = Recorded();
    LeBytes::StoreU32(wild.data() + 28 + first + 12, 0x7FFFFFF0);
    std::vector<u8> cut = Recorded();
    cut.resize(cut.size() / 2);
    // The last keyframe's frame far past the one before: the playback
    // would wait for it without end.
    std::vector<u8> jump = Recorded();
    const u32 last = LeBytes::LoadU32(jump.data() + 20);
    LeBytes::StoreU32(jump.data() + 28 + last + 4, 0x7FFFFF00);
    // The first keyframe at the last frame a word holds: the walk stops
    // there.
    std::vector<u8> top = Recorded();
    LeBytes::StoreU32(top.data() + 28 + first + 4, 0x7FFFFFFF);
    // The second keyframe of the first one's frame, and of a frame the
    // changes before it pass: the race passes the keyframe, which would
    // never come.
    std::vector<u8> again = Recorded();
    LeBytes::StoreU32(again.data() + 28 + second + 4, LeBytes::LoadU32(again.data() + 28 + first + 4));
    std::vector<u8> passed = Recorded();
    LeBytes::StoreU32(passed.data() + 28 + second + 4, 5);
    return {{"recorded", Recorded()}, {"loop", loop},       {"wild_link", wild},       {"cut", cut},
            {"jumping_frames", jump}, {"empty", {}},        {"top_frame", top},        {"frame_again", again},
            {"passed_keyframe", passed}};
}

}  // namespace ReplayDataFuzz

#ifdef VELKOR_FUZZ_REPLAY_DATA
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    TestSupport::FuzzAbortOn(ReplayDataFuzz::Run(data, size).problem);
    return 0;
}
#endif

namespace {

TEST(ReplayDataFuzz, ReplaysTheCorpus) {
    int replayed = 0;
    for (const auto& [name, bytes] : TestSupport::FuzzCorpus("replay_data")) {
        const ReplayDataFuzz::Outcome out = ReplayDataFuzz::Run(bytes.data(), bytes.size());
        EXPECT_EQ(out.problem, "") << name;
        if (name == "recorded") {
            EXPECT_TRUE(out.taken);
            EXPECT_EQ(out.steps, 40);
        }
        if (name == "loop" || name == "wild_link" || name == "jumping_frames") {
            EXPECT_FALSE(out.taken) << name;
        }
        if (name == "frame_again" || name == "passed_keyframe") {
            // Taken, and played up to the keyframe the race passes.
            EXPECT_TRUE(out.taken) << name;
            EXPECT_EQ(out.steps, 10) << name;
        }
        ++replayed;
    }
    EXPECT_GE(replayed, 5);
}

TEST(ReplayDataFuzz, TheCorpusHoldsTheSeeds) {
    TestSupport::ExpectCorpusHoldsSeeds("replay_data", ReplayDataFuzz::Seeds());
}

}  // namespace
