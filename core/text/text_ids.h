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
constexpr u32 kTextCount = 4000;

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
constexpr TextId kSaveNotWritten = 1460;       // a save could not be written; play goes on without it
// Why a save could not be written, shown under either notice above.
constexpr TextId kSaveCauseNoAccess = 1456;    // the save folder is read-only or not the player's to change
constexpr TextId kSaveCauseDiskFull = 1457;    // no space left on the disk
constexpr TextId kSaveCauseNoFolder = 1458;    // the save folder is not there
constexpr TextId kSaveCauseOther = 1459;       // any other answer of the system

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

// Career: unlockable rewards and their conditions, the kinds of play and the
// difficulties by name, the circuits' display texts and the challenges'
// titles and descriptions (1500..1759).
constexpr TextId kUnlockYouHaveUnlocked = 1500;     // %1: the reward
constexpr TextId kUnlockPlayerHasUnlocked = 1501;   // %1 the player's name, %2 the reward
constexpr TextId kUnlockWinRace = 1502;
constexpr TextId kUnlockFinishPlace = 1503;         // %1: the place
constexpr TextId kUnlockBestTime = 1504;            // %1: the target time
constexpr TextId kUnlockCompleteChampionship = 1505;  // %1: the words handed to it
constexpr TextId kUnlockWinChampionship = 1506;
constexpr TextId kUnlockChampionshipPlace = 1507;   // %1: the place
constexpr TextId kUnlockPoints = 1508;              // %1: the points
constexpr TextId kUnlockScore = 1509;               // %1: the score
constexpr TextId kUnlockAllChallenges = 1510;
constexpr TextId kUnlockOnCircuit = 1511;           // %1 the condition, %2 the circuit
constexpr TextId kUnlockInMode = 1512;              // %1 the condition, %2 the kind of play
constexpr TextId kUnlockAtDifficulty = 1513;        // %1 the condition, %2 the difficulty
constexpr TextId kUnlockConditionReward = 1514;     // %1 the condition, %2 the reward
constexpr TextId kRewardCircuit = 1515;             // %1: the circuit; then its levels 1 to 3
constexpr TextId kRewardRider = 1519;               // %1: the rider
constexpr TextId kRewardCheat = 1520;               // %1: the cheat
constexpr TextId kRewardDifficulty = 1521;          // %1: the difficulty
constexpr TextId kRewardVideo = 1522;               // %1: the video
constexpr TextId kRewardNameCircuit = 1523;         // the short names, as above (to 1530)
constexpr TextId kRewardNameRider = 1527;
constexpr TextId kRewardNameCheat = 1528;
constexpr TextId kRewardNameDifficulty = 1529;
constexpr TextId kRewardNameVideo = 1530;
constexpr TextId kExtraDescriptionFirst = 1531;     // the six extras described (to 1536)
constexpr TextId kExtraNameFirst = 1537;            // and named (to 1542)
constexpr u32 kExtraCount = 6;
constexpr TextId kDifficultyFirst = 1543;           // off, easy, normal, hard, legend (to 1547)
constexpr u32 kDifficultyCount = 5;
constexpr TextId kGameModeFirst = 1548;             // the twelve values of "game/mode" (to 1559)
constexpr u32 kGameModeCount = 12;
constexpr TextId kVideoCircuitTitle = 1560;         // %1: the circuit
constexpr TextId kVideoEndTitle = 1561;
constexpr TextId kCircuitNameFirst = 1570;          // the 17 circuits' names (to 1586)
constexpr TextId kCircuitShortNameFirst = 1587;     // short names (to 1603)
constexpr TextId kCircuitAboutFirst = 1604;         // a line about each (to 1620)
constexpr u32 kCircuitCount = 17;
constexpr TextId kChallengeTitleFirst = 1625;       // the 61 challenges in table order (to 1685)
constexpr TextId kChallengeDescriptionFirst = 1690; // (to 1750)
constexpr u32 kChallengeCount = 61;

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
constexpr TextId kPauseTitle = 1760;           // the pause menu's title
constexpr TextId kPauseContinue = 1761;        // its first item, which resumes
constexpr TextId kPauseContinueTraining = 1762;
constexpr TextId kPauseRestart = 1763;
constexpr TextId kPauseRestartTraining = 1764;
constexpr TextId kPauseQuit = 1765;
constexpr TextId kPauseQuitTraining = 1766;
constexpr TextId kPauseOptions = 1767;
constexpr TextId kPauseBikeSetup = 1768;
constexpr TextId kPauseLayout = 1769;
constexpr TextId kAskRestart = 1770;           // the questions before a restart or a quit
constexpr TextId kAskRestartTraining = 1771;
constexpr TextId kAskQuit = 1772;
constexpr TextId kAskQuitPractice = 1773;
constexpr TextId kAskQuitQualify = 1774;
constexpr TextId kAskQuitTraining = 1775;
constexpr TextId kGridTitle = 1776;            // the starting grid's title and its five row headings
constexpr TextId kGridRowFirst = 1777;         // to 1781
constexpr TextId kResultsTitle = 1782;
constexpr TextId kResultsChampionship = 1783;  // the results' scoring titles (the race by places)
constexpr TextId kResultsTagOwnership = 1784;
constexpr TextId kResultsTagKing = 1785;
constexpr TextId kResultsTagMonopoly = 1786;
constexpr TextId kResultsStunt = 1787;
constexpr TextId kResultsGhosts = 1788;        // the heading over the ghost riders
constexpr TextId kResultsLapped = 1789;        // a rider's laps behind (%1)
constexpr TextId kPromptScroll = 1790;
constexpr TextId kStandingsTitle = 1791;
constexpr TextId kStandingsTagUnfinished = 1792;  // confirm before a tag race is over
constexpr TextId kPauseReplay = 1793;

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
// The names of the cheats that a reward grants and a network game's packed
// cheat word shows: bell and turbo alone or after another name, wireframe,
// and no cheat at all.
constexpr TextId kCheatBellName = 1128, kCheatBellJoined = 1129;
constexpr TextId kCheatTurboName = 1138, kCheatTurboJoined = 1139;
constexpr TextId kCheatWireframeName = 1142;
constexpr TextId kCheatNoCheat = 1133;
constexpr TextId kCheatNeedsPixelShaders = 1463;  // pixel shaders are off
constexpr TextId kCheatNeedsSceneTarget = 1464;   // the video mode draws no scene target

// The race HUD's labels.
constexpr TextId kHudLap = 791;             // the lap counter's "Lap"
constexpr TextId kHudOf = 792;              // between the lap and the laps
constexpr TextId kHudPosition = 793;        // the position's label
constexpr TextId kHudFinalLap = 803;        // the final-lap flag
constexpr TextId kHudBestLap = 1115;        // the best lap's label
constexpr TextId kHudCurrentLap = 1116;     // the current lap's label
constexpr TextId kHudTime = 1118;           // the time left's label
constexpr TextId kHudTagCount = 899;        // the share of owned track in tag play
constexpr TextId kHudScoringChampionship = 898;  // scoring captions of the start
constexpr TextId kHudScoringStunt = 900;
constexpr TextId kHudScoringKingOfTheHill = 1104;
constexpr TextId kHudScoringMonopoly = 1105;
constexpr TextId kHudScoringOwnership = 1106;
// The race information overlays: the arcade points box's label, the demo
// lap's panel titles and speed units, the challenge clock's label and the
// arcade stunt kinds' names (kind 0 .. 9, in the arcade rules' slot order).
constexpr TextId kHudArcadeScore = 2400;
constexpr TextId kHudDemoGear = 2401;
constexpr TextId kHudDemoSpeed = 2402;
constexpr TextId kHudMph = 2403;
constexpr TextId kHudKmh = 2404;
constexpr TextId kHudTimeRemaining = 2405;
constexpr TextId kHudStuntFirst = 2410;
constexpr i32 kHudStuntCount = 10;

