// Every file the frontend opens when it is entered, in one table: the
// textures of its menus and backgrounds. The texture loader walks it, and
// so does the data generator, which writes each file and reads it back.
#pragma once

#include <cstddef>

#include "core/types.h"

namespace FrontendFiles {

enum class Kind : u8 { kTexture, kMapMesh, kMapCentres };

// When an entry is loaded.
enum class When : u8 {
    kAlways,
    kWide,      // the wide-screen layout
    kNarrow,    // the 4:3 layout
    kEnvMap,    // cube maps and pixel shaders both on
    kLanguage,  // one file per language: the path's %s is the language, lower case
};

// What the picture shows (the generator's art for it).
enum class Art : u8 {
    kBarTop,
    kBarBottom,
    kFlag,
    kWeatherSunny,
    kWeatherCloudy,
    kWeatherRainy,
    kWeatherSunset,
    kRadiosity,
    kEnvMap,
    kOutfitLogo,
    kBikeLogo,
    kBikeLogoSmall,
    kEmptyFace,
    kEllipse,
    kLockedBanner,
    kLobbyIcon,
    kLobbyMark,    // the lobby's voice icons and scroll arrows
    kTick,
    kStar,
    kChallengeBackground,
    kMapLand,      // the rest of the world
    kMapCountry,   // a country of the championship's rounds
    kMapCentres,   // the circuits' centres on the map
};

struct File {
    const char* path;  // below the data folder
    Kind kind;
    Art art;
    When when;
    u8 createFlag;  // handed to the texture: 1 keeps the file's own size
    i32 index;      // of its kind's group: the flag's nationality, the logo's number, ...
};

constexpr i32 kFlagCount = 42;
constexpr i32 kWeatherCount = 4;
constexpr i32 kOutfitLogoCount = 14;
constexpr i32 kBikeLogoCount = 9;
constexpr i32 kLobbyIconCount = 4;
// The lobby's marks: talking, not talking, the up and the down arrow, and
// the game's emblem beside the rider list.
constexpr i32 kLobbyTalking = 0, kLobbyNotTalking = 1, kLobbyArrowUp = 2, kLobbyArrowDown = 3, kLobbyLogo = 4;
constexpr i32 kLobbyMarkCount = 5;
// The map's meshes: the rest of the world, then the countries.
constexpr i32 kMapMeshCount = 14;
// A centre record: three floats, the second and third the centre.
constexpr u32 kCentreRecordBytes = 12;

// The map's country names, in mesh order after the rest of the world.
extern const char* const kMapCountries[kMapMeshCount - 1];

// The table; count into *count.
const File* All(size_t* count);
size_t Count();

// The languages of the per-language files, as their paths spell them.
constexpr i32 kLanguageCount = 6;
extern const char* const kLanguages[kLanguageCount];

// The path of an entry for a language word ("English"): the per-language
// paths with the word lower-cased, the others as they are.
void PathFor(const File& file, const char* language, char* out, size_t size);

// The flag file's three-letter code of a nationality index (0..41), or
// null outside.
const char* FlagCode(i32 nationality);

}  // namespace FrontendFiles
