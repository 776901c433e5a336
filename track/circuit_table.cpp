#include "track/circuit_table.h"

#include <cstring>
#include <strings.h>

#include "core/maths/random.h"

namespace circuit_table {

// What sets one circuit apart; the presets are made from it below. Length
// and shown number are our circuit generator's figures for the row's
// circuit: its lap length in metres and its number of turns.
struct CircuitLook {
    const char* identifier;
    const char* music;  // "music|<name>.ogg", which the music tool writes
    i32 country;
    i32 lengthMetres;
    i32 turns;
    u8 shadow;
    u8 lightning;
    f32 haze;
    i32 fullLaps;
    i32 sunny, cloudy, rainy;  // percent
    i32 ownWeather;
    u8 fogR, fogG, fogB;   // the clear day's haze colour
    f32 lightHeight;       // added to the sun vector's height for the light direction
    f32 skyRotate;         // where the sky's picture faces
    f32 fogEnd;            // how far a clear day sees, a fraction of the draw distance
    bool cloudyIsDusk = false;  // the second weather is an evening: low red light
};

// Seventeen circuits; the training circuit last.
constexpr CircuitLook kLooks[CircuitTable::kRows] = {
    {"circuit01_2002", "circuit01", 19, 2787, 9, 150, 1, 0.75f, 22, 60, 25, 15, 0, 176, 196, 222, 0.17f, 0.3f, 1.0f},
    {"circuit02_2002", "circuit02", 1, 3058, 12, 140, 0, 1.0f, 21, 80, 15, 5, 0, 214, 204, 172, 0.08f, 1.2f, 1.1f},
    {"circuit03_2002", "circuit03", 37, 2767, 9, 120, 1, 0.0f, 20, 45, 30, 25, 1, 168, 184, 200, 0.23f, -2.1f, 0.9f},
    {"circuit04_2002", "circuit04", 19, 3440, 11, 150, 0, 0.75f, 24, 70, 20, 10, 0, 190, 206, 228, 0.14f, 2.6f, 1.0f},
    {"circuit05_2002", "circuit05", 13, 3008, 12, 135, 1, 0.0f, 27, 50, 30, 20, 0, 172, 190, 212, 0.20f, -0.8f, 0.95f},
    {"circuit06_2002", "circuit06", 22, 3102, 9, 145, 1, 0.75f, 23, 55, 30, 15, 0, 186, 200, 216, 0.17f, 0.9f, 1.0f},
    {"circuit07_2002", "circuit07", 14, 3301, 9, 110, 1, 0.0f, 19, 35, 35, 30, 2, 150, 160, 170, 0.26f, -1.5f, 0.8f},
    {"circuit08_2002", "circuit08", 40, 4071, 12, 130, 1, 0.0f, 21, 45, 30, 25, 1, 164, 178, 196, 0.23f, 1.8f, 0.9f},
    {"circuit09_2002", "circuit09", 18, 3228, 10, 125, 1, 0.0f, 22, 40, 35, 25, 1, 170, 182, 196, 0.21f, -2.7f, 0.9f},
    {"circuit10_2002", "circuit10", 9, 3664, 11, 140, 0, 0.75f, 22, 65, 25, 10, 0, 196, 208, 224, 0.12f, 0.1f, 1.05f},
    {"circuit11_2002", "circuit11", 30, 3180, 10, 150, 0, 1.0f, 24, 75, 20, 5, 0, 222, 210, 180, 0.05f, -0.3f, 1.15f},
    {"circuit12_2002", "circuit12", 13, 3766, 9, 120, 1, 0.0f, 20, 40, 35, 25, 1, 166, 180, 198, 0.23f, 2.2f, 0.85f},
    {"circuit13_2002", "circuit13", 8, 3769, 11, 140, 1, 0.75f, 21, 55, 30, 15, 0, 184, 198, 218, 0.17f, -1.1f, 1.0f},
    {"circuit14_2002", "circuit14", 21, 3513, 9, 150, 0, 1.0f, 26, 70, 20, 10, 0, 210, 202, 176, 0.09f, 1.5f, 1.1f},
    {"circuit15_2002", "circuit15", 37, 3071, 12, 115, 1, 0.0f, 22, 35, 35, 30, 2, 156, 166, 178, 0.24f, -2.4f, 0.85f},
    {"circuit16_2002", "circuit16", 19, 4038, 9, 135, 1, 0.75f, 19, 50, 30, 20, 0, 178, 194, 214, 0.18f, 0.6f, 0.95f},
    {"training_2002", "training", 19, 2695, 9, 150, 0, 0.0f, 5, 100, 0, 0, 0, 188, 204, 226, 0.14f, 0.0f, 1.0f, true},
};

// A clear day: light from high up, bright and a little warm.
EnvironmentPreset::Base SunnyBase(const CircuitLook& c) {
    return {0.25f, c.fogEnd, c.fogR, c.fogG, c.fogB, c.lightHeight,
            0.95f, 0.92f, 0.86f, 0.42f, 0.44f, 0.48f,
            4.0f,  c.skyRotate, 0.0002f, 1};
}

// An overcast day: greyer and flatter light, the fog closer and the sky a
// little faster.
EnvironmentPreset::Base CloudyBase(const CircuitLook& c) {
    auto grey = [](u8 v) { return u8((v + 150) / 2); };
    return {0.15f, c.fogEnd * 0.8f, grey(c.fogR), grey(c.fogG), grey(c.fogB), c.lightHeight * 0.6f,
            0.70f, 0.70f, 0.72f, 0.50f, 0.50f, 0.54f,
            3.0f,  c.skyRotate, 0.0006f, 1};
}

// An evening: the sun low, its light red and orange, a warm haze and a
// violet shade.
EnvironmentPreset::Base DuskBase(const CircuitLook& c) {
    return {0.15f, c.fogEnd * 0.85f, 214, 150, 112, -0.1f,
            1.0f,  0.66f, 0.42f, 0.40f, 0.34f, 0.44f,
            3.0f,  c.skyRotate, 0.0003f, 1};
}

// Rain: dark, close grey fog and a fast sky; no sun.
EnvironmentPreset::Base RainyBase(const CircuitLook& c) {
    return {0.0f, c.fogEnd * 0.55f, 110, 116, 124, c.lightHeight * 0.3f,
            0.45f, 0.46f, 0.50f, 0.42f, 0.43f, 0.47f,
            2.0f,  c.skyRotate, 0.0012f, 0};
}

// How much higher the day's sun stands than the circuit's sun vector says:
// facing a sun near the middle of the view washes the whole picture out.
constexpr f32 kRaisedSun = 1.6f;

// The sun of an overcast day: the glow and flare fainter.
SunPreset CloudySun(const CircuitLook& c) {
    SunPreset s = SunPreset::Default();
    s.flareCount = 6;
    s.flareSeed = 1308 + c.country;
    s.heightMod = kRaisedSun;
    s.glowCentre[3] = 8;
    s.sparkleCount = 4;
    s.visOffRange = 0.04f;
    return s;
}

// The evening sun: low over the horizon.
SunPreset DuskSun(const CircuitLook& c) {
    SunPreset s = SunPreset::Default();
    s.heightMod = 0.22f;
    s.flareSeed = 1308 + c.country;
    s.sparkleSeed = 19636 + c.country;
    return s;
}

SunPreset SunnySun(const CircuitLook& c) {
    SunPreset s = SunPreset::Default();
    s.heightMod = kRaisedSun;
    s.flareSeed = 1308 + c.country;
    s.sparkleSeed = 19636 + c.country;
    return s;
}

CircuitRow MakeRow(i32 number, const CircuitLook& c) {
    CircuitRow row;
    row.Clear();
    row.number = number;
    row.identifier = c.identifier;
    row.shortKey = c.music;  // each circuit's music is named after its short key
    row.music = c.music;
    row.country = c.country;
    row.lengthMetres = c.lengthMetres;
    row.shownNumber = c.turns;
    row.nearClip = 0.1f;
    row.farClip = 1000.0f;
    row.shadow = c.shadow;
    row.unusedFlag = 0;
    row.lightning = c.lightning;
    row.haze = c.haze;
    row.fullLaps = c.fullLaps;
    row.chance[kWeatherSunny] = c.sunny;
    row.chance[kWeatherCloudy] = c.cloudy;
    row.chance[kWeatherRainy] = c.rainy;
    row.ownWeather = c.ownWeather;
    row.presets[kWeatherSunny].Set(SunnyBase(c), SunnySun(c));
    if (c.cloudyIsDusk) {
        row.presets[kWeatherCloudy].Set(DuskBase(c), DuskSun(c));
    } else {
        row.presets[kWeatherCloudy].Set(CloudyBase(c), CloudySun(c));
    }
    row.presets[kWeatherRainy].SetNoSun(RainyBase(c));
    return row;
}

CircuitRow* Rows() {
    static struct Table {
        CircuitRow rows[CircuitTable::kRows];
        Table() {
            for (i32 i = 0; i < CircuitTable::kRows; ++i) rows[i] = MakeRow(i, kLooks[i]);
        }
    } table;
    return table.rows;
}

}  // namespace circuit_table

