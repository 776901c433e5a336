#include "racers/cockpit.h"

#include <cstring>
#include <string>

#include "core/tweak/tweak_kinds.h"
#include "graphics/camera.h"
#include "graphics/device_vars.h"
#include "graphics/dynamic_vertices.h"
#include "graphics/lod/lod.h"
#include "graphics/material_state.h"
#include "graphics/render_flags.h"
#include "graphics/shader_keys.h"
#include "graphics/shader_values.h"
#include "bike/bike_body.h"
#include "racers/bike.h"
#include "racers/bike_draw.h"
#include "racers/bike_parts.h"
#include "racers/cockpit_display.h"
#include "track/effects/droplets.h"
#include "track/effects/shine.h"

namespace Cockpit {

TweakFloat steerFactor("display/cockpit/steer_factor", 0.05f, -2.0f, 2.0f);
Object object;

namespace {

// Lines of the needle and the display: no depth test against the dash's
// own faces they lie on, no fog, no culling.
constexpr u32 kLineFlags = RenderFlags::kNoCull | RenderFlags::kNoFog | RenderFlags::DepthMode(1);

Matrix44 Widen(const Matrix43& m) {
    Matrix44 out;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 3; ++c) out.m[r][c] = m.m[r][c];
        out.m[r][3] = r == 3 ? 1.0f : 0.0f;
    }
    return out;
}

const Bike* Followed(const LodCamera& view) { return static_cast<const Bike*>(view.target); }

void SetupShine(const Bike* bike) {
    if (!BikeModel::ShineReady()) return;
    Vec3 light;
    Vec3::Cross(light, bike->drawForward, bike->drawUp);
    Shine::SetupMaterial(bike->drawPosition, light, &bike->splinePos, false, Shine::CurrentIntensity(Shine::kBike),
                         1.0f, 0.0f, 0.0f, 255);
}

// The visor's area in the stencil (1) for the rain drops on it: its plane
// where nothing nearer hides it, no colour drawn.
void MarkVisor(const Bike& bike) {
    const u32 saved = Render::GetRenderFlags();
    Render::SetWorldFromAxes(Droplets::VisorFrame(bike.drawPosition, bike.drawForward, bike.drawUp), 1.0f);
    Render::SetRenderFlags(RenderFlags::kNoCull | RenderFlags::kNoFog | RenderFlags::kStencil |
                           RenderFlags::kNoColourWrite | RenderFlags::kNoAlphaWrite | RenderFlags::DepthMode(2));
    Render::SetStencil(7, 1, 0, 0, 2, 0xFFFFFFFFu, 0xFFFFFFFFu);
    Render::SetPlainState(nullptr, 0);
    const f32 corner[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    u32 words[24] = {};
    for (int c = 0; c < 4; ++c) {
        const f32 values[6] = {corner[c][0], corner[c][1], 0.0f, 0.0f, corner[c][0], corner[c][1]};
        for (int w = 0; w < 6; ++w) std::memcpy(&words[c * 6 + w], &values[w], 4);
        words[c * 6 + 3] = 0xFFFFFFFFu;
    }
    if (Render::AddQuad(words)) Render::FlushDynamicVertices(2);
    Render::SetRenderFlags(saved);
}

// The dash and the turning handlebars as they are drawn, shine and all;
// the cockpit's world transform.
Matrix43 DrawSolidParts(const Bike& bike) {
    const Matrix43 world = BikeParts::WorldMatrix(bike.drawPosition, bike.drawForward, bike.drawUp);
    SetupShine(&bike);
    Render::SetWorldMatrix(Widen(world), 1.0f);
    object.mesh.Draw(kDash, 0, 0);
    Matrix43 bars;
    Matrix43::Multiply(bars, HandlebarTurn(object.files, bike.body ? bike.body->steer : 0.0f), world);
    Render::SetWorldMatrix(Widen(bars), 1.0f);
    object.mesh.Draw(kHandlebars, 0, 0);
    Shine::Clear();
    return world;
}

}  // namespace

bool Create(const char* prefix) {
    object = Object{};
    static u32 keys[3];
    for (u32& k : keys) k = ShaderKey(11, 0, 0, 0);
    const std::string path = std::string(prefix) + "bikes_2002/cockpit/cockpit.mesh";
    if (!object.mesh.Build(path.c_str(), keys, 3, 0, 0)) return false;
    if (!CockpitFilesRead::Load(prefix, object.files)) return false;
    object.loaded = true;
    return true;
}

