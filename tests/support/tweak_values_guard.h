// Keeps the values of the tweak variables under some path prefixes (and
// the four blend factors) and puts them back when it goes, values, flags
// and ranges alike, whatever a test set in between, defaults outside a
// variable's range included. A settings line may carry a "(min, max)"
// clause or a "(...)" list of allowed values, so a file a test loads can
// leave a range behind as well as a value.
#pragma once

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/tweak/tweak_kinds.h"
#include "core/tweak/tweak_var.h"

namespace TestSupport {

class TweakValuesGuard {
public:
    explicit TweakValuesGuard(std::initializer_list<const char*> prefixes) {
        for (int i = 0; i < int(Tweak::kBlendCount); ++i) factors_[i] = Tweak::blendFactors[i];
        for (TweakVar* var : TweakRegistry::All()) {
            bool wanted = false;
            for (const char* prefix : prefixes) wanted = wanted || std::strncmp(var->Name(), prefix, std::strlen(prefix)) == 0;
            if (wanted) saved_.push_back(Save(var));
        }
    }
    ~TweakValuesGuard() {
        for (const Saved& s : saved_) Restore(s);
        for (int i = 0; i < int(Tweak::kBlendCount); ++i) Tweak::blendFactors[i] = factors_[i];
    }
    TweakValuesGuard(const TweakValuesGuard&) = delete;
    TweakValuesGuard& operator=(const TweakValuesGuard&) = delete;

    size_t Count() const { return saved_.size(); }

private:
    struct Saved {
        TweakVar* var;
        u32 flags;
        std::vector<f32> floats;
        i32 integer = 0;
        u32 index = 0;
        u32 count = 0;
        f32 min = 0.0f;
        f32 max = 0.0f;
        i32 intMin = 0;
        i32 intMax = 0;
        u32 mask = 0;
    };

    static Saved Save(TweakVar* var) {
        Saved s{var, var->flags, {}};
        if (auto* f = dynamic_cast<TweakFloat*>(var)) {
            s.floats = {f->value};
            s.min = f->min;
            s.max = f->max;
        }
        if (auto* n = dynamic_cast<TweakInt*>(var)) {
            s.integer = n->value;
            s.intMin = n->min;
            s.intMax = n->max;
        }
        if (auto* e = dynamic_cast<TweakEnum*>(var)) {
            s.index = e->index;
            s.mask = e->mask;
        }
        if (auto* v = dynamic_cast<TweakVec3*>(var)) s.floats = {v->x, v->y, v->z};
        if (auto* a = dynamic_cast<TweakFloatArray*>(var)) {
            s.floats.assign(a->values, a->values + a->capacity);
            s.count = a->count;
            s.min = a->min;
            s.max = a->max;
        }
        return s;
    }

    static void Restore(const Saved& s) {
        TweakVar* var = s.var;
        var->flags = s.flags;
        if (auto* f = dynamic_cast<TweakFloat*>(var)) {
            f->value = s.floats[0];
            f->min = s.min;
            f->max = s.max;
        }
        if (auto* n = dynamic_cast<TweakInt*>(var)) {
            n->value = s.integer;
            n->min = s.intMin;
            n->max = s.intMax;
        }
        if (auto* e = dynamic_cast<TweakEnum*>(var)) {
            e->index = s.index;
            e->mask = s.mask;
        }
        if (auto* v = dynamic_cast<TweakVec3*>(var)) {
            v->x = s.floats[0];
            v->y = s.floats[1];
            v->z = s.floats[2];
        }
        if (auto* a = dynamic_cast<TweakFloatArray*>(var)) {
            for (u32 i = 0; i < a->capacity; ++i) a->values[i] = s.floats[i];
            a->count = s.count;
            a->min = s.min;
            a->max = s.max;
        }
    }

    f32 factors_[Tweak::kBlendCount];
    std::vector<Saved> saved_;
};

// The prefixes of the bike parameter set, its switches and the game
// setting the bike loader reads.
class BikeParamsGuard : public TweakValuesGuard {
public:
    BikeParamsGuard() : TweakValuesGuard({"bike/", "brindle/", "debug/physbike", "display/bike/", "game/ai_difficulty"}) {}
};

}  // namespace TestSupport
