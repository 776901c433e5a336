// A racer's bike made as the race makes it, for tests of what reads the bike
// (its sound, the cameras, the pad's rumble): our generated generic file
// and the model's file run through the bike parameter set, then
// Bike::Create builds the body from them (BikeBody::Setup), so that every
// field the set-up fills (the engine's ceiling, the engine-model code, ...)
// is the game's own and never the test's. Tests that include this link the
// bike parameter generator's library; a BikeParamsGuard held beside the
// bikes puts the parameter set back afterwards.
#pragma once

#include <string>

#include "core/tweak/tweak_file.h"
#include "physics/collision_world.h"
#include "race/state/entrant.h"
#include "racers/bike.h"
#include "tools/bike_params/bike_models.h"

namespace TestSupport {

// The generated files of model applied to the parameter set (the generic
// file first, as every bike runs it).
inline void ApplyGeneratedParams(const std::string& model) {
    for (const char* name : {"generic.params", ""}) {
        const std::string wanted = name[0] ? std::string(name) : model + ".params";
        for (const BikeParamsGen::ParamsFile& f : BikeParamsGen::MakeFiles()) {
            if (f.Name() != wanted) continue;
            const std::string text = f.Text();
            Tweak::LoadText(text.c_str(), text.size(), false);
        }
    }
}

// An entrant of the kind and its bike of the model, made through the set-up
// (the caller has initialised the physics world); released with it.
struct SetUpBike {
    Entrant entrant;
    Bike bike;
    SetUpBike(const std::string& model, i32 kind, i32 index = 0) {
        entrant.kind = kind;
        entrant.playerFlag = kind == kEntrantLocalPlayer ? 1 : 0;
        bike.index = index;
        bike.entrant = &entrant;
        ApplyGeneratedParams(model);
        made = Bike::Create(&bike, model.c_str());
    }
    ~SetUpBike() { Bike::ReleasePhysics(&bike); }
    SetUpBike(const SetUpBike&) = delete;
    SetUpBike& operator=(const SetUpBike&) = delete;
    bool made = false;
};

}  // namespace TestSupport