void Forget() { object = Object{}; }

Matrix43 HandlebarTurn(const CockpitFiles& files, f32 steer) {
    Matrix43 turn;
    turn.SetRotationAxis(files.steeringAxis, -steerFactor.Get() * steer);
    // About the axis through its upper point: p -> (p - top) R + top.
    const Vec3& top = files.axisTop;
    const Vec3 moved(top.x * turn.m[0][0] + top.y * turn.m[1][0] + top.z * turn.m[2][0],
                     top.x * turn.m[0][1] + top.y * turn.m[1][1] + top.z * turn.m[2][1],
                     top.x * turn.m[0][2] + top.y * turn.m[1][2] + top.z * turn.m[2][2]);
    turn.SetRow(3, top - moved);
    return turn;
}

void Draw(const LodCamera& view) {
    const Bike* bike = Followed(view);
    if (!object.loaded || !bike) return;
    const Matrix43 world = DrawSolidParts(*bike);
    const u32 saved = Render::GetRenderFlags();
    // The bikes drawn after the cockpit meet the view's own fog again: their
    // shaders are the fogged ones.
    const bool fogWas = Render::IsFogOn();
    const f32 fogStart = Render::shaderValues.fogStart, fogEnd = Render::shaderValues.fogEnd;

    // The needle and the display, drawn as lines in the cockpit's space.
    Render::SetWorldMatrix(Widen(world), 1.0f);
    Render::SetRenderFlags(kLineFlags);
    Render::FogOff();
    Render::SetPlainState(nullptr, 0);
    const CockpitFiles& f = object.files;
    f32 angle = 0.0f;
    if (CockpitDisplay::NeedleAngle(f, bike->shownRevs, &angle)) {
        Render::AddLine(f.rev[0].position, CockpitDisplay::NeedleTip(f, angle), 0xFFFF3020u);
    }
    i32 cells[CockpitDisplay::kCells];
    CockpitDisplay::Cells(bike->displaySpeed, bike->shownGear, cells);
    for (u32 c = 0; c < CockpitDisplay::kCells; ++c) {
        const u8 lit = CockpitDisplay::DigitSegments(cells[c]);
        const CockpitDisplayVertex* cell = &f.display[c * 6];
        for (u32 s = 0; s < CockpitDisplay::kSegments; ++s) {
            if (!(lit & (1u << s))) continue;
            Render::AddLine(cell[CockpitDisplay::kSegmentEnds[s][0]].position,
                            cell[CockpitDisplay::kSegmentEnds[s][1]].position, cell[0].colour);
        }
    }
    Render::FlushDynamicVertices(2);
    Render::SetRenderFlags(saved);
    if (fogWas) Render::SetFog(fogStart, fogEnd);
}

void DrawDepth(const LodCamera& view) {
    const Bike* bike = Followed(view);
    // Without a colour write mask the parts would show through.
    if (!object.loaded || !bike || !Dx::colorWriteEnable.Get()) return;
    const u32 saved = Render::GetRenderFlags();
    const Matrix44 world = Render::GetTransforms().world;
    const u32 forced = RenderFlags::orMask;
    RenderFlags::orMask |= RenderFlags::kNoColourWrite | RenderFlags::kNoAlphaWrite;
    // The same parts through the same shaders: the depth they leave is the
    // very depth the full draw later meets.
    DrawSolidParts(*bike);
    RenderFlags::orMask = forced;
    Render::SetRenderFlags(saved);
    Render::SetWorldMatrix(world, 1.0f);
}

void DrawSecondPass(const LodCamera& view) {
    const Bike* bike = Followed(view);
    if (!object.loaded || !bike) return;
    SetupShine(bike);
    Render::SetWorldMatrix(Widen(BikeParts::WorldMatrix(bike->drawPosition, bike->drawForward, bike->drawUp)), 1.0f);
    object.mesh.Draw(kScreen, 0x12000u, 0);
    Shine::Clear();
    if (Droplets::StencilEnabled()) MarkVisor(*bike);
}

}  // namespace Cockpit
