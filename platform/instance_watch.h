// The single-instance guard with the thread that watches it. The first copy
// of a program holds the name and hears every later copy's signal on the
// watcher thread; both the game and the launcher keep one.
#pragma once

#include <cstddef>
#include <string>

#include "platform/instance_guard.h"
#include "platform/thread.h"

namespace Plat {

class InstanceWatch {
public:
    using SignalFn = void (*)(void* arg);

    InstanceWatch() = default;
    ~InstanceWatch() { Stop(); }
    InstanceWatch(const InstanceWatch&) = delete;
    InstanceWatch& operator=(const InstanceWatch&) = delete;

    // Takes the name and, when it was free, starts the watcher, which calls
    // onSignal(arg) on its own thread each time another copy signals. With
    // OtherSignalled the copy that holds the name has been told.
    InstanceGuard::Result Start(const std::string& name, SignalFn onSignal, void* arg, std::size_t stackBytes);
    // Releases the name and waits for the watcher to end; a copy started
    // afterwards takes the name as the first. Safe to call more than once.
    void Stop();

private:
    static void Watch(void* self);

    InstanceGuard guard_;
    Thread thread_;
    SignalFn onSignal_ = nullptr;
    void* arg_ = nullptr;
};

}  // namespace Plat
