// The recording buffer: reservations at the end, alignment, the keyframe
// chain with its threshold, a recording moved to another address, damaged
// chains refused, a playback that passes its next keyframe ended, and the
// playback progress.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/files/le_bytes.h"
#include "core/memory/byte_buffer.h"

namespace {

// A tiny recorded world: a frame counter and a value that the frames
// change; a keyframe holds both plus padding of a chosen size; each frame
// records one byte of change.
class Counter : public KeyframeBody {
public:
    i32 frame = 0;
    u32 value = 0;
    u32 padding = 0;
    u32 read = 0;
    u8 in = 0;  // this step's input, recorded between keyframes
    u32 Flags() const override { return 0x55; }
    i32 Frame() const override { return frame; }
    void WriteState(ByteBuffer* b) override {
        ByteBuffer::PutU32(b, value);
        for (u32 i = 0; i < padding; ++i) ByteBuffer::PutU8(b, 0xAB);
    }
    bool ReadState(ByteBuffer* b, u32, i32 f, bool) override {
        const u8* p = ByteBuffer::Read(b, 4, 0);
        if (!p) return false;
        frame = f;
        value = LeBytes::LoadU32(p);
        for (u32 i = 0; i < padding; ++i) {
            if (!ByteBuffer::Read(b, 1, 1)) return false;
        }
        return true;
    }
    bool WriteFrame(ByteBuffer* b) override {
        u8* p = ByteBuffer::Write(b, 1, 1);
        if (p) *p = in;
        return p != nullptr;
    }
    bool ReadFrame(ByteBuffer* b) override {
        const u8* p = ByteBuffer::Read(b, 1, 1);
        if (p) {
            in = *p;
            ++read;
        }
        return p != nullptr;
    }
    // One step of the world.
    void Step() {
        ++frame;
        value = value * 7 + in;
    }
    // A step with a fresh input, as a player gives it.
    void PlayerStep() {
        in = u8(frame * 13 + 1);
        Step();
    }
};

struct Memory {
    std::vector<u8> bytes;
    ByteBuffer buffer;
    explicit Memory(u32 size) : bytes(size) { ByteBuffer::Attach(&buffer, bytes.data(), size); }
};

// Records n frames with a keyframe every `every` frames.
void Record(ByteBuffer* b, Counter* c, i32 n, i32 every) {
    ByteBuffer::BeginRecording(b, c);
    for (i32 i = 0; i < n; ++i) {
        c->PlayerStep();
        ByteBuffer::RecordFrame(b, c->frame % every == 0, c);
    }
}

TEST(ByteBuffer, ReservationsUpToTheEndAndTheOverflowStays) {
    struct Case {
        u32 size, first, second;
        bool secondFits;
    };
    const Case cases[] = {
        {8, 4, 4, true},    // ends exactly at the end
        {8, 4, 5, false},   // one byte more
        {8, 5, 3, false},   // aligned up to 8, then 3 more
        {8, 1, 2, true},    // 2-byte alignment: 2..4
    };
    for (const Case& c : cases) {
        Memory m(c.size);
        ASSERT_NE(ByteBuffer::Write(&m.buffer, c.first, 0), nullptr) << c.size << " " << c.first;
        EXPECT_EQ(ByteBuffer::Write(&m.buffer, c.second, 0) != nullptr, c.secondFits) << c.first << "+" << c.second;
        if (!c.secondFits) {
            EXPECT_EQ(m.buffer.overflow, 1);
            EXPECT_EQ(ByteBuffer::Write(&m.buffer, 0, 1), nullptr) << "the overflow stays";
        }
    }
}

TEST(ByteBuffer, AlignmentFollowsTheSize) {
    const struct {
        u32 n, alignment;
    } cases[] = {{1, 1}, {2, 2}, {3, 4}, {4, 4}, {16, 4}};
    for (const auto& c : cases) EXPECT_EQ(ByteBuffer::AlignmentFor(c.n, 0), c.alignment) << c.n;
    EXPECT_EQ(ByteBuffer::AlignmentFor(3, 1), 1u);
    Memory m(32);
    ByteBuffer::Write(&m.buffer, 1, 0);
    u8* two = ByteBuffer::Write(&m.buffer, 2, 0);
    u8* four = ByteBuffer::Write(&m.buffer, 3, 0);
    EXPECT_EQ(two - m.bytes.data(), 2);
    EXPECT_EQ(four - m.bytes.data(), 4);
}

TEST(ByteBuffer, PastTheThresholdEveryFrameIsAKeyframeThenTheRecordingStops) {
    Memory m(400);
    Counter c;
    c.padding = 20;  // keyframes of 48 bytes
    ByteBuffer::BeginRecording(&m.buffer, &c);
    ASSERT_EQ(m.buffer.keyframeSize, 48);
    // No keyframe is asked for: the first frame past the threshold is one,
    // and the recording stops with it.
    i32 frames = 0;
    for (; frames < 400 && !m.buffer.overflow; ++frames) {
        c.PlayerStep();
        ByteBuffer::RecordFrame(&m.buffer, false, &c);
    }
    EXPECT_EQ(m.buffer.overflow, 1);
    EXPECT_EQ(m.buffer.keyframes, 2u);
    EXPECT_EQ(ByteBuffer::KeyframeFrame(&m.buffer, m.buffer.last), frames);
    EXPECT_LE(m.buffer.writePos, m.buffer.end) << "nothing runs into the reserve";
    const u32 stopped = m.buffer.writePos;
    c.PlayerStep();
    ByteBuffer::RecordFrame(&m.buffer, true, &c);
    EXPECT_EQ(m.buffer.writePos, stopped) << "nothing is recorded after the overflow";
    // The last keyframe is whole: the recording plays to it.
    Counter p;
    p.padding = 20;
    ASSERT_TRUE(ByteBuffer::BeginRead(&m.buffer, &p, false));
    i32 steps = 0;
    while (ByteBuffer::ReadFrame(&m.buffer, &p, false) && steps < 1000) {
        p.Step();
        ++steps;
    }
    EXPECT_EQ(m.buffer.current, m.buffer.last);
}

TEST(ByteBuffer, PlaybackReproducesTheRecordingAndResumes) {
    Memory m(4096);
    Counter c;
    Record(&m.buffer, &c, 50, 10);
    const u32 endValue = c.value;
    const i32 endFrame = c.frame;
    ByteBuffer::CloseRecording(&m.buffer, &c);
    EXPECT_EQ(m.buffer.keyframes, 6u);  // frame 0, 10, ..., 50
    Counter live = c;
    c.value = 999;
    ASSERT_TRUE(ByteBuffer::BeginRead(&m.buffer, &c, true));
    EXPECT_EQ(c.frame, 0);
    while (ByteBuffer::ReadFrame(&m.buffer, &c, false)) c.Step();
    EXPECT_EQ(c.frame, endFrame);
    EXPECT_EQ(c.value, endValue);
    c.value = 5;
    EXPECT_TRUE(ByteBuffer::EndRead(&m.buffer, &c, true));
    EXPECT_EQ(c.value, 999u) << "the resume state comes back";
    EXPECT_EQ(m.buffer.writePos, ByteBuffer::GetDescriptor(&m.buffer).dataEnd);
    (void)live;
}

TEST(ByteBuffer, ARecordingCopiedToAnotherAddressPlaysTheSame) {
    Memory m(4096);
    Counter c;
    Record(&m.buffer, &c, 35, 10);
    const BufferDescriptor d = ByteBuffer::GetDescriptor(&m.buffer);
    const u32 endValue = c.value;

    std::vector<u8> other(8192 + 3);
    ByteBuffer moved;
    ByteBuffer::Attach(&moved, other.data() + 3, 8192);  // another, odd address
    std::memcpy(moved.data, m.bytes.data(), d.dataEnd);
    ASSERT_TRUE(ByteBuffer::SetDescriptor(&moved, d));
    EXPECT_EQ(moved.keyframes, 4u);
    Counter p;
    ASSERT_TRUE(ByteBuffer::BeginRead(&moved, &p, false));
    while (ByteBuffer::ReadFrame(&moved, &p, false)) p.Step();
    EXPECT_EQ(p.value, endValue);
}

TEST(ByteBuffer, DamagedChainsAreRefused) {
    Memory m(4096);
    Counter c;
    Record(&m.buffer, &c, 35, 10);
    const BufferDescriptor good = ByteBuffer::GetDescriptor(&m.buffer);
    const std::vector<u8> bytes(m.bytes.begin(), m.bytes.begin() + good.dataEnd);
    const u32 second = ByteBuffer::KeyframeNext(&m.buffer, good.first);
    ASSERT_GT(second, 0u);

    struct Case {
        const char* name;
        void (*damage)(std::vector<u8>& b, BufferDescriptor& d, u32 second);
    };
    const Case cases[] = {
        {"wild next link", [](std::vector<u8>& b, BufferDescriptor&, u32) { LeBytes::StoreU32(b.data() + 12, 0x7FFFFF00); }},
        {"a loop", [](std::vector<u8>& b, BufferDescriptor&, u32 s) { LeBytes::StoreU32(b.data() + s + 12, 0); }},
        {"falling frames", [](std::vector<u8>& b, BufferDescriptor&, u32 s) { LeBytes::StoreU32(b.data() + s + 4, u32(-5)); }},
        {"truncated data", [](std::vector<u8>&, BufferDescriptor& d, u32) { d.dataEnd = d.last + 8; }},
        {"first after last", [](std::vector<u8>&, BufferDescriptor& d, u32 s) { d.first = d.last + 4; (void)s; }},
        {"data end past the buffer", [](std::vector<u8>&, BufferDescriptor& d, u32) { d.dataEnd = 1u << 30; }},
        {"end link outside", [](std::vector<u8>& b, BufferDescriptor&, u32 s) { LeBytes::StoreU32(b.data() + 20, s + 100); }},
        {"last not reached", [](std::vector<u8>&, BufferDescriptor& d, u32) { d.last = d.last - 4; }},
        {"jumping frames", [](std::vector<u8>& b, BufferDescriptor& d, u32) { LeBytes::StoreU32(b.data() + d.last + 4, 0x7FFFFF00); }},
    };
    for (const Case& k : cases) {
        std::vector<u8> b = bytes;
        BufferDescriptor d = good;
        k.damage(b, d, second);
        Memory t(4096);
        std::memcpy(t.bytes.data(), b.data(), b.size());
        const char* why = nullptr;
        EXPECT_FALSE(ByteBuffer::SetDescriptor(&t.buffer, d, &why)) << k.name;
        EXPECT_NE(why, nullptr) << k.name;
        EXPECT_TRUE(ByteBuffer::IsEmpty(&t.buffer)) << k.name;
    }
    Memory t(4096);
    std::memcpy(t.bytes.data(), bytes.data(), bytes.size());
    EXPECT_TRUE(ByteBuffer::SetDescriptor(&t.buffer, good));
}

TEST(ByteBuffer, APlaybackThatPassesItsNextKeyframeEnds) {
    // Keyframes at frames 0, 10, 20 and 30 with ten frames of changes
    // after each; the second keyframe's frame is damaged so that the race
    // has passed it once the changes before it are played. The chain itself
    // passes the descriptor's checks (frames never fall, nor jump).
    struct Case {
        const char* name;
        i32 secondFrame;
    };
    const Case cases[] = {{"the first keyframe's frame again", 0}, {"a frame the changes before it pass", 5}};
    for (const Case& k : cases) {
        Memory m(4096);
        Counter c;
        Record(&m.buffer, &c, 35, 10);
        const BufferDescriptor d = ByteBuffer::GetDescriptor(&m.buffer);
        const u32 second = ByteBuffer::KeyframeNext(&m.buffer, d.first);
        LeBytes::StoreU32(m.bytes.data() + second + 4, u32(k.secondFrame));
        ASSERT_TRUE(ByteBuffer::SetDescriptor(&m.buffer, d)) << k.name;
        Counter p;
        ASSERT_TRUE(ByteBuffer::BeginRead(&m.buffer, &p, false)) << k.name;
        i32 steps = 0;
        while (steps < 1000 && ByteBuffer::ReadFrame(&m.buffer, &p, false)) {
            p.Step();
            ++steps;
        }
        EXPECT_EQ(steps, 10) << k.name << ": the frames before the passed keyframe, then the end";
        EXPECT_EQ(m.buffer.current, d.first) << k.name;
    }
}

TEST(ByteBuffer, ReadsStopAtTheDataEnd) {
    Memory m(64);
    ByteBuffer::Write(&m.buffer, 8, 0);
    m.buffer.dataEnd = 6;
    EXPECT_NE(ByteBuffer::Read(&m.buffer, 4, 0), nullptr);
    EXPECT_EQ(ByteBuffer::Read(&m.buffer, 4, 0), nullptr);
}

TEST(ByteBuffer, ProgressRunsFromTheFirstToTheLastKeyframe) {
    Memory m(4096);
    Counter c;
    EXPECT_EQ(ByteBuffer::PlaybackProgress(&m.buffer, 10), 0.0f) << "empty";
    ByteBuffer::BeginRecording(&m.buffer, &c);  // one keyframe: first equals last
    EXPECT_EQ(ByteBuffer::PlaybackProgress(&m.buffer, -1), 0.0f);
    EXPECT_EQ(ByteBuffer::PlaybackProgress(&m.buffer, 0), 1.0f);
    for (i32 i = 0; i < 20; ++i) {
        c.PlayerStep();
        ByteBuffer::RecordFrame(&m.buffer, c.frame % 20 == 0, &c);
    }
    EXPECT_EQ(ByteBuffer::PlaybackProgress(&m.buffer, 0), 0.0f);
    EXPECT_FLOAT_EQ(ByteBuffer::PlaybackProgress(&m.buffer, 5), 0.25f);
    EXPECT_EQ(ByteBuffer::PlaybackProgress(&m.buffer, 25), 1.0f);
}

}  // namespace