// Challenges: why one failed (the log and its failed screen), and the
// challenge list's title (%1 the circuit's name in capitals) and prompts.
constexpr TextId kChallengeOutOfTime = 2300;
constexpr TextId kChallengeCrashed = 2301;
constexpr TextId kChallengeTooSlow = 2302;
constexpr TextId kChallengeOffTrack = 2303;
constexpr TextId kChallengeMissedStrip = 2304;
constexpr TextId kChallengeNoSlide = 2305;
constexpr TextId kChallengeWheelie = 2306;
constexpr TextId kChallengeBurnout = 2307;
constexpr TextId kChallengeStoppie = 2308;
constexpr TextId kChallengeStop = 2309;
constexpr TextId kChallengeFollow = 2310;
constexpr TextId kChallengeListTitle = 2311;
constexpr TextId kChallengeStart = 2312;
constexpr TextId kChallengeInfo = 2313;
constexpr TextId kChallengeMore = 2314;

// Replays and videos: the ghost's load prompt, the saved replay list and
// the video gallery.
constexpr TextId kGhostLoadQuestion = 2700;     // %1%2 the circuit: load its ghost lap?
constexpr TextId kReplayScanning = 2701;        // the pop-up while the replays are listed
constexpr TextId kReplayListTitle = 2702;
constexpr TextId kReplayListEmpty = 2703;
constexpr TextId kReplayDeleteQuestion = 2704;  // %1 the replay's name
constexpr TextId kVideoGalleryTitle = 2705;
constexpr TextId kVideoLocked = 2706;           // %1 the circuit: how its video is unlocked
constexpr TextId kNothingLocked = 3975;         // the locked rewards list with every reward won
// The screens that end a challenge in the race: the passed screen's title
// and congratulation, the failed screen's title, its line under the
// reason and its prompt.
constexpr TextId kChallengePassedTitle = 2800;
constexpr TextId kChallengeWellDone = 2801;
constexpr TextId kChallengeFailedTitle = 2802;
constexpr TextId kChallengeTryAgain = 2803;
constexpr TextId kChallengeRetry = 2804;
// The stunt results at the end of an arcade race: its total's label and
// its title (the rows take the stunt kinds' names above).
constexpr TextId kStuntResultsTotal = 2805;
constexpr TextId kStuntResultsTitle = 2806;
// The qualifying monitor: its title and its confirm prompt (back on track
// while time is left; then ending qualifying, or going on in other modes).
constexpr TextId kQualifyMonitorTitle = 2807;
constexpr TextId kQualifyBackOnTrack = 2808;
constexpr TextId kQualifyEndSession = 2809;
constexpr TextId kQualifyContinue = 2810;
// The waiting-for-players screen at a network race's start: its title, the
// quit and start-now prompts, the line while everyone is ready, and the
// host's question before starting without the others.
constexpr TextId kWaitingTitle = 3481;
constexpr TextId kWaitingQuit = 3482;
constexpr TextId kWaitingStartNow = 3483;
constexpr TextId kWaitingText = 3484;
constexpr TextId kWaitingStartQuestion = 3485;
// The pause menu's items of a network race: leaving the session (asked with
// Lobby::kLeaveQuestion) and, for its host, the session's settings.
constexpr TextId kPauseLeaveSession = 3486;
constexpr TextId kPauseSessionSettings = 3487;
// The pause menu's item back to the qualifying monitor, and its question.
constexpr TextId kPauseQualify = 2811;
constexpr TextId kAskQualifyMonitor = 2812;
// The race's announcements (%1 the rider): a crash, a new leader, and a
// new fastest rider in qualifying.
constexpr TextId kMessageCrashed = 2813;
constexpr TextId kMessageLeads = 2814;
constexpr TextId kMessageFastest = 2815;
// The leader's new lap (%1 the lap, %2 the race's laps); a timing split taken
// (%1 the new holder, %2 the split, %3 the old holder, %4 the difference),
// told in a view of several to the new holder (%1 the split, %2 the old
// holder, %3 the difference) and to the old one (%2 the new holder); the
// split's names (%1 its number) and the line's.
constexpr TextId kMessageLap = 3250;
constexpr TextId kMessageSplitTaken = 3251;
constexpr TextId kMessageSplitYouTook = 3252;
constexpr TextId kMessageSplitYouLost = 3253;
constexpr TextId kMessageSplitName = 3254;
constexpr TextId kMessageSplitLine = 3255;
// The months' names, January first (a saved replay's default name).
constexpr TextId kMonthFirst = 3256;
constexpr i32 kMonthCount = 12;
// The reposition screen: its instruction, its button help and the pause
// menu's item that opens it.
constexpr TextId kRepositionHelp = 2816;
constexpr TextId kRepositionButtons = 2817;
constexpr TextId kPauseReposition = 2818;

