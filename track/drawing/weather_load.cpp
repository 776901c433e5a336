// Track::LoadWeather: the weather set, in this order.
//   1. the road group's shader kind (TrackGroupShaders::RoadKind)
//   2. "ID.WEATHER_textures"          the track mesh's texture list
//   3. "WEATHER.sky"                  the sky dome (its own texture inside)
//   4. "WEATHER.skycol"               the sky colour, into "track/sky/r/g/b"
//   5. "WEATHER.bike_reflection" and "WEATHER.glass_reflection", only with
//      cube maps and pixel shaders
//   6. "ID.radiosity-WEATHER"         the light map, only with pixel shaders
//   7. "ID.radiosity_size"            the rectangle the light map covers
//   8. "ID.track"                     the track mesh, its textures capped at
//                                     mip level 4 while it loads
//   9. the list's textures bound as the mesh's extra slots, and one
//      level-of-detail record a sector of the mesh
#include <cstdio>
#include <new>

#include "core/files/file_error.h"
#include "core/files/file_task.h"
#include "core/files/stream.h"
#include "core/memory/memory_context.h"
#include "core/shell/log.h"
#include "core/tweak/tweak_kinds.h"
#include "graphics/device.h"
#include "graphics/device_vars.h"
#include "graphics/mesh.h"
#include "graphics/shader_keys.h"
#include "graphics/shader_values.h"
#include "graphics/texture_stages.h"
#include "race/state/game_settings.h"
#include "track/effects/detail_blur.h"
#include "track/effects/shine.h"
#include "track/track.h"
#include "track/track_environment.h"
#include "track/drawing/track_lod.h"
#include "track/weather_files.h"
#include "track/drawing/weather_set.h"

namespace weather_load {

// A weather file open for reading; logs the path when it cannot be read.
class WeatherFile {
public:
    template <typename... Args>
    explicit WeatherFile(const char* format, Args... args) {
        std::snprintf(path_, sizeof path_, format, args...);
        if (!reader_.Open(path_)) Log::Printf("Track: cannot open \"%s\"\n", path_);
    }
    bool IsOpen() const { return reader_.IsOpen() && reader_.Stream(); }
    Stream& In() const { return *reader_.Stream(); }
    bool Done(bool ok) const {
        if (ok && IsOpen() && In().Error() == FileError::OK) return true;
        Log::Printf("Track: cannot read \"%s\"\n", path_);
        return false;
    }

private:
    char path_[256];
    FileReader reader_;
};

Texture* ReadOne(const char* format, const char* a, const char* b, const char* c, bool* ok) {
    WeatherFile file(format, a, b, c);
    Texture* texture = file.IsOpen() ? TrackFiles::ReadTexture(file.In()) : nullptr;
    *ok = file.Done(file.IsOpen()) && *ok;
    return texture;
}

// The mesh from the file; without a graphics device (the tools) the file is
// only opened (a missing one is a read error) and no mesh is made: *ok
// says whether the step went well.
Mesh* BuildMesh(const char* path, const u32* keys, i32 keyCount, i32 extra, i32 colourSet, bool* ok) {
    FileReader reader;
    *ok = false;
    if (!reader.Open(path) || !reader.Stream()) {
        Log::Printf("Track: cannot open \"%s\"\n", path);
        return nullptr;
    }
    if (!Device::device) {
        *ok = true;
        return nullptr;
    }
    void* memory = Mem::MainContext().AllocRaw(sizeof(Mesh));
    if (!memory) return nullptr;
    auto* mesh = new (memory) Mesh();
    if (!mesh->Read(reader.Stream(), keys, keyCount, extra, colourSet)) {
        Log::Printf("Track: cannot read \"%s\"\n", path);
        return nullptr;
    }
    *ok = true;
    return mesh;
}

void ForgetOnRelease(void*) {
    DetailBlur::Unload();
    WeatherSet::Clear();
    Shine::textures[0] = nullptr;
    Shine::textures[1] = nullptr;
}

}  // namespace weather_load

