// How long a test waits for what it checks, and the one way it waits.
//
// A test waits for the thing itself (a child's end, a window, a line in a
// log, a reply on a socket), asking again and again until it is there; the
// limits below only end a wait for something that never comes. They sit far
// above what the thing takes on a loaded machine: CI runs the tests on two
// busy cores, where a start-up that takes a second alone can take a minute,
// and the sanitizer build is slower again. A limit costs nothing when the
// thing comes early, where a fixed sleep costs its whole length every time
// and still fails when the machine is slower than its guess.
//
// A check of a time the program promises ("the window is gone within two
// seconds of SIGTERM") keeps the promise's own figure, measured from the
// moment the promise starts to run, beside these limits.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace TestSupport {

// What a quiet machine does within seconds: a process's start, its window,
// a virtual display, a port that takes connections, a reply, a log line.
inline constexpr double kAppearLimit = 300;
// A process told to end (a signal, a closed window, a quit command), or a
// run of a few seconds, to its end.
inline constexpr double kEndLimit = 300;
// A scripted run of the game or of a tool that takes a minute or more on a
// quiet machine, to its end.
inline constexpr double kRunLimit = 3600;

// The moment limitSeconds from its making.
class Deadline {
public:
    explicit Deadline(double limitSeconds)
        : end_(std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                      std::chrono::duration<double>(limitSeconds))) {}
    bool Passed() const { return std::chrono::steady_clock::now() > end_; }

private:
    std::chrono::steady_clock::time_point end_;
};

// Asks done() at once and then every `every` until it says yes or
// limitSeconds have passed; done() may act as well (pump a window's
// messages, read a pipe, press a key again). Whether it said yes.
inline bool WaitUntil(const std::function<bool()>& done, double limitSeconds,
                      std::chrono::milliseconds every = std::chrono::milliseconds(20)) {
    const Deadline limit(limitSeconds);
    for (;;) {
        if (done()) return true;
        if (limit.Passed()) return false;
        std::this_thread::sleep_for(every);
    }
}

}  // namespace TestSupport
