/*
 * Passes the world's per-sub-step calls on to the body and does nothing for an object without one,
 * so bodiless objects can take the same calls.
 */
#include "physics/collision_object.h"

#include "physics/rigid_body.h"
#include "physics/shape.h"

bool CollisionObject::IsCollidable() const { return enabled && shape; }

// Says nothing about the shape, so the sweep asks IsCollidable before this.
bool CollisionObject::IsAwake() const { return enabled && !(body && body->IsAsleep()); }

void CollisionObject::ClearContactSummary() {
    if (body) body->ClearContactSummary();
}

void CollisionObject::CollisionResponse(f32 dt) {
    if (body) body->CollisionResponse(dt);
}

void CollisionObject::AddGravity(f32 dt) {
    if (body) body->AddGravity(dt);
}

void CollisionObject::StepContacts(f32 dt) {
    if (body) body->StepContacts(dt);
}

void CollisionObject::Integrate(f32 dt) {
    if (body) body->Integrate(dt);
}

void CollisionObject::UpdateBounds(f32 /*dt*/) {
    if (body && shape && !body->IsAsleep()) shape->UpdateBounds(body->position, body->rotation);
}
