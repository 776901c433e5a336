#include "physics/instance_body.h"

#include <cmath>

#include "physics/contact.h"
#include "physics/instance_hooks.h"

namespace InstanceRuntime {

TweakEnum type("instance/type",
               {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15"}, 8);
TweakFloat spinDamping("instance/runtime/spinDamping", 0.99f, 0.0f, 2.0f);
TweakFloat upforce("instance/runtime/upforce", 100.0f, 0.0f, 200.0f);
TweakFloat upforceClamp("instance/runtime/upforce_clamp", 100.0f, 0.0f, 200.0f);

}  // namespace InstanceRuntime

InstanceBody::InstanceBody(i32 kind) : kind_(kind) {}

void InstanceBody::AddImpulseAtPoint(const Vec3& impulse, const Vec3& lever, Contact* contact) {
    RigidBody::AddImpulseAtPoint(impulse, lever, contact);
    if (inverseMass != 0.0f) Instances::CallHooks(contact);
    angularMomentum = angularMomentum * InstanceRuntime::spinDamping.value;
    // Struck by a bike or another loose object (placed objects of kinds 3
    // to 7 strike without lift), the object is thrown up as well.
    if (!contact || !contact->other) return;
    const RigidBody* striker = contact->other != this ? contact->other : contact->owner;
    const i32 kind = striker ? striker->Kind() : 0;
    const f32 size = std::sqrt(Vec3::Dot(impulse, impulse));
    if ((kind >= 3 && kind <= 7) || !(size > 0.0f)) return;
    const f32 lift = std::fmin(size * InstanceRuntime::upforce.value, InstanceRuntime::upforceClamp.value);
    force = force + impulse + Vec3(0.0f, lift, 0.0f);
}

void InstanceBody::CollisionResponse(f32 dt) {
    // Nothing of a contact's own is kept; the walk is the library's.
    RigidBody::CollisionResponse(dt);
}