bool Track::LoadWeather(const char* id) {
    using weather_load::WeatherFile;
    trackMesh = nullptr;
    skyMesh = nullptr;
    sectorStates = nullptr;
    sectorStateCount = 0;
    DetailBlur::Unload();
    WeatherSet::Clear();
    Mem::MainContext().AddReleaseCallback(weather_load::ForgetOnRelease, nullptr);
    const u32 w = GameSettings::weather.Get();
    const i32 weather = w < 3 ? i32(w) : 0;
    const char* word = WeatherSet::kWeatherWords[weather];

    TrackGroupShaders::table[TrackGroupShaders::kRoadGroup] =
        TrackGroupShaders::RoadKind(TrackGroupShaders::CurrentRoadInputs(weather));

    {
        WeatherFile file("tracks/%s/%s.%s_textures", id, id, word);
        if (!file.Done(file.IsOpen() &&
                       WeatherFiles::ReadTextureList(file.In(), "texture list", WeatherSet::trackTextures,
                                                     WeatherFiles::kMaxTrackTextures, &WeatherSet::trackTextureCount,
                                                     TrackFiles::ReadTexture))) {
            return false;
        }
    }
    {
        char path[256];
        std::snprintf(path, sizeof path, "tracks/%s/%s.sky", id, word);
        const u32 keys[1] = {ShaderKey(2, 0, 0, 0)};
        bool built = false;
        skyMesh = weather_load::BuildMesh(path, keys, 1, 0, 0, &built);
        if (!built) return false;
        for (f32& a : skyScroll) a = 0.0f;
    }
    {
        WeatherFile file("tracks/%s/%s.skycol", id, word);
        f32 rgb[3] = {};
        if (!file.Done(file.IsOpen() && WeatherFiles::ReadColour(file.In(), "sky colour", rgb))) return false;
        TweakInt* channels[3] = {&TrackEnvironment::skyR, &TrackEnvironment::skyG, &TrackEnvironment::skyB};
        for (int k = 0; k < 3; ++k) {
            const f32 v = rgb[k];
            const i32 value = v <= -2147483520.0f ? channels[k]->min : v >= 2147483520.0f ? channels[k]->max : i32(v);
            channels[k]->Set(value);
        }
    }
    bool ok = true;
    if (Dx::cubemap.Get() && Dx::pixelShader.Get()) {
        WeatherSet::bikeReflection = weather_load::ReadOne("tracks/%s/%s.bike_reflection", id, word, "", &ok);
        WeatherSet::glassReflection = weather_load::ReadOne("tracks/%s/%s.glass_reflection", id, word, "", &ok);
        if (!ok) return false;
    }
    if (Dx::pixelShader.Get()) {
        WeatherSet::radiosity = weather_load::ReadOne("tracks/%s/%s.radiosity-%s", id, id, word, &ok);
        if (!ok) return false;
    }
    {
        WeatherFile file("tracks/%s/%s.radiosity_size", id, id);
        f32 size[4] = {};
        if (!file.Done(file.IsOpen() && WeatherFiles::ReadRadiositySize(file.In(), size))) return false;
        Render::SetRadiosityExtent(size[0], size[1], size[2], size[3]);
    }
    {
        char path[256];
        std::snprintf(path, sizeof path, "tracks/%s/%s.track", id, id);
        Render::toonMipLevel = 4;
        bool built = false;
        trackMesh = weather_load::BuildMesh(path, TrackGroupShaders::table, i32(TrackGroupShaders::kGroups),
                                            i32(WeatherSet::trackTextureCount), weather, &built);
        Render::toonMipLevel = -1;
        if (!built) return false;
        if (!trackMesh) return true;
    }
    // The bikes' and riders' shine reads the light map and the cube map.
    Shine::textures[0] = WeatherSet::radiosity;
    Shine::textures[1] = WeatherSet::bikeReflection;
    Shine::WeatherLoaded();
    // The road's detail pattern blurs with the camera's motion.
    DetailBlur::Load(WeatherSet::trackTextures, WeatherSet::trackTextureCount, id);
    for (u32 i = 0; i < WeatherSet::trackTextureCount; ++i) {
        trackMesh->SetPartValue(WeatherSet::trackTextures[i], i32(i));
    }
    if (trackMesh->sectorCount >= 1) {
        void* memory = Mem::MainContext().AllocRaw(sizeof(TrackSectorState) * u32(trackMesh->sectorCount));
        if (memory) {
            sectorStates = static_cast<TrackSectorState*>(memory);
            for (i32 i = 0; i < trackMesh->sectorCount; ++i) new (&sectorStates[i]) TrackSectorState{i, 0, 0.0f};
            sectorStateCount = trackMesh->sectorCount;
        }
    }
    return true;
}
