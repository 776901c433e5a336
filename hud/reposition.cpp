/*
 * Moves the first bike in the table along the track spline by a single number, its distance from
 * the start line in 65536ths of a lap. Enter reads that distance from the bike. Input then turns
 * the event and pad into a drive, Step integrates it into position and velocity, PlaceAt converts
 * the distance to a point and direction, and PlaceBike stands the bike there. The screen is one
 * static object, so Enter must reset its state at each opening. Enter also raises the race flag
 * that Input lowers on confirm and on back.
 */
#include "hud/reposition.h"

#include <algorithm>
#include <cmath>

#include "bike/bike_body.h"
#include "core/input/pads.h"
#include "core/maths/vec3.h"
#include "core/shell/game_flags.h"
#include "core/shell/log.h"
#include "core/text/text.h"
#include "core/text/text_ids.h"
#include "core/tweak/tweak_kinds.h"
#include "hud/pause_actions.h"
#include "hud/track_map.h"
#include "race/state/camera.h"
#include "race/cameras.h"
#include "race/state/entrant.h"
#include "racers/bike.h"
#include "racers/bikes.h"
#include "track/spline.h"
#include "ui/colour.h"
#include "ui/draw_2d.h"
#include "ui/safe_area.h"
#include "ui/screen_stack.h"
#include "ui/shapes.h"
#include "ui/text_draw.h"
#include "ui/text_style.h"

namespace reposition {

// Divides the drive, so a larger value slides slower. With the defaults, holding up moves 80, then
// 120, then 140 units a step, approaching 160.
TweakFloat g_speed("reposition/speed", 1.0f, 0.0f, 256.0f);
TweakFloat g_damping("reposition/damping", 0.5f, 0.0f, 256.0f);
TweakFloat g_panelX("reposition_bike_screen/panel_x_offset", 0.225f, 0.0f, 1.0f);
TweakFloat g_panelY("reposition_bike_screen/panel_y_offset", 0.1f, 0.0f, 1.0f);
TweakFloat g_panelW("reposition_bike_screen/panel_width", 0.55f, 0.0f, 1.0f);
TweakFloat g_panelH("reposition_bike_screen/panel_height", 0.15f, 0.0f, 1.0f);
TweakInt g_fontSize("reposition_bike_screen/font_size", 18, 10, 36);

constexpr f32 kLap = 65536.0f;
constexpr f32 kDpadDrive = 80.0f;
constexpr f32 kTriggerDrive = 42.0f;
constexpr u32 kMoreButton = 0x10000u, kLessButton = 0x20000u;
// The race flag that marks a bike being moved.
constexpr u32 kFlagRepositioning = 0x20u;

Bike* FirstBike() { return Bikes::count > 0 ? Bikes::table[0] : nullptr; }

Camera* FirstCamera() { return Cameras::activeCount > 0 ? Cameras::active[0] : nullptr; }

// The cast to 16 bits wraps the difference into one lap: lap position 100 with the start line at
// 65000 gives 636, not -64900.
f32 TrackDistance(const Bike* b) { return f32(u16(b->splinePos.lapPosition - Spline::startLinePosition)); }

// The bike stood at the place, pointing along the track and rolling; the
// cameras that follow it snap to it.
void PlaceBike(Bike* b, const Vec3& place, const Vec3& direction) {
    b->position = place;
    b->forward = direction;
    b->up = Vec3(0, 1, 0);
    // The old segment belongs to the place just left, so it is dropped before the lookup.
    b->splinePos.segment = -1;
    Spline::FindNearest(b->splinePos, b->position, false, false, nullptr);
    if (b->body) {
        Bike::Reset(b);
        Bike::PlaceOnGrid(b);
        // Set after the reset and grid placement, so the roll speed is what remains whatever those
        // two do to the velocity.
        b->body->velocity = direction * Reposition::kRollSpeed;
        Bike::UpdateVisualMotion(b);
        Bike::UpdateVisualMotion(b);
    }
    for (i32 i = 0; i < Cameras::activeCount && i < Cameras::kMaxActive; ++i) {
        if (Cameras::active[i] && Cameras::active[i]->target == b) Cameras::active[i]->snap = 1;
    }
}

const char* Lookup(TextId id) {
    const char* text = Text::Lookup(id);
    return text ? text : "";
}

}  // namespace reposition

