// The rigid body of a loose trackside object (a cone, a bale, a board) that
// a bike can knock over and send flying. Its kind is the value of
// "instance/type" when it is made (8 by default; 3 to 7 by the object's
// type when the instance loader makes it). A hit calls the instance hooks
// (when the body has mass), damps the object's spin and, from a bike or
// another loose object, throws it forwards and up.
#pragma once

#include "core/tweak/tweak_kinds.h"
#include "physics/rigid_body.h"

namespace InstanceRuntime {
extern TweakEnum type;
extern TweakFloat spinDamping;
extern TweakFloat upforce;
extern TweakFloat upforceClamp;
}  // namespace InstanceRuntime

class InstanceBody : public RigidBody {
public:
    explicit InstanceBody(i32 kind);

    i32 Kind() const override { return kind_; }
    void AddImpulseAtPoint(const Vec3& impulse, const Vec3& lever, Contact* contact) override;
    // The library's, after a walk over the body's contacts.
    void CollisionResponse(f32 dt) override;

private:
    i32 kind_;
};
