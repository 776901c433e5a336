/*
 * Puts the replay panel on screen and connects it to the replay player, the first active camera,
 * the render filters and the save prompt. The Show functions open the screen, and word 6 of its
 * parameters tells where from. Enter copies the words into the playback's descriptor, and
 * OnPlaybackEnd reads them to choose between leaving the race and reopening the pause screen.
 * Presses come back through the hooks set in the constructor. QueuePages must have put the
 * textures on the race's load list before Draw can show them, and LeaveWhenOver carries out the
 * leave that OnPlaybackEnd only notes.
 */
#include "hud/replay_screen.h"

#include <cstdio>
#include <cstring>

#include "career/player_profiles.h"
#include "career/save_file.h"
#include "core/files/file_error.h"
#include "core/shell/app.h"
#include "core/shell/game_flags.h"
#include "core/shell/log.h"
#include "core/text/utf8.h"
#include "core/text/text.h"
#include "core/text/text_ids.h"
#include "core/tweak/tweak_kinds.h"
#include "hud/race_load_list.h"
#include "hud/race_screens.h"
#include "hud/replay_name.h"
#include "race/state/camera.h"
#include "race/state/entrant.h"
#include "racers/bike.h"
#include "racers/bikes.h"
#include "track/cheats.h"
#include "race/cameras.h"
#include "race/cameras/camera_vars.h"
#include "race/state/game_settings.h"
#include "race/state/race_clock.h"
#include "race/replay.h"
#include "race/replay_files.h"
#include "ui/colour.h"
#include "ui/draw_2d.h"
#include "ui/popups.h"
#include "ui/safe_area.h"
#include "ui/screen_stack.h"
#include "ui/shapes.h"
#include "ui/sprites.h"
#include "ui/text_draw.h"
#include "ui/text_style.h"
#include "ui/ui_services.h"
#include "ui/zoned_texture.h"

