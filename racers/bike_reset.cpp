// Putting a racer back where the race started it.
#include "racers/bike.h"

void Bike::ResetState(Bike* bike) {
    bike->position = bike->startPosition;
    bike->forward = bike->startForward;
    bike->up = bike->startUp;
    Reset(bike);
    PlaceOnGrid(bike);
}
