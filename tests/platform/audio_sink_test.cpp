// The audio layer's own parts: the event group, the looping buffer's part
// notifications and locks, the WAV file, the lockstep sink's frames per
// step and its wait for the parts it freed, the free-running sink, and the
// VELKOR_AUDIO choices.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>

#include <atomic>
#include <cstring>

#include "core/types.h"
#include "platform/audio/audio.h"
#include "platform/audio/ring_buffer.h"
#include "platform/audio/wav_writer.h"
#include "platform/thread.h"
#include "platform/window.h"

namespace audio_sink_test {

using namespace Plat::Audio;

// Sets only the rate and the byte rate and leaves the rest at Format's defaults; the factor of
// four holds for frames of two 16-bit channels.
Format Stereo16(u32 rate = 44100) {
    Format f;
    f.rate = rate;
    f.bytesPerSecond = rate * 4;
    return f;
}

// The process id keeps test runs going on at the same time off each other's files; within one run,
// each test has to pass its own name.
std::string TempPath(const char* name) {
    return (std::filesystem::temp_directory_path() /
            (std::string("velkor_audio_") + std::to_string(getpid()) + "_" + name))
        .string();
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Each char goes through u8 before it is widened, since a signed char of 0x80 or more would
// otherwise fill the upper bits with ones. The caller must make sure that at + 3 lies inside the
// string.
u32 Le32At(const std::string& s, size_t at) {
    return u32(u8(s[at])) | u32(u8(s[at + 1])) << 8 | u32(u8(s[at + 2])) << 16 | u32(u8(s[at + 3])) << 24;
}

TEST(AudioEvents, WaitAnyTakesTheLowestSetEventAndCloseWakesWaiters) {
    Plat::EventGroup group;
    // Set in falling order, so that the answers 1 and then 3 show the lowest event winning, not
    // the earliest set. Each wait also uses up the event it returns, which is why the third wait
    // times out.
    group.Set(3);
    group.Set(1);
    group.Set(40);  // outside the group: ignored
    EXPECT_EQ(group.WaitAny(), 1);
    EXPECT_EQ(group.WaitAny(), 3);
    EXPECT_EQ(group.WaitAnyMs(10), Plat::EventGroup::kTimedOut);
    std::thread waiter([&] { EXPECT_EQ(group.WaitAny(), Plat::EventGroup::kClosed); });
    // Gives the waiter time to block, so that Close has a sleeping thread to wake. A waiter that
    // comes late still gets kClosed, because the closed state lasts until Reset.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    group.Close();
    waiter.join();
    EXPECT_EQ(group.WaitAny(), Plat::EventGroup::kClosed);
    group.Reset();
    group.Set(0);
    EXPECT_EQ(group.WaitAny(), 0);
}

TEST(AudioRing, APartsNotificationFiresWhenPlayReachesItsStart) {
    RingBuffer ring(Stereo16(), 4 * 16 * 4);  // 4 parts of 16 frames
    Plat::EventGroup group;
    const u32 offsets[4] = {0, 64, 128, 192};
    ASSERT_EQ(ring.SetNotifications(offsets, 4, &group), kOk);
    std::vector<u8> out(256);
    // Stopped: silence, and nothing moves.
    EXPECT_EQ(ring.Consume(out.data(), 100), 0);
    EXPECT_EQ(ring.PlayPosition(), 0u);
    ASSERT_EQ(ring.Play(), kOk);
    // The rows run on one ring, so each starts where the last one ended: 63, 64, 164, then 164 +
    // 92 = 256, which is position 0 again. That fourth row passes 192 and the wrap, setting events
    // 3 and 0, and the lowest, 0, is taken first.
    const struct {
        u32 bytes;
        int fired;
        int firstEvent;
        u32 position;
    } steps[] = {
        {63, 0, -1, 63},    // just short of part 1
        {1, 1, 1, 64},      // reaching it exactly counts
        {100, 1, 2, 164},   // into part 2
        {92, 2, 0, 0},      // part 3, then round to part 0
        {256, 4, 0, 0},     // a whole round: every part once
    };
    for (const auto& s : steps) {
        EXPECT_EQ(ring.Consume(out.data(), s.bytes), s.fired) << s.bytes;
        if (s.firstEvent >= 0) {
            EXPECT_EQ(group.WaitAnyMs(0), s.firstEvent) << s.bytes;
        }
        // Empties the group, so that an event left from this row can't be taken for the next row's
        // first one. Event numbers are never negative, and the timeout value is, which ends the
        // loop.
        while (group.WaitAnyMs(0) >= 0) {
        }
        EXPECT_EQ(ring.PlayPosition(), s.position) << s.bytes;
    }
}

TEST(AudioRing, LockGivesTheBytesAndWrapsIntoASecondRegion) {
    RingBuffer ring(Stereo16(), 256);
    void* a = nullptr;
    void* b = nullptr;
    u32 na = 0, nb = 0;
    ASSERT_EQ(ring.Lock(64, 64, &a, &na, &b, &nb), kOk);
    EXPECT_EQ(na, 64u);
    EXPECT_EQ(b, nullptr);
    std::memset(a, 7, na);
    ASSERT_EQ(ring.Unlock(a, na, b, nb), kOk);
    // 200 + 100 runs past the end at 256: 56 bytes fit before it, and the other 44 come from the
    // start of the buffer.
    ASSERT_EQ(ring.Lock(200, 100, &a, &na, &b, &nb), kOk);
    EXPECT_EQ(na, 56u);
    EXPECT_EQ(nb, 44u);
    // Still one, as the second lock has not been given back.
    EXPECT_EQ(ring.Unlocks(), 1u);
    // An offset equal to the buffer's size is already outside, and a length above the size is
    // refused even from offset 0.
    EXPECT_NE(ring.Lock(256, 4, &a, &na, &b, &nb), kOk);
    EXPECT_NE(ring.Lock(0, 300, &a, &na, &b, &nb), kOk);
    // What was written plays.
    ring.Play();
    std::vector<u8> out(128);
    ring.Consume(out.data(), 128);
    EXPECT_EQ(out[63], 0);
    EXPECT_EQ(out[64], 7);
    EXPECT_EQ(out[127], 7);
    // 8-bit silence is the middle value.
    Format f = Stereo16();
    f.bits = 8;
    f.blockAlign = 2;
    RingBuffer eight(f, 64);
    // This ring was never started, so what comes out is its silence and not its contents.
    eight.Consume(out.data(), 8);
    EXPECT_EQ(out[0], 0x80);
}

TEST(AudioWav, TheHeaderDescribesTheDataWrittenSoFar) {
    const std::string path = TempPath("writer.wav");
    // Mono 8-bit makes a frame one byte, so the data sizes below are simply the numbers of bytes
    // written.
    Format f;
    f.channels = 1;
    f.bits = 8;
    f.rate = 22050;
    f.blockAlign = 1;
    f.bytesPerSecond = 22050;
    {
        WavWriter w;
        ASSERT_TRUE(w.Open(path, f));
        const u8 bytes[5] = {1, 2, 3, 4, 5};
        ASSERT_TRUE(w.Write(bytes, 5));
        // Complete while still open: a run that stops here leaves a good file.
        const std::string now = ReadAll(path);
        // 44 bytes of header and the 5 data bytes.
        EXPECT_EQ(now.size(), 49u);
        EXPECT_EQ(Le32At(now, 40), 5u);
        ASSERT_TRUE(w.Write(bytes, 3));
    }
    const std::string file = ReadAll(path);
    ASSERT_EQ(file.size(), 52u);
    EXPECT_EQ(file.substr(0, 4), "RIFF");
    // The RIFF size leaves out its own first eight bytes: 52 - 8 = 44.
    EXPECT_EQ(Le32At(file, 4), 44u);
    EXPECT_EQ(file.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(Le32At(file, 16), 16u);
    EXPECT_EQ(Le32At(file, 20), 1u | 1u << 16);  // PCM, one channel
    EXPECT_EQ(Le32At(file, 24), 22050u);
    EXPECT_EQ(Le32At(file, 28), 22050u);
    EXPECT_EQ(Le32At(file, 32), 1u | 8u << 16);  // block align, bits
    EXPECT_EQ(file.substr(36, 4), "data");
    EXPECT_EQ(Le32At(file, 40), 8u);
    // The eighth data byte is the third of the second write, which shows that the write was
    // appended to the first five.
    EXPECT_EQ(u8(file[44 + 7]), 3u);
    std::filesystem::remove(path);
    WavWriter bad;
    EXPECT_FALSE(bad.Open("/nonexistent-folder/x.wav", f));
}

TEST(AudioLockstep, EachStepPlaysOneSixtiethOfASecondAndWaitsForTheFreedParts) {
    const std::string path = TempPath("lockstep.wav");
    std::unique_ptr<Device> device(CreateWavDevice(path, true));
    Format f = Stereo16(22050);  // 367.5 frames a step
    Buffer* raw = nullptr;
    // 8192 bytes, or 2048 frames: four parts of 512 frames, which is 2048 bytes each.
    ASSERT_EQ(device->CreateBuffer(f, 4 * 512 * 4, &raw), kOk);
    std::unique_ptr<Buffer> buffer(raw);
    Buffer* second = nullptr;
    // The device already has a buffer, so a second one is refused.
    EXPECT_EQ(device->CreateBuffer(f, 64, &second), kErrAllocated);
    Plat::EventGroup group;
    const u32 offsets[4] = {0, 2048, 4096, 6144};
    ASSERT_EQ(buffer->SetNotifications(offsets, 4, &group), kOk);
    ASSERT_EQ(buffer->Play(), kOk);
    // A mixer that writes the part before each one reached, after a delay
    // the step must wait out.
    std::atomic<int> refills{0};
    std::thread mixer([&] {
        for (;;) {
            const int e = group.WaitAny();
            if (e < 0) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            void* a;
            u32 n;
            // Event e means that play has entered part e, so the part behind it is free to fill:
            // (e + 3) % 4 gives part 0 for event 1 and part 3 for event 0.
            buffer->Lock(u32((e + 3) % 4) * 2048, 2048, &a, &n, nullptr, nullptr);
            // Counted before the unlock, because the step may return once the part is unlocked,
            // and the check on the main thread could then read the old count.
            refills.fetch_add(1);
            buffer->Unlock(a, n, nullptr, 0);
        }
    });
    int expectedRefills = 0;
    u64 frames = 0;
    for (int step = 1; step <= 12; ++step) {
        device->Step();
        const u64 before = frames;
        // The half frame is carried over, so steps of 367 and 368 alternate and two steps make
        // 735.
        frames += (step % 2 == 1) ? 367 : 368;
        // Counts the part starts crossed in this step. Step 1 ends at frame 367 and crosses none;
        // step 2 ends at 735 and crosses 512, so one refill is due. After twelve steps, 4410
        // frames have crossed eight.
        expectedRefills += int(frames / 512 - before / 512);
        EXPECT_EQ(refills.load(), expectedRefills) << step;
    }
    // Closing wakes the mixer with a negative answer, without which the join would wait for ever.
    // The buffer may go only after the join, since the mixer locks it.
    group.Close();
    mixer.join();
    buffer.reset();
    EXPECT_EQ(Le32At(ReadAll(path), 40), u32(frames * 4));
    std::filesystem::remove(path);
}

TEST(AudioFreeRunning, TheClockPlaysTheBufferInRealTime) {
    const std::string path = TempPath("free.wav");
    std::unique_ptr<Device> device(CreateWavDevice(path, false));
    Buffer* raw = nullptr;
    ASSERT_EQ(device->CreateBuffer(Stereo16(), 4 * 1024 * 4, &raw), kOk);
    std::unique_ptr<Buffer> buffer(raw);
    Plat::EventGroup group;
    const u32 offsets[4] = {0, 4096, 8192, 12288};
    buffer->SetNotifications(offsets, 4, &group);
    buffer->Play();
    device->Step();  // free-running: the game's step plays nothing
    // Part 1 is reached after 1024 frames (23 ms).
    EXPECT_EQ(group.WaitAnyMs(2000), 1);
    // The group is declared after the buffer and would be destroyed first; ending the buffer here
    // keeps the group alive for as long as the buffer can signal it.
    buffer.reset();
    EXPECT_GT(Le32At(ReadAll(path), 40), 4096u);
    std::filesystem::remove(path);
}

TEST(AudioChoice, VelkorAudioNamesTheBackend) {
    // Names match by exact case, and the file is all that follows the first colon, so a path may
    // hold colons itself. A wav choice without a file name is invalid.
    const struct {
        const char* text;
        bool valid;
        Choice::Kind kind;
        const char* file;
        bool lockstep;
    } cases[] = {
        {nullptr, true, Choice::Kind::Sdl, "", false},
        {"", true, Choice::Kind::Sdl, "", false},
        {"sdl", true, Choice::Kind::Sdl, "", false},
        {"null", true, Choice::Kind::Null, "", false},
        {"wav:out.wav", true, Choice::Kind::Wav, "out.wav", true},
        {"wav-free:/tmp/a:b.wav", true, Choice::Kind::Wav, "/tmp/a:b.wav", false},
        {"wav:", false, Choice::Kind::Sdl, "", false},
        {"alsa", false, Choice::Kind::Sdl, "", false},
        {"SDL", false, Choice::Kind::Sdl, "", false},
    };
    for (const auto& c : cases) {
        Choice choice;
        EXPECT_EQ(ParseChoice(c.text, &choice), c.valid) << (c.text ? c.text : "(null)");
        // After a refusal the other columns are only fillers and are not compared.
        if (!c.valid) continue;
        EXPECT_EQ(choice.kind, c.kind) << c.text;
        EXPECT_EQ(choice.file, c.file) << c.text;
        EXPECT_EQ(choice.lockstep, c.lockstep) << c.text;
    }
}

TEST(AudioChoice, HeadlessTheDefaultOutputIsTheNullOne) {
    // The rest depends on this: parsing still answers Sdl for this text, and it is CreateDevice
    // that puts the null output in its place.
    ASSERT_TRUE(Plat::IsHeadless());
    Choice choice;
    ASSERT_TRUE(ParseChoice("sdl", &choice));
    Device* made = nullptr;
    ASSERT_EQ(CreateDevice(choice, &made), kOk);
    std::unique_ptr<Device> device(made);
    EXPECT_STREQ(device->Name(), "null");
    // It plays on its clock and stops with its buffer.
    Buffer* b = nullptr;
    ASSERT_EQ(device->CreateBuffer(Stereo16(), 4096, &b), kOk);
    std::unique_ptr<Buffer> buffer(b);
    EXPECT_EQ(buffer->Play(), kOk);
    buffer.reset();
}

TEST(AudioChoice, OnlyTheNullOutputIsHeardByNobody) {
    // The devices are made together with the table, and each is owned only once its turn in the
    // loop comes. The check must therefore not leave the loop early, or the remaining devices
    // would leak.
    const struct {
        const char* what;
        Device* device;
        bool heard;
    } cases[] = {
        {"null", CreateNullDevice(), false},
        {"wav in lockstep", CreateWavDevice("", true), true},
        {"wav on its clock", CreateWavDevice("", false), true},
    };
    for (const auto& c : cases) {
        std::unique_ptr<Device> device(c.device);
        EXPECT_EQ(device->Heard(), c.heard) << c.what;
    }
}

TEST(AudioChoice, TheNullSinkRefusesFormatsItCannotPlay) {
    std::unique_ptr<Device> device(CreateNullDevice());
    Caps caps;
    ASSERT_EQ(device->GetCaps(&caps), kOk);
    EXPECT_TRUE(caps.flags & kCapsSecondary16Bit);
    Buffer* b = nullptr;
    Format f = Stereo16();
    f.bits = 12;
    EXPECT_EQ(device->CreateBuffer(f, 1024, &b), kErrBadFormat);
    // Starts again from a good format, so that only the size is wrong: 1023 bytes is not a whole
    // number of 4-byte frames.
    f = Stereo16();
    EXPECT_EQ(device->CreateBuffer(f, 1023, &b), kErrInvalidParam);
    // Neither refusal has written to the caller's pointer.
    EXPECT_EQ(b, nullptr);
}

}  // namespace audio_sink_test
