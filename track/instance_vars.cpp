/*
 * Defines the settings that an object type's parameters fill in and the Instance constructor
 * reads, and the race's own switches.
 */
#include "track/instance_vars.h"

#include <limits>

namespace InstanceVars {

TweakFloat mass("instance/mass", 0.5f, 0.0f, 2.0f);
TweakFloat cuboidX("instance/cuboidx", 1.0f, 0.0f, 10.0f);
TweakFloat cuboidY("instance/cuboidy", 1.0f, 0.0f, 10.0f);
TweakFloat cuboidZ("instance/cuboidz", 1.0f, 0.0f, 10.0f);
// The whole i32 range is allowed because the value is a set of flags, cast to u32 by the
// constructor.
TweakInt renderState("instance/renderstate", 0, std::numeric_limits<i32>::min(), std::numeric_limits<i32>::max());
TweakBool assertOn("instance/assert", true);
TweakBool render("instances/render", true);
TweakString fileName("instances/filename", 256, "");

}  // namespace InstanceVars
