// The single-instance guard: a named signal that the first copy of the program
// holds. It is an abstract-namespace Unix socket of that name, so it vanishes
// with the process and a crash never leaves a stale lock. A later copy
// connects and writes one byte, which is the signal.
#pragma once

#include <atomic>
#include <string>

namespace Plat {

class InstanceGuard {
public:
    enum class Result { Acquired, OtherSignalled, Failed };

    InstanceGuard() = default;
    ~InstanceGuard();
    InstanceGuard(const InstanceGuard&) = delete;
    InstanceGuard& operator=(const InstanceGuard&) = delete;

    // Takes the name, or signals the copy that holds it.
    Result Acquire(const std::string& name);
    // Blocks until another copy signals; false when the guard was closed or
    // the wait failed. A peer that connects and stays silent is dropped after
    // a second, and closing the guard ends the wait within a few
    // milliseconds even while such a peer is connected.
    bool WaitForSignal();
    // Releases the name; a blocked WaitForSignal returns false.
    void Close();

private:
    // True when the accepted peer sends its byte in time.
    bool ReadSignal(int peer) const;

    std::atomic<int> fd_{-1};
};

// The name both programs use: "Quillmar Owns This Machine", or the value of
// VELKOR_INSTANCE_NAME when set (so that tests running side by side do not
// count as copies of each other).
std::string InstanceName();

}  // namespace Plat
