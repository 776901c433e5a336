/*
 * Loads three shared rider meshes and draws the listed riders with them. DrawAll walks
 * Lod::riderList, keeps the riders whose call matches translucentPass and hands each to
 * Rider::Draw, which points the mesh of the entry's level at that rider's channels and texture
 * before drawing its groups. Because the meshes are shared, both have to be set again for each
 * rider. Load must come first: before it, and after Forget, the mesh table holds nulls and no
 * rider is drawn.
 */
#include "racers/rider_draw.h"

#include <algorithm>
#include <new>
#include <string>

#include "core/shell/log.h"
#include "core/tweak/tweak_kinds.h"
#include "graphics/camera.h"
#include "graphics/device_vars.h"
#include "graphics/lod/lod.h"
#include "graphics/render_flags.h"
#include "race/state/entrant.h"
#include "racers/animation/anim_mesh.h"
#include "racers/bike.h"
#include "racers/bike_draw.h"
#include "racers/rider.h"
#include "track/effects/shadows.h"
#include "track/effects/shine.h"

namespace RiderDraw {

TweakBool draw("display/rider/draw", true);
// Together with maxShiny this feeds Lod::FadeFactor in Rider::Draw, which gives the strength of a
// rider's shine.
TweakFloat shinyDist("display/rider/shiny_dist", 15.0f, 0.0f, 500.0f);
TweakInt maxShiny("display/rider/max_shiny", 6, 0, 20);
// Off by default: the riders' small, thin limb triangles seen edge-on make
// software rasterisers' anisotropic sampling walk an unbounded texel box.
TweakEnum aniso("display/rider/aniso", 0, TweakEnum::kFilterNames);

AnimMesh* meshes[3] = {};

namespace {

// Declared with the riders for the debugging tools; no rider code reads them.
TweakBool g_debug("display/rider/debug", false);
TweakBool g_debugCollision("display/rider/debug_collision", false);
TweakFloat g_bigLean("display/rider/big_lean", 0.2f, 0.0f, 1.0f);
TweakFloat g_noLean("display/rider/no_lean", 0.01f, 0.0f, 1.0f);
TweakFloat g_handlebarX("rider/handlebar/x", 0.0f, -1.0f, 1.0f);
TweakFloat g_handlebarY("rider/handlebar/y", 0.0f, -1.0f, 1.0f);
TweakFloat g_handlebarZ("rider/handlebar/z", 0.0f, -1.0f, 1.0f);

// Indexed by the same level as meshes, so the order must stay low, mid, high.
constexpr const char* kMeshFiles[3] = {"riders/mesh/rider_low.animmesh", "riders/mesh/rider_mid.animmesh",
                                       "riders/mesh/rider_high.animmesh"};

}  // namespace

void Load(const char* prefix) {
    Forget();
    if (!Riders::skeleton) return;
    // Without riders this is null: the meshes are still made, but the texture step at the end is
    // skipped.
    AnimChannels* first = Riders::count > 0 ? Riders::table[0] : nullptr;
    for (i32 level = 0; level < 3; ++level) {
        const std::string path = std::string(prefix) + kMeshFiles[level];
        auto* mesh = new (std::nothrow) AnimMesh(path.c_str(), first, u8(12), 0, 1);
        if (mesh && !mesh->IsLoaded()) {
            Log::Printf("Riders: %s does not read\n", kMeshFiles[level]);
            delete mesh;
            mesh = nullptr;
        }
        // A level that failed stays null while the others remain usable; riders at that level are
        // then passed over in DrawAll.
        meshes[level] = mesh;
    }
    Shadow::LoadRiderShadows(prefix, Riders::skeleton);
    // Riders that share a suit load one after the other.
    Rider* order[Riders::kMax];
    const i32 n = Riders::count;
    std::copy(Riders::table, Riders::table + n, order);
    // The keys are compared as text, and the stable sort keeps riders with equal keys in table
    // order. Only this local copy is reordered, never Riders::table.
    std::stable_sort(order, order + n, [](const Rider* a, const Rider* b) {
        return std::string(a->TextureKey()) < std::string(b->TextureKey());
    });
    for (i32 i = 0; i < n; ++i) order[i]->LoadTexture(prefix);
    for (AnimMesh* m : meshes) {
        if (m && first) m->mesh.SetPartValue(Riders::table[0]->texture, 0);
    }
}

void Forget() {
    // Taken by reference so that the table entry itself becomes null, which lets Load call this
    // before every load, even the first.
    for (AnimMesh*& m : meshes) {
        delete m;
        m = nullptr;
    }
    Shadow::ForgetRiderShadows();
}

AnimMesh* MeshForLevel(i32 level) { return level >= 0 && level < 3 ? meshes[level] : nullptr; }

bool SkippedInView(const LodCamera& view, const Bike* bike) {
    return (view.kind == 3 || view.kind == 4) && bike && view.target == bike;
}

bool InTranslucentCall(const Bike* bike) { return bike && BikeModel::InTranslucentCall(bike); }

bool IsTranslucent(const Bike* bike) { return bike && BikeModel::IsTranslucent(bike); }

u32 PassFlags(bool translucent, i32 pass, bool specular, bool shaderBlend) {
    u32 flags = 0x1000000u;
    if (specular) flags |= RenderFlags::kSpecular;
    // Pass 0 is the depth pass and pass 1 the blending pass. For example, a translucent pass 1
    // without specular or shader blending gives 0x1000000 | 0x62000 = 0x1062000; an opaque rider
    // gets none of these extra bits.
    if (translucent) flags |= pass == 0 ? 0xC00u : (shaderBlend ? 0x12000u : 0x62000u);
    return flags;
}

}  // namespace RiderDraw

