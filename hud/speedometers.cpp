/*
 * Draws a bike's speed, gear and revs, either as a dial with needle and shift lights or as a small
 * box of text. Both overlays take the bike from the camera they are given and place themselves in
 * the viewport rectangle passed with it. The arithmetic sits in free functions that turn revs,
 * speed, gear and frame into an angle, a text or a count, and the Draw methods put the results on
 * screen. The compact box also leaves its inward edge in two shared variables.
 */
#include "hud/speedometers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/tweak/tweak_kinds.h"
#include "hud/hud_overlay.h"
#include "hud/overlays.h"
#include "hud/race_load_list.h"
#include "race/state/camera.h"
#include "race/cameras.h"
#include "race/state/race_clock.h"
#include "racers/bike.h"
#include "ui/draw_2d.h"
#include "ui/shapes.h"
#include "ui/sprites.h"
#include "ui/text_draw.h"
#include "ui/zoned_texture.h"

namespace Speedometers {

// A compact box writes one of the two when it is drawn, and nothing here resets them, so a side
// keeps its last value until a box on that side is drawn again.
f32 leftInnerEdge = 0.0f, rightInnerEdge = 1.0f;

namespace {

TweakFloat g_offsetX("overlays/speedo_singleplayer/offset_x", 0.0f, -1.0f, 1.0f);
TweakFloat g_offsetY("overlays/speedo_singleplayer/offset_y", 0.0f, -1.0f, 1.0f);
TweakFloat g_spSizeX("overlays/speedo_singleplayer/sp_size_x", 0.154687f, 0.0f, 1.0f);
TweakFloat g_spSizeY("overlays/speedo_singleplayer/sp_size_y", 0.154687f, 0.0f, 1.0f);
TweakFloat g_mpSizeX("overlays/speedo_singleplayer/mp_size_x", 0.1264f, 0.0f, 1.0f);
TweakFloat g_mpSizeY("overlays/speedo_singleplayer/mp_size_y", 0.1264f, 0.0f, 1.0f);
TweakFloat g_pivotSkewX("overlays/speedo_singleplayer/needle/pivot_skew_x", 0.0f, -0.5f, 0.5f);
TweakFloat g_pivotSkewY("overlays/speedo_singleplayer/needle/pivot_skew_y", 0.0f, 0.0f, 1.0f);
TweakFloat g_startAngle("overlays/speedo_singleplayer/needle/start_angle", -2.2878f, -6.0f, 6.0f);
TweakFloat g_travel4s("overlays/speedo_singleplayer/needle/travel_4s", 5.1961f, -6.0f, 6.0f);
TweakFloat g_travel2s("overlays/speedo_singleplayer/needle/travel_2s", 4.6172f, -6.0f, 6.0f);
// With the default settings this cap cuts both travels short: -2.2878 + 5.1961 = 2.9083 and
// -2.2878 + 4.6172 = 2.3294, both past 2.3. The needle therefore stops at about 13934 revs on the
// longer travel and 14929 on the shorter, before max_rpm.
TweakFloat g_needleMax("overlays/speedo_singleplayer/needle/max", 2.3f, -6.0f, 6.0f);
TweakInt g_minRpm("overlays/speedo_singleplayer/needle/min_rpm", 6000, 0, 32000);
TweakInt g_maxRpm("overlays/speedo_singleplayer/needle/max_rpm", 14986, 0, 32000);
TweakFloat g_needleLength("overlays/speedo_singleplayer/needle/length", 0.3308f, 0.0f, 1.0f);
TweakFloat g_needleWidth("overlays/speedo_singleplayer/needle/width", 0.0288f, 0.0f, 1.0f);
// Where the needle's lower end lies from the pivot, in needle lengths with y growing downwards. At
// -0.1621 the needle covers 0.1621 to 1.1621 lengths above the pivot, so it does not touch the
// pivot itself.
TweakFloat g_pivotBleugh("overlays/speedo_singleplayer/needle/pivot_bleugh", -0.1621f, -1.0f, 1.0f);
TweakFloat g_textShiftDown("overlays/speedo_singleplayer/text_shift_down", 0.2534f, 0.0f, 0.5f);
TweakFloat g_spFontSize("overlays/speedo_singleplayer/sp_font_size", 10.0f, 0.0f, 20.0f);
TweakFloat g_mpFontSize("overlays/speedo_singleplayer/mp_font_size", 8.0f, 0.0f, 20.0f);
TweakFloat g_faintEights("overlays/speedo_singleplayer/faint_eights_alpha", 0.2f, 0.0f, 1.0f);
// Two variables share the gear's path; a setting reaches the first only.
TweakFloat g_gearSkewX("overlays/speedo_singleplayer/gear/skew_x", 0.0f, -1.0f, 1.0f);
TweakFloat g_gearSkewY("overlays/speedo_singleplayer/gear/skew_x", 0.0f, -1.0f, 1.0f);
TweakFloat g_lightX[5] = {{"overlays/speedo_singleplayer/lights/0x", 0.3234f, 0.0f, 1.0f},
                          {"overlays/speedo_singleplayer/lights/1x", 0.4085f, 0.0f, 1.0f},
                          {"overlays/speedo_singleplayer/lights/2x", 0.5064f, 0.0f, 1.0f},
                          {"overlays/speedo_singleplayer/lights/3x", 0.6043f, 0.0f, 1.0f},
                          {"overlays/speedo_singleplayer/lights/4x", 0.6936f, 0.0f, 1.0f}};
TweakFloat g_lightY[5] = {{"overlays/speedo_singleplayer/lights/0y", 0.9007f, 0.0f, 1.0f},
                          {"overlays/speedo_singleplayer/lights/1y", 0.9348f, 0.0f, 1.0f},
                          {"overlays/speedo_singleplayer/lights/2y", 0.9461f, 0.0f, 1.0f},
                          {"overlays/speedo_singleplayer/lights/3y", 0.9348f, 0.0f, 1.0f},
                          {"overlays/speedo_singleplayer/lights/4y", 0.9035f, 0.0f, 1.0f}};
TweakFloat g_lightSizeX("overlays/speedo_singleplayer/lights/size_x", 0.01f, 0.0f, 1.0f);
TweakFloat g_lightSizeY("overlays/speedo_singleplayer/lights/size_y", 0.01f, 0.0f, 1.0f);
TweakFloat g_multiWidth("overlays/speedo_multi/width", 0.1406f, 0.0f, 0.5f);
TweakFloat g_multiHeight("overlays/speedo_multi/height", 0.0369f, 0.0f, 0.5f);
TweakFloat g_multiMargin("overlays/speedo_multi/margin", 0.01f, 0.0f, 0.1f);
TweakFloat g_multiLightHeight("overlays/speedo_multi/light_height", 0.01f, 0.0f, 0.1f);
TweakFloat g_multiLightSize("overlays/speedo_multi/light_size", 20.0f, 0.0f, 30.0f);

// The shift lights' colours, lit and unlit.
const Colour kLit[5] = {{0, 128, 0, 255}, {128, 128, 0, 255}, {128, 64, 0, 255}, {128, 0, 0, 255}, {255, 0, 0, 255}};
const Colour kUnlit[5] = {{0, 32, 0, 255}, {32, 32, 0, 255}, {32, 16, 0, 255}, {32, 0, 0, 255}, {32, 0, 0, 255}};

ZonedTexture g_page;

// A crash camera that took over from a cockpit view counts as cockpit too, so the dial does not
// pop up for the length of the crash.
bool Hidden(const Camera& camera) {
    auto cockpit = [](i32 k) { return k == Camera::kCockpit1 || k == Camera::kCockpit2; };
    return cockpit(camera.kind) || (camera.kind == Camera::kCrash && cockpit(camera.previousKind));
}

// Text centred in the box of +-0.1 about a point: the faint eights, then
// the value.
void DrawFaintText(const Vec2& at, f32 size, const char* eights, const char* text) {
    const Vec2 p0{at.x - 0.1f, at.y - 0.1f}, p1{at.x + 0.1f, at.y + 0.1f};
    Colour faint;
    Colour::CopyScaledAlpha(faint, Colours::yellow, g_faintEights.Get());
    UiText::Draw(p0, p1, TextStyle::Sized(size, faint), eights, UiText::kMiddleCentre | UiText::kSingleLine);
    UiText::Draw(p0, p1, TextStyle::Sized(size, Colours::yellow), text, UiText::kMiddleCentre | UiText::kSingleLine);
}

class DialOverlay : public HudOverlay {
public:
    void Start(RaceLoadList& files) override { files.AddZonedTexture("overlays/speedo.tpage", &g_page); }
    const char* Name() const override { return "speedometer"; }

