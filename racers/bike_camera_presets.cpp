#include "racers/bike_camera_presets.h"

#include <array>
#include <memory>

#include "core/tweak/tweak_kinds.h"
#include "racers/bike.h"

namespace bike_camera_presets {

constexpr i32 kFields = OnBikePreset::kFields;
constexpr i32 kPresets = OnBikePreset::kPresets;
// The variables in the order they register (and are listed in a settings
// dump): the heading (yrot) before the pitch (xrot), though the preset
// keeps the pitch first.
using F = OnBikePreset;
constexpr F::Field kOrder[kFields] = {F::kX, F::kY, F::kZ, F::kYRot, F::kXRot, F::kFov, F::kTrackPosXScale,
                                      F::kTrackPosYScale, F::kLeanAmount, F::kUseBikeCoords, F::kCoordSmoothing,
                                      F::kCrossSmoothing, F::kPosSmoothing, F::kLookAtBike};
constexpr const char* kNames[kFields] = {"x",    "y",   "z",   "yrot",          "xrot",          "fov",
                                         "trackposxscale", "trackposyscale", "leanamount", "usebikecoords",
                                         "coordsmoothing", "crosssmoothing", "possmoothing", "lookatbike"};
constexpr f32 kLow[kFields] = {-5, -5, -5, -3, -2, 0.1f, -2, -2, 0, 0, 0, 0, 0, 0};
constexpr f32 kHigh[kFields] = {5, 5, 5, 6, 2, 3.2f, 2, 2, 1, 1, 1, 1, 1, 1};
// Per variable, the six presets' defaults.
constexpr f32 kDefaults[kFields][kPresets] = {
    {0, 0, 1.0f, 0, 0, 0},
    {0.2f, 0, 0.12f, -0.04f, 0.21f, 0.5f},
    {1.07f, -1.01f, -0.9f, 0.95f, -1.0f, 0.9f},
    {3.14159f, 0, 0, 3.14159f, 0, 3.14f},
    {0.085f, 0, 0, -0.84f, -0.267f, 0.2f},
    {1.3f, 0.8f, 1.3f, 1.44f, 1.2f, 1.0f},
    {-0.8f, -0.8f, -2.0f, -1.57f, -1.5f, 2.0f},
    {0.2f, 0.08f, -0.6f, 0.008f, 0.08f, 0},
    {0.5f, 0.7f, 0.2f, 0, 0, 0.2f},
    {0, 0.15f, 0, 0, 0, 0},
    {0.95f, 0.95f, 0.97f, 0.66f, 0.95f, 0.95f},
    {0.9f, 0.9f, 0.9f, 0.99f, 0.9f, 0.985f},
    {0.2f, 0.15f, 0.15f, 0.36f, 0.15f, 0.15f},
    {0.2f, 0.5f, 0.55f, 0.82f, 0.5f, 0.5f},
};

// Indexed by variable (kOrder gives each one's field).
struct PresetVars {
    std::array<std::unique_ptr<TweakFloat>, kFields> field;
};

std::array<PresetVars, kPresets>& Vars() {
    static std::array<PresetVars, kPresets> vars = [] {
        std::array<PresetVars, kPresets> v;
        for (i32 n = 0; n < kPresets; ++n) {
            for (i32 f = 0; f < kFields; ++f) {
                v[size_t(n)].field[size_t(f)] = std::make_unique<TweakFloat>(
                    TweakName::Format("bike/cameras/tweakWheel%d/%s", n + 1, kNames[f]), kDefaults[f][n], kLow[f],
                    kHigh[f]);
            }
        }
        return v;
    }();
    return vars;
}
// Made with the program, so the settings file and the console find them.
const bool g_made = (Vars(), true);

}  // namespace bike_camera_presets

OnBikePreset OnBikePreset::FromVariables(i32 which) {
    using namespace bike_camera_presets;
    OnBikePreset p;
    if (which < 0 || which >= kPresets) which = 0;
    for (i32 f = 0; f < kFields; ++f) p.v[kOrder[f]] = Vars()[size_t(which)].field[size_t(f)]->Get();
    return p;
}

void Bike::CopyCameraPresets(Bike* bike) {
    for (i32 n = 0; n < OnBikePreset::kPresets; ++n) bike->cameraPresets[n] = OnBikePreset::FromVariables(n);
}
