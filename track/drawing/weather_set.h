// The weather set of a circuit: what of its drawing depends on the weather
// ("game/weather": sunny, cloudy, rainy) and is read at track load by
// Track::LoadWeather (weather_load.cpp): the track mesh's texture list, the
// sky dome and its colour, the cube maps the glass and the bikes reflect,
// the light map with the rectangle it covers, and the track mesh, built with
// a shader kind a material group.
#pragma once

#include "core/types.h"

class Texture;
class TweakBool;

namespace TrackGroupShaders {

constexpr u32 kGroups = 13;
constexpr u32 kRoadGroup = 0;

// One vertex-shader setting a material group (only byte 0, the kind, is
// used): gouraud (2) everywhere, glass (8) for the glass and face-the-
// camera sprites (17) for the face-me group; the road's entry is set at
// every weather load.
extern u32 table[kGroups];

// The start-up values.
void Init();

// What the road's kind depends on.
struct RoadInputs {
    i32 weather = 0;             // 0 sunny, 1 cloudy, 2 rainy
    bool specular = true;        // "track/show/specular"
    bool reflections = false;    // "display/reflection/draw"
    bool pixelShaders = true;    // "dx/pixel_shader"
    i32 textureLayers = 4;       // "display/texture/layers"
    i32 cameras = 1;             // "camera/num_cameras"
};
// The road's kind: sunny (6) with specular shine in the dry, wet (4) with
// reflections in the rain, else gouraud (2); always gouraud without pixel
// shaders, with fewer than four texture layers or with more than two views.
u32 RoadKind(const RoadInputs& in);
// The same from the settings in force.
RoadInputs CurrentRoadInputs(i32 weather);

}  // namespace TrackGroupShaders

namespace WeatherSet {

// Weather words of file names.
extern const char* const kWeatherWords[3];

// "track/show/specular": the sunny road's specular shine.
extern TweakBool showSpecular;

// The cube maps of the weather (null unless cube maps and pixel shaders are
// on) and its light map (null without pixel shaders).
extern Texture* bikeReflection;
extern Texture* glassReflection;
extern Texture* radiosity;

// The texture list's textures: at most kMaxTrackTextures are kept; a list
// that names more has the rest read past, so the table never overflows.
extern Texture* trackTextures[];
extern u32 trackTextureCount;

// Forgets the textures (their memory level is going).
void Clear();

}  // namespace WeatherSet
