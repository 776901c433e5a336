/*
 * Holds the sound as a ring of bytes that one side fills through Lock and Unlock while a pacer
 * drains it through Consume. Consume moves the play position and sets the event of each part start
 * it passes, which tells the writer where there is room. Unlock in turn counts the finished
 * writes, so a pacer can wait for the writer to catch up. The position and the playing flag are
 * atomic, while the notification table and the unlock count each have their own mutex.
 */
#include "platform/audio/ring_buffer.h"

#include <chrono>
#include <cstring>

#include "platform/thread.h"

namespace Plat::Audio {

RingBuffer::RingBuffer(const Format& format, std::uint32_t bytes) : format_(format), data_(bytes) {
    // Playing before the first write gives silence, not a loud constant level.
    std::memset(data_.data(), SilenceByte(), data_.size());
}

Result RingBuffer::CheckRequest(const Format& format, std::uint32_t bytes, Buffer** buffer) {
    if (!buffer) return kErrInvalidParam;
    *buffer = nullptr;
    // For 16-bit stereo blockAlign must be 2 * 16 / 8 = 4.
    if ((format.channels != 1 && format.channels != 2) || (format.bits != 8 && format.bits != 16) ||
        format.rate == 0 || format.blockAlign != format.channels * format.bits / 8) {
        return kErrBadFormat;
    }
    if (bytes == 0 || bytes % format.blockAlign != 0) return kErrInvalidParam;
    return kOk;
}

Result RingBuffer::SetNotifications(const std::uint32_t* offsets, int count, EventGroup* group) {
    if (count < 0 || count > EventGroup::kMaxEvents || (count > 0 && (!offsets || !group))) return kErrInvalidParam;
    if (Playing()) return kErrInvalidParam;
    // Every offset is checked before one is stored, so a refused call leaves the old table whole.
    for (int i = 0; i < count; ++i) {
        if (offsets[i] >= data_.size()) return kErrInvalidParam;
    }
    std::lock_guard<std::mutex> g(notifyLock_);
    for (int i = 0; i < count; ++i) offsets_[i] = offsets[i];
    notifyCount_ = count;
    group_ = group;
    return kOk;
}

Result RingBuffer::Play() {
    playing_.store(true, std::memory_order_release);
    return kOk;
}

Result RingBuffer::Stop() {
    playing_.store(false, std::memory_order_release);
    return kOk;
}

Result RingBuffer::Lock(std::uint32_t offset, std::uint32_t bytes, void** first, std::uint32_t* firstBytes,
                        void** second, std::uint32_t* secondBytes) {
    const std::uint32_t size = Size();
    if (!first || !firstBytes || offset >= size || bytes == 0 || bytes > size) return kErrInvalidParam;
    // In a buffer of 1000 bytes, a request for 300 at offset 900 gives a head of 100 and a second
    // region of 200 from the start.
    const std::uint32_t head = bytes <= size - offset ? bytes : size - offset;
    *first = data_.data() + offset;
    *firstBytes = head;
    if (second) *second = head < bytes ? data_.data() : nullptr;
    if (secondBytes) *secondBytes = bytes - head;
    return kOk;
}

// Lock hands out pointers into the ring itself, so nothing has to be copied back and the arguments
// are ignored.
Result RingBuffer::Unlock(void*, std::uint32_t, void*, std::uint32_t) {
    {
        std::lock_guard<std::mutex> g(unlockLock_);
        ++unlocks_;
    }
    unlockCv_.notify_all();
    return kOk;
}

int RingBuffer::Consume(std::uint8_t* out, std::uint32_t count) {
    if (!Playing()) {
        std::memset(out, SilenceByte(), count);
        return 0;
    }
    const std::uint32_t size = Size();
    const std::uint32_t start = position_.load(std::memory_order_relaxed);
    std::uint32_t at = start;
    // Copies in runs that end at the ring's edge, so a count larger than the ring simply goes
    // round again.
    for (std::uint32_t left = count; left > 0;) {
        const std::uint32_t n = left < size - at ? left : size - at;
        std::memcpy(out, data_.data() + at, n);
        out += n;
        left -= n;
        at = at + n == size ? 0 : at + n;
    }
    // Published before the events are set, so a thread woken by one reads the new position.
    position_.store(at, std::memory_order_release);

    // A part start is reached when it lies within the bytes just played,
    // counting the end of the span and not its beginning.
    int fired = 0;
    std::lock_guard<std::mutex> g(notifyLock_);
    for (int i = 0; i < notifyCount_; ++i) {
        // With size 1000 and start 900, offset 0 is 100 bytes ahead and fires once count is 100 or
        // more. Offset 900 itself gives 0, which is taken as a full turn of 1000.
        std::uint32_t distance = (offsets_[i] + size - start) % size;
        if (distance == 0) distance = size;
        if (distance <= count) {
            group_->Set(i);
            ++fired;
        }
    }
    return fired;
}

std::uint64_t RingBuffer::Unlocks() const {
    std::lock_guard<std::mutex> g(unlockLock_);
    return unlocks_;
}

bool RingBuffer::WaitForUnlocks(std::uint64_t target, int timeoutMs) {
    std::unique_lock<std::mutex> g(unlockLock_);
    // The count only grows, so an unlock made before this wait began still counts towards target.
    return unlockCv_.wait_for(g, std::chrono::milliseconds(timeoutMs), [&] { return unlocks_ >= target; });
}

}  // namespace Plat::Audio