namespace replay_screen {

// The spacings, icon size and text margin are in 640ths of the screen width. Draw multiplies them
// by kUnit, so 32 becomes 0.05 and 24 becomes 0.0375.
TweakFloat g_xSpacing("ui/replay/x_spacing", 32.0f, 0.0f, 128.0f);
TweakFloat g_ySpacing("ui/replay/y_spacing", 32.0f, 0.0f, 128.0f);
TweakFloat g_iconSize("ui/replay/icon_size", 24.0f, 0.0f, 64.0f);
TweakFloat g_textMargin("ui/replay/text_margin", 6.0f, 0.0f, 32.0f);
// Fade change per Tick: at 0.1 the panel takes about ten ticks to appear. A rate of 0 holds the
// fade where it is.
TweakFloat g_rateIn("ui/replay/fade/rate_in", 0.1f, 0.0f, 1.0f);
TweakFloat g_rateOut("ui/replay/fade/rate_out", 0.1f, 0.0f, 1.0f);
// Counted in empty inputs in a row, the panel's idle count; 0 parks the cursor on stop at every
// Tick.
TweakInt g_idleFrames("ui/replay/idle_frames", 300, 0, 600);
// The dark colour is for the row of eights behind the clock, the light one for the digits over
// them.
TweakInt g_darkR("ui/replay/dark/r", 60, 0, 255);
TweakInt g_darkG("ui/replay/dark/g", 110, 0, 255);
TweakInt g_darkB("ui/replay/dark/b", 60, 0, 255);
TweakInt g_lightR("ui/replay/light/r", 125, 0, 255);
TweakInt g_lightG("ui/replay/light/g", 255, 0, 255);
TweakInt g_lightB("ui/replay/light/b", 99, 0, 255);
TweakFloat g_reduceLeftMargin("ui/replay/reduce_left_margin", 0.001f, 0.0f, 0.1f);

// Screen units for one 640th of the width.
constexpr f32 kUnit = 0.0015625f;
// Display digits sit this far above the plain ones; their "8".
constexpr i32 kDigitOffset = 341;
// With the offset, '0' is 389 (U+0185), '8' is 397 (U+018D) and '9' is 398 (U+018E).
constexpr u32 kDisplayZero = '0' + kDigitOffset, kDisplayNine = '9' + kDigitOffset, kDisplayEight = '8' + kDigitOffset;

// Indexed by the Button value, as g_buttons and kButtonTexts are, so the three must keep the order
// of that enum. The two save buttons have pages of their own but share one text.
const char* const kPagePaths[ReplayUi::kButtonCount] = {
    "overlays/replay_helmet.tpage", "overlays/replay_camera.tpage",  "overlays/replay_end.tpage",
    "overlays/replay_forward.tpage", "overlays/replay_pause.tpage",  "overlays/replay_play.tpage",
    "overlays/replay_rewind.tpage", "overlays/replay_slow.tpage",    "overlays/replay_start.tpage",
    "overlays/replay_stop.tpage",   "overlays/replay_save.tpage",    "overlays/replay_save_grey.tpage",
    "overlays/replay_hide.tpage",   "overlays/replay_filter.tpage"};

ZonedTexture g_buttons[ReplayUi::kButtonCount];
ZonedTexture g_bar, g_light, g_logo;
// Kept outside QueuePages so that the pointer given to the load list is still valid after the
// function returns.
char g_logoPath[64] = {};

constexpr TextId kButtonTexts[ReplayUi::kButtonCount] = {
    TextIds::kReplayRider, TextIds::kReplayCamera, TextIds::kReplayEnd,   TextIds::kReplayForward,
    TextIds::kReplayPause, TextIds::kReplayPlay,   TextIds::kReplayRewind, TextIds::kReplaySlow,
    TextIds::kReplayStart, TextIds::kReplayStop,   TextIds::kReplaySave,  TextIds::kReplaySave,
    TextIds::kReplayHide,  TextIds::kReplayFilter};

// An absent text becomes an empty string, because the result goes straight into "%s" and the text
// drawing.
const char* Lookup(TextId id) {
    const char* text = Text::Lookup(id);
    return text ? text : "";
}

void Command(i32 command) {
    Log::Printf("Replay: command %d\n", int(command));
    Replay::QueueCommand(command);
}

// A negative kind hands the choice back to the director and asks for kind 9; the panel's own kinds
// are all zero or more, so a press there turns the switching off. That setting changes even when
// there is no active camera to take the request.
void ChooseCamera(i32 kind) {
    // A chosen kind stays: the director no longer switches the kind.
    CameraVars::autoswitchCamera.Set(kind < 0);
    Log::Printf("Replay: camera kind %d\n", int(kind));
    if (Cameras::activeCount < 1 || !Cameras::active[0]) return;
    Camera* camera = Cameras::active[0];
    camera->kindState = -1;
    camera->requestedKind = kind < 0 ? 9 : kind;
}

// The picture filters are the render layer's cheats; id 15 is the
// director's automatic choice among them.
void ClearFilters() {
    for (TweakBool& on : Cheats::render) on.Set(false);
    CameraVars::autoswitchFilter.Set(false);
    CameraVars::autoswitchUnlockFilters.Set(false);
}

// Only switches on. The panel calls ClearFilters before it, otherwise the earlier filter would
// stay on as well.
void ChooseFilter(i32 id) {
    Log::Printf("Replay: filter %d\n", int(id));
    if (id == ReplayUi::kAutoFilter) {
        Cheats::Update(false);
        CameraVars::autoswitchFilter.Set(true);
    } else if (id > 0 && id < i32(Cheats::kCount)) {
        Cheats::render[id].Set(true);
    }
}

// The range check keeps an id outside the table from being used as an index; such an id reads as
// off.
bool FilterOn(i32 id) {
    if (id == ReplayUi::kAutoFilter) return CameraVars::autoswitchFilter.Get();
    return id >= 0 && id < i32(Cheats::kCount) && Cheats::render[id].Get();
}

bool FilterUnlocked(i32 id) { return PlayerProfiles::AnyLocalPlayerHasItem(id); }

void PlayCue(i32 sample) { UiCue::Play(u32(sample)); }

// The render layer as the screen found it, put back when the playback ends.
bool g_savedFilters[Cheats::kCount] = {};

void SaveFilters() {
    for (u32 i = 0; i < Cheats::kCount; ++i) g_savedFilters[i] = Cheats::render[i].Get();
}

void RestoreFilters() {
    for (u32 i = 0; i < Cheats::kCount; ++i) Cheats::render[i].Set(g_savedFilters[i]);
}

// Steps from the bike the camera watches now, or from the first one when that bike is not in the
// table. With 8 bikes, -1 from index 0 gives (-1 + 8) % 8 = 7. The new bike is only set as
// pending, so a second press the same way before the target changes asks for the same bike.
void StepRider(i32 direction) {
    if (Cameras::activeCount < 1 || !Cameras::active[0]) return;
    Camera* camera = Cameras::active[0];
    if (Bikes::count < 1) return;
    i32 at = 0;
    for (i32 i = 0; i < Bikes::count; ++i) {
        if (Bikes::table[i] == camera->target) at = i;
    }
    camera->pendingTarget = Bikes::table[((at + direction) % Bikes::count + Bikes::count) % Bikes::count];
}

// Handed to the save warning as its action. The panel hears the result either way, but only a
// failure changes its save cell.
void SaveReplay(std::uintptr_t) {
    u32 error = FileError::OK;
    const bool saved = Replay::Save(ReplayUi::name, &error);
    ReplayUi::saveResult = saved ? 1 : 0;
    Log::Printf("Replay: saved \"%s\": %s\n", ReplayUi::name, saved ? "yes" : "no");
    ReplayScreen::Get().panel.SaveDone(saved);
    // The player hears why; the save button is back to try again.
    if (!saved && error != FileError::OK) SaveFile::ShowNotWritten(error, TextIds::kReplayNotSaved);
}

char g_savePrompt[256] = {};

// The name is built only while the buffer is empty, so a second try after a failed save offers the
// same name. The prompt lives in a buffer of its own that outlasts this call, since the warning is
// given a pointer to it.
void AskSave() {
    if (!ReplayUi::name[0]) ReplayUi::BuildName();
    std::snprintf(g_savePrompt, sizeof g_savePrompt, "%s (%s)", Lookup(TextIds::kReplaySavePrompt), ReplayUi::name);
    SaveWarning::Show(SaveReplay, 0, g_savePrompt);
}

// The replay after the race is over: the race is left.
bool g_leavePending = false;

// The playback's end: the filters as they were; after the race the race
// is left, from the pause menu the pause screen comes back for the player
// who paused.
void OnPlaybackEnd(const u32* descriptor, i32) {
    // Done before the branch, so that both ways out put the filters back.
    RestoreFilters();
    Log::Printf("Replay: playback over\n");
    // Word 6 is 2 after a race and 1 for a saved replay, and both leave the race. A zero word or
    // no descriptor at all means the pause menu.
    if (descriptor && descriptor[6] != 0) {
        // The playback's step keeps the leave bit as it found it: the race
        // screens' next update sets it.
        g_leavePending = true;
        RaceScreens::ShowBlank();
        return;
    }
    ScreenStack::CloseScreen(ReplayScreen::Get().layer);
    Race::ShowPauseScreen(ReplayScreen::Get().pausedPlayer);
}

// The name of the selected button's current choice.
TextId CameraText(i32 kind) {
    return kind >= 0 && kind < TextIds::kReplayCameraCount ? TextId(TextIds::kReplayCameraFirst + u32(kind))
                                                           : TextIds::kReplayCamera;
}

// The automatic id shares the switch with the Cheats values, so it may not equal one of those
// named here: duplicate case labels do not compile.
TextId FilterText(i32 id) {
    switch (id) {
    case ReplayUi::kAutoFilter: return TextIds::kReplayAutoFilter;
    case Cheats::kWireframe: return TextIds::kCheatWireframeName;
    case Cheats::kGrowColor: return TextIds::kCheatGrowColour;
    case Cheats::kKillColor: return TextIds::kCheatKillColour;
    case Cheats::kMosaic: return TextIds::kCheatMosaic;
    case Cheats::kKalidescope: return TextIds::kCheatKaleidoscope;
    case Cheats::kEdged: return TextIds::kCheatEdged;
    case Cheats::kEmboss: return TextIds::kCheatEmboss;
    case Cheats::kPopVideo: return TextIds::kCheatPopVideo;
    case Cheats::kSketch: return TextIds::kCheatSketch;
    case Cheats::kToon: return TextIds::kCheatToon;
    default: return TextIds::kReplayNoFilter;
    }
}

// The rider's name comes from the camera's current target and not the pending one, so it changes
// when the camera does. Without a camera, target or entrant the rider button falls through to its
// plain text.
void CaptionText(const ReplayUi::Panel& panel, i32 button, char* out, size_t size) {
    using namespace ReplayUi;
    const Camera* camera = Cameras::activeCount > 0 ? Cameras::active[0] : nullptr;
    if (button == kRider && camera && camera->target && camera->target->entrant) {
        std::snprintf(out, size, "%s", camera->target->entrant->name);
        Utf8::ToUpperInPlace(out);
    } else if (button == kCamera) {
        std::snprintf(out, size, "%s", Lookup(CameraText(kCameraKinds[panel.cameraIndex])));
    } else if (button == kFilter) {
        std::snprintf(out, size, "%s", Lookup(FilterText(kFilters[panel.filterIndex])));
        Utf8::ToUpperInPlace(out);
    } else {
        std::snprintf(out, size, "%s", Lookup(kButtonTexts[button]));
    }
}

// Draw passes over a page that has no texture, so the panel still works when one is absent.
bool Shown(const ZonedTexture& page) { return page.texture != nullptr; }

}  // namespace replay_screen