// The frontend (menus, new records, the track information bars).
namespace Fe {
// The main menu.
constexpr TextId kMainMenuTitle = 300;
constexpr TextId kPlay = 301;
constexpr TextId kNetworkPlay = 302;
constexpr TextId kOptions = 303;        // with one player signed on
constexpr TextId kPlayersOptions = 304; // with several
constexpr TextId kExtras = 305;
constexpr TextId kQuit = 306;
constexpr TextId kQuitQuestion = 307;
// The game-mode menu.
constexpr TextId kGameModeTitle = 308;
constexpr TextId kSingleRace = 309;
constexpr TextId kChampionship = 310;
constexpr TextId kArcade = 311;
constexpr TextId kTimeTrial = 312;
constexpr TextId kMiniGames = 313;
// New records (%1 the time or score, %2 the circuit, %3 the player).
constexpr TextId kNewBestTime = 314;
constexpr TextId kNewBestTimeOf = 315;
constexpr TextId kNewBestScore = 316;
constexpr TextId kNewExtraScore = 317;  // %1 the score, %2 the game
constexpr TextId kExtraScoreFirst = 318;  // the six extras' names, to 323

// The track information bars.
constexpr TextId kStatusMapTrainingTitle = 156;
constexpr TextId kStatusMapTrainingBody = 157;
constexpr TextId kStatusMapOtherTitle = 158;
constexpr TextId kStatusMapOtherBody = 159;
constexpr TextId kRoundCaption = 210;
constexpr TextId kRoundNameCaption = 211;
constexpr TextId kTrainingStatus = 212;
constexpr TextId kRoundRun = 213;
constexpr TextId kRoundCurrent = 214;
constexpr TextId kRoundToCome = 215;
constexpr TextId kChallengesLine = 216;
constexpr TextId kPointsLine = 217;
constexpr TextId kStandingsTitle = 218;
constexpr TextId kPositionLine = 219;
constexpr TextId kStandingsPointsLine = 220;
constexpr TextId kMirroredNote = 1122;
constexpr TextId kCircuitNumber = 1123;  // %1 the circuit's number of turns
constexpr TextId kReversedNote = 1124;
// The cheats menu.
constexpr TextId kCheatsTitle = 1900;
constexpr TextId kVisualCheat = 1901;
constexpr TextId kCheatNone = 1902;
constexpr TextId kCheatWireframe = 1903;
constexpr TextId kCheatBell = 1904;
constexpr TextId kCheatTurbo = 1905;
// The network menu.
constexpr TextId kNetworkTitle = 1906;
constexpr TextId kNetJoinAddress = 1907;
constexpr TextId kNetFindLan = 1908;
constexpr TextId kNetHostLan = 1909;
constexpr TextId kNetHostInternet = 1910;
constexpr TextId kNetSplitScreen = 1911;
// The extras menu.
constexpr TextId kExtrasTitle = 1912;
constexpr TextId kSavedReplays = 1913;
constexpr TextId kLockedRewards = 1914;
constexpr TextId kVideos = 1915;
constexpr TextId kCredits = 1916;
// The championship menu.
constexpr TextId kSeasonMap = 1917;
constexpr TextId kPractice = 1918;
constexpr TextId kQualifying = 1919;
constexpr TextId kRace = 1920;
constexpr TextId kRoundResults = 1921;
constexpr TextId kLeaveSeason = 1922;
constexpr TextId kSeasonStandings = 1923;
// The track selection.
constexpr TextId kChooseCircuit = 1924;
constexpr TextId kPromptVariant = 1925;
constexpr TextId kNetworkToCome = 1926;

// The rider selection and the set-up's rider line.
constexpr TextId kRiderSelectTitle = 2000;
constexpr TextId kRiderSelectTitleOf = 2001;   // %1 the player's number, %2 the player's name
constexpr TextId kRiderDeleteQuestion = 2002;
constexpr TextId kPromptDelete = 2003;
constexpr TextId kFreeSeasonSlot = 2004;       // %1 the slot's number, %2 the slots
constexpr TextId kFreeSeasonHelp = 2005;
constexpr TextId kRiderLocked = 2006;
constexpr TextId kRiderSeason = 2007;          // %1 the season's number
constexpr TextId kRiderRound = 2008;           // %1 the round, %2 the rounds
constexpr TextId kSetupRiderLine = 2009;       // %1 the rider's name
constexpr TextId kSetupStartLine = 2010;
constexpr TextId kPromptTurn = 2011;
constexpr TextId kSplitScreenSetup = 173;      // the split-screen set-up's title
constexpr TextId kHostSetup = 489;             // the LAN and Internet hosting set-up's title

}  // namespace Fe
// Network sessions: the ended-session pop-ups, the announcements (%1 the
// rider's name) and the address entry's title.
namespace Net {
constexpr TextId kCouldNotJoin = 3100;
constexpr TextId kConnectionLost = 3101;
constexpr TextId kSessionFull = 3102;
constexpr TextId kRemoved = 3103;
constexpr TextId kBanned = 3104;
constexpr TextId kSessionClosed = 3105;
constexpr TextId kRiderJoined = 3106;
constexpr TextId kRiderLeft = 3107;
constexpr TextId kAddressTitle = 3108;
constexpr TextId kNotInRace = 3500;
}  // namespace Net
// The network screens: the session list, the race set-up panel, the lobby,
// the player list and its actions, the network options menu and chat.
namespace Lobby {
constexpr TextId kChatSend = 3400;
constexpr TextId kChatCancel = 3401;
constexpr TextId kSessionTitle = 3402;
constexpr TextId kSessionHost = 3403;
constexpr TextId kSessionSearch = 3404;
constexpr TextId kAddressLabel = 3405;
constexpr TextId kSessionNone = 3406;
constexpr TextId kSessionRiders = 3407;
constexpr TextId kHostTitle = 3408;
constexpr TextId kPanelMode = 3410;
constexpr TextId kPanelTrack = 3411;
constexpr TextId kPanelWeather = 3412;
constexpr TextId kPanelLaps = 3413;
constexpr TextId kPanelTimeLimit = 3414;
constexpr TextId kPanelDifficulty = 3415;
constexpr TextId kPanelComputer = 3416;
constexpr TextId kPanelGrid = 3417;
constexpr TextId kPanelQualifying = 3418;
constexpr TextId kPanelPlaces = 3419;
constexpr TextId kOn = 3420;
constexpr TextId kOff = 3421;
constexpr TextId kScoringFirst = 3422;
constexpr TextId kGridFirst = 3426;
constexpr TextId kEveryCircuit = 3432;
constexpr TextId kEveryCircuitShuffled = 3433;
constexpr TextId kMinutes = 3434;
constexpr TextId kLobbyTitle = 3440;
constexpr TextId kYourAddress = 3441;
constexpr TextId kPromptStart = 3442;
constexpr TextId kPromptLeave = 3443;
constexpr TextId kPromptOptions = 3444;
constexpr TextId kPromptScroll = 3445;
constexpr TextId kStatusFirst = 3446;
constexpr TextId kLeaveQuestion = 3450;
constexpr TextId kStartBusy = 3451;
constexpr TextId kStartJoining = 3452;
constexpr TextId kStartLeaving = 3453;
constexpr TextId kStartQuestion = 3454;
constexpr TextId kPlayersTitle = 3460;
constexpr TextId kPlayersEmpty = 3461;
constexpr TextId kPromptChoose = 3462;
constexpr TextId kActionRemove = 3463;
constexpr TextId kActionClose = 3464;
constexpr TextId kRemoveQuestion = 3465;
constexpr TextId kPausePlayers = 3466;
constexpr TextId kOptionsTitle = 3470;
constexpr TextId kOptPlayers = 3471;
constexpr TextId kOptRules = 3472;
constexpr TextId kOptRider = 3473;
constexpr TextId kOptControls = 3474;
constexpr TextId kOptCreateRider = 3475;
constexpr TextId kOptCredits = 3476;
constexpr TextId kOptTrack = 3477;
constexpr TextId kOptResetPoints = 3478;
constexpr TextId kOptResetQuestion = 3479;
constexpr TextId kOptDone = 3480;
constexpr u32 kScoringCount = 4;  // race, tag, stunts, qualifying
constexpr u32 kGridCount = 6;     // the grid options 0..5
constexpr u32 kStatusCount = 4;   // ready, joining, racing, leaving
}  // namespace Lobby

// Internet hosting: the line before a failed announcement's error name, and
// the kinds of play as the master server lists them (by rules kind).
namespace Online {
constexpr TextId kReportFailed = 3550;
constexpr TextId kModeFirst = 3551;  // four kinds
constexpr u32 kModeCount = 4;
constexpr TextId kLaps = 3555;
}  // namespace Online