RepositionScreen::RepositionScreen() : FadingScreen("Reposition", 1, kPausesRace | kHidesHud) {}

RepositionScreen& RepositionScreen::Get() {
    static RepositionScreen screen;
    return screen;
}

f32 RepositionScreen::Drive(u32 event, i32 stick, u32 buttons) {
    using namespace reposition;
    f32 drive = f32(stick);
    if (event & ScreenEvent::kUp) drive += kDpadDrive;
    if (event & ScreenEvent::kDown) drive -= kDpadDrive;
    // With both buttons held this one wins; they do not cancel as up and down do.
    if (buttons & kMoreButton) {
        drive += kTriggerDrive;
    } else if (buttons & kLessButton) {
        drive -= kTriggerDrive;
    }
    return drive;
}

// The position moves by the velocity before damping, so a new drive acts in full on its first
// step.
void RepositionScreen::Step(f32 drive, f32* position, f32* velocity) {
    using namespace reposition;
    const f32 speed = g_speed.Get();
    // A speed of 0 would divide the drive by nothing: the bike stays.
    if (!(speed > 0.0f)) {
        *velocity = 0.0f;
        return;
    }
    *velocity += drive / speed;
    *position = std::fmod(*position + *velocity, kLap);
    // fmod keeps the sign, so sliding back over the line gives a negative value: -80 becomes
    // 65456.
    if (*position < 0.0f) *position += kLap;
    // A tiny negative such as -0.001 rounds to exactly 65536 when the lap is added; this keeps the
    // range half-open and also catches NaN.
    if (!(*position >= 0.0f && *position < kLap)) *position = 0.0f;
    *velocity *= g_damping.Get();
}

bool RepositionScreen::PlaceAt(f32 position, Vec3* place, Vec3* direction) {
    using namespace reposition;
    if (Spline::count < Spline::kMinSamples || !Spline::samples) return false;
    // Back from the start line's origin to the spline's own; the sum can pass one lap, hence the
    // second wrap.
    const f32 lap = std::fmod(position + f32(Spline::startLinePosition), kLap);
    // With 512 samples each spans 128 units: lap 200 gives p = 1.5625, so the point lies 0.5625 of
    // the way from sample 1 to sample 2.
    const f32 p = f32(Spline::count) * lap / kLap;
    const i32 i = std::clamp(i32(p), 0, Spline::count - 1);
    const f32 f = p - f32(i);
    const SplineSample& a = Spline::samples[i];
    const SplineSample& b = Spline::samples[(i + 1) % Spline::count];
    *place = a.centre + (b.centre - a.centre) * f;
    // A blend of two directions is shorter than either when they differ, so it is rescaled to unit
    // length; if they cancel out, the first sample's direction serves.
    Vec3 d = a.forward + (b.forward - a.forward) * f;
    const f32 length = std::sqrt(Vec3::Dot(d, d));
    *direction = length > 0.0f ? d * (1.0f / length) : a.forward;
    return true;
}

void RepositionScreen::Enter(ScreenParams&) {
    using namespace reposition;
    const Bike* b = FirstBike();
    position = opening = b ? TrackDistance(b) : 0.0f;
    velocity = 0.0f;
    Game::flags |= kFlagRepositioning;
    Log::Printf("Reposition: from %d\n", int(opening));
}

