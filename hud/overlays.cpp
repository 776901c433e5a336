/*
 * Builds, updates and draws the race HUD from one overlay list per viewport and one global list.
 * Start must come first: it empties the lists, fills them for the number of cameras and only then
 * starts their overlays, while Update and DrawFrame walk whatever the lists hold. DrawFrame runs
 * each list's Draw twice and its DrawLate once, setting the shared 2D alpha before each list.
 * During those passes the overlays report their boxes through NoteBox, and the finished set is
 * kept so that MeetsBox can answer from the last frame.
 */
#include "hud/overlays.h"

#include <algorithm>

#include "career/player_profiles.h"
#include "core/tweak/tweak_kinds.h"
#include "graphics/camera.h"
#include "graphics/frame_notes.h"
#include "graphics/render_flags.h"
#include "hud/arcade_points.h"
#include "hud/arrows.h"
#include "hud/countdown.h"
#include "hud/demo_lap.h"
#include "hud/helmets.h"
#include "hud/hud_fade.h"
#include "hud/lap_overlays.h"
#include "hud/messages.h"
#include "hud/race_load_list.h"
#include "hud/race_messages.h"
#include "hud/rider_gaps.h"
#include "hud/safe_area_frame.h"
#include "hud/speedometers.h"
#include "hud/start_lights.h"
#include "hud/time_remaining.h"
#include "hud/track_map.h"
#include "race/state/camera.h"
#include "race/cameras.h"
#include "race/state/entrant.h"
#include "race/state/game_settings.h"
#include "race/state/race_clock.h"
#include "racers/bike.h"
#include "ui/draw_2d.h"
#include "ui/safe_area.h"