SunPreset SunPreset::Default() {
    SunPreset s;
    s.on = 1;
    s.visMode = 1;
    s.heightMod = 1.0f;
    s.flareCount = 12;
    s.flareWidth = 0.0758f;
    s.flareAngle = 2.8382f;
    s.flareHScale = 0.6467f;
    s.flareVScale = 0.503f;
    s.flareCutoff = 2.0f;
    s.flareSeed = 1308;
    s.flareSize1 = 0.9256f;
    s.flareSize2 = 10.0f;
    const i32 flareCentre[4] = {1, 0, 15, 11}, flareEnd[4] = {193, 149, 11, 0};
    std::memcpy(s.flareCentre, flareCentre, sizeof flareCentre);
    std::memcpy(s.flareEnd, flareEnd, sizeof flareEnd);
    s.glowSegments = 10;
    s.glowHScale = 0.6335f;
    s.glowVScale = 0.6244f;
    // The glare round the sun: warm white, as wide as the view only when
    // the sun stands at its middle.
    s.glowCentreMod1 = 0.06f;
    s.glowCentreMod2 = 1.4989f;
    const i32 glowCentre[4] = {120, 112, 92, 16}, glowCentreSmall[4] = {123, 120, 110, 0};
    std::memcpy(s.glowCentre, glowCentre, sizeof glowCentre);
    std::memcpy(s.glowCentreSmall, glowCentreSmall, sizeof glowCentreSmall);
    s.sparkleCount = 10;
    s.sparkleSides = 7;
    s.sparkleSeed = 19636;
    s.sparkleWidth = 0.0562f;
    s.sparkleHeight = 0.0562f;
    s.sparkleSpread = 1.3934f;
    s.sparkleSpreadBias = 0.6742f;
    s.sparkleMinSize = 0.0f;
    s.sparkleMaxSize = 1.0f;
    s.sparkleCutoff = 0.0143f;
    s.sparkleEndCutoff = 0.0f;
    const i32 sparkle[4] = {27, 103, 118, 0}, range[3] = {32, 32, 32};
    std::memcpy(s.sparkleColour, sparkle, sizeof sparkle);
    std::memcpy(s.sparkleRange, range, sizeof range);
    s.visOffRange = 0.02f;
    return s;
}