i32 RepositionScreen::Input(ScreenParams&, u32 event) {
    using namespace reposition;
    Bike* b = FirstBike();
    Camera* camera = FirstCamera();
    if (camera) {
        camera->pendingTarget = b;
        // A kind of -1 means no look-back is pending, so the earlier camera is requested once and
        // then forgotten.
        if (camera->kindBeforeLookBack != -1) {
            camera->requestedKind = camera->kindBeforeLookBack;
            camera->kindBeforeLookBack = -1;
            camera->cutBlur = 255;
        }
    }
    const bool back = (event & ScreenEvent::kBack) != 0;
    // Tested before back and before any movement: the bike stays where the last step put it.
    if (event & ScreenEvent::kConfirm) {
        Game::flags &= ~kFlagRepositioning;
        Log::Printf("Reposition: placed at %d\n", int(position));
        return ScreenResult::kClose;
    }
    const f32 before = position;
    // Only the distance is restored here; the placement below then moves the bike, if it had left
    // that distance.
    if (back) {
        position = opening;
        velocity = 0.0f;
    } else {
        i32 stick = 0;
        u32 buttons = 0;
        if (b && b->entrant) {
            if (const Pad* pad = Pads::Get(b->entrant->controllerIndex)) {
                stick = pad->state.secondAxis;
                buttons = pad->state.buttons;
            }
        }
        Step(Drive(event, stick, buttons), &position, &velocity);
    }
    // Compares whole units, so a slide from 100.2 to 100.9 leaves the bike alone while the
    // fraction still builds up in position.
    if (u16(i32(position)) != u16(i32(before)) && b) {
        Vec3 place, direction;
        if (PlaceAt(position, &place, &direction)) {
            // Taken before the bike moves, so that the camera's velocity becomes the distance it
            // covers in this one update.
            const Vec3 eye = camera ? camera->position : Vec3();
            PlaceBike(b, place, direction);
            if (camera) {
                camera->Update(false);
                camera->velocity = camera->position - eye;
            }
        }
    } else if (camera) {
        camera->velocity = Vec3();
    }
    // Handled after the placement, so the bike is already back; zeroing the velocity discards the
    // camera's jump there.
    if (back) {
        if (camera) camera->velocity = Vec3();
        Game::flags &= ~kFlagRepositioning;
        Log::Printf("Reposition: back at %d\n", int(position));
        return ScreenResult::kBack;
    }
    return ScreenResult::kNotHandled;
}

void RepositionScreen::Draw(ScreenParams&, f32 transition, bool) {
    using namespace reposition;
    // Everything drawn shifts right by twice the transition: at 0.5 the panel's left edge goes
    // from 0.225 to 1.225. A negative transition causes no shift.
    const f32 slide = transition >= 0.0f ? 2.0f * transition : 0.0f;
    const Vec2 safeMin{UiSafeArea::Left(false) + slide, UiSafeArea::Top()};
    const Vec2 safeMax{UiSafeArea::Right(false) + slide, UiSafeArea::Bottom()};
    TrackMap::DrawAt(safeMin, safeMax);
    const Vec2 p0{g_panelX.Get() + slide, g_panelY.Get()};
    const Vec2 p1{p0.x + g_panelW.Get(), p0.y + g_panelH.Get()};
    UiRect::Draw(p0, p1, Colour{0, 0, 0, 150}, 0);
    const TextStyle style = TextStyle::Sized(f32(g_fontSize.Get()), Colours::white);
    const f32 half = (p1.y - p0.y) * 0.5f;
    UiText::Draw(p0, Vec2{p1.x, p0.y + half}, style, Lookup(TextIds::kRepositionHelp), UiText::kMiddleCentre);
    UiText::Draw(Vec2{p0.x - 0.05f, p0.y + half}, p1, style, Lookup(TextIds::kRepositionButtons),
                 UiText::kMiddleCentre);
}

namespace Reposition {

void Show() {
    Log::Printf("Race: reposition\n");
    ScreenStack::ShowScreen(&RepositionScreen::Get(), OnResult, ScreenParams{}, -1, ScreenStack::kDefaultLayer, true);
}

// Input has already lowered the race flag for both results, so only the screens and pending
// options are left to settle.
void OnResult(ScreenParams*, i32 result) {
    if (result == ScreenResult::kBack) {
        ScreenStack::Back(1);
        return;
    }
    PauseActions::ApplyPendingOptions();
    ScreenStack::CloseClass(&RepositionScreen::Get());
}

}  // namespace Reposition
