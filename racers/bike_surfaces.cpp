// What the wheels stand on: the road (and the pit lane's road, which
// switches the pit-lane limiter on), kerbs and run-off concrete count as
// the track; anything else counts a step off it. A knock against the
// track's tyre walls, barriers or sand spoils the lap; grass and gravel
// are ridden through, not hit.
#include "bike/bike_body.h"
#include "physics/surface_material.h"
#include "racers/bike.h"

namespace bike_surfaces {

using SM = SurfaceMaterial::Material;

// A knock on these does not spoil the lap.
bool HarmlessToHit(u32 material) {
    switch (material) {
        case SM::kNone: case SM::kTrack: case SM::kDarkTrack: case SM::kPitlane:
        case SM::kGrass: case SM::kKerb: case SM::kGravel:
            return true;
        default:
            return false;
    }
}

}  // namespace bike_surfaces

void Bike::UpdateWheelSurfaces(Bike* bike) {
    using SM = SurfaceMaterial::Material;
    const BikeBody* body = bike->body;
    if (!body) return;
    bike->offTrackLatch = 0;
    for (const Wheel& wheel : body->wheels) {
        if (!wheel.inContact) continue;
        switch (wheel.surface) {
            case SM::kNone: case SM::kKerb: case SM::kConcrete:
                bike->offTrackCount = 0;
                break;
            case SM::kTrack: case SM::kDarkTrack:
                bike->inPitLane = 0;
                bike->offTrackCount = 0;
                break;
            case SM::kPitlane:
                bike->inPitLane = 1;
                bike->offTrackCount = 0;
                break;
            default:
                if (!bike->offTrackLatch) {
                    ++bike->offTrackCount;
                    bike->offTrackLatch = 1;
                }
                break;
        }
    }
    // The step's hardest knock, when it was against the track itself.
    if (body->biggestImpulse > 0.0f && body->biggestImpulseKind == 0 &&
        !bike_surfaces::HarmlessToHit(body->biggestImpulseSurface)) {
        bike->lapInvalid = 1;
        bike->leftTrack = 1;
    }
}
