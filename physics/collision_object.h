// How the world sees an object that takes part in collision: its shape, its
// body (none for the track) and two flags. Subclasses (the bike's contact
// object, placed objects) answer some questions their own way.
#pragma once

#include "core/types.h"

class Shape;
class RigidBody;

class CollisionObject {
public:
    CollisionObject() = default;
    CollisionObject(Shape* objectShape, RigidBody* objectBody) : shape(objectShape), body(objectBody) {}
    virtual ~CollisionObject() = default;

    // Enabled and with a shape.
    virtual bool IsCollidable() const;
    // Enabled and its body (if any) not asleep.
    virtual bool IsAwake() const;
    // Whether it meets other bodies, not only the static world.
    virtual bool CollidesWithBodies() const { return IsCollidable(); }
    virtual bool IsActive() const { return active != 0; }
    virtual void ClearContactSummary();
    virtual void CollisionResponse(f32 dt);
    virtual void AddGravity(f32 dt);
    virtual void StepContacts(f32 dt);
    virtual void Integrate(f32 dt);
    // Unless the body sleeps, moves the shape to the body's placement.
    virtual void UpdateBounds(f32 dt);
    virtual void AfterIntegrate() {}

    Shape* shape = nullptr;
    u8 enabled = 1;
    u8 active = 1;
    RigidBody* body = nullptr;
};