namespace ReplayUi {

// Stays -1 until a save has been tried, then holds 1 or 0 for the latest one.
i32 saveResult = -1;

void QueuePages() {
    using namespace replay_screen;
    for (i32 i = 0; i < kButtonCount; ++i) RaceLoadList::race.AddZonedTexture(kPagePaths[i], &g_buttons[i]);
    RaceLoadList::race.AddZonedTexture("overlays/replay_progress_bar.tpage", &g_bar);
    RaceLoadList::race.AddZonedTexture("overlays/replay_progress_light.tpage", &g_light);
    std::snprintf(g_logoPath, sizeof g_logoPath, "overlays/replay_logo_%s.tpage", Language::FromUser());
    RaceLoadList::race.AddZonedTexture(g_logoPath, &g_logo);
}

// Clears the pending mark before setting the flags, so one playback's end leaves the race once.
// The flags are added to those already set.
void LeaveWhenOver() {
    if (!replay_screen::g_leavePending) return;
    replay_screen::g_leavePending = false;
    Game::flags |= Game::kFlagLeave | Game::kFlagFrozen | Game::kFlagReplayPlayback;
}

// The recording is checked for null before it is asked whether it is empty. Once LeaveWhenOver has
// set its flags the answer is false, so the same replay is not shown a second time.
bool WantedAfterRace() {
    const i32 mode = i32(GameSettings::mode.Get());
    const bool networked = mode == GameSettings::kModeLan || mode == GameSettings::kModeLive;
    const ByteBuffer* recording = Replay::Current();
    return GameSettings::storeReplay.Get() && recording && !ByteBuffer::IsEmpty(recording) && !networked &&
           !Replay::watchReplay && !(Game::flags & (Game::kFlagLeave | Game::kFlagReplayPlayback));
}

void ShowAfterRace() {
    // A mark left from an earlier playback would otherwise end the race while this replay is still
    // running.
    replay_screen::g_leavePending = false;
    // Word 6 marks the replay after the race.
    ScreenParams params;
    params.SetInt(6, 2);
    // There is no player to give a pause screen back to; with word 6 set, OnPlaybackEnd does not
    // read this.
    ReplayScreen::Get().pausedPlayer = -1;
    ScreenStack::ShowScreen(&ReplayScreen::Get(), nullptr, params, -1, ScreenStack::kDefaultLayer, true);
    Log::Printf("Replay: the race's replay after the race\n");
}

// Playback is started in the screen's Enter, which is why PlaybackStarted is asked after
// ShowScreen and not before.
bool ShowForSavedReplay() {
    replay_screen::g_leavePending = false;
    ScreenParams params;
    params.SetInt(6, 1);
    ReplayScreen::Get().pausedPlayer = -1;
    ScreenStack::ShowScreen(&ReplayScreen::Get(), nullptr, params, -1, ScreenStack::kDefaultLayer, true);
    return Replay::PlaybackStarted();
}

// Notes who paused, because OnPlaybackEnd reopens the pause screen for that player. Word 6 is left
// at its default here, which is what tells this opening from the other two.
void ShowFromPause() {
    ReplayScreen::Get().pausedPlayer = ScreenStack::CurrentPlayer();
    ScreenStack::ShowScreen(&ReplayScreen::Get(), nullptr, ScreenParams{}, -1, ScreenStack::kDefaultLayer, true);
}

}  // namespace ReplayUi

