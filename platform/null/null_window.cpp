// The null window backend: no display at all. Input comes only from
// Plat::InjectMessage; waiting is a condition variable that posting wakes.
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/window_backend.h"

namespace Plat {

namespace {

// Backend that keeps a remembered size and a wake flag instead of a window. Wake, usually called
// from another thread than the one in Wait, sets woken_ under lock_ and signals cv_; Wait sleeps
// until the flag is set or its time is up.
class NullWindowBackend final : public WindowBackend {
public:
    bool Create(const char*) override { return true; }
    void Destroy() override {}
    void Show(bool) override {}
    void SetClientSize(int width, int height) override {
        width_ = width;
        height_ = height;
    }
    void GetClientSize(int* width, int* height) override {
        *width = width_;
        *height = height_;
    }
    void GetClientOrigin(int* x, int* y) override {
        *x = 0;
        *y = 0;
    }
    void BringToFront() override { ++frontRequests_; }
    void SetCursorVisible(bool) override {}
    void WarpMouse(int, int) override {}
    // Null says there is no window handle, so callers must be ready for it.
    void* Native() override { return nullptr; }
    void Pump(std::vector<Message>&) override {}
    void Wait(int timeoutMs) override {
        std::unique_lock<std::mutex> g(lock_);
        // The flag, not the notification, decides when to return: a Wake that came before Wait
        // still counts, and a spurious wake-up goes back to sleep.
        auto ready = [this] { return woken_; };
        // A negative time-out waits without limit; 0 only checks the flag and returns at once.
        if (timeoutMs < 0) {
            cv_.wait(g, ready);
        } else {
            cv_.wait_for(g, std::chrono::milliseconds(timeoutMs), ready);
        }
        // Cleared while the lock is still held, so several Wakes before one Wait end only that one
        // wait.
        woken_ = false;
    }
    void Wake() override {
        std::lock_guard<std::mutex> g(lock_);
        woken_ = true;
        cv_.notify_all();
    }
    bool ShowMessageBox(const char*, const char*) override { return false; }

private:
    int width_ = 640;
    int height_ = 480;
    int frontRequests_ = 0;
    std::mutex lock_;
    std::condition_variable cv_;
    bool woken_ = false;
};

}  // namespace

WindowBackend* CreateNullWindowBackend() { return new NullWindowBackend(); }

}  // namespace Plat