// Signing on and the race set-ups.
namespace SignOn {
constexpr TextId kTitle = 1800;
constexpr TextId kGuest = 1801;
constexpr TextId kNewProfile = 1802;
constexpr TextId kUnusable = 1803;
constexpr TextId kPressToJoin = 1804;
constexpr TextId kListFull = 1805;
constexpr TextId kListFullHelp = 1806;
constexpr TextId kNameTaken = 1807;       // %1 the name
constexpr TextId kNotDeletable = 1808;    // %1 the name
constexpr TextId kDeleteQuestion = 1809;  // %1 the name
constexpr TextId kDeleteQuestionOther = 1810;
constexpr TextId kCopyFrom = 1811;
constexpr TextId kCopyNone = 1812;
constexpr TextId kPromptJoin = 1813;
constexpr TextId kPromptDelete = 1814;
constexpr TextId kConfirmPlayers = 1815;  // the confirm mode's titles, by purpose 1..3
constexpr TextId kConfirmOnePlayer = 1816;
constexpr TextId kConfirmTwoPlayers = 1817;
constexpr TextId kNewProfileSaved = 1818;  // %1 the name
}  // namespace SignOn
namespace Setup {
constexpr TextId kStart = 1820;
constexpr TextId kTrack = 1821;
constexpr TextId kRider = 1822;
constexpr TextId kDifficulty = 1823;
constexpr TextId kRaceLength = 1824;
constexpr TextId kSimulation = 1825;
constexpr TextId kAbout = 1826;
constexpr TextId kAboutText = 1827;
constexpr TextId kInfoTrack = 1828;
constexpr TextId kInfoMirrored = 1829;
constexpr TextId kInfoReversed = 1830;
constexpr TextId kInfoWeather = 1831;
constexpr TextId kInfoRider = 1832;
constexpr TextId kPromptOptions = 1833;
constexpr TextId kWeatherFirst = 1835;     // sunny, cloudy, rain, the circuit's own, random, sunset
constexpr u32 kWeatherCount = 6;
constexpr TextId kRaceLengthFirst = 1841;  // 1, 2, 3, 4, 5, 10, 15, 20 laps, full distance (to 1849)
constexpr u32 kRaceLengthCount = 9;
constexpr TextId kBestTimes = 1850;
constexpr TextId kBestScores = 1851;
constexpr TextId kNothingToUnlock = 1852;
constexpr TextId kRewardsTitle = 1853;
constexpr TextId kNoRider = 1854;
}  // namespace Setup
// The championship career: its options, the status map, the credits, the
// round results and the season's end (2100..2199).
namespace Career {
constexpr TextId kOptionsTitle = 2100;
constexpr TextId kOptionsSettings = 2101;
constexpr TextId kOptionsCredits = 2102;
constexpr TextId kOptionsEditRider = 2103;
constexpr TextId kOptionsMore = 2104;
constexpr TextId kDifficulty = 2105;
constexpr TextId kDifficultyHelp = 2106;
constexpr TextId kRaceLength = 2107;
constexpr TextId kSimulation = 2108;
constexpr TextId kRoundResultsTitle = 2109;
constexpr TextId kRoundResultsRace = 2110;    // the three tables, in mode order
constexpr TextId kRoundResultsStandings = 2111;
constexpr TextId kRoundResultsPoints = 2112;
constexpr TextId kAskNewSeasonEarly = 2113;
constexpr TextId kAskNewSeason = 2114;
constexpr TextId kAskRestartWeekend = 2115;
constexpr TextId kMapTitle = 2116;
constexpr TextId kSeason = 2117;              // before the season's number
constexpr TextId kMapTraining = 2118;
constexpr TextId kMapNewSeason = 2119;
constexpr TextId kPromptCareerOptions = 2120;
constexpr TextId kPromptChooseRound = 2121;
constexpr TextId kCreditsTitle = 2122;
constexpr TextId kCreditsEarned = 2123;
constexpr TextId kCreditsLeft = 2124;
constexpr TextId kRatingFirst = 2125;         // the four ratings' names (to 2128)
constexpr TextId kResultsTitleFirst = 2129;   // the results' titles by mode (to 2131)
constexpr TextId kResultsCaptionFirst = 2132; // and their captions (to 2134)
constexpr TextId kPromptChangeRound = 2135;
constexpr TextId kCompletedTitle = 2136;
constexpr TextId kCompletedResult = 2137;     // %1 the place, %2 the points
constexpr TextId kCompletedStandings = 2138;
constexpr TextId kMenuChallenges = 2139;      // the championship menu's lines
constexpr TextId kMenuPractice = 2140;
constexpr TextId kMenuQualifying = 2141;
constexpr TextId kMenuRace = 2142;
constexpr TextId kMenuRestartWeekend = 2143;
constexpr TextId kMenuResults = 2144;
constexpr TextId kMenuRaceFromGrid = 2145;
constexpr TextId kMenuTitle = 2146;
constexpr TextId kRaceLengthFirst = 2147;    // 1, 2, 3, 4, 5, 10, 15, 20 laps, full distance (to 2155)
constexpr TextId kCopyRefused = 2156;        // %1 the profile a copy was to be made from
}  // namespace Career

// The ordinals "1st" .. "24th" (kOrdinalFirst + n - 1 is the ordinal of n).
constexpr TextId kOrdinalFirst = 2160;
constexpr u32 kOrdinalCount = 24;

// The create-rider screen, the race options menu, the control-style screen
// and the race rules editor (3000..3099).
namespace Rider {
constexpr TextId kTitleNew = 3000;
constexpr TextId kTitleEdit = 3001;
constexpr TextId kAccept = 3002;
constexpr TextId kName = 3003;
constexpr TextId kNickname = 3004;
constexpr TextId kNumberKey = 3005;
constexpr TextId kInitialsKey = 3006;
constexpr TextId kLivery = 3007;
constexpr TextId kInitials = 3008;
constexpr TextId kNumber = 3009;
constexpr TextId kNationality = 3010;
constexpr TextId kNameTitle = 3011;
constexpr TextId kNicknameTitle = 3012;
constexpr TextId kNationalityTitle = 3013;
constexpr TextId kNumberTitle = 3014;
constexpr TextId kInitialsTitle = 3015;
constexpr TextId kNumberKeyTitle = 3016;
constexpr TextId kInitialsKeyTitle = 3017;
constexpr TextId kStyle = 3018;
constexpr TextId kColourFirst = 3019;
constexpr TextId kColourSecond = 3020;
constexpr TextId kColourThird = 3021;
constexpr TextId kRandomColours = 3022;
constexpr TextId kCopyInitialsColours = 3023;
constexpr TextId kCopyNumberColours = 3024;
constexpr TextId kNumberColourFirst = 3025;
constexpr TextId kNumberColourSecond = 3026;
constexpr TextId kNumberColourThird = 3027;
constexpr TextId kInitialsColourFirst = 3028;
constexpr TextId kInitialsColourSecond = 3029;
constexpr TextId kInitialsColourThird = 3030;
constexpr TextId kLogoColour = 3031;
constexpr TextId kLiveryTitle = 3032;
constexpr TextId kLiverySlotTitle = 3033;
constexpr TextId kAdjustTitle = 3034;
constexpr TextId kKindFirst = 3035;
constexpr TextId kKindText = 3036;
constexpr TextId kKindStripe = 3037;
constexpr TextId kKindChequers = 3038;
constexpr TextId kKindFlame = 3039;
constexpr TextId kKindStar = 3040;
constexpr TextId kKind = 3041;
constexpr TextId kLogoColourLine = 3042;
constexpr TextId kLogoPosition = 3043;
constexpr TextId kLogoSize = 3044;
constexpr TextId kLogoAngle = 3045;
constexpr TextId kLogoSlant = 3046;
constexpr TextId kLogoText = 3047;
constexpr TextId kAdjustPosition = 3048;
constexpr TextId kAdjustSize = 3049;
constexpr TextId kAdjustAngle = 3050;
constexpr TextId kAdjustSlant = 3051;
constexpr TextId kLogoTextTitle = 3052;
constexpr TextId kAbandon = 3053;
constexpr TextId kPromptCopy = 3054;
constexpr TextId kPromptPaste = 3055;
constexpr TextId kPromptChange = 3056;
}  // namespace Rider
namespace RaceOptions {
constexpr TextId kTitle = 3060;
constexpr TextId kHelp = 3061;
constexpr TextId kHelpText = 3062;
constexpr TextId kReset = 3063;
constexpr TextId kResetQuestion = 3064;
constexpr TextId kLoadGhost = 3065;
constexpr TextId kNoGhost = 3066;
constexpr TextId kGhostLoaded = 3067;
constexpr TextId kGhost = 3068;
constexpr TextId kCheats = 3069;
}  // namespace RaceOptions
namespace ControlStyle {
constexpr TextId kTitle = 3070;
constexpr TextId kStyle = 3071;
constexpr TextId kStandard = 3072;
constexpr TextId kExpert = 3073;
constexpr TextId kAssist = 3074;
constexpr TextId kRumble = 3075;
constexpr TextId kRestoreQuestion = 3076;
constexpr TextId kPromptDefaults = 3077;
}  // namespace ControlStyle
namespace Rules {
constexpr TextId kTitle = 3078;
constexpr TextId kCircuits = 3079;
constexpr TextId kWeather = 3080;
constexpr TextId kVariantA = 3081;
constexpr TextId kVariantB = 3082;
constexpr TextId kAiShare = 3083;
constexpr TextId kDamage = 3084;
constexpr TextId kGrip = 3085;
constexpr TextId kCount = 3086;
constexpr TextId kAssists = 3087;
constexpr TextId kStart = 3088;
constexpr TextId kFinish = 3089;
constexpr TextId kDifficulty = 3090;
constexpr TextId kScoring = 3091;
constexpr TextId kScoringChoice = 3092;
constexpr TextId kScoreWeights = 3093;
constexpr TextId kSave = 3094;
constexpr TextId kPresetsTitle = 3095;
constexpr TextId kPresetNameTitle = 3096;
constexpr TextId kPresetName = 3097;
constexpr TextId kSlot = 3098;
constexpr TextId kLaps = 3099;
}  // namespace Rules

