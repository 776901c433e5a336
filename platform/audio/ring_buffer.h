// The looping buffer every audio backend plays from: the game writes parts
// through Lock/Unlock while the backend's pacer (SDL's callback, a clock
// thread, the game's step) consumes bytes at the play position and fires the
// notification of every part start it reaches.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/audio/audio.h"

namespace Plat::Audio {

class RingBuffer : public Buffer {
public:
    RingBuffer(const Format& format, std::uint32_t bytes);
    ~RingBuffer() override = default;

    // Whether a backend can make a buffer of this format and size: 8 or 16
    // bits, one or two channels, a rate, a whole number of blocks. Clears
    // *buffer first.
    static Result CheckRequest(const Format& format, std::uint32_t bytes, Buffer** buffer);

    Result SetNotifications(const std::uint32_t* offsets, int count, EventGroup* group) override;
    Result Play() override;
    Result Stop() override;
    Result Lock(std::uint32_t offset, std::uint32_t bytes, void** first, std::uint32_t* firstBytes, void** second,
                std::uint32_t* secondBytes) override;
    Result Unlock(void* first, std::uint32_t firstBytes, void* second, std::uint32_t secondBytes) override;
    std::uint32_t PlayPosition() const override { return position_.load(std::memory_order_acquire); }

    const Format& format() const { return format_; }
    std::uint32_t Size() const { return std::uint32_t(data_.size()); }
    bool Playing() const { return playing_.load(std::memory_order_acquire); }
    // The byte that is silence in this format (0x80 for 8-bit samples).
    std::uint8_t SilenceByte() const { return format_.bits == 8 ? 0x80 : 0x00; }

    // The pacer's side: copies count bytes from the play position into out
    // and advances it, firing each notification reached; silence, without
    // moving, while stopped. Returns how many notifications fired.
    int Consume(std::uint8_t* out, std::uint32_t count);

    // Unlocks so far; a lockstep pacer waits until every part it freed has
    // been written again.
    std::uint64_t Unlocks() const;
    // Waits until Unlocks() reaches target; false after timeoutMs.
    bool WaitForUnlocks(std::uint64_t target, int timeoutMs);

private:
    Format format_;
    std::vector<std::uint8_t> data_;
    std::atomic<std::uint32_t> position_{0};
    std::atomic<bool> playing_{false};

    // Set while stopped, read by the pacer under the lock.
    std::mutex notifyLock_;
    std::uint32_t offsets_[32] = {};
    int notifyCount_ = 0;
    EventGroup* group_ = nullptr;

    mutable std::mutex unlockLock_;
    std::condition_variable unlockCv_;
    std::uint64_t unlocks_ = 0;
};

// What every backend's device shares: no cooperative level to set, and the
// caps it was made with.
class DeviceBase : public Device {
public:
    explicit DeviceBase(const Caps& caps) : caps_(caps) {}
    Result SetCooperativeLevel(void*) override { return kOk; }
    Result GetCaps(Caps* caps) override {
        if (!caps) return kErrInvalidParam;
        *caps = caps_;
        return kOk;
    }

private:
    Caps caps_;
};

}  // namespace Plat::Audio
