// A racer's physical side: its body, compound shape and collision object,
// made when the race starts and placed at the bike's placement.
#include <cstdio>

#include "bike/bike_body.h"
#include "bike/bike_contact.h"
#include "bike/bike_files.h"
#include "bike/bike_machine.h"
#include "bike/bike_params.h"
#include "bike/bike_shape.h"
#include "physics/collision_world.h"
#include "race/state/entrant.h"

bool BikeMachine::Create(BikeMachine* bike, const char* modelName) {
    static const Entrant kNone;
    const Entrant& e = bike->entrant ? *bike->entrant : kNone;
    std::snprintf(bike->paramPath, sizeof bike->paramPath, BikeFiles::kModelFormat, modelName ? modelName : "");
    // The parameters have to be loaded before the body is made, because its constructor runs
    // Setup, which copies them into the body's fields.
    LoadParams(bike, "cache|");
    bike->engineModel = BikeParams::engine.engineModel.Get();

    bike->body = new BikeBody(bike);
    // A failed return frees nothing: what was made so far stays on the bike for ReleasePhysics,
    // which copes with a missing contact.
    if (!bike->body) return false;
    bike->shape = new BikeShape();
    if (!bike->shape) return false;
    bike->shape->SetBody(bike->body);
    bike->shape->SizeFromParams();
    bike->shape->Place(bike->body->position, bike->body->rotation);

    bike->contact = new BikeContact(bike->shape, bike->body, bike);
    if (!bike->contact) return false;
    bike->contact->collidesWithBodies = e.seeThrough ? 0 : 1;
    CollisionWorld::AddBody(bike->contact, false, e.kind == kEntrantRemotePlayer);

    bike->tractionLevel = 255;
    // This waits for the body, since the gearbox mode is set only when there is one; called
    // earlier it would record just the flag.
    SetPlayerControlled(bike, e.playerFlag != 0);
    bike->shownRevs = 0.0f;
    return true;
}

void BikeMachine::ReleasePhysics(BikeMachine* bike) {
    // The world lets go of the contact before it is deleted, and the contact goes before the shape
    // and body it was built from. The nulls make a second call harmless.
    if (bike->contact) CollisionWorld::RemoveBody(bike->contact);
    delete bike->contact;
    delete bike->shape;
    delete bike->body;
    bike->contact = nullptr;
    bike->shape = nullptr;
    bike->body = nullptr;
}

void BikeMachine::SetPlayerControlled(BikeMachine* bike, bool flag) {
    bike->playerFlag = flag ? 1 : 0;
    if (bike->body) bike->body->gearbox.mode = flag ? Gearbox::kPlayer : Gearbox::kShiftPoints;
}