// The race rules editor's choices (circuits, variants, assists, start,
// finish and scoring).
namespace RulesChoice {
constexpr TextId kOneCircuit = 3625;
constexpr TextId kInOrder = 3626;
constexpr TextId kShuffled = 3627;
constexpr TextId kBoth = 3628;
constexpr TextId kRandom = 3629;
constexpr TextId kAuto = 3630;
constexpr TextId kGrid = 3631;
constexpr TextId kRolling = 3632;
constexpr TextId kReverseGrid = 3633;
constexpr TextId kRandomGrid = 3634;
constexpr TextId kStaggered = 3635;
constexpr TextId kPitLane = 3636;
constexpr TextId kSingleFile = 3637;
constexpr TextId kTwoByTwo = 3638;
constexpr TextId kLeMans = 3639;
constexpr TextId kFinishLaps = 3640;
constexpr TextId kFinishTime = 3641;
constexpr TextId kFirstPast = 3642;
constexpr TextId kElimination = 3643;
constexpr TextId kPoints = 3644;
constexpr TextId kPlaces = 3645;
constexpr TextId kLapsLed = 3646;
constexpr TextId kBestLap = 3647;
}  // namespace RulesChoice

// The race rules editor's eleven score weights, in the rules block's order
// (win, podium, lap led, fastest lap, overtake, stunt, clean lap, pole,
// finish, slipstream, bonus).
namespace RulesWeight {
constexpr TextId kFirst = 3800;
constexpr i32 kCount = 11;
}  // namespace RulesWeight

// The speed mini-game's labels and floating texts.
namespace Speed {
constexpr TextId kLives = 3300;
constexpr TextId kScore = 3301;
constexpr TextId kBest = 3302;
constexpr TextId kWaveComplete = 3303;
constexpr TextId kBonus = 3304;
constexpr TextId kBases = 3305;
constexpr TextId kNewBest = 3306;
constexpr TextId kShipLost = 3307;
constexpr TextId kLastLife = 3308;
constexpr TextId kLivesLeft = 3309;
}  // namespace Speed

// The cupid mini-game's labels and its sixteen people.
namespace Cupid {
constexpr TextId kScore = 3650;
constexpr TextId kBest = 3651;
constexpr TextId kNames[16] = {3652, 3653, 3654, 3655, 3656, 3657, 3658, 3659,
                               3660, 3661, 3662, 3663, 3664, 3665, 3666, 3667};
}  // namespace Cupid
// The pinball mini-game's score panel.
namespace Pinball {
constexpr TextId kScore = 3600;
constexpr TextId kLives = 3601;
constexpr TextId kBest = 3602;
}  // namespace Pinball
// The fish mini-game's heads-up texts and the music visualiser's titles.
namespace Fish {
constexpr TextId kBestScore = 3750;
constexpr TextId kLevelScore = 3751;
constexpr TextId kLevelComplete = 3752;
constexpr TextId kGameOver = 3753;
}  // namespace Fish
namespace Beast {
constexpr TextId kTitle = 3754;
constexpr TextId kHelp = 3755;
}  // namespace Beast
// The keyboard's keys as the button prompts name them.
namespace KeyCap {
constexpr TextId kEnter = 3760;
constexpr TextId kEscape = 3761;
constexpr TextId kTab = 3762;
constexpr TextId kDelete = 3763;
constexpr TextId kKeypad = 3764;
}  // namespace KeyCap

// How many placeholders ("%1" to "%4") the callers of a text fill; texts not
// listed get none and are shown as they stand. The message compiler warns
// about any other placeholder a text holds.
struct TextPlaceholders {
    TextId id;
    u32 count;
};
constexpr TextPlaceholders kPlaceholders[] = {{kSaveCorrupt, 2},
                                              {kResultsLapped, 1},
                                              {kGhostLoadQuestion, 2},
                                              {kReplayDeleteQuestion, 1},
                                              {kVideoLocked, 1},
                                              {Rider::kLiverySlotTitle, 1},
                                              {Rider::kAdjustTitle, 1},
                                              {RaceOptions::kNoGhost, 1},
                                              {RaceOptions::kGhostLoaded, 1},
                                              {Rules::kPresetName, 1},
                                              {kSaveNotLoaded, 2},
                                              {kProfileMissing, 2},
                                              {SignOn::kNameTaken, 1},
                                              {SignOn::kNotDeletable, 1},
                                              {SignOn::kDeleteQuestion, 1},
                                              {SignOn::kDeleteQuestionOther, 1},
                                              {SignOn::kNewProfileSaved, 1},
                                              {kCheatNeedsPixelShaders, 1},
                                              {kCheatNeedsSceneTarget, 1},
                                              {kControllerDisconnected, 1},
                                              {Fe::kNewBestTime, 2},
                                              {Fe::kNewBestTimeOf, 3},
                                              {Fe::kNewBestScore, 2},
                                              {Fe::kNewExtraScore, 2},
                                              {Fe::kCircuitNumber, 1},
                                              {kChallengeListTitle, 1},
                                              {kMessageCrashed, 1},
                                              {kMessageLeads, 1},
                                              {kMessageFastest, 1},
                                              {kMessageLap, 2},
                                              {kMessageSplitTaken, 4},
                                              {kMessageSplitYouTook, 3},
                                              {kMessageSplitYouLost, 3},
                                              {kMessageSplitName, 1},
                                              {kUnlockYouHaveUnlocked, 1},
                                              {kUnlockPlayerHasUnlocked, 2},
                                              {kUnlockFinishPlace, 1},
                                              {kUnlockBestTime, 1},
                                              {kUnlockCompleteChampionship, 1},
                                              {kUnlockChampionshipPlace, 1},
                                              {kUnlockPoints, 1},
                                              {kUnlockScore, 1},
                                              {kUnlockOnCircuit, 2},
                                              {kUnlockInMode, 2},
                                              {kUnlockAtDifficulty, 2},
                                              {kUnlockConditionReward, 2},
                                              {kRewardCircuit, 1},
                                              {kRewardCircuit + 1, 1},
                                              {kRewardCircuit + 2, 1},
                                              {kRewardCircuit + 3, 1},
                                              {kRewardRider, 1},
                                              {kRewardCheat, 1},
                                              {kRewardDifficulty, 1},
                                              {kRewardVideo, 1},
                                              {kRewardNameCircuit, 1},
                                              {kRewardNameCircuit + 1, 1},
                                              {kRewardNameCircuit + 2, 1},
                                              {kRewardNameCircuit + 3, 1},
                                              {kRewardNameRider, 1},
                                              {kRewardNameCheat, 1},
                                              {kRewardNameDifficulty, 1},
                                              {kRewardNameVideo, 1},
                                              {kVideoCircuitTitle, 1},
                                              {Fe::kRiderSelectTitleOf, 2},
                                              {Fe::kFreeSeasonSlot, 2},
                                              {Fe::kRiderSeason, 1},
                                              {Fe::kRiderRound, 2},
                                              {Fe::kSetupRiderLine, 1},
                                              {Career::kCompletedResult, 2},
                                              {Career::kCopyRefused, 1},
                                              {Net::kRiderJoined, 1},
                                              {Fish::kBestScore, 1},
                                              {Fish::kLevelScore, 1},
                                              {Lobby::kRemoveQuestion, 1},
                                              {Net::kRiderLeft, 1}};

