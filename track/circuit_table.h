// The circuit table: the seventeen circuits the game knows (the sixteen
// rounds of the season in order, then the training circuit, row 16, the
// only one with a skid pan), built once at start-up from the constants in
// circuit_table.cpp. "game/track" picks the row; "game/weather" one of the
// row's three environment presets, which the track load writes into the
// "track/" variables (track_environment.h).
#pragma once

#include "core/types.h"

// The circuit's look in one weather: every field is the value of one
// "track/" variable, in the order the variables are listed in
// track_environment.cpp.
struct SunPreset {
    u8 on = 0;
    u8 visMode = 0;
    f32 heightMod = 0;
    f32 flareCount = 0, flareWidth = 0, flareAngle = 0, flareHScale = 0, flareVScale = 0, flareCutoff = 0;
    i32 flareSeed = 0;
    f32 flareSize1 = 0, flareSize2 = 0;
    i32 flareCentre[4] = {};  // r, g, b, a
    i32 flareEnd[4] = {};
    i32 glowSegments = 0;
    f32 glowHScale = 0, glowVScale = 0, glowCentreMod1 = 0, glowCentreMod2 = 0;
    i32 glowCentre[4] = {};
    i32 glowCentreSmall[4] = {};
    i32 glowEnd[4] = {};
    i32 glowEndSmall[4] = {};
    i32 sparkleCount = 0, sparkleSides = 0, sparkleSeed = 0;
    f32 sparkleWidth = 0, sparkleHeight = 0, sparkleSpread = 0, sparkleSpreadBias = 0, sparkleMinSize = 0,
        sparkleMaxSize = 0, sparkleCutoff = 0, sparkleEndCutoff = 0;
    i32 sparkleColour[4] = {};
    i32 sparkleRange[3] = {};  // r, g, b
    f32 visOffRange = 0;

    // The sun of a clear day: every field at its variable's default.
    static SunPreset Default();
};

struct EnvironmentPreset {
    f32 fogStart = 0, fogEnd = 0;
    u8 fogR = 0, fogG = 0, fogB = 0;
    f32 lightHeight = 0;
    f32 diffuse[3] = {};  // r, g, b
    f32 ambient[3] = {};
    f32 skyHeight = 0, skyRotate = 0, skySpeed = 0;
    u8 skyStraight = 0;
    SunPreset sun;

    // Fog, light and sky, as the fields of the same names.
    struct Base {
        f32 fogStart, fogEnd;
        u8 fogR, fogG, fogB;
        f32 lightHeight;
        f32 diffuseR, diffuseG, diffuseB;
        f32 ambientR, ambientG, ambientB;
        f32 skyHeight, skyRotate, skySpeed;
        u8 skyStraight;
    };

    // Every field zero.
    void Clear();
    // Fog, light and sky with the sun switched off (the rainy presets): the
    // sun fields are zero and mean nothing.
    void SetNoSun(const Base& base);
    // Fog, light and sky, then the sun.
    void Set(const Base& base, const SunPreset& sunFields);
};

enum Weather : i32 { kWeatherSunny = 0, kWeatherCloudy = 1, kWeatherRainy = 2, kWeatherCount = 3 };

struct CircuitRow {
    i32 number = 0;  // the row's own index
    // The circuit's three display texts: empty until the text resolver
    // gives them their localised texts at start-up.
    const char* texts[3] = {"", "", ""};
    const char* identifier = "";  // folder and file name of the track files
    const char* shortKey = "";    // the circuit's short name: challenge folders, video names
    const char* music = "";       // the circuit's music, "music|<name>.ogg"
    i32 country = 0;              // a row of the nationality table
    i32 lengthMetres = 0;         // shown by the frontend
    i32 shownNumber = 0;          // shown through text 1123
    f32 nearClip = 0;
    f32 farClip = 0;
    u8 shadow = 0;      // shadow darkness, 0..255
    u8 unusedFlag = 0;
    u8 lightning = 0;   // lightning may strike in the rain
    f32 haze = 0;       // heat haze, 0..1
    i32 fullLaps = 0;   // the full race distance
    i32 chance[kWeatherCount] = {};  // percent of sunny, cloudy and rainy days, 100 in all
    i32 ownWeather = 0;
    EnvironmentPreset presets[kWeatherCount];

    // The three presets and then the whole row zeroed.
    void Clear();
};

namespace CircuitTable {

constexpr i32 kRows = 17;
constexpr i32 kTrainingRow = 16;

// The row, null outside 0..16.
const CircuitRow* Row(i32 index);
// The row whose identifier is name (ASCII case ignored); null when none.
const CircuitRow* Find(const char* name);
// Gives the row its three localised display texts (name, short name, a
// line about the circuit); the strings must outlive the table. Out of
// range: nothing.
void SetTexts(i32 index, const char* name, const char* shortName, const char* about);

// The weather of a draw r in 0..99 by the row's chances p (sunny) and q
// (cloudy), exact percentages: r < p sunny, r < p + q cloudy, else rainy.
// Every weather drawn for a circuit goes through here.
i32 WeatherFromDraw(const CircuitRow& row, i32 r);
// The weather a race on the row is run in for a "game/weather" choice: 0..2
// as they are; 3 the circuit's own; 4 drawn from the program's shared
// random numbers (r = next % 100, WeatherFromDraw); anything else clamped
// to 0..2.
i32 ResolveWeather(const CircuitRow& row, i32 choice);

}  // namespace CircuitTable
