// Every text identifier of table 0, each with its number fixed here: the
// number is the string's position in the message files (text/<Language>.msg),
// so the two must agree. Numbers never change once given; a new text takes a
// free number below kTextCount.
//
// The wording lives in the message compiler's sources
// (tools/msgc/text/<Language>.txt), keyed by these numbers.
#pragma once

#include "core/text/text.h"

namespace TextIds {

// The number of identifiers: every message file holds this many strings.
constexpr u32 kTextCount = 1472;

constexpr TextId kOk = 132;                    // the single answer of a notice
constexpr TextId kSaveCorrupt = 653;           // %1%2: a damaged save; overwrite it?
constexpr TextId kSaveKeep = 654;              // answer: leave the damaged save alone
constexpr TextId kSaveOverwrite = 655;         // answer: overwrite the damaged save
constexpr TextId kPressStart = 657;            // the attract sequence's prompt
constexpr TextId kReadError = 663;             // the read-error box's message
constexpr TextId kReadErrorTitle = 664;        // the read-error box's title
constexpr TextId kLoading = 809;               // the loading screen's caption
constexpr TextId kSaveNotLoaded = 1310;        // %1%2: a save that had to exist could not be loaded
constexpr TextId kSaveWriteFailed = 1465;      // a save could not be written; the game ends

// Career and player data: the kinds of play, nationalities, profiles.
constexpr TextId kModeStandardRace = 1400;     // the six kinds of play, by mode block
constexpr TextId kModeQuickRace = 1401;
constexpr TextId kModeEndurance = 1402;
constexpr TextId kModeTag = 1403;
constexpr TextId kModeStunt = 1404;
constexpr TextId kModeQualifying = 1405;
constexpr TextId kNationalityFirst = 1406;     // 42 country names, in nationality order (to 1447)
constexpr u32 kNationalityCount = 42;
constexpr TextId kGuestPlayer = 1448;          // a guest's name, before its number
constexpr TextId kDefaultProfileName = 1449;   // the name first proposed for a new profile
constexpr TextId kProfileSaveTitle = 1450;     // %1 of the save pop-ups for a profile (its name is %2)
constexpr TextId kSettingsSaveTitle = 1451;    // %1 of the save pop-ups for the settings record
constexpr TextId kProfileMissing = 1452;       // %1%2: no saved profile yet; make one?
constexpr TextId kYes = 1453;
constexpr TextId kNo = 1454;
constexpr TextId kNewRulesPreset = 1455;       // the chooser's line for a preset not yet named
constexpr TextId kControllerDisconnected = 1466;  // %1: a race's player whose controller is gone

// Screens: the button prompts and the sound options menu.
constexpr TextId kPromptSelect = 1320;
constexpr TextId kPromptBack = 1321;
constexpr TextId kPromptMove = 1322;
constexpr TextId kPromptContinue = 1323;      // an alert's one button that only goes on
constexpr TextId kSoundOptionsTitle = 1324;
constexpr TextId kSoundOptionsSubtitle = 1325;  // the third button opens the music visualiser
constexpr TextId kMusicVolume = 1326;
constexpr TextId kEffectsVolume = 1327;
constexpr TextId kSoundtrack = 1328;          // %s: %s of the soundtrack line, before the folder
constexpr TextId kStopSoundtrack = 1329;
constexpr TextId kSoundtrackNone = 1330;      // the soundtrack line without a soundtrack chosen
constexpr TextId kSoundtracksTitle = 1331;

// The render cheats' names, shown in a banner while their effect cannot be
// drawn, and the banner's two reasons (%1: the cheat's name).
constexpr TextId kCheatGrowColour = 22;
constexpr TextId kCheatKillColour = 23;
constexpr TextId kCheatMosaic = 24;
constexpr TextId kCheatKaleidoscope = 25;
constexpr TextId kCheatEdged = 1130;
constexpr TextId kCheatEmboss = 1131;
constexpr TextId kCheatPopVideo = 1134;
constexpr TextId kCheatSketch = 1136;
constexpr TextId kCheatToon = 1137;
constexpr TextId kCheatNeedsPixelShaders = 1463;  // pixel shaders are off
constexpr TextId kCheatNeedsSceneTarget = 1464;   // the video mode draws no scene target

// How many placeholders ("%1" to "%4") the callers of a text fill; texts not
// listed get none and are shown as they stand. The message compiler warns
// about any other placeholder a text holds.
struct TextPlaceholders {
    TextId id;
    u32 count;
};
constexpr TextPlaceholders kPlaceholders[] = {{kSaveCorrupt, 2},
                                              {kSaveNotLoaded, 2},
                                              {kProfileMissing, 2},
                                              {kCheatNeedsPixelShaders, 1},
                                              {kCheatNeedsSceneTarget, 1},
                                              {kControllerDisconnected, 1}};

constexpr u32 PlaceholdersOf(TextId id) {
    for (const TextPlaceholders& p : kPlaceholders) {
        if (p.id == id) return p.count;
    }
    return 0;
}

// Every identifier above, for checks that walk them all.
constexpr TextId kAll[] = {kOk,        kSaveCorrupt,     kSaveKeep, kSaveOverwrite, kPressStart,
                           kReadError, kReadErrorTitle,  kLoading,  kSaveNotLoaded, kSaveWriteFailed,
                           kModeStandardRace, kModeQuickRace, kModeEndurance, kModeTag, kModeStunt,
                           kModeQualifying, kNationalityFirst, kNationalityFirst + kNationalityCount - 1,
                           kGuestPlayer, kDefaultProfileName, kProfileSaveTitle, kSettingsSaveTitle,
                           kProfileMissing, kYes, kNo, kNewRulesPreset, kPromptSelect, kPromptBack, kPromptMove,
                           kPromptContinue, kSoundOptionsTitle, kSoundOptionsSubtitle, kMusicVolume,
                           kEffectsVolume, kSoundtrack, kStopSoundtrack, kSoundtrackNone, kSoundtracksTitle,
                           kControllerDisconnected};

}  // namespace TextIds
