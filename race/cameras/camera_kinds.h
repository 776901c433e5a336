// The camera kinds' updates under the names the kinds go by, each the
// camera's own update of its kind (race/state/camera.h), run by the camera's
// update for its kind: the wheel cameras (17 and 18), the cockpit views
// (3 and 4), the start camera (19), the on-bike views (11 to 16), the crash
// camera (5). The free debug camera's is DebugCamera::UpdateFree
// (debug_camera.h).
#pragma once

struct Camera;

namespace WheelCamera {
// The front wheel's camera, or the back wheel's with rear.
void Update(Camera& camera, bool rear);
}  // namespace WheelCamera

namespace CockpitCamera {
void Update(Camera& camera);
}  // namespace CockpitCamera

namespace StartCamera {
void Update(Camera& camera);
}  // namespace StartCamera

namespace OnBikeCamera {
// The preset of the camera's kind, from its variables.
void Update(Camera& camera);
}  // namespace OnBikeCamera

namespace CrashCamera {
void Update(Camera& camera);
}  // namespace CrashCamera
