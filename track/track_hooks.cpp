// What the rooms under the track ask of it, installed when the program
// starts: the bike's physics stands on the circuit's collision mesh and is
// handed it instead of including the track.
#include "bike/bike_machine.h"
#include "track/track.h"

namespace track_hooks {

bool Install() {
    BikeMachine::groundMesh = Track::CollisionMesh;
    return true;
}

[[maybe_unused]] const bool g_installed = Install();

}  // namespace track_hooks
