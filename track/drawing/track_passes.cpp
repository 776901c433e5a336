// The track's drawing passes, a view at a time before the sky: the level of
// detail of the sectors, the opaque groups, the road (marking the stencil
// for the overlay laid over it: the wet road's reflection, or the sky's
// strip while the reflection has no picture), the second opaque set and,
// after the bikes, the alpha group. Each group is drawn whole at its sectors' levels
// under its filter bits; the masked, crowd and face-me groups alpha-test.
#include <cmath>
#include <cstring>

#include "core/tweak/tweak_kinds.h"
#include "core/tweak/tweak_var.h"
#include "graphics/camera.h"
#include "graphics/device_vars.h"
#include "graphics/dynamic_vertices.h"
#include "graphics/material_state.h"
#include "graphics/mesh.h"
#include "graphics/render_flags.h"
#include "graphics/shader_keys.h"
#include "graphics/texture.h"
#include "graphics/texture_stages.h"
#include "race/state/game_settings.h"
#include "track/effects/detail_blur.h"
#include "track/track.h"
#include "track/drawing/track_view.h"
#include "track/drawing/track_lod.h"
#include "track/drawing/track_switches.h"
#include "track/drawing/weather_set.h"

namespace track_passes {

using namespace TrackSwitches;

// The mesh's whole-group draw at each set's sector level.
constexpr i32 kSectorLevels = -2;
constexpr u32 kBase = 0x10;        // the bit every group of the track is drawn with
constexpr u32 kNoFogBits = 0x110;  // the groups drawn without fog
constexpr i32 kAlphaGroup = 12;    // blended, after the bikes

// The texture and operation the stage hook puts on stage 1.
Texture* g_stageTexture = nullptr;
u8 g_stageOperation = 0;

// Adds one layer at stage 1 to a part that has a texture: the stage 1 and
// 2 layers move up one stage, the last one drops off.
void AddStageOne(Render::PendingMaterial& m) {
    if (m.layerCount < 1) return;
    for (u32 k = Render::kMaterialLayers - 1; k > 1; --k) {
        m.textures[k] = m.textures[k - 1];
        m.modes[k] = m.modes[k - 1];
        m.filters[k] = m.filters[k - 1];
    }
    m.textures[1] = g_stageTexture;
    m.modes[1] = g_stageOperation;
    m.filters[1] = anisoReflect.Get() ? 0 : -1;
    if (m.layerCount < Render::kMaterialLayers) ++m.layerCount;
}

void SetStageHook(Texture* texture, u8 operation) {
    g_stageTexture = texture;
    g_stageOperation = operation;
    Render::SetMaterialHook(AddStageOne);
}

// Around a pass: the camera's shake offsets depth; the texture mip cap.
class PassScope {
public:
    PassScope(const TrackView& camera, i32 mipCap) {
        if (camera.shake != 0.0f) SetDepthOffset(camera.shake);
        shaken_ = camera.shake != 0.0f;
        Render::toonMipLevel = mipCap;
        Render::SetWorldMatrix(Matrix44::identity, 1.0f);
    }
    ~PassScope() {
        Render::toonMipLevel = -1;
        if (shaken_) SetDepthOffset(0.0f);
    }
    PassScope(const PassScope&) = delete;
    PassScope& operator=(const PassScope&) = delete;

private:
    static void SetDepthOffset(f32 amount) {
        u32 bits = 0;
        std::memcpy(&bits, &amount, sizeof bits);
        Render::SetRenderState(D3DRS_DEPTHBIAS, bits);
    }
    bool shaken_ = false;
};

// The track lies in world space: a batch wholly out of the camera's view is
// left out before it reaches the device.
void DrawGroup(const Mesh& mesh, u32 group, u32 flags, const TrackView& camera) {
    mesh.Draw(i32(group), flags, kSectorLevels, &camera.viewProjection);
}

u32 Masked(const TweakEnum& filter) { return FilterBits(filter) | kBase | RenderFlags::AlphaRef(AlphaReference()); }

}  // namespace track_passes

void Track::LimitShowFlags(bool* crowd1, bool* crowd2) {
    const u32 mode = GameSettings::mode.Get();
    if (mode == 3 || mode == 6 || mode == 7 || mode == 8) {
        *crowd1 = false;
        *crowd2 = false;
    } else if (mode == 4) {
        *crowd2 = false;
    }
}

void Track::DrawLod(const TrackView& camera) {
    if (!sectorStates || !trackMesh || trackMesh->sectorCount <= 0) return;
    const i32 count = sectorStateCount < trackMesh->sectorCount ? sectorStateCount : trackMesh->sectorCount;
    TrackLod::Select(sectorStates, count, trackMesh->sectors, camera.viewProjection, camera.position,
                     TrackLod::CurrentSettings());
    TrackLod::DrawNearFirst(*trackMesh, sectorStates, count, track_passes::kAlphaGroup);
}

