/*
 * Defines track effect functions with empty bodies: each call returns at once and changes no
 * state, so their order and number make no difference here.
 */
#include "track/effects/race_effects.h"

namespace Reflections {
void Load() {}
void Draw(const TrackView&) {}
}  // namespace Reflections

namespace SunFlare {
void Load() {}
void TestVisibility(const TrackView&) {}
void Draw(const TrackView&) {}
}  // namespace SunFlare

namespace Sun2 {
void Reset() {}
void Draw(const TrackView&) {}
void RenderPass(const TrackView&) {}
}  // namespace Sun2

namespace Lightning {
void Load() {}
void Update() {}
}  // namespace Lightning

namespace WaterTrails {
void Load() {}
void Update() {}
void Draw(const TrackView&) {}
}  // namespace WaterTrails

namespace Droplets {
// The i32 is unnamed because it is ignored: zero, negative and large values all do nothing.
void Load(i32) {}
void Update(i32) {}
void Draw(const TrackView&) {}
void DrawStencilled(const TrackView&) {}
}  // namespace Droplets
