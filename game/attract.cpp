#include "game/attract.h"

#include <algorithm>
#include <cstdio>

#include "core/files/archive.h"
#include "core/files/file_task.h"
#include "core/input/pads.h"
#include "core/memory/memory_context.h"
#include "core/shell/app.h"
#include "core/shell/game_flags.h"
#include "core/shell/log.h"
#include "core/shell/main_loop.h"
#include "core/shell/shell_vars.h"
#include "core/text/text.h"
#include "core/text/text_ids.h"
#include "core/tweak/tweak_kinds.h"
#include "frontend/frontend_mode.h"
#include "game/mode_switch.h"
#include "graphics/device_vars.h"
#include "graphics/render_flags.h"
#include "graphics/render_frame.h"
#include "graphics/texture.h"
#include "race/race_mode.h"
#include "race/race_setup.h"
#include "sound/sound.h"
#include "sound/sound_stream.h"
#include "track/cheats.h"
#include "ui/draw_2d.h"
#include "ui/shapes.h"
#include "ui/sprites.h"
#include "ui/text_draw.h"
#include "ui/video_player.h"

namespace Attract {

State state;
TweakBool pressStart("overlays/press_start", true);

namespace attract {

constexpr i32 kLongDuration = 1200;
constexpr i32 kFadeInStep = 8;
constexpr i32 kFadeOutStep = 4;
constexpr i32 kSkipFadeStep = 24;
// A logo row fades out during its video's last 64 steps.
constexpr i32 kVideoTailSteps = 64;
constexpr u32 kSkipSample = 16;

TitleRow g_videoRows[kRows] = {
    {"title/legals_us.title", "title/legals_europe.title", nullptr, nullptr, 0, 180, 0, {}},
    {nullptr, nullptr, "video|halvex.vid", "halvex", 5, 0, 1, {}},
    {nullptr, nullptr, "video|pellar.vid", "pellar", 5, 0, 1, {}},
    {"title/velkor.title", "title/velkor.title", "video|velkor.vid", "velkor", 4, -180, 1, {}},
};
TitleRow g_pageRows[kRows] = {
    {"title/legals_us.title", "title/legals_europe.title", nullptr, nullptr, 0, 180, 0, {}},
    {"title/halvex.title", "title/halvex.title", nullptr, nullptr, 0, 180, 1, {}},
    {"title/pellar.title", "title/pellar.title", nullptr, nullptr, 0, 180, 1, {}},
    {"title/velkor.title", "title/velkor.title", nullptr, nullptr, 0, 600, 1, {}},
};
bool g_loaded[2] = {false, false};

bool Videos() { return Dx::videos.Get(); }
TitleRow* Table() { return Videos() ? g_videoRows : g_pageRows; }
TitleRow& Current() { return Table()[std::clamp(state.row, 0, kRows - 1)]; }
bool RowHasVideo() { return state.videoPlaying && Current().video; }

// Reads one quarter of a page; a page missing before the read-error
// handler is installed stops the game with a fixed text, after it the
// handler has already ended it.
Texture* LoadQuarter(const char* base, i32 quarter) {
    char path[128];
    std::snprintf(path, sizeof path, "%s%d", base, int(quarter));
    FileReader reader;
    Texture* texture = reader.Open(path) && reader.Stream() ? Texture::Load(reader.Stream(), true) : nullptr;
    if (!texture || !texture->texture) {
        Log::Printf("Attract: page %s does not read\n", path);
        if (App::readErrorHook) App::readErrorHook();
        App::FatalError("A title page of the game could not be read. Please check that the game is installed completely.",
                        0);
    }
    return texture;
}

// The pages of the table in use, into the memory level that is current (the
// base level): once for each table.
void LoadPages() {
    const bool videos = Videos();
    if (g_loaded[videos ? 1 : 0]) return;
    for (TitleRow* row = Table(); row != Table() + kRows; ++row) {
        const char* base = ShellVars::Us() ? row->pageUs : row->pageEurope;
        for (i32 q = 0; q < 4; ++q) row->pages[q] = base ? LoadQuarter(base, q + 1) : nullptr;
        if (base) Log::Printf("Attract: page %s\n", base);
    }
    g_loaded[videos ? 1 : 0] = true;
}

void OpenRowMedia() {
    const TitleRow& row = Current();
    if (row.video) {
        VideoPlayer::Open(row.video, false);
        Log::Printf("Attract: video %s\n", row.video);
    }
    if (row.stream) SoundStream::Play(row.stream, u32(row.streamKind), 1, 0);
}

// The row shows its page: a video row while its video has more than its
// tail left, a page row for its time.
bool Showing() {
    const TitleRow& row = Current();
    if (RowHasVideo()) return VideoPlayer::TimeLeft() >= f32(row.duration + kVideoTailSteps) / 60.0f;
    return state.timer <= (row.duration < 0 ? kLongDuration : row.duration);
}

bool TitleVideoRunning() {
    const TitleRow& row = Current();
    return RowHasVideo() && VideoPlayer::TimeLeft() >= kTitleTail && row.duration < 1;
}

bool AnyPadPressed(u32 buttons) {
    for (i32 i = 0; i < Pads::Count(); ++i) {
        if (const Pad* pad = Pads::Get(i); pad && (pad->pressed & buttons)) return true;
    }
    return false;
}

void End() {
    Sound::StopSounds(6);
    if (Videos()) VideoPlayer::Close();
    if (state.skip) {
        Log::Printf("Attract: to the frontend\n");
        MainLoop::EnterMode(FrontendMode::Init, FrontendMode::Update, FrontendMode::Render);
    } else {
        RaceSetup::SetupAttractRace();
        Log::Printf("Attract: demo race\n");
        MainLoop::EnterMode(RaceMode::Init, RaceMode::Update, RaceMode::Render);
    }
}

void NextRow() {
    ++state.row;
    if (state.videoPlaying) {
        OpenRowMedia();
    } else {
        SoundStream::Stop(1);
    }
    state.timer = 0;
    state.skip = 0;
    if (const TitleRow& row = Current(); row.pageEurope) {
        Log::Printf("Attract: row %d, page %s\n", int(state.row), ShellVars::Us() ? row.pageUs : row.pageEurope);
    }
}

// The row's end, once its page has faded to black.
void RowEnded() {
    if (state.row == kTitleRow) {
        if (RowHasVideo() && VideoPlayer::TimeLeft() >= kTitleTail && Current().duration <= 0) {
            // An early press drops the title video: the page stays on.
            state.videoPlaying = 0;
            SoundStream::Stop(1);
            state.timer = 0;
            state.skip = 0;
            Log::Printf("Attract: the title video is dropped\n");
            return;
        }
        End();
        return;
    }
    NextRow();
}

// A quarter of the page in a 2 by 2 grid, a texel of the page to a unit of
// the 640 units across, the page centred: the legal page (512 texels
// across) between black bands, a wider page (1024) cut to its middle 640;
// each quarter trimmed by a sixteenth of a texture at the top (upper) or
// the bottom (lower), so that a 256-texel quarter fills 240 units down.
void DrawQuarter(const Texture* texture, i32 quarter, i32 pageTexels, const Colour& colour) {
    if (!texture) return;
    constexpr f32 kUnits = 640.0f, kTrim = 1.0f / 16.0f;
    const bool right = quarter % 2 == 1, lower = quarter >= 2;
    const f32 half = 0.5f * f32(pageTexels);
    // The quarter's units across: from the page's edge (or the view's) to
    // the middle, and the part of the quarter's texture they show.
    const f32 outer = std::min(half, 0.5f * kUnits);
    const f32 x0 = right ? 0.5f * kUnits : 0.5f * kUnits - outer, x1 = right ? 0.5f * kUnits + outer : 0.5f * kUnits;
    const f32 u0 = right ? 0.0f : 1.0f - outer / half, u1 = right ? outer / half : 1.0f;
    const Vec2 topLeft{x0 / kUnits, lower ? 0.375f : 0.0f};
    const Vec2 bottomRight{x1 / kUnits, lower ? 0.75f : 0.375f};
    const Vec2 uvMin{u0, lower ? 0.0f : kTrim};
    const Vec2 uvMax{u1, lower ? 1.0f - kTrim : 1.0f};
    UiSprite::DrawEx(topLeft, bottomRight, texture, uvMin, uvMax, colour, 0);
}

}  // namespace attract

const TitleRow* Rows() { return attract::Table(); }

bool PagesLoaded(bool videos) { return attract::g_loaded[videos ? 1 : 0]; }

void Start(bool fromBeginning) {
    namespace at = attract;
    Game::flags = 0;
    Cheats::ResetInitAndRender();
    Sound::StopSounds(6);
    if (at::Videos()) VideoPlayer::Close();
    Archive::SetKeepIndex(1);
    Device::PresentPending();
    // The old mode's memory goes; the pages are loaded between the levels,
    // into the base one, once.
    Mem::MainContext().Pop();
    at::LoadPages();
    Mem::MainContext().Push(0);
    const u8 pressed = state.startPressed;
    const u8 withoutVideo = state.startWithoutVideo;
    state = State();
    state.row = fromBeginning ? 0 : kTitleRow;
    // A press that ended the demo race goes on through the title to the
    // frontend.
    state.skip = pressed;
    if (at::Videos()) VideoPlayer::Init();
    if (!withoutVideo && !pressed && at::Videos()) {
        state.videoPlaying = 1;
        at::OpenRowMedia();
    }
    Log::Printf("Mode: attract\n");
    Log::Printf("Attract: start at row %d\n", int(state.row));
    MainLoop::update = Update;
    MainLoop::render = Render;
}

void StartWithoutVideo() {
    state.startWithoutVideo = 1;
    Start(false);
}

void MarkStartPressed() { state.startPressed = 1; }

void Update() {
    namespace at = attract;
    ++state.timer;
    const TitleRow& row = at::Current();
    if (row.skippable && !state.skip && at::AnyPadPressed(kSkipButtons)) {
        Sound::PlaySample(at::kSkipSample, nullptr, 1.0f, 1.0f, 0.0f, Sound::kMixCentred, nullptr, nullptr, 1);
        state.skip = 1;
    }
    if (at::Showing() && !state.skip) {
        state.level = std::min(state.level + at::kFadeInStep, 255);
    } else {
        state.level = std::max(state.level - (state.skip ? at::kSkipFadeStep : at::kFadeOutStep), 0);
        if (state.level == 0 && state.blackFrames >= kBlackFramesToEnd) {
            at::RowEnded();
            if (MainLoop::update != Update) return;
        }
    }
    if (at::RowHasVideo()) VideoPlayer::Decode();
    if (state.skip) {
        Sound::effectsLevel = f32(state.level) / 255.0f;
        Sound::musicLevel = f32(state.level) / 255.0f;
        UpdateBlink(true);
    } else {
        Sound::effectsLevel = 1.0f;
        Sound::musicLevel = 1.0f;
        UpdateBlink(false);
    }
}

void Render() {
    namespace at = attract;
    const TitleRow& row = at::Current();
    Ui2D::SetOrtho43();
    UiRect::Draw(Vec2{0.0f, 0.0f}, Vec2{1.0f, 0.75f}, Colours::black, 0);
    Ui2D::End();
    i32 alpha = 255;
    if (at::RowHasVideo()) {
        VideoPlayer::SetRect(0.0f, 0.0f, 1.0f, 0.75f);
        VideoPlayer::SetFlags(u8(state.level), 0);
        VideoPlayer::Draw();
        if (row.pages[0]) alpha = std::clamp(i32((kTitleTail - VideoPlayer::TimeLeft() - 0.2f) * 1020.0f), 0, 255);
    }
    if (row.pages[0] && alpha > 0) {
        Colour colour;
        Colour::Set(colour, u8(state.level / 2), u8(state.level / 2), u8(state.level / 2), u8(alpha));
        Ui2D::SetOrtho43();
        // The legal page is 512 texels across, the others 1024.
        const i32 pageTexels = state.row == 0 ? 512 : 1024;
        for (i32 q = 0; q < 4; ++q) at::DrawQuarter(row.pages[q], q, pageTexels, colour);
        Ui2D::End();
    }
    if (state.row == kTitleRow && !at::TitleVideoRunning()) {
        if (!state.pressStartShown) Log::Printf("Attract: press-start shows\n");
        state.pressStartShown = 1;
        DrawPressStart(0);
    } else {
        ResetBlink();
    }
    state.blackFrames = state.level == 0 ? state.blackFrames + 1 : 0;
    state.fullFrames = state.level == 255 ? state.fullFrames + 1 : 0;
    if (state.fullFrames == 1) Log::Printf("Attract: row %d at full brightness\n", int(state.row));
}

void UpdateBlink(bool held) { state.blink = state.blink >= 100 && !held ? 0 : state.blink + 1; }

void ResetBlink() { state.blink = 0; }

void DrawPressStart(i32 level) {
    if (state.blink >= 50 || !pressStart.Get()) return;
    Ui2D::SetOrtho43();
    const u32 saved = Render::GetRenderFlags();
    Render::SetRenderFlags(0x11002u);
    const char* text = Text::Lookup(TextIds::kPressStart);
    TextStyle style = TextStyle::Size(20.0f);
    UiText::DrawLine(Vec2{0.5f, 0.65f}, style, text, UiText::kMiddleCentre);
    if (level > 0) {
        const u8 v = u8(std::clamp(level, 0, 255));
        Colour::Set(style.colour, v, v, v, 255);
        UiText::DrawLine(Vec2{0.497f, 0.647f}, style, text, UiText::kMiddleCentre);
    }
    Ui2D::End();
    Render::SetRenderFlags(saved);
}

}  // namespace Attract