void Track::DrawOpaque(const TrackView& camera) const {
    using namespace track_passes;
    if (!trackMesh) return;
    const Mesh& mesh = *trackMesh;
    PassScope scope(camera, 2);
    if (showOpaque.Get()) {
        DrawGroup(mesh, 5, FilterBits(anisoOpaque) | kBase, camera);
        if (showNoFog.Get()) DrawGroup(mesh, 9, FilterBits(anisoOpaque) | kNoFogBits, camera);
    }
    if (showMasked.Get()) {
        DrawGroup(mesh, 6, Masked(anisoMasked), camera);
        if (showNoFog.Get()) DrawGroup(mesh, 10, Masked(anisoMasked) | kNoFogBits, camera);
    }
    if (showGlass.Get()) {
        if (Dx::pixelShader.Get()) SetStageHook(WeatherSet::glassReflection, 13);
        DrawGroup(mesh, 4, FilterBits(anisoGlass) | kBase, camera);
        Render::SetMaterialHook(nullptr);
    }
    bool crowd1 = showCrowd1.Get(), crowd2 = showCrowd2.Get();
    LimitShowFlags(&crowd1, &crowd2);
    Render::toonMipLevel = 0;
    if (crowd1) {
        DrawGroup(mesh, 2, Masked(anisoCrowd), camera);
        if (crowd2) DrawGroup(mesh, 3, Masked(anisoCrowd), camera);
    } else if (crowd2) {
        DrawGroup(mesh, 3, Masked(anisoCrowd), camera);
    } else {
        DrawGroup(mesh, 1, Masked(anisoCrowd), camera);
    }
    // The face-me sprites turn to the camera in their vertex shader: their
    // vertices do not bound what they draw, so none is left out.
    if (showFaceMes.Get()) mesh.Draw(11, Masked(anisoFaceMes), kSectorLevels);
}

namespace track_passes {

struct OverlayVertex {
    f32 x, y, z;
    u32 colour;
    f32 u, v;
};
static_assert(sizeof(OverlayVertex) == 24, "a format-1 dynamic vertex");

// The overlay over the pixels the road marked: the unit square over the
// viewport, the texture's top row along the bottom of the screen.
void LayOverlay(Texture* texture, u32 shade, u32 alpha, f32 start, f32 span) {
    const Render::Transforms saved = Render::GetTransforms();
    Render::SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 1.0f, false);
    Render::SetStencil(2, 1, 1, 1, 1, 0xFFFFFFFFu, 0xFFFFFFFFu);
    Texture* textures[Render::kMaterialLayers] = {texture, nullptr, nullptr, nullptr};
    const u8 modes[Render::kMaterialLayers] = {0x29, 0, 0, 0};
    Render::SetTexturedState(textures, modes, 0x11122u, 0, nullptr);
    u16* indices = nullptr;
    u32 base = 0;
    auto* v = static_cast<OverlayVertex*>(Render::LockDynamicVertices(Render::kTriangles, 1, 4, 6, &indices, &base));
    if (v) {
        const u32 colour = alpha << 24 | shade << 16 | shade << 8 | shade;
        const OverlayVertex quad[4] = {{0, 1, 0, colour, start, 0},
                                       {1, 1, 0, colour, start + span, 0},
                                       {1, 0, 0, colour, start + span, 1},
                                       {0, 0, 0, colour, start, 1}};
        std::memcpy(v, quad, sizeof quad);
        const u16 b = u16(base);
        const u16 corners[6] = {b, u16(b + 1), u16(b + 2), b, u16(b + 2), u16(b + 3)};
        std::memcpy(indices, corners, sizeof corners);
        Render::FlushDynamicVertices(2);
    }
    Render::SetProjectionMatrix(saved.projection);
    Render::SetViewMatrix(saved.view);
    Render::SetWorldMatrix(saved.world, 1.0f);
}

}  // namespace track_passes

void Track::DrawRoad(const TrackView& camera) const {
    using namespace track_passes;
    if (!trackMesh || !showRoad.Get()) return;
    DetailBlur::Update(camera);
    Render::SetWorldMatrix(Matrix44::identity, 1.0f);
    u32 flags = FilterBits(anisoRoad) | kBase;

    // What is laid over the road: the wet road's reflection, by the
    // strength its picture carries in its alpha; while the reflection
    // exists but has no picture this frame (none drawn yet, or
    // "dx/no_render_reflect" on), a strip of the sky's first texture half
    // its width wide, turning with the camera's heading, at a quarter shade.
    const ReflectionTarget reflection = Reflection();
    Texture* overlay = reflection.exists ? reflection.texture : nullptr;
    u32 shade = 0x80;
    f32 start = 0.0f, span = 1.0f;
    if (reflection.exists && (!overlay || !overlay->texture || Dx::noRenderReflect.Get())) {
        overlay = skyMesh && skyMesh->textures && skyMesh->textureCount > 0 ? skyMesh->textures[0] : nullptr;
        shade = 0x40;
        span = 0.5f;
        start = std::atan2(camera.forward.z, camera.forward.x) / 3.14159265f;
    }

    const u32 kind = TrackGroupShaders::table[TrackGroupShaders::kRoadGroup] & 0xFFu;
    if (kind == 2 && overlay) {
        Render::SetStencil(7, 1, 0, 0, 2, 0xFFFFFFFFu, 0xFFFFFFFFu);
        flags |= RenderFlags::kStencil;
    } else if (kind == 4) {
        SetStageHook(overlay, 14);
        overlay = nullptr;
    } else if (kind == 6) {
        // The sun's glare: the glass's cube map, seen in the road.
        SetStageHook(WeatherSet::glassReflection, 15);
    }
    {
        PassScope scope(camera, 2);
        DrawGroup(*trackMesh, 0, flags, camera);
    }
    Render::SetMaterialHook(nullptr);
    if (overlay) LayOverlay(overlay, shade, 0x60, start, span);
}

void Track::DrawOpaque2(const TrackView& camera) const {
    using namespace track_passes;
    if (!trackMesh) return;
    PassScope scope(camera, 2);
    if (showOpaque2.Get()) DrawGroup(*trackMesh, 7, FilterBits(anisoOpaque2) | kBase, camera);
    if (showMasked2.Get()) DrawGroup(*trackMesh, 8, Masked(anisoMasked2), camera);
}

void Track::DrawAlpha(const TrackView& camera) const {
    using namespace track_passes;
    if (!trackMesh || !showAlpha.Get()) return;
    PassScope scope(camera, -1);
    DrawGroup(*trackMesh, kAlphaGroup, FilterBits(anisoAlpha) | 0x1010010u, camera);
}