void EnvironmentPreset::Clear() { *this = EnvironmentPreset(); }

void EnvironmentPreset::SetNoSun(const Base& b) {
    fogStart = b.fogStart;
    fogEnd = b.fogEnd;
    fogR = b.fogR;
    fogG = b.fogG;
    fogB = b.fogB;
    lightHeight = b.lightHeight;
    diffuse[0] = b.diffuseR;
    diffuse[1] = b.diffuseG;
    diffuse[2] = b.diffuseB;
    ambient[0] = b.ambientR;
    ambient[1] = b.ambientG;
    ambient[2] = b.ambientB;
    skyHeight = b.skyHeight;
    skyRotate = b.skyRotate;
    skySpeed = b.skySpeed;
    skyStraight = b.skyStraight;
    sun.on = 0;
}

void EnvironmentPreset::Set(const Base& base, const SunPreset& sunFields) {
    SetNoSun(base);
    sun = sunFields;
}

void CircuitRow::Clear() {
    for (EnvironmentPreset& p : presets) p.Clear();
    *this = CircuitRow();
}

namespace CircuitTable {

const CircuitRow* Row(i32 index) {
    if (index < 0 || index >= kRows) return nullptr;
    return &circuit_table::Rows()[index];
}

const CircuitRow* Find(const char* name) {
    if (!name) return nullptr;
    for (i32 i = 0; i < kRows; ++i) {
        if (strcasecmp(Row(i)->identifier, name) == 0) return Row(i);
    }
    return nullptr;
}

void SetTexts(i32 index, const char* name, const char* shortName, const char* about) {
    if (index < 0 || index >= kRows) return;
    CircuitRow& row = circuit_table::Rows()[index];
    row.texts[0] = name ? name : "";
    row.texts[1] = shortName ? shortName : "";
    row.texts[2] = about ? about : "";
}

i32 WeatherFromDraw(const CircuitRow& row, i32 r) {
    // Strictly below: of the hundred draws 0..99, exactly the sunny chance's
    // count is sunny and the cloudy chance's cloudy. Testing "at most"
    // would give every circuit one sunny day in a hundred more than its
    // row says, and one rainy day less (a row of 0 % sun would still see
    // it).
    if (r < row.chance[kWeatherSunny]) return kWeatherSunny;
    if (r < row.chance[kWeatherSunny] + row.chance[kWeatherCloudy]) return kWeatherCloudy;
    return kWeatherRainy;
}

i32 ResolveWeather(const CircuitRow& row, i32 choice) {
    if (choice == 3) choice = row.ownWeather;
    if (choice == 4) {
        return WeatherFromDraw(row, i32(Random::global.Next() % 100u));
    }
    if (choice < kWeatherSunny) return kWeatherSunny;
    if (choice > kWeatherRainy) return kWeatherRainy;
    return choice;
}

}  // namespace CircuitTable