    void Draw(Camera* camera, const Vec2& tl, const Vec2& br) override {
        if (!camera || !camera->target || Hidden(*camera)) return;
        const Bike& bike = *camera->target;
        const i32 views = Overlays::BuiltViews();
        const f32 w = views == 1 ? g_spSizeX.Get() : g_mpSizeX.Get();
        const f32 h = views == 1 ? g_spSizeY.Get() : g_mpSizeY.Get();
        Vec2 dtl, dbr;
        // In a side-by-side split the first viewport has its dial at the bottom left and the other
        // at the bottom right, which puts both at the outer edges of the screen. In the other
        // layouts the dial stands at the bottom right.
        if (views == 2 && Cameras::SideBySide() && camera->index == 0) {
            Vec2::Set(dtl, tl.x + g_offsetX.Get(), br.y + g_offsetY.Get() - h);
        } else {
            Vec2::Set(dtl, br.x - g_offsetX.Get() - w, br.y - g_offsetY.Get() - h);
        }
        Vec2::Set(dbr, dtl.x + w, dtl.y + h);
        const Vec2 centre{(dtl.x + dbr.x) * 0.5f, (dtl.y + dbr.y) * 0.5f};
        UiSprite::DrawZone(dtl, dbr, g_page, 0, Colours::grey128, 0);
        Overlays::NoteBox(dtl, dbr);

        // The needle about its pivot.
        const Vec2 pivot{centre.x + g_pivotSkewX.Get() * w, centre.y + g_pivotSkewY.Get() * h};
        // Both needle measures scale with the dial's width, so the needle shrinks with the dial:
        // 0.3308 x 0.154687 is about 0.0512 for one view and 0.3308 x 0.1264 about 0.0418 for
        // more.
        const f32 length = g_needleLength.Get() * w, halfWidth = g_needleWidth.Get() * w * 0.5f;
        const Vec2 ntl{pivot.x - halfWidth, pivot.y + (g_pivotBleugh.Get() - 1.0f) * length};
        const Vec2 nbr{pivot.x + halfWidth, pivot.y + g_pivotBleugh.Get() * length};
        UiSprite::DrawTextureAt(ntl, nbr, pivot, NeedleAngle(bike.shownRevs, FourStrokeTravel(bike)), g_page, 1,
                                Colours::grey128, 0);

        // The shift lights, unlit then the lit ones over them.
        const i32 lit = LitLights(bike.revs, RaceClock::frame);
        for (i32 i = 0; i < 5; ++i) {
            // The places are fractions of the dial and move with its size, but the light sizes
            // below are fractions of the screen and stay the same in both dial sizes.
            const Vec2 c{dtl.x + g_lightX[i].Get() * w, dtl.y + g_lightY[i].Get() * h};
            const Vec2 ltl{c.x - g_lightSizeX.Get() * 0.5f, c.y - g_lightSizeY.Get() * 0.5f};
            const Vec2 lbr{c.x + g_lightSizeX.Get() * 0.5f, c.y + g_lightSizeY.Get() * 0.5f};
            UiSprite::DrawZone(ltl, lbr, g_page, 2, kUnlit[i], 0);
            if (i < lit) UiSprite::DrawZone(ltl, lbr, g_page, 2, kLit[i], 0);
        }

        const f32 size = views == 1 ? g_spFontSize.Get() : g_mpFontSize.Get();
        char text[16];
        SpeedText(bike.displaySpeed, text, sizeof text);
        // The speed has to be drawn before GearText, which writes into the same buffer.
        DrawFaintText(Vec2{centre.x, centre.y + g_textShiftDown.Get() * h}, size, "888", text);
        GearText(bike.shownGear, text, sizeof text);
        DrawFaintText(Vec2{centre.x + g_gearSkewX.Get() * w, centre.y + g_gearSkewY.Get() * h}, size, "8", text);
    }
};

// Does not ask Hidden, so unlike the dial it stays up in the cockpit views.
class CompactOverlay : public HudOverlay {
public:
    const char* Name() const override { return "compact speedometer"; }

