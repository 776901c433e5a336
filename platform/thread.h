// Threads and auto-reset events, in place of the system's thread and event calls.
#pragma once

#include <condition_variable>
#include <cstddef>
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

}  // namespace Plat
