// Damage and dirt, the levels 0..1 the bike's drawing shows: damage from
// hard knocks while falling, grass and gravel dirt thrown up by a spinning
// back wheel, fading while the wheel runs on anything else.
#include <algorithm>
#include <cmath>

#include "core/tweak/tweak_kinds.h"
#include "bike/bike_body.h"
#include "physics/surface_material.h"
#include "racers/bike.h"
#include "racers/bike_tweaks.h"

void Bike::UpdateDamage(Bike* bike) {
    const BikeBody* body = bike->body;
    if (!body) return;
    if (bike->crashCount != 0) {
        const bool knock = body->biggestImpulse > BikeTweaks::damageCollide.Get();
        const bool tumble = Vec3::Length(bike->displacement) * bike->headingChange > BikeTweaks::damageSpeed.Get();
        if (knock || tumble) bike->damageTarget = std::min(bike->damageTarget + 1.0f, 1.0f);
    }
    bike->damage = std::min(bike->damage + 0.01f, bike->damageTarget);

    const Wheel& back = body->wheels[BikeBody::kBack];
    if (!back.inContact || back.surface == SurfaceMaterial::kNone) return;
    const f32 amount = std::min(std::fabs(back.spin), BikeTweaks::maxWheelspin.Get()) * BikeTweaks::dirtSpeed.Get();
    const f32 fade = amount * BikeTweaks::dirtFadeout.Get();
    const bool grass = back.surface == SurfaceMaterial::kGrass;
    const bool gravel = back.surface == SurfaceMaterial::kGravel;
    bike->grassDirt = grass ? std::min(bike->grassDirt + amount, 1.0f) : std::max(bike->grassDirt - fade, 0.0f);
    bike->gravelDirt = gravel ? std::min(bike->gravelDirt + amount, 1.0f) : std::max(bike->gravelDirt - fade, 0.0f);
}
