// The backends without a sound card: "null" plays nothing, keeps no clock
// and fires no part, for nobody hears it (the output paces itself); "wav"
// writes what it consumes to a WAV file, either on a real-time clock or in
// lockstep with the game's step.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/audio/ring_buffer.h"
#include "platform/audio/wav_writer.h"
#include "platform/thread.h"
#include "platform/time.h"

namespace Plat::Audio {

namespace {

class SoftwareDevice;

// A lockstep pacer gives up waiting for the mixer after this long, so that a
// stalled mixer slows the game down instead of stopping it.
constexpr int kLockstepWaitMs = 500;
// The clock plays the buffer in slices of this many per second.
constexpr std::uint32_t kClockSlicesPerSecond = 100;

class PacedBuffer final : public RingBuffer {
public:
    PacedBuffer(const Format& format, std::uint32_t bytes, SoftwareDevice* owner, bool lockstep)
        : RingBuffer(format, bytes), owner_(owner), lockstep_(lockstep) {}
    ~PacedBuffer() override;

    bool OpenWav(const std::string& path) { return wav_.Open(path, format()); }
    bool StartClock() { return clock_.Start(ClockMain, this, 64 * 1024); }
    void Detach() { owner_ = nullptr; }

    // One game step: plays rate / 60 frames (the remainders carried, so 60
    // steps play exactly rate frames), then waits until every part whose
    // start was reached has been written again.
    void Step() {
        const std::uint64_t rate = format().rate;
        const std::uint32_t frames = std::uint32_t((steps_ + 1) * rate / 60 - steps_ * rate / 60);
        ++steps_;
        scratch_.resize(std::size_t(frames) * format().blockAlign);
        const std::uint64_t base = Unlocks();
        const int fired = Consume(scratch_.data(), std::uint32_t(scratch_.size()));
        if (wav_.IsOpen()) wav_.Write(scratch_.data(), std::uint32_t(scratch_.size()));
        if (fired > 0) WaitForUnlocks(base + std::uint64_t(fired), kLockstepWaitMs);
    }

    bool lockstep() const { return lockstep_; }

private:
    static void ClockMain(void* self) { static_cast<PacedBuffer*>(self)->RunClock(); }

    void RunClock() {
        const std::uint32_t rate = format().rate;
        const std::int64_t frequency = PerfFrequency();
        std::vector<std::uint8_t> slice;
        std::uint64_t played = 0;  // frames
        const std::int64_t start = PerfCounter();
        for (std::uint64_t tick = 1; !stop_.load(std::memory_order_acquire); ++tick) {
            const std::uint64_t due = tick * rate / kClockSlicesPerSecond;
            const std::int64_t at = start + std::int64_t(tick * std::uint64_t(frequency) / kClockSlicesPerSecond);
            const std::int64_t now = PerfCounter();
            if (at > now) {
                // Closing the buffer ends the wait at once.
                std::unique_lock<std::mutex> hold(stopLock_);
                stopped_.wait_for(hold, std::chrono::nanoseconds((at - now) * 1000000000 / frequency),
                                  [this] { return stop_.load(std::memory_order_acquire); });
            }
            slice.resize(std::size_t(due - played) * format().blockAlign);
            played = due;
            Consume(slice.data(), std::uint32_t(slice.size()));
            if (wav_.IsOpen()) wav_.Write(slice.data(), std::uint32_t(slice.size()));
        }
    }

    SoftwareDevice* owner_;
    bool lockstep_;
    WavWriter wav_;
    Thread clock_;
    std::atomic<bool> stop_{false};
    std::mutex stopLock_;
    std::condition_variable stopped_;
    std::uint64_t steps_ = 0;
    std::vector<std::uint8_t> scratch_;

    friend class SoftwareDevice;
};

class SoftwareDevice final : public DeviceBase {
public:
    SoftwareDevice(const char* name, const Caps* caps, std::string wavFile, bool lockstep, bool heard)
        : DeviceBase(caps ? *caps : SoftwareCaps()),
          name_(name),
          wavFile_(std::move(wavFile)),
          lockstep_(lockstep),
          heard_(heard) {}
    ~SoftwareDevice() override {
        if (buffer_) buffer_->Detach();
    }


    Result CreateBuffer(const Format& format, std::uint32_t bytes, Buffer** buffer) override {
        if (const Result refused = RingBuffer::CheckRequest(format, bytes, buffer); refused != kOk) return refused;
        if (buffer_) return kErrAllocated;
        auto made = std::make_unique<PacedBuffer>(format, bytes, this, lockstep_);
        if (!wavFile_.empty() && !made->OpenWav(wavFile_)) return kErrGeneric;
        if (!lockstep_ && heard_ && !made->StartClock()) return kErrGeneric;
        buffer_ = made.release();
        *buffer = buffer_;
        return kOk;
    }

    void Step() override {
        if (buffer_ && buffer_->lockstep()) buffer_->Step();
    }
    const char* Name() const override { return name_; }
    bool Lockstep() const override { return lockstep_; }
    bool Heard() const override { return heard_; }

    void Forget(PacedBuffer* buffer) {
        if (buffer_ == buffer) buffer_ = nullptr;
    }

private:
    const char* name_;
    std::string wavFile_;
    bool lockstep_;
    bool heard_;
    PacedBuffer* buffer_ = nullptr;
};

PacedBuffer::~PacedBuffer() {
    {
        std::lock_guard<std::mutex> hold(stopLock_);
        stop_.store(true, std::memory_order_release);
    }
    stopped_.notify_all();
    clock_.Join();
    wav_.Close();
    if (owner_) owner_->Forget(this);
}

}  // namespace

Caps SoftwareCaps() {
    Caps caps;
    caps.flags = kCapsPrimaryMono | kCapsPrimaryStereo | kCapsPrimary8Bit | kCapsPrimary16Bit | kCapsContinuousRate |
                 kCapsSecondaryMono | kCapsSecondaryStereo | kCapsSecondary8Bit | kCapsSecondary16Bit;
    caps.values[kMinSecondarySampleRate] = 1000;
    caps.values[kMaxSecondarySampleRate] = 192000;
    caps.values[kPrimaryBuffers] = 1;
    return caps;
}

Device* CreateNullDevice(const Caps* caps) { return new SoftwareDevice("null", caps, std::string(), false, false); }

Device* CreateWavDevice(const std::string& file, bool lockstep, const Caps* caps) {
    return new SoftwareDevice("wav", caps, file, lockstep, true);
}

}  // namespace Plat::Audio