void Rider::NoteDrawn(i32 listPosition, f32 distance) {
    // A negative index means that nothing is noted yet, so the first call stores both values.
    // Later calls lower each one separately, and distances lose their fraction: 15.9 is kept as
    // 15.
    if (nearestListIndex < 0) {
        nearestListIndex = listPosition;
        nearestDistance = i32(distance);
        return;
    }
    nearestListIndex = std::min(nearestListIndex, listPosition);
    nearestDistance = std::min(nearestDistance, i32(distance));
}

void Rider::Draw(const LodCamera& view, const LodEntry& entry) {
    namespace rd = RiderDraw;
    if (rd::SkippedInView(view, bike)) return;
    AnimMesh* mesh = rd::MeshForLevel(entry.meshLevel);
    if (!mesh || !rd::draw.Get()) return;
    EnsureSkin();
    Render::SetWorldMatrix(WorldMatrix(), 1.0f);
    const bool translucent = rd::IsTranslucent(bike);
    // Worked out once and shared by both passes. The filter setting is cut to two bits and placed
    // at bits 21 and 22, so a setting of 2 adds 0x400000.
    const u32 extra = Shadow::BeginSelfShadow(entry) | ((u32(rd::aniso.Get()) & 3u) << 21);
    const f32 shine = Lod::FadeFactor(entry, rd::shinyDist.Get(), rd::maxShiny.Get());
    // The mesh may still hold another rider's texture, so this rider's goes in before
    // FirstLayersOpaque is asked.
    mesh->mesh.SetPartValueRaw(texture, 0);
    // On wholly opaque textures the alpha test discards nothing, and off it
    // lets hidden fragments fail the depth test before they are shaded.
    const bool alphaTested = translucent || !mesh->mesh.FirstLayersOpaque();
    const i32 passes = translucent ? 2 : 1;
    for (i32 pass = 0; pass < passes; ++pass) {
        u32 flags = rd::PassFlags(translucent, pass, !Dx::brokenSpecular.Get(), Dx::pixelShader.Get()) | extra;
        if (!alphaTested) flags &= ~RenderFlags::kAlphaBits;
        if (BikeModel::ShineReady()) {
            Shine::SetupMaterial(rootWorld, AxisX(), bike ? &bike->splinePos : nullptr, translucent,
                                 Shine::CurrentIntensity(Shine::kRider), shine, 0.0f, 0.0f, 255);
        }
        // The mesh reads its pose through this pointer, so it must name this rider before any
        // group is drawn.
        mesh->channels = this;
        mesh->mesh.SetPartValueRaw(texture, 0);
        for (i32 g = 0; g < mesh->mesh.groupCount; ++g) mesh->Draw(g, flags);
        Shine::Clear();
    }
}

namespace Riders {

void DrawAll(const LodCamera& view, bool translucentPass) {
    for (u32 i = 0; i < Lod::riderList.count; ++i) {
        const LodEntry& e = *Lod::riderList.entries[i];
        auto* rider = static_cast<Rider*>(const_cast<void*>(e.object));
        if (!rider || !e.onScreen || e.meshLevel < 0 || !RiderDraw::MeshForLevel(e.meshLevel)) continue;
        // This only picks the call; Draw asks IsTranslucent for the number of passes. A rider
        // without a bike counts as solid.
        if (RiderDraw::InTranslucentCall(rider->bike) != translucentPass) continue;
        rider->Draw(view, e);
        // Noted even when Draw returned early, as it does for the cockpit view's own rider.
        rider->NoteDrawn(i32(i), e.distance);
    }
}

}  // namespace Riders