// The hooks are plain function pointers without a panel argument, so functions that need the
// panel, such as SaveReplay, reach it through Get.
ReplayScreen::ReplayScreen() : FadingScreen("ReplayScreen", 1, kHidesHud) {
    panel.hooks.command = replay_screen::Command;
    panel.hooks.chooseCamera = replay_screen::ChooseCamera;
    panel.hooks.stepRider = replay_screen::StepRider;
    panel.hooks.askSave = replay_screen::AskSave;
    panel.hooks.sound = replay_screen::PlayCue;
    panel.hooks.clearFilters = replay_screen::ClearFilters;
    panel.hooks.chooseFilter = replay_screen::ChooseFilter;
    panel.hooks.filterOn = replay_screen::FilterOn;
    panel.hooks.filterUnlocked = replay_screen::FilterUnlocked;
}

ReplayScreen& ReplayScreen::Get() {
    static ReplayScreen screen;
    return screen;
}

// Sets panel.afterRace itself, because Panel::Enter leaves that field alone.
void ReplayScreen::Enter(ScreenParams& params) {
    using namespace replay_screen;
    panel.afterRace = params.words[6] != 0;
    // Static because OnPlaybackEnd gets the descriptor long after this call has returned.
    static u32 descriptor[ScreenParams::kWords] = {};
    for (u32 i = 0; i < ScreenParams::kWords; ++i) descriptor[i] = u32(params.words[i]);
    const bool started = Replay::StartPlayback(OnPlaybackEnd, descriptor, !panel.afterRace);
    // A replay being watched from a file cannot be saved again, nor can one be saved when storing
    // is off; the save cell is then grey from the start.
    const bool canSave = !Replay::watchReplay && GameSettings::storeReplay.Get();
    // Taken before the player can choose a filter, so that RestoreFilters brings back the race's
    // own.
    SaveFilters();
    // Comes after StartPlayback so that it reads the state the playback has begun in; state 2 puts
    // the slow button in the play cell.
    panel.Enter(Replay::playbackState == 2, canSave);
    fade = 0.0f;
    Log::Printf("Replay: screen opened, playback %s\n", started ? "started" : "not started");
}