    void Draw(Camera* camera, const Vec2& tl, const Vec2& br) override {
        if (!camera || !camera->target) return;
        const Bike& bike = *camera->target;
        Vec2 btl, bbr;
        CompactBox(Overlays::BuiltViews(), camera->index, Cameras::SideBySide(), tl, br, &btl, &bbr);
        Colour fill;
        Colour::Set(fill, 0, 0, 0, u8(Overlays::BoxAlpha() * 255.0f));
        UiRect::Draw(btl, bbr, fill, 0);
        Overlays::NoteBox(btl, bbr);
        const TextStyle style = TextStyle::Sized(g_spFontSize.Get(), Colours::yellow);
        const f32 m = g_multiMargin.Get();
        char speed[16], gear[16];
        // Converting a non-finite or huge float to int is undefined, hence the test and the clamp.
        // The limits also keep the text within the 16-byte buffer. Unlike SpeedText this keeps the
        // sign and adds no leading zeros.
        const f32 shown = std::isfinite(bike.displaySpeed) ? std::clamp(bike.displaySpeed, -99999.0f, 99999.0f) : 0.0f;
        std::snprintf(speed, sizeof speed, "%d", int(shown));
        std::snprintf(gear, sizeof gear, "%d", int(bike.shownGear));
        // Speed and gear share one inset box, aligned right and left, so a long speed grows
        // towards the gear.
        UiText::Draw(Vec2{btl.x + m, btl.y}, Vec2{bbr.x - m, bbr.y}, style, speed,
                     UiText::kMiddleRight | UiText::kSingleLine);
        UiText::Draw(Vec2{btl.x + m, btl.y}, Vec2{bbr.x - m, bbr.y}, style, gear,
                     UiText::kMiddleLeft | UiText::kSingleLine);
        const f32 speedWidth = UiText::Width(style, speed);
        // The side is judged by which edge of the viewport is nearer. For a viewport from 0 to 1
        // and a box at its left, 0 < 1 - 0.1406, so it is a left box; equal distances count as
        // right.
        const bool left = btl.x - tl.x < br.x - bbr.x;
        if (left) {
            // The edge is set one speed-text width beyond the box, so it shifts as the number of
            // digits changes.
            leftInnerEdge = bbr.x + speedWidth;
        } else {
            rightInnerEdge = btl.x - speedWidth;
        }
    }
};

// One object of each kind can serve several viewports, because Draw takes the camera and rectangle
// as arguments and the objects hold no state of their own.
DialOverlay g_dial;
CompactOverlay g_compact;

}  // namespace

HudOverlay* Dial() { return &g_dial; }
HudOverlay* Compact() { return &g_compact; }

bool FourStrokeTravel(const Bike& bike) {
    const i32 kind = bike.engineModel;
    return kind <= 0 || kind == 1 || kind == 5 || kind == 7;
}

f32 NeedleAngle(f32 revs, bool fourStroke) {
    const i32 minRpm = g_minRpm.Get(), maxRpm = g_maxRpm.Get();
    // std::clamp lets a NaN through, so non-finite revs are turned into 0 first.
    const f32 r = std::isfinite(revs) ? std::clamp(revs, -1.0e9f, 1.0e9f) : 0.0f;
    const f32 shown = std::trunc(r);
    const f32 start = g_startAngle.Get(), most = g_needleMax.Get();
    // Equal limits would divide by zero below, and reversed ones would turn the needle backwards.
    if (maxRpm <= minRpm) return shown > f32(minRpm) ? most : start;
    // Halfway, at 10493 revs, f = 4493 / 8986 = 0.5, giving -2.2878 + 2.5981 = 0.3103 on the
    // longer travel and 0.0208 on the shorter.
    const f32 f = std::clamp((shown - f32(minRpm)) / f32(maxRpm - minRpm), 0.0f, 1.0f);
    const f32 travel = fourStroke ? g_travel4s.Get() : g_travel2s.Get();
    return std::min(start + travel * f, most);
}

void SpeedText(f32 speed, char* out, size_t size) {
    // 72.9 reads "072", 1200 reads "999", and negative or non-finite speeds read "000". The clamp
    // keeps the text to three digits, so four bytes are enough for out.
    const f32 s = std::isfinite(speed) ? std::clamp(speed, 0.0f, 999.0f) : 0.0f;
    std::snprintf(out, size, "%03d", int(s));
}

void GearText(i32 gear, char* out, size_t size) { std::snprintf(out, size, "%d", int(std::clamp(gear, 0, 6))); }

i32 LitLights(f32 bodyRevs, i32 raceFrame) {
    i32 lit = 0;
    // The test is strict: exactly 10000 revs light nothing, while 11200 light three.
    for (f32 threshold : {10000.0f, 10500.0f, 11000.0f, 11500.0f}) lit += bodyRevs > threshold ? 1 : 0;
    // The remainder of a negative number is negative in C++, so 10 is added to keep the phase in
    // 0..9 for negative frames: -3 gives 7.
    const i32 phase = ((raceFrame % 10) + 10) % 10;
    // Above 12000 the other four are already lit, and the fifth blinks, five frames on and five
    // off.
    if (bodyRevs > 12000.0f && phase < 5) ++lit;
    return lit;
}

void CompactBox(i32 views, i32 index, bool sideBySide, const Vec2& tl, const Vec2& br, Vec2* btl, Vec2* bbr) {
    const f32 w = g_multiWidth.Get(), h = g_multiHeight.Get();
    bool right;
    // With three or four views the odd indices are the right-hand viewports. With two, just the
    // second of a side-by-side pair is; a stacked pair and a single view keep the box at the left.
    if (views >= 3) {
        right = index == 1 || index == 3;
    } else {
        right = views == 2 && sideBySide && index == 1;
    }
    // The box sits flush in the bottom corner: a right-hand viewport ending at 1 starts it at 1 -
    // 0.1406 = 0.8594.
    const f32 x0 = right ? br.x - w : tl.x;
    Vec2::Set(*btl, x0, br.y - h);
    Vec2::Set(*bbr, x0 + w, br.y);
}

}  // namespace Speedometers
