/*
 * Plays one movie over the whole screen and drives both its picture and its sound from a single
 * fade value. Start opens the movie with its sounds and resets the fade, each Input call moves the
 * fade one step by the time left, and Draw shows the picture at that strength. Once the state is
 * ending, Input scales the sound levels by the same fade until it returns 0. Exit stops the
 * streams Start may have begun and leaves the rest to RestoreMenus.
 */
#include "frontend/video_screen.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "career/unlockables.h"
#include "core/files/file_task.h"
#include "core/shell/log.h"
#include "core/tweak/tweak_kinds.h"
#include "frontend/frontend_screens.h"
#include "frontend/frontend_state.h"
#include "graphics/device_vars.h"
#include "sound/sound.h"
#include "sound/sound_stream.h"
#include "ui/colour.h"
#include "ui/screen_stack.h"
#include "ui/shapes.h"
#include "ui/ui_services.h"
#include "ui/video_player.h"

namespace video_screen {

// Added once per step: at 0.018 a full fade takes 56 steps, and a skipped movie, at 0.054, is dark
// in 19.
TweakFloat g_fadeSpeed("frontend/fullscreen_video_screen/video_fade_speed", 0.018f, 0.0f, 0.2f);
TweakFloat g_fadeStart("frontend/fullscreen_video_screen/video_fade_start", 1.0f, 0.0f, 2.0f);
TweakFloat g_musicFade("frontend/fullscreen_video_screen/background_music_fade", 0.4f, 0.0f, 1.0f);
TweakFloat g_sfxFade("frontend/fullscreen_video_screen/background_sfx_fade", 0.4f, 0.0f, 1.0f);

constexpr u32 kMenuMusic = 1;
constexpr u32 kSoundtrack = 4;
constexpr u32 kSecondSound = 6;

bool MusicExists(const std::string& name) {
    FileReader reader;
    return reader.Open(("music(noassert)|" + name + ".ogg").c_str());
}

}  // namespace video_screen

namespace VideoFade {

// Once ending is set it stays set, so a later confirm neither plays the cue again nor speeds up a
// fade already running.
bool Step(State* s, f32 timeLeft, bool confirm, f32 fadeStart, f32 speed) {
    if (timeLeft >= fadeStart && !s->ending) {
        s->fade = std::min(s->fade + speed, 1.0f);
        if (confirm) {
            UiCue::Play(UiCue::kSelect);
            s->skipped = s->ending = true;
        }
        // Matters when fadeStart is 0: a time left of exactly 0 still enters this branch, and the
        // movie would otherwise never end.
        if (timeLeft <= 0.0f) s->ending = true;
    } else {
        // A movie ending, shorter than the fade, or one that never opened
        // (no time left at all): it fades from where it stands.
        s->ending = true;
    }
    if (!s->ending) return false;
    // Tested before the fade is lowered, so the end is reported one call after reaching 0 and
    // FadeLevels gets to write silence first.
    if (s->fade <= 0.0f) return true;
    s->fade = std::max(s->fade - speed * (s->skipped ? 3.0f : 1.0f), 0.0f);
    return false;
}

// Works from the saved level, not the current one, so repeated calls do not compound: 0.4 at fade
// 0.5 gives 0.2.
void FadeLevels(const State& state, f32 savedMusic) {
    if (!state.ending) return;
    Sound::musicLevel = savedMusic * state.fade;
    Sound::streamKind5Level = state.fade;
}

}  // namespace VideoFade

FullScreenVideoScreen::FullScreenVideoScreen() : Screen("FullScreenVideo", 1, 0, 0, 0) {}

ScreenParams FullScreenVideoScreen::Params(i32 video) {
    ScreenParams params;
    params.SetInt(kVideoWord, video);
    return params;
}

void FullScreenVideoScreen::Enter(ScreenParams&) {
    ScreenStack::CloseScreen(0);
    SoundStream::Stop(video_screen::kMenuMusic);
}