namespace Overlays {

HudOverlayList viewLists[kMaxViews];
HudOverlayList globalList;
Texture* ellipse = nullptr;

namespace {

TweakBool g_render("overlays/render", true);
TweakFloat g_splitX("overlays/multi_split_x", 0.01f, 0.0f, 1.0f);
TweakFloat g_splitY("overlays/multi_split_y", 0.01f, 0.0f, 1.0f);
TweakFloat g_fadeInFrames("overlays/start_race_fadein_duration", 30.0f, 0.0f, 120.0f);
TweakFloat g_boxAlpha("overlays/box_alpha", 0.6f, 0.0f, 1.0f);

// The debug panel draws nothing; its switches are kept for the settings
// files that name them.
TweakBool g_debugShow("overlays/debug_panel/show", false);
TweakBool g_debugSections("overlays/debug_panel/sections", false);
TweakBool g_debugStunt("overlays/debug_panel/stunt", false);
TweakBool g_debugRaceStats("overlays/debug_panel/racestats", false);
TweakBool g_debugChallenge("overlays/debug_panel/challenge", false);
TweakBool g_debugAi("overlays/debug_panel/ai", false);
TweakBool g_debugBikeStuff("overlays/debug_panel/bikestuff", false);
TweakBool g_debugLean("overlays/debug_panel/lean", false);
TweakBool g_debugBandwidth("overlays/debug_panel/bandwidth", false);

// The overlays not drawn yet hold their places in the lists as the base.
class PlaceHolder : public HudOverlay {
public:
    explicit PlaceHolder(const char* name) : name_(name) {}
    const char* Name() const override { return name_; }

private:
    const char* name_;
};

PlaceHolder g_debugPanel("debug panel");

// DrawPass lays out by this number, not by the live camera count, so the rectangles match the
// lists that were built. It stays 0 in the demo race.
i32 g_builtViews = 0;

// The boxes each viewport's overlays fill: those of the frame being drawn,
// and those of the last frame drawn (which the name tags read).
constexpr i32 kMostBoxes = 16;
// Only the first count entries are valid; emptying a set just zeroes count and leaves old
// rectangles behind.
struct ViewBoxes {
    Vec2 min[kMostBoxes], max[kMostBoxes];
    i32 count = 0;
};
// Two sets, so that MeetsBox reads a complete frame however far the current one has been drawn.
ViewBoxes g_boxes[kMaxViews], g_lastBoxes[kMaxViews];
// The viewport whose list is being drawn, or -1 outside one; NoteBox relies on the -1 to ignore
// the global list.
i32 g_drawingView = -1;

// Only adds, so the lists must be empty beforehand. The order of adding is the order of updating
// and drawing, later overlays landing on top within a sweep. A count outside 1..4 leaves even the
// global list empty.
void Build(i32 views) {
    g_builtViews = views;
    if (views < 1 || views > kMaxViews) return;
    if (views == 1) {
        HudOverlayList& l = viewLists[0];
        for (HudOverlay* o : {Speedometers::Dial(), LapOverlays::Counter(), LapOverlays::Times(),
                              RiderGaps::PositionTester(), RiderGaps::Overlay(),
                              static_cast<HudOverlay*>(&g_debugPanel), ArcadePoints::ForView(0),
                              Helmets::TagTimes(), TimeRemaining::Overlay(), DemoLap::Overlay(), Arrows::ForView(0),
                              Countdown::ForView(0), Helmets::Overlay()}) {
            l.Add(o);
        }
    } else {
        for (i32 i = 0; i < views; ++i) {
            HudOverlayList& l = viewLists[i];
            // Two viewports still get the full dial; three or four get the compact one.
            l.Add(views == 2 ? Speedometers::Dial() : Speedometers::Compact());
            l.Add(LapOverlays::MultiCounter());
            l.Add(ArcadePoints::ForView(i));
            l.Add(LapOverlays::MultiTimes());
            l.Add(TimeRemaining::Multi());
            l.Add(Arrows::ForView(i));
            l.Add(Countdown::ForView(i));
        }
    }
    globalList.Add(StartLights::Overlay());
    globalList.Add(Messages::Overlay());
    globalList.Add(TrackMap::Overlay());
}

// Null for a viewport without an active camera, so the code that uses the result has to check it,
// as DrawList and Opacity do.
Camera* ViewCamera(i32 i) { return i < Cameras::activeCount ? Cameras::active[i] : nullptr; }

// One list in pass 0 (Draw) or 1 (DrawLate).
void DrawList(HudOverlayList& list, Camera* camera, const Vec2& tl, const Vec2& br, i32 pass, bool several) {
    // Applies to both passes, so a finished rider's late drawing goes too. A single viewport keeps
    // its overlays after the finish.
    if (several && camera && camera->target && Bike::IsPastLapLimit(camera->target)) return;
    for (i32 k = 0; k < list.count; ++k) {
        if (pass == 0) {
            list.items[k]->Draw(camera, tl, br);
        } else {
            list.items[k]->DrawLate(camera, tl, br);
        }
    }
}

// Each list's alpha is worked out afresh from savedAlpha, so one player's opacity never carries
// into the next viewport: with savedAlpha 0.5, players at 80 and 100 percent get 0.4 and 0.5. The
// factor is left at the last list's value, and the caller must set it again.
void DrawPass(i32 pass, f32 savedAlpha, const Vec2& safeMin, const Vec2& safeMax) {
    const i32 views = g_builtViews;
    const bool side = Cameras::SideBySide();
    for (i32 i = 0; i < views && i < kMaxViews; ++i) {
        Vec2 tl, br;
        if (!ViewRect(views, i, side, safeMin, safeMax, &tl, &br)) continue;
        Camera* camera = ViewCamera(i);
        Ui2D::alphaFactor = savedAlpha * Opacity(camera);
        g_drawingView = i;
        DrawList(viewLists[i], camera, tl, br, pass, views > 1);
        g_drawingView = -1;
    }
    // With one viewport the global list follows that player's camera and opacity. With several it
    // belongs to no single player, so it gets a null camera and the plain HUD alpha.
    if (views == 1) {
        Camera* camera = ViewCamera(0);
        Ui2D::alphaFactor = savedAlpha * Opacity(camera);
        DrawList(globalList, camera, safeMin, safeMax, pass, false);
    } else {
        Ui2D::alphaFactor = savedAlpha;
        DrawList(globalList, nullptr, safeMin, safeMax, pass, false);
    }
}

void StartList(HudOverlayList& list, RaceLoadList& files) {
    for (i32 k = 0; k < list.count; ++k) list.items[k]->Start(files);
}

}  // namespace

i32 BuiltViews() { return g_builtViews; }

f32 BoxAlpha() { return g_boxAlpha.Get(); }

// At the default of 30 frames, race frame 15 gives 0.5 and frame 30 onwards gives 1. A duration of
// 0 is handled first because it would divide by zero; the HUD then appears at full strength on
// frame 0.
f32 FadeIn(i32 raceFrame) {
    const f32 frames = g_fadeInFrames.Get();
    if (frames <= 0.0f) return raceFrame >= 0 ? 1.0f : 0.0f;
    return std::clamp(f32(raceFrame) / frames, 0.0f, 1.0f);
}

// The split tweaks are half gaps, taken off on both sides of a dividing line. With a safe
// rectangle of 0..1 by 0..0.75 and both at 0.01, viewport 1 of 4 runs from (0.51, 0) to (1,
// 0.365). When it returns false, tl and br are not written.
bool ViewRect(i32 views, i32 index, bool sideBySide, const Vec2& safeMin, const Vec2& safeMax, Vec2* tl, Vec2* br) {
    const f32 sx = g_splitX.Get(), sy = g_splitY.Get();
    const f32 l = safeMin.x, t = safeMin.y, r = safeMax.x, b = safeMax.y;
    const f32 cx = (l + r) * 0.5f, cy = (t + b) * 0.5f;
    auto set = [&](f32 x0, f32 y0, f32 x1, f32 y1) {
        Vec2::Set(*tl, x0, y0);
        Vec2::Set(*br, x1, y1);
        return true;
    };
    if (index < 0) return false;
    switch (views) {
        case 1:
            return index == 0 && set(l, t, r, b);
        case 2:
            if (index > 1) return false;
            // Two views divide at the middle of the 1 by 0.75 projection set in DrawFrame, not at
            // the middle of the safe rectangle as three and four views do.
            if (sideBySide) return index == 0 ? set(l, t, 0.5f - sx, b) : set(0.5f + sx, t, r, b);
            return index == 0 ? set(l, t, r, 0.375f - sy) : set(l, 0.375f + sy, r, b);
        case 3:
        case 4:
            // With three views index 3 is refused here, so the bottom right quarter stays free and
            // the default case below serves only four views.
            if (index >= views) return false;
            switch (index) {
                case 0: return set(l, t, cx - sx, cy - sy);
                case 1: return set(cx + sx, t, r, cy - sy);
                case 2: return set(l, cy + sy, cx - sx, b);
                default: return set(cx + sx, cy + sy, r, b);
            }
        default:
            return false;
    }
}

f32 Opacity(const Camera* camera) {
    const Bike* bike = camera ? camera->target : nullptr;
    const Entrant* entrant = bike ? bike->entrant : nullptr;
    // The index is checked before the profile is fetched; AI riders, remote riders and viewports
    // without a bike end here at full opacity.
    if (!entrant || entrant->kind != kEntrantLocalPlayer || entrant->playerIndex < 0 ||
        entrant->playerIndex >= PlayerProfiles::kCount) {
        return 1.0f;
    }
    const PlayerProfile& profile = PlayerProfiles::Get(entrant->playerIndex);
    if (!profile.inUse) return 1.0f;
    // The stored percentage is clamped before use: 75 gives 0.75, and 130 would give 1.
    return f32(std::clamp(profile.record.option708, 0, 100)) * 0.01f;
}

// The order matters: clearing comes before Build, which only appends, and the overlays' Start
// calls come after it, since they walk the lists it filled.
void Start(RaceLoadList& files) {
    for (HudOverlayList& l : viewLists) l.Clear();
    globalList.Clear();
    g_builtViews = 0;
    if (GameSettings::mode.Get() != GameSettings::kModeDemo) Build(Cameras::NumCameras());
    Countdown::QueueDigits(files);
    // The arrows' atlas is shared and queued whether the lists were built
    // or not (the demo race builds none), by the viewports there are.
    files.AddZonedTexture(Cameras::NumCameras() < 3 ? "overlays/arrows.tpage" : "overlays/arrows_small.tpage",
                          &Arrows::atlas);
    for (HudOverlayList& l : viewLists) StartList(l, files);
    StartList(globalList, files);
    files.AddTexture("overlays/overlay_ellipse.tex", &ellipse);
    RaceMessages::Start();
}

// All four viewport lists are walked whatever the number built, as the unused ones are empty. The
// race messages are updated after every overlay, the message overlay included.
void Update() {
    for (i32 i = 0; i < kMaxViews; ++i) {
        Camera* camera = ViewCamera(i);
        for (i32 k = 0; k < viewLists[i].count; ++k) viewLists[i].items[k]->Update(camera);
    }
    for (i32 k = 0; k < globalList.count; ++k) globalList.items[k]->Update(nullptr);
    RaceMessages::Update();
}

void Shutdown() {
    for (HudOverlayList& l : viewLists) {
        for (i32 k = 0; k < l.count; ++k) l.items[k]->Stop();
    }
    for (i32 k = 0; k < globalList.count; ++k) globalList.items[k]->Stop();
}

// An overlay may report the same box in each sweep, so repeats are dropped by exact comparison; a
// box that moved between sweeps would count as a second one. Past 16 boxes in a viewport, further
// ones are neither kept nor noted.
void NoteBox(const Vec2& tl, const Vec2& br) {
    if (g_drawingView < 0 || g_drawingView >= kMaxViews) return;
    ViewBoxes& boxes = g_boxes[g_drawingView];
    for (i32 k = 0; k < boxes.count; ++k) {
        // Each box once, whichever sweep draws it.
        if (boxes.min[k].x == tl.x && boxes.min[k].y == tl.y && boxes.max[k].x == br.x && boxes.max[k].y == br.y) return;
    }
    if (boxes.count >= kMostBoxes) return;
    boxes.min[boxes.count] = tl;
    boxes.max[boxes.count] = br;
    ++boxes.count;
    FrameNotes::AddBox("hud", tl.x, tl.y, br.x, br.y);
}

bool MeetsBox(i32 index, const Vec2& tl, const Vec2& br) {
    if (index < 0 || index >= kMaxViews) return false;
    const ViewBoxes& boxes = g_lastBoxes[index];
    for (i32 k = 0; k < boxes.count; ++k) {
        // The comparisons are strict, so rectangles that only share an edge do not meet: one
        // ending at x 0.3 is clear of a box starting at 0.3.
        if (tl.x < boxes.max[k].x && boxes.min[k].x < br.x && tl.y < boxes.max[k].y && boxes.min[k].y < br.y) {
            return true;
        }
    }
    return false;
}

void DrawFrame() {
    for (ViewBoxes& boxes : g_boxes) boxes.count = 0;
    // With the HUD switched off the last frame's boxes are emptied as well, or the name tags would
    // go on avoiding boxes that are no longer on screen.
    if (!g_render.Get()) {
        for (ViewBoxes& boxes : g_lastBoxes) boxes.count = 0;
        return;
    }
    Ui2D::End();
    Render::SetOrtho(0.0f, 1.0f, 0.0f, 0.75f, -1.0f, 1.0f, false);
    // Flat over the finished views: no culling, blended, alpha-tested, and no
    // depth test, since the views' depth is still in the buffer and what lies
    // within about twice the near plane of the camera is nearer than the
    // overlays' own depth.
    using namespace RenderFlags;
    Render::SetRenderFlags(kNoCull | BlendMode(1) | kDepthModeOff | AlphaRef(1), kAll);
    Vec2 safeMin, safeMax, fullMin, fullMax;
    UiSafeArea::Get(safeMin, safeMax, false);
    UiSafeArea::Get43(fullMin, fullMax, false);
    // The caller's alpha is kept only to be put back at the end; it does not scale the HUD.
    const f32 saved = Ui2D::alphaFactor;
    const f32 hud = HudFade::Level() * FadeIn(RaceClock::frame);
    Ui2D::alphaFactor = hud;
    // All boxes are drawn before any text or sprite, so a box of one overlay cannot cover the text
    // of another in these two sweeps.
    Ui2D::SetModePinned(Ui2D::kUntextured);
    DrawPass(0, hud, safeMin, safeMax);
    // DrawPass left the factor scaled by a player's opacity; the safe-area band must not take that
    // over.
    Ui2D::alphaFactor = hud;
    SafeAreaFrame::DrawBand(fullMin, fullMax, safeMin, safeMax);
    Ui2D::SetModePinned(Ui2D::kTextured);
    DrawPass(0, hud, safeMin, safeMax);
    Ui2D::End();
    // The late pass draws either kind: the pin goes (Reset keeps nothing
    // else that matters here; the alpha is put back below).
    Ui2D::Reset();
    DrawPass(1, hud, safeMin, safeMax);
    Ui2D::End();
    Ui2D::alphaFactor = saved;
    // Copied only after the late pass, so boxes noted by any of the three passes are included.
    for (i32 i = 0; i < kMaxViews; ++i) g_lastBoxes[i] = g_boxes[i];
}

}  // namespace Overlays