void ReplayScreen::Tick(ScreenParams&) {
    using namespace replay_screen;
    const f32 target = panel.hidden ? 0.0f : 1.0f;
    // Moves by one rate while the target is further away than that, then lands on it exactly, so
    // the fade cannot overshoot. Hiding the panel makes the target 0 and the same steps run
    // downwards.
    if (target - g_rateIn.Get() > fade) {
        fade += g_rateIn.Get();
    } else if (target + g_rateOut.Get() < fade) {
        fade -= g_rateOut.Get();
    } else {
        fade = target;
    }
    // A screen on a higher layer pauses the playback once. The mark keeps the command from being
    // queued again at every Tick, until Panel::Input clears it.
    if (!panel.pausedForOverlay) {
        for (i32 l = layer + 1; l < ScreenStack::kLayers; ++l) {
            if (ScreenStack::GetScreen(l)) {
                panel.pausedForOverlay = true;
                Replay::QueueCommand(Replay::kPause);
                break;
            }
        }
    }
    panel.ParkCursorOnStop(g_idleFrames.Get());
    if (panel.highlight > 0) --panel.highlight;
}

i32 ReplayScreen::Input(ScreenParams&, u32 event) {
    return panel.Input(event, Replay::playbackState == 2);
}

// Counts 60 frames to the second: 4530 frames give 4530 / 3600 = 1 minute and 75 % 60 = 15
// seconds, "1:15", and eights becomes "8:88". Negative frames read as "0:00". The loop writes
// eights without checking size, which holds because the display digits all encode to the same
// number of bytes; eights must be at least as large as clock.
void ReplayScreen::ClockTexts(i32 frames, char* clock, char* eights, size_t size) {
    using namespace replay_screen;
    if (frames < 0) frames = 0;
    std::snprintf(clock, size, "%d:%02d", frames / 3600, (frames / 60) % 60);
    UiText::OffsetCharsInPlace(clock, kDigitOffset, size);
    // The display digits are three UTF-8 bytes each (U+0185..U+018E).
    char* out = eights;
    for (const char* p = clock; *p;) {
        const u32 code = Utf8::Next(p);
        out += Utf8::Encode(out, code >= kDisplayZero && code <= kDisplayNine ? kDisplayEight : code);
    }
    *out = 0;
}

