// A 32-bit field that the main thread writes and the mixer thread reads (or
// the other way round) without a lock: one whole store at a time, never torn.
// Get and Set are plain loads and stores on the machines we build for.
// Publish and Acquire order a state change after the fields it depends on:
// a voice's position and sample are written before it is set playing.
#pragma once

#include <atomic>

template <class T>
class Shared {
public:
    constexpr Shared() : value_(T()) {}
    constexpr explicit Shared(T value) : value_(value) {}
    Shared(const Shared&) = delete;
    Shared& operator=(const Shared&) = delete;

    T Get() const { return value_.load(std::memory_order_relaxed); }
    void Set(T value) { value_.store(value, std::memory_order_relaxed); }
    // Plain reads and writes for fields that read like numbers (the levels).
    operator T() const { return Get(); }
    T operator=(T value) {
        Set(value);
        return value;
    }
    T Acquire() const { return value_.load(std::memory_order_acquire); }
    void Publish(T value) { value_.store(value, std::memory_order_release); }
    // Stores desired only while the field still holds expected.
    bool Replace(T expected, T desired) {
        return value_.compare_exchange_strong(expected, desired, std::memory_order_acq_rel,
                                              std::memory_order_relaxed);
    }

private:
    static_assert(sizeof(T) == 4, "shared fields are 32-bit");
    std::atomic<T> value_;
};
