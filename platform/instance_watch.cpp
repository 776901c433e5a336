#include "platform/instance_watch.h"

namespace Plat {

InstanceGuard::Result InstanceWatch::Start(const std::string& name, SignalFn onSignal, void* arg,
                                           std::size_t stackBytes) {
    const InstanceGuard::Result result = guard_.Acquire(name);
    if (result != InstanceGuard::Result::Acquired) return result;
    onSignal_ = onSignal;
    arg_ = arg;
    if (!thread_.Start(Watch, this, stackBytes)) {
        // Without a watcher the name would be held by a copy that never
        // answers: let the next copy have it instead.
        guard_.Close();
        return InstanceGuard::Result::Failed;
    }
    return result;
}

void InstanceWatch::Stop() {
    guard_.Close();
    thread_.Join();
}

void InstanceWatch::Watch(void* self) {
    auto* watch = static_cast<InstanceWatch*>(self);
    while (watch->guard_.WaitForSignal()) watch->onSignal_(watch->arg_);
}

}  // namespace Plat