void ReplayScreen::Draw(ScreenParams&, f32 transition, bool) {
    using namespace replay_screen;
    using namespace ReplayUi;
    // Nothing is drawn while the screen stack is moving this screen in or out; the panel's own
    // fade works through the alpha factor instead.
    if (transition != 0.0f) return;
    // The factor is shared by the 2D drawing, so it has to be put back at the end. A return added
    // further down must restore it too.
    const f32 savedAlpha = Ui2D::alphaFactor;
    Ui2D::alphaFactor = fade;
    const f32 xs = g_xSpacing.Get() * kUnit, ys = g_ySpacing.Get() * kUnit, ic = g_iconSize.Get() * kUnit;
    const f32 tm = g_textMargin.Get() * kUnit;
    Vec2 tl, br;
    UiSafeArea::Get(tl, br, false);
    // The heading of the selected button, just under the grid.
    const i32 selected = panel.Selected();
    const bool choice = selected == kRider || selected == kCamera || selected == kFilter;
    const TextStyle heading = TextStyle::Sized(14.0f, Colours::white);
    UiText::DrawLine(Vec2{br.x, br.y - ys * 0.5f}, heading,
                     Lookup(choice ? TextIds::kReplayHeadingChoice : TextIds::kReplayHeadingButton),
                     UiText::kMiddleRight | UiText::kSingleLine);
    // The logo in the top right.
    Vec2 z0, z1;
    // The rectangle is used only when the page is loaded and zone 0 was found; its size over 640
    // gives the logo's size on screen.
    if (Shown(g_logo) && ZonedTexture::ZoneRect(g_logo, 0, z0, z1)) {
        const f32 w = (z1.x - z0.x) / 640.0f, h = (z1.y - z0.y) / 640.0f;
        UiSprite::DrawZone(Vec2{br.x - w, tl.y}, Vec2{br.x, tl.y + h}, g_logo, 0, Colours::grey128, 0);
    }
    // The buttons.
    const f32 x0 = br.x - 5.0f * xs - ic, y0 = br.y - 3.0f * ys - ic;
    for (i32 r = 0; r < kRows; ++r) {
        for (i32 c = 0; c < kColumns; ++c) {
            const i32 id = panel.Cell(c, r);
            if (!Shown(g_buttons[id])) continue;
            u32 zone = 0;
            // Zone 0 is the plain button, 1 the one under the cursor and 2 the one just pressed,
            // which wins over the cursor. The grey save button keeps zone 0.
            if (id != kSaveGrey) {
                if (panel.highlight > 0 && c == panel.pressedColumn && r == panel.pressedRow) {
                    zone = 2;
                } else if (c == panel.column && r == panel.row) {
                    zone = 1;
                }
            }
            // The last column's right edge falls on br.x, since x0 is five spacings and one icon
            // to its left. With the default sizes the upper row starts 0.1875 above br.y, the
            // lower row 0.1375 and the strip 0.0875.
            const Vec2 a{x0 + f32(c) * xs, y0 + f32(r) * ys};
            UiSprite::DrawZone(a, Vec2{a.x + ic, a.y + ic}, g_buttons[id], zone, Colours::grey128, 0);
        }
    }
    // The strip under the buttons: the clock, then the current choice.
    const Vec2 s0{x0, br.y - ys - ic}, s1{br.x, br.y - ys};
    UiRect::Draw(s0, s1, Colour{0, 0, 0, 255}, 0);
    char clock[32], eights[32];
    ClockTexts(RaceClock::frame, clock, eights, sizeof clock);
    const TextStyle dark = TextStyle::Sized(12.0f, Colour{u8(g_darkR.Get()), u8(g_darkG.Get()), u8(g_darkB.Get()), 255});
    const TextStyle light =
        TextStyle::Sized(12.0f, Colour{u8(g_lightR.Get()), u8(g_lightG.Get()), u8(g_lightB.Get()), 255});
    // Measured on the eights and not on the time itself, so the box keeps its width while the
    // digits change and grows only when the minutes gain a digit.
    const f32 clockW = UiText::Width(light, eights) + 2.0f * tm;
    const Vec2 c0 = s0, c1{s0.x + clockW, s1.y};
    UiRect::Draw(c0, c1, Colour{0, 0, 0, 255}, 0);
    // The dark eights go first and the time over them in the same box, like the unlit and lit
    // segments of a display.
    UiText::Draw(c0, c1, dark, eights, UiText::kMiddleCentre | UiText::kSingleLine);
    UiText::Draw(c0, c1, light, clock, UiText::kMiddleCentre | UiText::kSingleLine);
    char caption[96];
    CaptionText(panel, selected, caption, sizeof caption);
    // The caption takes what the clock leaves of the strip, with a margin on both sides.
    UiText::Draw(Vec2{c1.x + tm, s0.y}, Vec2{s1.x - tm, s1.y}, heading, caption,
                 UiText::kMiddleLeft | UiText::kSingleLine);
    Ui2D::alphaFactor = savedAlpha;
}