void FullScreenVideoScreen::Start(ScreenParams& params) {
    namespace vs = video_screen;
    state = VideoFade::State();
    const i32 video = params.Int(kVideoWord);
    Sound::musicLevel = vs::g_musicFade.Get();
    Sound::effectsLevel = vs::g_sfxFade.Get();
    Sound::streamKind5Level = 1.0f;
    const std::string file = Unlockables::VideoFile(video);
    Log::Printf("Frontend: video %d \"%s\"\n", int(video), file.c_str());
    if (!VideoPlayer::GetTexture()) VideoPlayer::Init();
    VideoPlayer::Open(file.c_str(), false);
    i32 kind = 0;
    const std::string soundtrack = Unlockables::ColourVideoName(video, &kind);
    // The soundtrack plays as kind 4, which the exit stops, whatever kind
    // the name's table gives it.
    if (!soundtrack.empty()) SoundStream::Play(soundtrack.c_str(), vs::kSoundtrack, 1, 0);
    const std::string second = Unlockables::ColourName(video);
    if (!second.empty() && vs::MusicExists(second)) {
        SoundStream::Play(second.c_str(), vs::kSecondSound, 1, 0);
    } else {
        Sound::musicLevel = 1.0f;
    }
    // Taken only after the choice above, 0.4 with a second sound or 1.0 without, so the closing
    // fade starts from the level really in use.
    savedMusic = Sound::musicLevel;
    VideoPlayer::SetRect(0.0f, 0.0f, 1.0f, 0.75f);
}

i32 FullScreenVideoScreen::Input(ScreenParams&, u32 event) {
    namespace vs = video_screen;
    // A movie that did not open has no time left: it ends at once rather
    // than waiting on the time of the movie before it.
    const f32 left = VideoPlayer::IsOpen() ? VideoPlayer::TimeLeft() : 0.0f;
    const bool done =
        VideoFade::Step(&state, left, (event & ScreenEvent::kConfirm) != 0, vs::g_fadeStart.Get(), vs::g_fadeSpeed.Get());
    if (done) return 0;
    VideoFade::FadeLevels(state, savedMusic);
    return ScreenResult::kNotHandled;
}

void FullScreenVideoScreen::Draw(ScreenParams&, f32 transition, bool) {
    // A running transition overrides the stepped fade, and the next Step goes on from the value
    // left here: 0.25 gives 0.75.
    if (transition > 0.0f) state.fade = 1.0f - transition;
    const f32 fade = std::clamp(state.fade, 0.0f, 1.0f);
    // The movie fades over black, not over what the last frame left.
    UiRect::Draw(Vec2{0.0f, 0.0f}, Vec2{1.0f, 0.75f}, Colours::black, 0);
    VideoPlayer::SetFlags(u8(255.0f * fade), 0);
    VideoPlayer::Draw();
}

void FullScreenVideoScreen::RestoreMenus() {
    if (Unlockables::nextVideo != -1) return;
    Screen* background = FrontendScreens::Get(FrontendScreens::kBackground);
    // Shown only when absent, so a background still on the stack is not added twice.
    if (background && !ScreenStack::IsClassShown(background)) {
        ScreenStack::ShowScreen(background, nullptr, ScreenParams{}, -1, ScreenStack::kDefaultLayer, false);
    }
    if (Dx::videos.Get()) VideoPlayer::Open("video|frontend.vid", true);
    Sound::musicLevel = 1.0f;
    Sound::effectsLevel = 1.0f;
    Sound::streamKind5Level = 1.0f;
    Frontend::PlayMenuMusic();
}

void FullScreenVideoScreen::Exit(ScreenParams&) {
    SoundStream::Stop(video_screen::kSoundtrack);
    SoundStream::Stop(video_screen::kSecondSound);
    VideoPlayer::SetRect(0.0f, 0.0f, 1.0f, 0.75f);
    VideoPlayer::SetFlags(255, 0);
    // Another video shown straight after this one keeps the menus away.
    i32 layer = 0;
    // The streams and the player's rectangle and flags are reset before this return; the levels
    // stay faded, as Start sets all three itself.
    if (ScreenStack::FindClassLayer(this, &layer, false)) return;
    RestoreMenus();
}
