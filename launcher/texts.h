// The launcher's texts: six built-in tables (English, French, German,
// Italian, Spanish, Japanese) of the same entries, one of them chosen by the
// "language" setting, which holds a primary language number.
#pragma once

#include <cstdint>
#include <string>

#include "launcher/config_store.h"
#include "launcher/text_tables/text_tables.h"

namespace Launcher {

// A text identifier: the table slot in the high 16 bits (always 0 here), the
// entry in the low 16 bits; all ones is no text.
using LauncherText = std::uint32_t;

namespace TextId {
constexpr LauncherText kNone = 0xFFFFFFFF;
constexpr LauncherText kPlayGame = 0;
constexpr LauncherText kConfigureGame = 1;
constexpr LauncherText kConfigureControllers = 2;
constexpr LauncherText kQuit = 3;
constexpr LauncherText kLauncherTitle = 4;
constexpr LauncherText kErrorRunningProgram = 5;
constexpr LauncherText kNoGraphics = 6;
constexpr LauncherText kNoGraphicsDrivers = 7;
constexpr LauncherText kResetDefaults = 9;
constexpr LauncherText kAdapter = 10;
constexpr LauncherText kResolution = 11;
constexpr LauncherText kRefreshRate = 12;
constexpr LauncherText kAntialiasing = 13;
constexpr LauncherText kColourDepth = 14;
constexpr LauncherText kZDepth = 15;
constexpr LauncherText kHardwareTnl = 16;
constexpr LauncherText kVertexShaders = 17;
constexpr LauncherText kPixelShaders = 18;
constexpr LauncherText kRetraceSync = 19;
constexpr LauncherText kTripleBuffered = 20;
constexpr LauncherText kDefault = 21;
constexpr LauncherText kBit = 22;
constexpr LauncherText kNoneWord = 23;
constexpr LauncherText kGraphicsDetail = 24;
constexpr LauncherText kTextureResolution = 25;
constexpr LauncherText kTextureLayers = 26;
constexpr LauncherText kTextureSharpness = 27;
constexpr LauncherText kTrilinear = 28;
constexpr LauncherText kAnisotropic = 29;
constexpr LauncherText kDrawDistance = 30;
constexpr LauncherText kEnvironmentDetail = 31;
constexpr LauncherText kBikeDetail = 32;
constexpr LauncherText kRiderDetail = 33;
constexpr LauncherText kShadowDetail = 34;
constexpr LauncherText kFastest = 35;
constexpr LauncherText kAverage = 36;
constexpr LauncherText kPrettiest = 37;
constexpr LauncherText kParticleDensity = 38;
constexpr LauncherText kSkidmarkDuration = 39;
constexpr LauncherText kShowSun = 40;
constexpr LauncherText kWetReflections = 41;
constexpr LauncherText kWaterTrails = 42;
constexpr LauncherText kWaterDroplets = 43;
constexpr LauncherText kSpecialEffects = 44;
constexpr LauncherText kAccelerate = 46;
constexpr LauncherText kGameSettings = 61;
constexpr LauncherText kNumberOfBikes = 62;
constexpr LauncherText kNetworkType = 63;
constexpr LauncherText kBandwidthModem = 64;  // 64..68: the five network types
constexpr LauncherText kPlayer = 70;
constexpr LauncherText kShortcutWarning = 71;
constexpr LauncherText kNeeds256Colours = 72;
constexpr LauncherText kAdvancedWarning = 74;
constexpr LauncherText kAdvancedVideo = 75;
constexpr LauncherText kAdvancedDetail = 76;
constexpr LauncherText kShowVideos = 77;
constexpr LauncherText kRoadBlur = 78;
constexpr LauncherText kQualityLevel = 79;
constexpr LauncherText kSkipSong = 80;
constexpr LauncherText kPause = 81;
constexpr LauncherText kSettingsNotSaved = 82;
// The kind of control an entry of the action table stands for.
constexpr LauncherText kAxisControl = 83;
constexpr LauncherText kButtonControl = 84;
constexpr LauncherText kKeyControl = 85;
constexpr LauncherText kMouseControl = 86;
}  // namespace TextId

// Primary language numbers that have a table of their own.
namespace LanguageNumber {
constexpr int kGerman = 7;
constexpr int kEnglish = 9;
constexpr int kSpanish = 10;
constexpr int kFrench = 12;
constexpr int kItalian = 16;
constexpr int kJapanese = 17;
}  // namespace LanguageNumber

class Texts {
public:
    // The table of a primary language number: English for any number
    // without a table of its own.
    static const TextTables::Table& TableFor(int language);

    // Reads "language" (the user's own language when it is missing), puts
    // that language's table in slot 0 and returns the number.
    int ChooseLanguage(const Config& config, int userLanguage);
    // The text as well-formed UTF-8; empty for kNone and for identifiers
    // outside the table.
    std::string Get(LauncherText id) const;

private:
    const TextTables::Table* slot0_ = &TextTables::kEnglish;
};

}  // namespace Launcher
