// What the bike's physics asks of the racers, installed when the program
// starts: the physics stands below the racers and is handed these instead
// of including them. Every bike the physics holds is a racer's.
#include "bike/bike_machine.h"
#include "race/state/arcade_rules.h"
#include "racers/bike.h"
#include "racers/rider.h"

namespace racers_hooks {

bool Install() {
    BikeMachine::lostGround = [](BikeMachine* bike) { Bike::ResetState(static_cast<Bike*>(bike)); };
    BikeMachine::riderKnocked = [](BikeMachine* bike, BikeMachine* rival, const Vec3& direction) {
        Rider* rider = static_cast<Bike*>(bike)->rider;
        if (rider) rider->StartCollisionLook(static_cast<Bike*>(rival), direction);
    };
    BikeMachine::touched = [](BikeMachine* hitter, BikeMachine* victim) {
        ArcadeRules* arcade = static_cast<Bike*>(hitter)->arcade;
        if (arcade) arcade->NoteCrash(static_cast<Bike*>(victim));
    };
    return true;
}

[[maybe_unused]] const bool g_installed = Install();

}  // namespace racers_hooks
