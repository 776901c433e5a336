// A rider's initials badge in a box of the frontend's screens: a player's
// own rider shows its three letters in its contrasting colours with an
// outline, a roster rider the badge picture it brings, no rider a plain box
// in the panel colour.
#pragma once

#include "ui/colour.h"

class RosterRider;
class TweakFloat;

namespace RiderInitials {

extern TweakFloat outline, width, height, skew;

void Draw(const RosterRider* rider, const Vec2& topLeft, const Vec2& bottomRight);

}  // namespace RiderInitials
