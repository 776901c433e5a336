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
constexpr u32 kTextCount = 1520;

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
constexpr TextId kKeyShift = 1332;            // the on-screen keyboard's action keys
constexpr TextId kKeySymbols = 1333;
constexpr TextId kKeyDelete = 1334;
constexpr TextId kKeyDone = 1335;
constexpr TextId kKeySpace = 1336;
constexpr TextId kMusicVolumeHelp = 1337;     // the value pop-ups' descriptions of the volumes
constexpr TextId kEffectsVolumeHelp = 1338;
constexpr TextId kSaveWarning = 1339;         // shown while a save is written
constexpr TextId kPromptChange = 1340;        // left and right change a value
constexpr TextId kChoosePlayer = 1341;        // the player chooser's two titles
constexpr TextId kChoosePlayerSetup = 1342;
constexpr TextId kPlayerOptionsTitle = 1343;
constexpr TextId kBikeSetupTitle = 1344;
constexpr TextId kEnterName = 1345;           // the text entry's title for a name
constexpr TextId kOptionsSound = 1346;         // the player options' items
constexpr TextId kOptionsController = 1347;
constexpr TextId kRumble = 1348;
constexpr TextId kNameDisplay = 1349;
constexpr TextId kNameDisplayNone = 1350;
constexpr TextId kNameDisplayPlayers = 1351;
constexpr TextId kNameDisplayAll = 1352;
constexpr TextId kPlayerAssist = 1353;
constexpr TextId kOff = 1354;
constexpr TextId kOn = 1355;
constexpr TextId kSplitLayout = 1356;
constexpr TextId kSplitStacked = 1357;
constexpr TextId kSplitSideBySide = 1358;
constexpr TextId kSetupGears = 1359;           // the bike setup's five settings and its two actions
constexpr TextId kSetupTyres = 1360;
constexpr TextId kSetupSuspension = 1361;
constexpr TextId kSetupSteering = 1362;
constexpr TextId kSetupBrakes = 1363;
constexpr TextId kSetupStore = 1364;
constexpr TextId kSetupList = 1365;
constexpr TextId kSetupListHelp = 1366;

// The screens inside a race: the pause menu and its questions, the starting
// grid, the results and the championship standings.
constexpr TextId kPauseTitle = 1480;           // the pause menu's title
constexpr TextId kPauseContinue = 1481;        // its first item, which resumes
constexpr TextId kPauseContinueTraining = 1482;
constexpr TextId kPauseRestart = 1483;
constexpr TextId kPauseRestartTraining = 1484;
constexpr TextId kPauseQuit = 1485;
constexpr TextId kPauseQuitTraining = 1486;
constexpr TextId kPauseOptions = 1487;
constexpr TextId kPauseBikeSetup = 1488;
constexpr TextId kPauseLayout = 1489;
constexpr TextId kAskRestart = 1490;           // the questions before a restart or a quit
constexpr TextId kAskRestartTraining = 1491;
constexpr TextId kAskQuit = 1492;
constexpr TextId kAskQuitPractice = 1493;
constexpr TextId kAskQuitQualify = 1494;
constexpr TextId kAskQuitTraining = 1495;
constexpr TextId kGridTitle = 1496;            // the starting grid's title and its five row headings
constexpr TextId kGridRowFirst = 1497;         // to 1501
constexpr TextId kResultsTitle = 1502;
constexpr TextId kResultsChampionship = 1503;  // the results' mode titles
constexpr TextId kResultsTagOwnership = 1504;
constexpr TextId kResultsTagKing = 1505;
constexpr TextId kResultsTagMonopoly = 1506;
constexpr TextId kResultsStunt = 1507;
constexpr TextId kResultsGhosts = 1508;        // the heading over the ghost riders
constexpr TextId kResultsLapped = 1509;        // after the number of laps a rider is behind
constexpr TextId kPromptScroll = 1510;
constexpr TextId kStandingsTitle = 1511;
constexpr TextId kStandingsTagUnfinished = 1512;  // confirm before a tag race is over
constexpr TextId kPauseReplay = 1513;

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
                           kControllerDisconnected,
                           kKeyShift, kKeySymbols, kKeyDelete, kKeyDone, kKeySpace, kMusicVolumeHelp,
                           kEffectsVolumeHelp, kSaveWarning, kPromptChange, kChoosePlayer, kChoosePlayerSetup,
                           kPlayerOptionsTitle, kBikeSetupTitle, kEnterName, kOptionsSound, kOptionsController, kRumble, kNameDisplay, kNameDisplayNone, kNameDisplayPlayers, kNameDisplayAll, kPlayerAssist, kOff, kOn, kSplitLayout, kSplitStacked, kSplitSideBySide, kSetupGears, kSetupTyres, kSetupSuspension, kSetupSteering, kSetupBrakes, kSetupStore, kSetupList, kSetupListHelp,
                           kPauseTitle, kPauseContinue, kPauseContinueTraining, kPauseRestart,
                           kPauseRestartTraining, kPauseQuit, kPauseQuitTraining, kPauseOptions, kPauseBikeSetup,
                           kPauseLayout, kAskRestart, kAskRestartTraining, kAskQuit, kAskQuitPractice,
                           kAskQuitQualify, kAskQuitTraining, kGridTitle, kGridRowFirst, kGridRowFirst + 4,
                           kResultsTitle, kResultsChampionship, kResultsTagOwnership, kResultsTagKing,
                           kResultsTagMonopoly, kResultsStunt, kResultsGhosts, kResultsLapped, kPromptScroll,
                           kStandingsTitle, kStandingsTagUnfinished, kPauseReplay};

}  // namespace TextIds
