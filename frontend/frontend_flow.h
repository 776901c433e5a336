// The frontend's screen flow: from the top (the settings record loaded,
// then sign-on or the flow to resume) through the main menu and the
// game-mode menu to the set-up screens of single race, arcade and time
// trial, whose confirm starts the race through the transition screen; and
// back after it.
#pragma once

#include "core/types.h"
#include "ui/screen.h"

class PlayerProfile;

namespace Frontend {

// Begins the flow: the settings record's load, then Start.
void ShowTopMenu();
// Sign-on when nobody is signed on; else Resume.
void Start();
// New records, then the flow named by the return state, else the main menu.
void Resume();
// Shows one pending new-record notice; true when it showed one (the
// notice's close comes back through ShowTopMenu for the next).
bool ShowNewRecords();
// Switches the main loop to the race mode.
void StartRace();

}  // namespace Frontend

namespace FrontendFlow {

void OnSignOn(ScreenParams* params, i32 result);
void AskQuit();
void OnQuit(ScreenParams* params, i32 result);
void OnMainMenu(ScreenParams* params, i32 result);
// After several players confirmed on the sign-on: the game-mode menu.
void OnPlayersConfirmed(ScreenParams* params, i32 result);
void OnGameModeMenu(ScreenParams* params, i32 result);
void ShowMainMenu();

// The game-mode menu's entries and Resume's returns to the set-ups.
void StartSingleRace();
void ShowMiniGamesMenu();
void ShowArcadeSetup();
void StartTimeTrial();
void ShowSingleSetup();
void ResumeArcadeSetup();
void ShowTimeTrialSetup();
void OnSingleSetup(ScreenParams* params, i32 result);
void OnArcadeSetup(ScreenParams* params, i32 result);
void OnTimeTrialSetup(ScreenParams* params, i32 result);
void OnGhostLoaded(ScreenParams* params, i32 result);
void OnExtrasMenu(ScreenParams* params, i32 result);
void OnNetworkMenu(ScreenParams* params, i32 result);
// The network's sessions (network_flow.cpp): the network menu (shown with
// history), the address entry and the join it starts, the LAN search,
// hosting, and the start from "-host" or "-connect".
void ShowNetworkMenu();
// The split screen's set-up (the race rules, then each player's rider),
// whose end hosts the local session of every signed-on player and shows
// its lobby.
void ShowSplitScreenSetup();
// After a network race whose session goes on: the series moves to its next
// race and the lobby shows. False without a session.
bool ResumeNetworkSession();
void ShowAddressEntry();
void FindLanSessions();
// The hosting set-up's end: the direct session started as host (advertised
// on the Internet when online) and its lobby shown.
void HostSession(bool online);
// Hosting from the network menu (and "-host"): the race rules editor (its
// preset chooser shown), left through its preset list; then each
// signed-on player's rider on his own pad and the circuit, after which the
// session starts. Back on a rider or the circuit gives the set-up up at
// the network menu.
void ShowHostRules(bool online);
void BackToMainMenu();

// Saved replays and videos (replay_video_flow.cpp): the replay list and
// its choice, a loaded replay's start, the gallery, and the reward videos'
// sequence (the transition, each video, then the top menu).
void ShowReplayList();
void OnReplayChoice(ScreenParams* params, i32 result);
void StartReplay(i32 error);
void ShowVideoGallery();
void PlayRewardVideos();

// The rider selection for the player's profile (career: its season slots)
// with OnRiderChosen, which goes back whatever the answer (the screen
// stored a confirmed rider).
void ShowRiderSelection(PlayerProfile& profile, bool career);
void OnRiderChosen(ScreenParams* params, i32 result);
// The race transition, whose callback enters the race.
void ShowTransition();

// The challenge list of a round of the current season (the training
// ground's is round 16), with the career's callbacks (career_flow.h): a
// challenge chosen opens its description, whose confirm starts it.
void ShowChallenges(i32 round);

// How a flow ends the game (tests replace it): the window is destroyed.
extern void (*quitGame)();
// Resume's network start for a return state outside 1..6: true when the
// command line asked for "-host" or "-connect" and it started.
extern bool (*commandLineNetwork)();

}  // namespace FrontendFlow

namespace Online {
// "-host" hosts (the rules editor first), "-connect" with an address (and
// "-port") joins it; the switches are forgotten either way. False when
// neither was given.
bool StartFromCommandLine();
}  // namespace Online
