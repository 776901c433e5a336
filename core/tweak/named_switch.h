// An on/off or enumeration variable that another subsystem owns (a cheat, a
// game setting), found by its path and looked up again only when the
// registry has changed. Off while no such variable is registered.
#pragma once

#include "core/tweak/tweak_kinds.h"
#include "core/tweak/tweak_var.h"

class NamedSwitch {
public:
    explicit NamedSwitch(const char* path) : path_(path) {}

    bool On() {
        if (TweakRegistry::Count() != count_) {
            count_ = TweakRegistry::Count();
            var_ = dynamic_cast<TweakEnum*>(TweakRegistry::Find(path_));
        }
        return var_ && var_->index != 0;
    }

private:
    const char* path_;
    u32 count_ = 0xFFFFFFFFu;
    TweakEnum* var_ = nullptr;
};
