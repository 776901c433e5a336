// The race flow, the first part of every sub-step: the music from the start
// on, the cameras' reset as the lights begin, the replay's recording, skips
// and the pause, the fade, the demo lap's and the demo race's ends, and the
// way out of the race once the screen has gone black.
#include <cstdio>

#include "career/saved_settings.h"
#include "core/input/pads.h"
#include "core/shell/app.h"
#include "core/shell/game_flags.h"
#include "core/shell/log.h"
#include "core/tweak/tweak_kinds.h"
#include "graphics/effects/screen_fade.h"
#include "race/state/camera.h"
#include "race/cameras.h"
#include "race/cameras/camera_vars.h"
#include "race/state/entrants.h"
#include "race/state/game_settings.h"
#include "race/state/race_clock.h"
#include "race/race_hud.h"
#include "race/race_mode.h"
#include "race/race_net.h"
#include "race/race_shell.h"
#include "race/replay.h"
#include "racers/bike.h"
#include "racers/bikes.h"
#include "sound/sound.h"
#include "sound/sound_stream.h"
#include "track/circuit_table.h"
#include "ui/screen_stack.h"

namespace RaceMode {

namespace race_flow {

constexpr u32 kPauseButton = PadButton::kEscape;
// Black for more than this many frames before the race is left.
constexpr i32 kBlackFramesBeforeLeaving = 3;

bool Flag(u32 bits) { return (Game::flags & bits) != 0; }

void PlaySkipSample() {
    Sound::PlaySample(kSkipSample, nullptr, 1.0f, 1.0f, 0.0f, Sound::kMixCentred, nullptr, nullptr, 1);
}

bool AnyPadHolds(u32 buttons) {
    for (i32 i = 0; i < Pads::Count(); ++i) {
        if (const Pad* pad = Pads::Get(i); pad && (pad->state.buttons & buttons)) return true;
    }
    return false;
}

void Call(void (*fn)(), const char* what) {
    if (fn) {
        fn();
    } else {
        Log::Printf("Race: nowhere to go for %s\n", what);
    }
}

// The way out, once the screen has been black long enough.
void Leave() {
    if (Flag(Game::kFlagRestart)) {
        GameSettings::phaseUmbrellaGirls.Set(false);
        GameSettings::phaseSpinCamera.Set(false);
        GameSettings::phaseStartingGrid.Set(false);
        Log::Printf("Race: restart\n");
        Run("RaceMode::Reset", Reset);
        return;
    }
    Sound::StopSounds(6);
    if (GameSettings::ghostBike.Get() && Ghost::newBest) Ghost::SaveBest();
    if (Flag(Game::kFlagLeaveToAttract)) {
        Log::Printf("Race: leaving for the attract sequence\n");
        Call(RaceShell::hooks.startAttract, "the attract sequence");
    } else if (Flag(Game::kFlagLeaveToNewRace)) {
        Log::Printf("Race: leaving for a new race\n");
        if (RaceNet::SessionActive()) {
            RaceNet::SetupRace();
        } else {
            Call(RaceShell::hooks.enterNewRace, "a new race");
        }
    } else {
        Log::Printf("Race: leaving for the frontend\n");
        RaceHud::Call(RaceHud::hooks.recordOnLeaving);
        Call(RaceShell::hooks.enterFrontend, "the frontend");
    }
}

// Phases 3 and 4 skipped to the lights by a press.
void SkipToLights() {
    if (RaceClock::phase != RaceClock::kUmbrellaGirls && RaceClock::phase != RaceClock::kSpinCamera) return;
    if (Flag(Game::kFlagReplayPlayback | Game::kFlagFrozen | Game::kFlagLeave)) return;
    if (GameSettings::mode.Get() == GameSettings::kModeDemo || RaceNet::SessionActive()) return;
    for (i32 i = 0; i < Pads::Count(); ++i) {
        Pad* pad = Pads::Get(i);
        if (!pad || !(pad->pressed & kSkipButtons)) continue;
        pad->pressed &= ~kSkipButtons;
        PlaySkipSample();
        RaceClock::RequestPhase(RaceClock::kStartingLights);
    }
}

// The pause screen for the first local player who asks for it, or for any
// while the window has just lost the focus.
void Pause() {
    if (Flag(Game::kFlagReplayPlayback | Game::kFlagFrozen | Game::kFlagLeave)) return;
    if (ScreenStack::AnyScreenWithFlags(1, false) || RaceClock::phase < RaceClock::kStartingLights) return;
    for (i32 i = 0; i < Bikes::count; ++i) {
        const Bike* b = Bikes::table[i];
        if (!b || !b->entrant || b->entrant->kind != kEntrantLocalPlayer) continue;
        const Pad* pad = Pads::Get(b->entrant->controllerIndex);
        if ((pad && (pad->pressed & kPauseButton)) || App::focusCountdown != 0) {
            RaceHud::Call(RaceHud::hooks.showPauseScreen, b->entrant->controllerIndex);
            return;
        }
    }
}

// A saved replay watched from the frontend: the replay screen opens with
// the race and starts the playback; stopping it leaves for the frontend,
// which comes back to the replay list.
void WatchReplay() {
    if (!Replay::watchReplay || Flag(Game::kFlagLeave) || Replay::PlaybackStarted()) return;
    if (RaceHud::Ask(RaceHud::hooks.showSavedReplay)) {
        Log::Printf("Race: playing the saved replay back\n");
    } else {
        Log::Printf("Race: the saved replay holds nothing to play\n");
        Game::flags |= Game::kFlagLeave;
    }
}

}  // namespace race_flow

MusicChoice ChooseMusic(i32 source, const char* circuitMusic) {
    switch (source) {
    case 1: return {nullptr, 2};
    case 2: return {nullptr, 3};
    default: return {circuitMusic && circuitMusic[0] ? circuitMusic : nullptr, circuitMusic && circuitMusic[0] ? 1u : 0u};
    }
}

void StartMusic() {
    if (SoundStream::IsBusy(1)) return;
    // The saved music source: the circuit's own music, a circuit's music
    // picked at random, or the chosen soundtrack folder.
    const CircuitRow* row = CircuitTable::Row(i32(GameSettings::track.Get()));
    const MusicChoice music = ChooseMusic(SavedSettings::game.record.musicSource, row ? row->music : nullptr);
    if (music.kind != 0) SoundStream::Play(music.name, music.kind, 1, 0);
}

void UpdateFlow() {
    namespace rf = race_flow;
    if (Replay::watchReplay) Game::flags |= Game::kFlagReplayPlayback;
    if (RaceClock::frame >= 0) {
        StartMusic();
        for (i32 i = 0; i < Bikes::count; ++i) {
            if (Bikes::table[i]) Bikes::table[i]->go = 1;
        }
    }
    if (RaceClock::phase >= RaceClock::kStartingLights && !camerasReset) {
        if (GameSettings::scoringMode.Get() != GameSettings::kScoreQualify) Cameras::ResetAll();
        camerasReset = true;
    }
    if (RaceClock::phase >= RaceClock::kRacing && !Replay::recording && !rf::Flag(Game::kFlagReplayPlayback)) {
        Replay::StartRecording();
    }
    rf::SkipToLights();
    rf::WatchReplay();
    // A screen that pauses the race freezes it: in a race of this machine
    // alone, in a network race, and in the local session's race, whose
    // riders are all here (its pause would otherwise leave the pausing
    // player's bike riding on the presses that work the menu).
    if (!rf::Flag(Game::kFlagLeave)) {
        if (ScreenStack::AnyScreenWithFlags(1, false)) {
            Game::flags |= Game::kFlagFrozen;
        } else {
            Game::flags &= ~u32(Game::kFlagFrozen);
        }
    }
    rf::Pause();
    if (RaceClock::phase >= RaceClock::kLocalsFinished) Game::flags |= Game::kFlagLocalsFinished;
    if (rf::Flag(Game::kFlagLeave | Game::kFlagSkippingDemoLap)) {
        ScreenFade::FadeOut();
    } else {
        ScreenFade::FadeIn();
    }
    if (rf::Flag(Game::kFlagLeave)) {
        if (ScreenFade::IsBlack() && blackFrames > rf::kBlackFramesBeforeLeaving) rf::Leave();
        return;
    }
    // Practice's demo lap: a press, or the demo bike's lap done, skips it.
    if (GameSettings::mode.Get() == GameSettings::kModeGpPractice && RaceClock::phase == RaceClock::kDemoLap) {
        const Bike* demo = Bikes::count > 1 ? Bikes::table[1] : nullptr;
        if (rf::AnyPadHolds(kSkipButtons) || (demo && demo->lapCounter == 2)) {
            Game::flags |= Game::kFlagSkippingDemoLap;
            ScreenFade::FadeOut();
            demoLapSkip = true;
            GameSettings::phaseDemoLap.Set(false);
        }
    }
    if (ScreenFade::IsBlack() && demoLapSkip) {
        demoLapSkip = false;
        if (Cameras::activeCount > 0 && Cameras::active[0]) {
            Cameras::active[0]->pendingTarget = Bikes::table[0];
            if (demoLapSavedKind >= 0) Cameras::active[0]->requestedKind = demoLapSavedKind;
        }
        demoLapSavedKind = -1;
        CameraVars::autoswitchCamera.Set(false);
        Game::flags &= ~u32(Game::kFlagSkippingDemoLap);
        RaceClock::NextStartPhase();
    }
    // The demo race: a press ends it for the frontend, its minute for the
    // title.
    if (GameSettings::mode.Get() == GameSettings::kModeDemo) {
        if (rf::AnyPadHolds(kSkipButtons)) {
            rf::PlaySkipSample();
            if (RaceShell::hooks.markStartPressed) RaceShell::hooks.markStartPressed();
            Game::flags |= Game::kFlagLeave | Game::kFlagLeaveToAttract;
            Log::Printf("Race: the demo race ends by a press at frame %d\n", int(RaceClock::frame));
        } else if (RaceClock::frame > kDemoRaceFrames) {
            Game::flags |= Game::kFlagLeave | Game::kFlagLeaveToAttract;
            Log::Printf("Race: the demo race ends at frame %d\n", int(RaceClock::frame));
        }
    }
}

}  // namespace RaceMode