constexpr u32 PlaceholdersOf(TextId id) {
    for (const TextPlaceholders& p : kPlaceholders) {
        if (p.id == id) return p.count;
    }
    return 0;
}


// The replay screen's buttons, headings and save question.
constexpr TextId kReplayRider = 3950;
constexpr TextId kReplayCamera = 3951;
constexpr TextId kReplayEnd = 3952;
constexpr TextId kReplayForward = 3953;
constexpr TextId kReplayPause = 3954;
constexpr TextId kReplayPlay = 3955;
constexpr TextId kReplayRewind = 3956;
constexpr TextId kReplaySlow = 3957;
constexpr TextId kReplayStart = 3958;
constexpr TextId kReplayStop = 3959;
constexpr TextId kReplaySave = 3960;
constexpr TextId kReplayHide = 3961;
constexpr TextId kReplayFilter = 3962;
constexpr TextId kReplayHeadingChoice = 3963;
constexpr TextId kReplayHeadingButton = 3964;
constexpr TextId kReplaySavePrompt = 3965;
// A saved replay or ghost that cannot be played: of another version of the
// game, or damaged (a damaged replay leaves the list).
constexpr TextId kReplayOtherVersion = 3966;
constexpr TextId kReplayDamaged = 3967;
constexpr TextId kGhostOtherVersion = 3968;
constexpr TextId kGhostDamaged = 3969;
// A replay or ghost file that is there but could not be read (it is kept),
// and the first lines of the save-failure notices of a replay and a ghost.
constexpr TextId kReplayUnreadable = 3970;
constexpr TextId kGhostUnreadable = 3971;
constexpr TextId kReplayNotSaved = 3972;
constexpr TextId kGhostNotSaved = 3973;
// A replay or ghost that is whole but holds what the game does not take (it
// is kept).
constexpr TextId kReplayUnplayable = 3974;
constexpr TextId kGhostUnplayable = 3976;
// The replay screen's camera names, one a camera kind (0..19), and the
// names of its two filters that are not cheats.
constexpr TextId kReplayCameraFirst = 3603;
constexpr i32 kReplayCameraCount = 20;
constexpr TextId kReplayNoFilter = 3623;
constexpr TextId kReplayAutoFilter = 3624;

