// A tweak variable that another room owns (a cheat, a game setting, a camera
// count), found by its path once and looked up again only when variables
// have come or gone. Every read gives the caller's fallback while no such
// variable is registered, or while the one registered is of another kind.
#pragma once

#include "core/tweak/tweak_kinds.h"
#include "core/tweak/tweak_var.h"

class OwnedTweak {
public:
    explicit OwnedTweak(const char* path) : path_(path) {}

    // The variable, or null while none is registered under the path.
    TweakVar* Var() {
        if (TweakRegistry::Count() != count_) {
            count_ = TweakRegistry::Count();
            var_ = TweakRegistry::Find(path_);
        }
        return var_;
    }

    // An on/off or enumeration variable: whether its value is not 0.
    bool On(bool fallback = false) {
        const auto* e = dynamic_cast<const TweakEnum*>(Var());
        return e ? e->index != 0 : fallback;
    }
    // An enumeration's value or a whole number.
    i32 Int(i32 fallback) {
        TweakVar* var = Var();
        if (const auto* i = dynamic_cast<const TweakInt*>(var)) return i->value;
        if (const auto* e = dynamic_cast<const TweakEnum*>(var)) return i32(e->index);
        return fallback;
    }
    f32 Float(f32 fallback) {
        const auto* f = dynamic_cast<const TweakFloat*>(Var());
        return f ? f->Get() : fallback;
    }
    // The enumeration itself, for callers that set it.
    TweakEnum* Enum() { return dynamic_cast<TweakEnum*>(Var()); }
    TweakInt* IntVar() { return dynamic_cast<TweakInt*>(Var()); }

    const char* Path() const { return path_; }

private:
    const char* path_;
    u32 count_ = 0xFFFFFFFFu;
    TweakVar* var_ = nullptr;
};

// An on/off or enumeration variable another room owns: off while it is absent.
class NamedSwitch : public OwnedTweak {
public:
    using OwnedTweak::OwnedTweak;
    bool On() { return OwnedTweak::On(false); }
};
