/*
 * Defines the single shared instance of each handling variable group.
 */
#include "bike/bike_handling.h"

namespace BikeHandling {

StepVars step;
WheelVars wheel;
CrashVars crash;
BrakeAssistVars brakeAssist;

}  // namespace BikeHandling
