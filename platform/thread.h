// Threads and auto-reset events, in place of the system's thread and event calls.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>

namespace Plat {

using ThreadFn = void (*)(void* arg);

class Thread {
public:
    Thread() = default;
    ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;
    // Starts fn(arg) on a new thread; stackBytes is a hint, raised to a safe minimum.
    bool Start(ThreadFn fn, void* arg, std::size_t stackBytes);
    // Waits for the thread to end (no-op when not started or already joined).
    void Join();
    bool Running() const { return started_; }

    struct Impl;

private:
    Impl* impl_ = nullptr;
    bool started_ = false;
};

// An auto-reset event: Set wakes one waiter, or the next one to wait.
class Event {
public:
    void Set();
    void Wait();
    // False on time-out.
    bool WaitMs(int timeoutMs);

private:
    std::mutex lock_;
    std::condition_variable cv_;
    bool signalled_ = false;
};

// Up to 32 auto-reset events that one thread waits on together, as a
// streaming sound buffer signals one event per part and its mixer waits for
// whichever comes.
class EventGroup {
public:
    static constexpr int kMaxEvents = 32;
    static constexpr int kClosed = -1;
    static constexpr int kTimedOut = -2;

    // Sets event index; an index outside 0..31 is ignored.
    void Set(int index);
    // Waits until any event is set, resets it and returns its index (the
    // lowest when several are); kClosed once Close was called.
    int WaitAny();
    // The same with a time-out: kTimedOut when none came in time.
    int WaitAnyMs(int timeoutMs);
    // Wakes every waiter with kClosed, now and at every later wait.
    void Close();
    // Clears every event and the closed state.
    void Reset();

private:
    int TakeLowest();

    std::mutex lock_;
    std::condition_variable cv_;
    std::uint32_t signalled_ = 0;
    bool closed_ = false;
};

}  // namespace Plat