// Every identifier above, for checks that walk them all.
constexpr TextId kAll[] = {kOk,        kSaveCorrupt,     kSaveKeep, kSaveOverwrite, kPressStart,
                           kReadError, kReadErrorTitle,  kLoading,  kSaveNotLoaded, kSaveWriteFailed,
                           kSaveNotWritten, kSaveCauseNoAccess, kSaveCauseDiskFull, kSaveCauseNoFolder,
                           kSaveCauseOther,
                           kModeStandardRace, kModeQuickRace, kModeEndurance, kModeTag, kModeStunt,
                           kModeQualifying, kNationalityFirst, kNationalityFirst + kNationalityCount - 1,
                           kGuestPlayer, kDefaultProfileName, kProfileSaveTitle, kSettingsSaveTitle,
                           kProfileMissing, kYes, kNo, kNewRulesPreset, kPromptSelect, kPromptBack, kPromptMove,
                           kPromptContinue, kSoundOptionsTitle, kSoundOptionsSubtitle, kMusicVolume,
                           kEffectsVolume, kSoundtrack, kStopSoundtrack, kSoundtrackNone, kSoundtracksTitle,
                           kControllerDisconnected, kHudLap, kHudOf, kHudPosition, kHudFinalLap, kHudBestLap,
                           kHudCurrentLap, kHudTime, kHudTagCount, kHudScoringChampionship, kHudScoringStunt,
                           kHudScoringKingOfTheHill, kHudScoringMonopoly, kHudScoringOwnership,
                           kKeyShift, kKeySymbols, kKeyDelete, kKeyDone, kKeySpace, kMusicVolumeHelp,
                           kEffectsVolumeHelp, kSaveWarning, kPromptChange, kChoosePlayer, kChoosePlayerSetup,
                           kPlayerOptionsTitle, kBikeSetupTitle, kEnterName, kOptionsSound, kOptionsController,
                           kRumble, kNameDisplay, kNameDisplayNone, kNameDisplayPlayers, kNameDisplayAll,
                           kPlayerAssist, kOff, kOn, kSplitLayout, kSplitStacked, kSplitSideBySide, kSetupGears,
                           kSetupTyres, kSetupSuspension, kSetupSteering, kSetupBrakes, kSetupStore, kSetupList,
                           kSetupListHelp,
                           kUnlockYouHaveUnlocked, kUnlockPlayerHasUnlocked,
                           kUnlockWinRace, kUnlockFinishPlace, kUnlockBestTime, kUnlockCompleteChampionship,
                           kUnlockWinChampionship, kUnlockChampionshipPlace, kUnlockPoints, kUnlockScore,
                           kUnlockAllChallenges, kUnlockOnCircuit, kUnlockInMode, kUnlockAtDifficulty,
                           kUnlockConditionReward, kRewardCircuit, kRewardCircuit + 3, kRewardRider, kRewardCheat,
                           kRewardDifficulty, kRewardVideo, kRewardNameCircuit, kRewardNameVideo,
                           kExtraDescriptionFirst, kExtraNameFirst + kExtraCount - 1, kDifficultyFirst,
                           kDifficultyFirst + kDifficultyCount - 1, kGameModeFirst,
                           kGameModeFirst + kGameModeCount - 1, kVideoCircuitTitle, kVideoEndTitle,
                           kCircuitNameFirst, kCircuitAboutFirst + kCircuitCount - 1, kChallengeTitleFirst,
                           kChallengeDescriptionFirst + kChallengeCount - 1,

                           kPauseTitle, kPauseContinue, kPauseContinueTraining, kPauseRestart,
                           kPauseRestartTraining, kPauseQuit, kPauseQuitTraining, kPauseOptions, kPauseBikeSetup,
                           kPauseLayout, kAskRestart, kAskRestartTraining, kAskQuit, kAskQuitPractice,
                           kAskQuitQualify, kAskQuitTraining, kGridTitle, kGridRowFirst, kGridRowFirst + 4,
                           kResultsTitle, kResultsChampionship, kResultsTagOwnership, kResultsTagKing,
                           kResultsTagMonopoly, kResultsStunt, kResultsGhosts, kResultsLapped, kPromptScroll,
                           kStandingsTitle, kStandingsTagUnfinished, kPauseReplay,
                           SignOn::kTitle, SignOn::kNewProfileSaved, Setup::kStart, Setup::kPromptOptions,
                           Setup::kWeatherFirst, Setup::kWeatherFirst + Setup::kWeatherCount - 1,
                           Setup::kRaceLengthFirst, Setup::kRaceLengthFirst + Setup::kRaceLengthCount - 1,
                           Setup::kBestTimes, Setup::kNoRider,
                           Fe::kCheatsTitle, Fe::kVisualCheat, Fe::kCheatNone, Fe::kCheatWireframe, Fe::kCheatBell,
                           Fe::kCheatTurbo, Fe::kNetworkTitle, Fe::kNetJoinAddress, Fe::kNetFindLan,
                           Fe::kNetHostLan, Fe::kNetHostInternet, Fe::kNetSplitScreen, Fe::kExtrasTitle,
                           Fe::kSavedReplays, Fe::kLockedRewards, Fe::kVideos, Fe::kCredits, Fe::kSeasonMap,
                           Fe::kPractice, Fe::kQualifying, Fe::kRace, Fe::kRoundResults, Fe::kLeaveSeason,
                           Fe::kSeasonStandings, Fe::kChooseCircuit, Fe::kPromptVariant, Fe::kNetworkToCome,
                           Fe::kRiderSelectTitle, Fe::kRiderSelectTitleOf, Fe::kRiderDeleteQuestion,
                           Fe::kPromptDelete, Fe::kFreeSeasonSlot, Fe::kFreeSeasonHelp, Fe::kRiderLocked,
                           Fe::kRiderSeason, Fe::kRiderRound, Fe::kSetupRiderLine, Fe::kSetupStartLine,
                           Fe::kPromptTurn, Fe::kSplitScreenSetup, Fe::kHostSetup,
                           Career::kOptionsTitle, Career::kOptionsSettings, Career::kOptionsCredits,
                           Career::kOptionsEditRider, Career::kOptionsMore, Career::kDifficulty,
                           Career::kDifficultyHelp, Career::kRaceLength, Career::kSimulation,
                           Career::kRoundResultsTitle, Career::kRoundResultsRace, Career::kRoundResultsStandings,
                           Career::kRoundResultsPoints, Career::kAskNewSeasonEarly, Career::kAskNewSeason,
                           Career::kAskRestartWeekend, Career::kMapTitle, Career::kSeason, Career::kMapTraining,
                           Career::kMapNewSeason, Career::kPromptCareerOptions, Career::kPromptChooseRound,
                           Online::kReportFailed, Online::kModeFirst, Online::kModeFirst + Online::kModeCount - 1, Online::kLaps,
                           Career::kCreditsTitle, Career::kCreditsEarned, Career::kCreditsLeft,
                           Career::kRatingFirst, Career::kRatingFirst + 3, Career::kResultsTitleFirst,
                           Career::kResultsTitleFirst + 2, Career::kResultsCaptionFirst,
                           Career::kResultsCaptionFirst + 2, Career::kPromptChangeRound, Career::kCompletedTitle,
                           Career::kCompletedResult, Career::kCompletedStandings, Career::kMenuChallenges,
                           Career::kMenuPractice, Career::kMenuQualifying, Career::kMenuRace,
                           Career::kMenuRestartWeekend, Career::kMenuResults, Career::kMenuRaceFromGrid,
                           Career::kMenuTitle, Career::kRaceLengthFirst, Career::kRaceLengthFirst + 8,
                           Career::kCopyRefused, kOrdinalFirst, kOrdinalFirst + kOrdinalCount - 1,
                           kChallengeOutOfTime, kChallengeCrashed, kChallengeTooSlow, kChallengeOffTrack,
                           kChallengeMissedStrip, kChallengeNoSlide, kChallengeWheelie, kChallengeBurnout,
                           kChallengeStoppie, kChallengeStop, kChallengeFollow, kChallengeListTitle, kChallengeStart,
                           kChallengeInfo, kChallengeMore,
                           kChallengePassedTitle, kChallengeWellDone, kChallengeFailedTitle, kChallengeTryAgain,
                           kChallengeRetry, kStuntResultsTotal, kStuntResultsTitle, kQualifyMonitorTitle,
                           kQualifyBackOnTrack, kQualifyEndSession, kQualifyContinue, kPauseQualify,
                           kWaitingTitle, kWaitingQuit, kWaitingStartNow, kWaitingText, kWaitingStartQuestion,
                           kPauseLeaveSession, kPauseSessionSettings,
                           kAskQualifyMonitor, kMessageCrashed, kMessageLeads, kMessageFastest,
                           kMessageLap, kMessageSplitTaken, kMessageSplitYouTook, kMessageSplitYouLost,
                           kMessageSplitName, kMessageSplitLine, kMonthFirst, kMonthFirst + kMonthCount - 1,
                           kRepositionHelp, kRepositionButtons, kPauseReposition,
                           kHudArcadeScore, kHudDemoGear, kHudDemoSpeed, kHudMph, kHudKmh, kHudTimeRemaining,
                           kHudStuntFirst, kHudStuntFirst + kHudStuntCount - 1,
                           kGhostLoadQuestion, kReplayScanning, kReplayListTitle, kReplayListEmpty,
                           kReplayDeleteQuestion, kVideoGalleryTitle, kVideoLocked, kNothingLocked,
                           kCheatBellName, kCheatBellJoined, kCheatTurboName, kCheatTurboJoined, kCheatWireframeName,
                           kCheatNoCheat,
                           Net::kCouldNotJoin, Net::kConnectionLost, Net::kSessionFull, Net::kRemoved,
                           Net::kBanned, Net::kSessionClosed, Net::kRiderJoined, Net::kRiderLeft,
                           Net::kNotInRace,
                           Net::kAddressTitle,
                           Lobby::kChatSend, Lobby::kChatCancel, Lobby::kSessionTitle, Lobby::kSessionHost,
                           Lobby::kSessionSearch, Lobby::kAddressLabel, Lobby::kSessionNone, Lobby::kSessionRiders,
                           Lobby::kHostTitle, Lobby::kPanelMode, Lobby::kPanelTrack, Lobby::kPanelWeather,
                           Lobby::kPanelLaps, Lobby::kPanelTimeLimit, Lobby::kPanelDifficulty, Lobby::kPanelComputer,
                           Lobby::kPanelGrid, Lobby::kPanelQualifying, Lobby::kPanelPlaces, Lobby::kOn, Lobby::kOff,
                           Lobby::kScoringFirst, Lobby::kScoringFirst + 1, Lobby::kScoringFirst + 2,
                           Lobby::kScoringFirst + 3, Lobby::kGridFirst, Lobby::kGridFirst + 1, Lobby::kGridFirst + 2,
                           Lobby::kGridFirst + 3, Lobby::kGridFirst + 4, Lobby::kGridFirst + 5, Lobby::kEveryCircuit,
                           Lobby::kEveryCircuitShuffled, Lobby::kMinutes, Lobby::kLobbyTitle, Lobby::kYourAddress,
                           Lobby::kPromptStart, Lobby::kPromptLeave, Lobby::kPromptOptions, Lobby::kPromptScroll,
                           Lobby::kStatusFirst, Lobby::kStatusFirst + 1, Lobby::kStatusFirst + 2,
                           Lobby::kStatusFirst + 3, Lobby::kLeaveQuestion, Lobby::kStartBusy, Lobby::kStartJoining,
                           Lobby::kStartLeaving, Lobby::kStartQuestion, Lobby::kPlayersTitle, Lobby::kPlayersEmpty,
                           Lobby::kPromptChoose, Lobby::kActionRemove, Lobby::kActionClose, Lobby::kRemoveQuestion,
                           Lobby::kPausePlayers, Lobby::kOptionsTitle, Lobby::kOptPlayers, Lobby::kOptRules,
                           Lobby::kOptRider, Lobby::kOptControls, Lobby::kOptCreateRider, Lobby::kOptCredits,
                           Lobby::kOptTrack, Lobby::kOptResetPoints, Lobby::kOptResetQuestion, Lobby::kOptDone,
                           Rider::kTitleNew, Rider::kTitleEdit, Rider::kAccept, Rider::kName, Rider::kNickname,
                           Rider::kNumberKey, Rider::kInitialsKey, Rider::kLivery, Rider::kInitials, Rider::kNumber,
                           Rider::kNationality, Rider::kNameTitle, Rider::kNicknameTitle, Rider::kNationalityTitle,
                           Rider::kNumberTitle, Rider::kInitialsTitle, Rider::kNumberKeyTitle,
                           Rider::kInitialsKeyTitle, Rider::kStyle, Rider::kColourFirst, Rider::kColourSecond,
                           Rider::kColourThird, Rider::kRandomColours, Rider::kCopyInitialsColours,
                           Rider::kCopyNumberColours, Rider::kNumberColourFirst, Rider::kNumberColourSecond,
                           Rider::kNumberColourThird, Rider::kInitialsColourFirst, Rider::kInitialsColourSecond,
                           Rider::kInitialsColourThird, Rider::kLogoColour, Rider::kLiveryTitle,
                           Rider::kLiverySlotTitle, Rider::kAdjustTitle, Rider::kKindFirst, Rider::kKindText,
                           Rider::kKindStripe, Rider::kKindChequers, Rider::kKindFlame, Rider::kKindStar,
                           Rider::kKind, Rider::kLogoColourLine, Rider::kLogoPosition, Rider::kLogoSize,
                           Rider::kLogoAngle, Rider::kLogoSlant, Rider::kLogoText, Rider::kAdjustPosition,
                           Rider::kAdjustSize, Rider::kAdjustAngle, Rider::kAdjustSlant, Rider::kLogoTextTitle,
                           Rider::kAbandon, Rider::kPromptCopy, Rider::kPromptPaste, Rider::kPromptChange,
                           RaceOptions::kTitle, RaceOptions::kHelp, RaceOptions::kHelpText, RaceOptions::kReset,
                           RaceOptions::kResetQuestion, RaceOptions::kLoadGhost, RaceOptions::kNoGhost,
                           RaceOptions::kGhostLoaded, RaceOptions::kGhost, RaceOptions::kCheats,
                           ControlStyle::kTitle, ControlStyle::kStyle, ControlStyle::kStandard,
                           ControlStyle::kExpert, ControlStyle::kAssist, ControlStyle::kRumble,
                           ControlStyle::kRestoreQuestion, ControlStyle::kPromptDefaults, Rules::kTitle,
                           Rules::kCircuits, Rules::kWeather, Rules::kVariantA, Rules::kVariantB, Rules::kAiShare,
                           Rules::kDamage, Rules::kGrip, Rules::kCount, Rules::kAssists, Rules::kStart,
                           Rules::kFinish, Rules::kDifficulty, Rules::kScoring, Rules::kScoringChoice,
                           Rules::kScoreWeights, Rules::kSave, Rules::kPresetsTitle, Rules::kPresetNameTitle,
                           Rules::kPresetName, Rules::kSlot, Rules::kLaps, Speed::kLives, Speed::kScore,
                           Speed::kBest, Speed::kWaveComplete, Speed::kBonus, Speed::kBases, Speed::kNewBest,
                           Speed::kShipLost, Speed::kLastLife, Speed::kLivesLeft,
                           Cupid::kScore, Cupid::kBest, Cupid::kNames[0], Cupid::kNames[1], Cupid::kNames[2],
                           Cupid::kNames[3], Cupid::kNames[4], Cupid::kNames[5], Cupid::kNames[6], Cupid::kNames[7],
                           Cupid::kNames[8], Cupid::kNames[9], Cupid::kNames[10], Cupid::kNames[11], Cupid::kNames[12],
                           Cupid::kNames[13], Cupid::kNames[14], Cupid::kNames[15],
                           Speed::kShipLost, Speed::kLastLife, Speed::kLivesLeft, Pinball::kScore,
                           Pinball::kLives, Pinball::kBest,
                           Fish::kBestScore, Fish::kLevelScore, Fish::kLevelComplete, Fish::kGameOver,
                           Beast::kTitle, Beast::kHelp, KeyCap::kEnter, KeyCap::kEscape, KeyCap::kTab, KeyCap::kDelete,
                           KeyCap::kKeypad,
                           kReplayRider, kReplayCamera, kReplayEnd, kReplayForward, kReplayPause, kReplayPlay, kReplayRewind, kReplaySlow, kReplayStart, kReplayStop, kReplaySave, kReplayHide, kReplayFilter, kReplayHeadingChoice, kReplayHeadingButton, kReplaySavePrompt,
                           kReplayOtherVersion, kReplayDamaged, kGhostOtherVersion, kGhostDamaged,
                           kReplayUnreadable, kGhostUnreadable, kReplayNotSaved, kGhostNotSaved,
                           kReplayUnplayable, kGhostUnplayable,
                           kReplayCameraFirst, kReplayCameraFirst + kReplayCameraCount - 1, kReplayNoFilter,
                           kReplayAutoFilter,
                           RulesChoice::kOneCircuit, RulesChoice::kInOrder, RulesChoice::kShuffled,
                           RulesChoice::kBoth, RulesChoice::kRandom, RulesChoice::kAuto, RulesChoice::kGrid,
                           RulesChoice::kRolling, RulesChoice::kReverseGrid, RulesChoice::kRandomGrid,
                           RulesChoice::kStaggered, RulesChoice::kPitLane, RulesChoice::kSingleFile,
                           RulesChoice::kTwoByTwo, RulesChoice::kLeMans, RulesChoice::kFinishLaps,
                           RulesChoice::kFinishTime, RulesChoice::kFirstPast, RulesChoice::kElimination,
                           RulesChoice::kPoints, RulesChoice::kPlaces, RulesChoice::kLapsLed, RulesChoice::kBestLap,
                           RulesWeight::kFirst, RulesWeight::kFirst + RulesWeight::kCount - 1};

}  // namespace TextIds
