/*
 * Keeps the shader kind of each material group and the texture pointers of the loaded weather, and
 * chooses the road's kind from the settings. The table is filled during static initialisation;
 * Track::LoadWeather then overwrites the road's entry with RoadKind's answer and fills the
 * pointers.
 */
#include "track/drawing/weather_set.h"

#include "core/tweak/tweak_kinds.h"
#include "core/tweak/tweak_var.h"
#include "core/tweak/owned_tweak.h"
#include "graphics/device_vars.h"
#include "graphics/texture_settings.h"
#include "track/weather_files.h"

namespace TrackGroupShaders {

u32 table[kGroups];

namespace {
constexpr u8 kStartKinds[kGroups] = {2, 2, 2, 2, 8, 2, 2, 2, 2, 2, 2, 17, 2};
// Filled before any track loads, whatever the order of start-up.
const bool g_initialised = (Init(), true);
}  // namespace

void Init() {
    for (u32 g = 0; g < kGroups; ++g) table[g] = kStartKinds[g];
}

// The weather proposes a kind, then the later tests can only lower it to 2: rain with reflections
// gives 4, but a third camera makes it 2.
u32 RoadKind(const RoadInputs& in) {
    u32 kind = 2;
    if (in.weather == 2) {
        kind = in.reflections ? 4 : 2;
    } else {
        kind = in.specular ? 6 : 2;
    }
    if (!in.pixelShaders || in.textureLayers < 4) kind = 2;
    if (in.cameras > 2) kind = 2;
    return kind;
}

RoadInputs CurrentRoadInputs(i32 weather) {
    static NamedSwitch reflections("display/reflection/draw");
    RoadInputs in;
    in.weather = weather;
    in.specular = WeatherSet::showSpecular.Get();
    in.reflections = reflections.On();
    in.pixelShaders = Dx::pixelShader.Get();
    in.textureLayers = TextureSettings::layers.Get();
    static OwnedTweak cameras("camera/num_cameras");
    // Without a camera count, one view is assumed.
    const TweakInt* cameraCount = cameras.IntVar();
    in.cameras = cameraCount ? cameraCount->value : 1;
    return in;
}

}  // namespace TrackGroupShaders

namespace WeatherSet {

// The order must match the weather numbers, as LoadWeather indexes by them.
const char* const kWeatherWords[3] = {"sunny", "cloudy", "rainy"};

TweakBool showSpecular("track/show/specular", true);

Texture* bikeReflection = nullptr;
Texture* glassReflection = nullptr;
Texture* radiosity = nullptr;
Texture* trackTextures[WeatherFiles::kMaxTrackTextures] = {};
u32 trackTextureCount = 0;

// Frees nothing; it nulls every slot, even those past trackTextureCount.
void Clear() {
    bikeReflection = nullptr;
    glassReflection = nullptr;
    radiosity = nullptr;
    for (Texture*& t : trackTextures) t = nullptr;
    trackTextureCount = 0;
}

}  // namespace WeatherSet
