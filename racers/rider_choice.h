// The row that the last action-table choice picked, shared by every rider
// (rider_choice.cpp); a new race starts with none.
#pragma once

struct RiderAnim;

namespace RiderChoice {
extern const RiderAnim* lastAction;
}  // namespace RiderChoice
