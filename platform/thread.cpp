/*
 * Wraps pthreads and builds auto-reset events from a mutex, a condition variable and a stored
 * signal. A signal set while nobody waits is kept, and the wait that sees it clears it under the
 * same lock. Setting an event twice before a wait therefore counts once. A Thread is started and
 * joined by its owner, and its destructor joins too.
 */
#include "platform/thread.h"

#include <pthread.h>

#include <chrono>
#include <limits.h>

namespace Plat {

// Start data shared with the new thread. It lives on the heap at a fixed address and must stay
// there until the thread has been joined.
struct Thread::Impl {
    pthread_t handle;
    ThreadFn fn;
    void* arg;
};

static void* ThreadEntry(void* p) {
    auto* impl = static_cast<Thread::Impl*>(p);
    impl->fn(impl->arg);
    return nullptr;
}

// Blocks until the thread's function returns, so that function must be told to finish beforehand.
Thread::~Thread() { Join(); }

bool Thread::Start(ThreadFn fn, void* arg, std::size_t stackBytes) {
    // A thread that has ended but was not joined still counts as started; Join makes the object
    // usable again.
    if (started_) return false;
    // Filled before pthread_create, as the new thread may read fn and arg before that call
    // returns.
    impl_ = new Impl{pthread_t(), fn, arg};
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    // Small stacks are fine natively but not under the sanitizers, whose
    // frames are much larger: never go below 256 KB.
    std::size_t bytes = stackBytes < 256 * 1024 ? 256 * 1024 : stackBytes;
    if (bytes < std::size_t(PTHREAD_STACK_MIN)) bytes = PTHREAD_STACK_MIN;
    pthread_attr_setstacksize(&attr, bytes);
    const int rc = pthread_create(&impl_->handle, &attr, ThreadEntry, impl_);
    pthread_attr_destroy(&attr);
    if (rc != 0) {
        // No thread was created, so nothing else uses the block.
        delete impl_;
        impl_ = nullptr;
        return false;
    }
    started_ = true;
    return true;
}

void Thread::Join() {
    if (!started_) return;
    pthread_join(impl_->handle, nullptr);
    delete impl_;
    impl_ = nullptr;
    started_ = false;
}

void Event::Set() {
    std::lock_guard<std::mutex> g(lock_);
    signalled_ = true;
    cv_.notify_one();
}

void Event::Wait() {
    std::unique_lock<std::mutex> g(lock_);
    // The predicate returns at once for an earlier Set and sleeps on after a spurious wake-up.
    cv_.wait(g, [this] { return signalled_; });
    signalled_ = false;
}

bool Event::WaitMs(int timeoutMs) {
    std::unique_lock<std::mutex> g(lock_);
    if (!cv_.wait_for(g, std::chrono::milliseconds(timeoutMs), [this] { return signalled_; })) return false;
    signalled_ = false;
    return true;
}

void EventGroup::Set(int index) {
    // Also keeps the shift below within the 32 bits, beyond which it is undefined.
    if (index < 0 || index >= kMaxEvents) return;
    std::lock_guard<std::mutex> g(lock_);
    signalled_ |= std::uint32_t(1) << index;
    cv_.notify_one();
}

// Call with lock_ held and either closed_ set or a bit in signalled_: __builtin_ctz is undefined
// for 0. Closing wins over pending events.
int EventGroup::TakeLowest() {
    if (closed_) return kClosed;
    const int index = __builtin_ctz(signalled_);
    // Clears the lowest set bit: 0b1010 returns index 1 and leaves 0b1000 for the next wait.
    signalled_ &= signalled_ - 1;
    return index;
}

int EventGroup::WaitAny() {
    std::unique_lock<std::mutex> g(lock_);
    cv_.wait(g, [this] { return closed_ || signalled_ != 0; });
    return TakeLowest();
}

int EventGroup::WaitAnyMs(int timeoutMs) {
    std::unique_lock<std::mutex> g(lock_);
    if (!cv_.wait_for(g, std::chrono::milliseconds(timeoutMs), [this] { return closed_ || signalled_ != 0; })) {
        return kTimedOut;
    }
    return TakeLowest();
}

void EventGroup::Close() {
    std::lock_guard<std::mutex> g(lock_);
    closed_ = true;
    // All waiters must leave, not just one; closed_ stays set so later waits return at once.
    cv_.notify_all();
}

// Drops signals not yet taken, so call it before anything starts setting events for the new round.
void EventGroup::Reset() {
    std::lock_guard<std::mutex> g(lock_);
    closed_ = false;
    signalled_ = 0;
}

}  // namespace Plat
