#include "frontend/frontend_models.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "career/roster.h"
#include "career/rider_livery.h"
#include "career/roster_assets.h"
#include "career/season_record.h"
#include "core/files/file_task.h"
#include "core/memory/memory_context.h"
#include "core/shell/log.h"
#include "core/tweak/tweak_kinds.h"
#include "frontend/frontend_textures.h"
#include "frontend/model_turntable.h"
#include "graphics/camera.h"
#include "graphics/device.h"
#include "graphics/device_vars.h"
#include "graphics/dynamic_vertices.h"
#include "graphics/material_state.h"
#include "graphics/render_flags.h"
#include "graphics/shader_select.h"
#include "graphics/shader_values.h"
#include "graphics/texture.h"
#include "graphics/texture_stages.h"
#include "graphics/lod/lod.h"
#include "race/state/entrant.h"
#include "racers/animation/anim_channels.h"
#include "racers/animation/anim_clip.h"
#include "racers/animation/anim_mesh.h"
#include "racers/animation/anim_player.h"
#include "racers/animation/skeleton.h"
#include "racers/bike.h"
#include "racers/bike_draw.h"
#include "racers/livery/livery.h"
#include "racers/livery/livery_race.h"
#include "racers/rider.h"
#include "racers/rider_anims.h"
#include "track/effects/shadows.h"
#include "track/effects/shine.h"
#include "ui/draw_2d.h"

namespace FrontendModels {

TweakFloat lightX("frontend/mesh/light_x", -0.5f, -1.0f, 1.0f);
TweakFloat lightY("frontend/mesh/light_y", -1.0f, -1.0f, 1.0f);
TweakFloat lightZ("frontend/mesh/light_z", 1.0f, -1.0f, 1.0f);
TweakFloat lightDiffuse("frontend/mesh/light_diffuse", 0.6f, 0.0f, 1.0f);
TweakFloat lightAmbient("frontend/mesh/light_ambient", 0.2f, 0.0f, 1.0f);
TweakBool drawRider("frontend/mesh/draw_rider", true);

namespace frontend_models {

constexpr const char* kPrefix = "data(noassert)|";
// The camera: the field of view of the bike and rider, the far plane, and
// where it looks (the middle of a bike standing with its wheels on y = 0)
// from how far and how high above it.
constexpr f32 kFieldOfView = 1.0f;
constexpr f32 kFarPlane = 1000.0f;
constexpr f32 kNearPlane = 0.1f;
constexpr f32 kFogStart = 1000.0f, kFogEnd = 2000.0f;
constexpr f32 kDistance = 3.7f;
constexpr f32 kLookHeight = 0.8f;
constexpr f32 kBaseElevation = 0.12f;
// How much a full tilt (0.25) raises the camera, in radians per unit.
constexpr f32 kTiltElevation = 3.0f;
// The bike's front tyre's foot: the wheelbase (1.43) centred on the origin.
constexpr f32 kFrontZ = 0.715f;
// The turntable's floor under the bike.
constexpr f32 kFloorRadius = 1.55f;
constexpr i32 kFloorSegments = 40;
constexpr u32 kFloorColour = 0xFFA4A7AEu;
constexpr u32 kRimColour = 0xFF5A5E68u;
// The stencil slot the volumes count under (the top three bits).
constexpr u8 kVolumeSlot = 32;

struct Assets {
    Skeleton* skeleton = nullptr;
    AnimChannels* pose = nullptr;
    AnimPlayer* player = nullptr;
    AnimClip* clips[FrontendRiderAnim::kClips] = {};
    AnimMesh* rider = nullptr;
    AnimMesh* riderVolume = nullptr;
    Texture* riderTexture = nullptr;
    bool posed = false;
    i32 clip = -1;
    bool bikeLoaded = false;
    bool bikeLivery = false;
    char bikeName[64] = {};
    bool shineTaken = false;
};

void ForgetOnRelease(void*) { FrontendModels::Forget(); }
Assets g_assets;

// The bike the view stands: a bike record of its own in the first model
// slot (no race runs while the frontend does). Made on first use: a bike's
// constructor reads the race's settings, which may not be made yet while
// the program's globals are.
Bike& TheBike() {
    static Bike bike;
    return bike;
}
Entrant g_entrant;

struct View {
    f32 a = 0.0f, b = 0.0f, top = 0.0f, bottom = 1.0f, width = 1.0f;
    f32 alpha = 1.0f;  // the 2D alpha factor to give back
};
View g_view;

template <typename T, typename... Args>
T* Make(Args&&... args) {
    void* block = Mem::Alloc(sizeof(T));
    return block ? new (block) T(static_cast<Args&&>(args)...) : nullptr;
}

AnimMesh* LoadSkinned(const char* file, u8 kind, i32 extraSlots) {
    const std::string path = std::string(kPrefix) + "riders/mesh/" + file;
    AnimMesh* mesh = Make<AnimMesh>(path.c_str(), g_assets.pose, kind, 0, extraSlots);
    if (mesh && !mesh->IsLoaded()) {
        Log::Printf("Frontend: %s does not read\n", file);
        return nullptr;
    }
    return mesh;
}

struct PlainVertex {
    f32 x, y, z;
    u32 colour;
};

// The turntable's floor: a disc with a lighter rim, drawn into the depth
// buffer so that the shadow volumes have something to fall on.
void DrawFloor() {
    Render::SetWorldMatrix(Matrix44::identity, 1.0f);
    Render::SetRenderFlags(RenderFlags::kNoCull | RenderFlags::kNoFog);
    Render::SetPlainState(nullptr, 0);
    for (i32 ring = 0; ring < 2; ++ring) {
        const f32 inner = ring == 0 ? 0.0f : kFloorRadius;
        const f32 outer = ring == 0 ? kFloorRadius : kFloorRadius + 0.06f;
        const u32 colour = ring == 0 ? kFloorColour : kRimColour;
        u16* indices = nullptr;
        u32 base = 0;
        const u32 vertices = 2 * kFloorSegments;
        auto* v = static_cast<PlainVertex*>(
            Render::LockDynamicVertices(Render::kTriangles, 0, vertices, 6 * kFloorSegments, &indices, &base));
        if (!v) return;
        for (i32 s = 0; s < kFloorSegments; ++s) {
            const f32 a = 6.2831853f * f32(s) / f32(kFloorSegments);
            v[2 * s] = PlainVertex{inner * std::cos(a), 0.0f, inner * std::sin(a), colour};
            v[2 * s + 1] = PlainVertex{outer * std::cos(a), 0.0f, outer * std::sin(a), colour};
        }
        for (i32 s = 0; s < kFloorSegments; ++s) {
            const u16 i0 = u16(base + 2 * s), o0 = u16(i0 + 1);
            const u16 i1 = u16(base + 2 * ((s + 1) % kFloorSegments)), o1 = u16(i1 + 1);
            const u16 tri[6] = {i0, o0, o1, i0, o1, i1};
            std::memcpy(indices + 6 * s, tri, sizeof tri);
        }
        Render::FlushDynamicVertices(2);
    }
}

// The bike's level-of-detail entry: everything at the nearest level.
LodEntry BikeEntry() {
    LodEntry e;
    e.object = &TheBike();
    e.onScreen = e.shadowOnScreen = 1;
    e.meshLevel = 2;
    e.shadowLevel = 2;
    e.windscreenLevel = 2;
    e.wheelLevels[0] = e.wheelLevels[1] = 2;
    e.slot = kVolumeSlot;
    return e;
}

// The rider sits on the bike: the rider model's origin is the bike's rider
// mount point (pivot 6), the bike standing at its draw position.
Matrix44 RiderWorld() {
    Matrix44 world = Matrix44::identity;
    const BikeModel::Model* model = BikeModel::Find(&TheBike());
    const Vec3 mount = model && model->pivots.count > 6 ? model->pivots.points[6] : Vec3(0.0f, 0.8f, -0.78f);
    const Vec3& at = TheBike().drawPosition;
    world.m[3][0] = at.x + mount.x;
    world.m[3][1] = at.y + mount.y;
    world.m[3][2] = at.z + mount.z;
    return world;
}

void StandBike() {
    g_entrant = Entrant{};
    g_entrant.kind = kEntrantComputer;
    TheBike() = Bike{};
    TheBike().index = 0;
    TheBike().entrant = &g_entrant;
    TheBike().drawPosition = Vec3(0.0f, 0.0f, kFrontZ);
    TheBike().drawForward = Vec3(0.0f, 0.0f, 1.0f);
    TheBike().drawUp = Vec3(0.0f, 1.0f, 0.0f);
    // At rest each wheel's centre sits at its mounting point.
    TheBike().wheelCentres[0] = Vec3(0.0f, 0.297f, 0.0f);
    TheBike().wheelCentres[1] = Vec3(0.0f, 0.314f, -1.43f);
}

// What 3D drawing leaves set that the 2D screens must not inherit.
void LeaveThePasses() {
    Render::SetMaterialHook(nullptr);
    Render::ResetPendingMaterial();
    Render::FogOff();
    Render::ResetShaderState();
    Render::ResetPixelShaderState();
    Render::ResetStageCache();
    Render::SetWorldMatrix(Matrix44::identity, 1.0f);
}

}  // namespace frontend_models

using namespace frontend_models;

Vec3 LightDirection(f32 x, f32 y, f32 z) {
    const f32 length = std::sqrt(x * x + y * y + z * z);
    if (!(length >= 0.00001f)) return Vec3(0.0f, 0.0f, 0.0f);
    return Vec3(x / length, y / length, z / length);
}

void Forget() {
    // The shine's pictures were the frontend's: no longer there.
    if (g_assets.shineTaken) Shine::textures[0] = Shine::textures[1] = nullptr;
    g_assets = Assets{};
    g_view = View{};
    BikeModel::Forget();
    Shadow::Forget();
    // The previews' textures and targets were the frontend's too.
    Livery::UnloadCustom();
}

bool RiderReady() { return g_assets.rider && g_assets.pose; }

const AnimChannels* RiderPose() { return g_assets.posed ? g_assets.pose : nullptr; }

void LoadBikeTextures() { BikeDraw::LoadShared(kPrefix); }

void LoadRiderMesh() {
    g_assets.skeleton = Skeleton::Load("(noassert)|riders/mesh/rider.skeleton");
    if (!g_assets.skeleton) {
        Log::Printf("Frontend: no rider skeleton\n");
        return;
    }
    g_assets.pose = Make<AnimChannels>(*g_assets.skeleton);
    g_assets.player = Make<AnimPlayer>(*g_assets.skeleton);
    g_assets.rider = LoadSkinned("rider_high.animmesh", 12, 1);
    g_assets.riderVolume = LoadSkinned("rider_high.stencil", 14, 0);
    for (i32 i = 0; i < FrontendRiderAnim::kClips; ++i) {
        char path[128];
        std::snprintf(path, sizeof path, "(noassert)|%s%s.animclipz", RiderAnims::kClipFolder,
                      FrontendRiderAnim::ClipName(i));
        g_assets.clips[i] = AnimClip::LoadPacked(path, g_assets.skeleton);
    }
}

void TakeShine(Texture* radiosity, Texture* environment) {
    Shine::textures[0] = radiosity;
    Shine::textures[1] = environment;
    g_assets.shineTaken = true;
}

void Init() {
    Forget();
    Mem::MainContext().AddReleaseCallback(ForgetOnRelease, nullptr);
    Render::ClearRadiosityExtent();
    // The bike's shine: the radiosity picture and the cube environment map,
    // the latter only with cube maps and pixel shaders (else no shine).
    TakeShine(FrontendTextures::Radiosity(),
              Dx::cubemap.Get() && Dx::pixelShader.Get() ? FrontendTextures::EnvMap() : nullptr);
    StandBike();
    LoadBikeTextures();
    LoadRiderMesh();
    Shadow::LoadBikeShadows(kPrefix);
    Roster::LoadFrontendAssets(kPrefix);
    FrontendRiderAnim::Init();
}

bool LoadBike(const char* name, bool livery) {
    if (!name || !name[0]) return false;
    if (g_assets.bikeLoaded && g_assets.bikeLivery == livery && std::strcmp(g_assets.bikeName, name) == 0) return true;
    std::snprintf(g_assets.bikeName, sizeof g_assets.bikeName, "%s", name);
    g_assets.bikeLivery = livery;
    g_assets.bikeLoaded = BikeModel::Load(&TheBike(), kPrefix, name, livery);
    if (!g_assets.bikeLoaded) Log::Printf("Frontend: the bike %s does not read\n", name);
    return g_assets.bikeLoaded;
}

void BeginView(f32 a, f32 b, f32 top, f32 bottom, f32 left, f32 width) {
    g_view = View{a, b, top, bottom, width, Ui2D::alphaFactor};
    Ui2D::End();
    Device::SetViewport(left, top, width, bottom - top);
}

void EndView() {
    Device::SetViewport(0.0f, 0.0f, 1.0f, 1.0f);
    Ui2D::SetOrtho43();
    Ui2D::Reset();
    Ui2D::alphaFactor = g_view.alpha;
    Render::SetRenderFlags(0x11002u);
}

void DrawBikeAndRider(const ModelTurntable& turntable) {
    IDirect3DDevice9* device = Device::device;
    if (!device) return;
    const u32 saved = Render::GetRenderFlags();
    device->Clear(0, nullptr, Device::ClearFlagsForTargets(D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL), 0, 1.0f, 0);

    // The camera orbits the bike: the turntable's angle about the upright,
    // its tilt raising the camera.
    const f32 band = g_view.bottom - g_view.top > 0.01f ? g_view.bottom - g_view.top : 1.0f;
    const f32 across = g_view.width > 0.01f ? g_view.width : 1.0f;
    const f32 aspect = 0.75f * band / across * (Vmode::current.widescreen.Get() ? 0.75f : 1.0f);
    Render::SetProjectionMatrix(Render::PerspectiveMatrix(kFieldOfView, aspect, kNearPlane, kFarPlane, false));
    const f32 elevation = kBaseElevation + kTiltElevation * turntable.tilt;
    const f32 distance = kDistance + g_view.a;
    const Vec3 target(0.0f, kLookHeight + g_view.b, 0.0f);
    const f32 ground = distance * std::cos(elevation);
    const Vec3 eye(target.x + ground * std::sin(turntable.angle), target.y + distance * std::sin(elevation),
                   target.z + ground * std::cos(turntable.angle));
    Render::LookAt(eye, target, Vec3(0.0f, 1.0f, 0.0f));
    // The race's shaders are the fogged ones: a fog far beyond the model.
    Render::SetFog(kFogStart, kFogEnd);

    // The light turns with the camera, so the side facing the player is lit.
    const Vec3 l = LightDirection(lightX.Get(), lightY.Get(), lightZ.Get());
    const f32 c = std::cos(turntable.angle), s = std::sin(turntable.angle);
    const Vec3 light(l.x * c + l.z * s, l.y, -l.x * s + l.z * c);
    const f32 d = lightDiffuse.Get(), a = lightAmbient.Get();
    Render::SetSunLight(light, d, d, d, a, a, a);

    DrawFloor();
    const LodEntry entry = BikeEntry();
    LodCamera view;
    view.position = eye;
    if (g_assets.bikeLoaded) BikeModel::Render(view, 0, entry);
    const Matrix44 riderWorld = RiderWorld();
    const bool rider = RiderReady() && drawRider.Get();
    if (rider) {
        if (g_assets.posed) g_assets.pose->BuildMatrices();
        Render::SetWorldMatrix(riderWorld, 1.0f);
        // The rider marks its pixels with the model's slot, as the bike
        // does, so that the volumes leave the model itself unshadowed.
        const u32 self = Shadow::BeginSelfShadow(entry);
        const u32 flags = 0x1000000u | self | (Dx::brokenSpecular.Get() ? 0u : RenderFlags::kSpecular);
        g_assets.rider->channels = g_assets.pose;
        if (g_assets.riderTexture) g_assets.rider->mesh.SetPartValue(g_assets.riderTexture, 0);
        for (i32 g = 0; g < g_assets.rider->mesh.groupCount; ++g) g_assets.rider->Draw(g, flags);
    }
    if (Shadow::draw.Get() && Shadow::Method() == 2) {
        if (g_assets.bikeLoaded) Shadow::DrawBikeVolume(entry);
        if (rider && g_assets.riderVolume) {
            Shadow::DrawSkinnedVolume(g_assets.riderVolume, g_assets.pose, riderWorld, kVolumeSlot);
        }
        Shadow::Darken();
        Render::SetFog(kFogStart, kFogEnd);
        Render::LookAt(eye, target, Vec3(0.0f, 1.0f, 0.0f));
        Render::SetProjectionMatrix(Render::PerspectiveMatrix(kFieldOfView, aspect, kNearPlane, kFarPlane, false));
    }
    if (g_assets.bikeLoaded) BikeModel::RenderWindscreen(view, entry);
    Render::FlushDynamicVertices(2);
    LeaveThePasses();
    Render::SetRenderFlags(saved);
}

void ShowRider(const RosterRider* rider) {
    if (!rider) return;
    // The entrant a race makes of the rider: its bike's model and, for a
    // created rider, the livery and logo its bike races in.
    Entrant entrant;
    rider->FillEntrant(&entrant);
    Texture* livery = entrant.customLivery ? Livery::BuildBikeOf(entrant, true) : nullptr;
    if (LoadBike(entrant.model, livery != nullptr) && livery) BikeModel::SetLivery(&TheBike(), livery);
    FrontendRiderAnim::SetTextureByName(rider);
}

}  // namespace FrontendModels

namespace FrontendRiderAnim {

Random random;

namespace frontend_rider_anim {
using FrontendModels::frontend_models::g_assets;
constexpr i32 kSkipRange = 300;

void Bind(i32 clip) {
    g_assets.clip = clip;
    if (!g_assets.player) return;
    if (clip >= 0 && g_assets.clips[clip]) {
        g_assets.player->BindClip(g_assets.clips[clip]);
    } else {
        g_assets.player->Unbind();
    }
}

// One frame of the current clip into the pose.
void Advance() {
    AnimPlayer* player = g_assets.player;
    AnimChannels* pose = g_assets.pose;
    if (!player || !pose || player->IsFinished()) return;
    const ChannelOutput* frame = player->Advance();
    if (frame && player->channelCount == pose->boneCount) {
        pose->ApplyFrame(frame, 1.0f, false);
        g_assets.posed = true;
    }
}

}  // namespace frontend_rider_anim

using namespace frontend_rider_anim;

const char* ClipName(i32 index) {
    static const char* const kNames[kClips] = {"stretch1", "stretch2", "stretch3", "stretch4",
                                               "stretch5", "stretch6", "stretch7", "stretch_neutral",
                                               "stretch_neutralb", "stretch_neutralc", "stretch_neutrald"};
    return index >= 0 && index < kClips ? kNames[index] : "";
}

i32 ChooseClip(u32 r, u32 second) {
    if (r % 3u != 0u) return kFirstNeutral + i32(second % u32(kNeutralClips));
    return i32(second % u32(kStretchClips));
}

i32 ChooseClip() {
    const u32 r = random.Next();
    return ChooseClip(r, random.Next());
}

void Init() {
    g_assets.posed = false;
    Bind(kFirstNeutral);
}

void Tick() {
    if (g_assets.player && g_assets.player->IsFinished()) Bind(ChooseClip());
    Advance();
}

void RandomStart() {
    Bind(ChooseClip());
    const u32 skip = random.Next() % u32(kSkipRange);
    for (u32 i = 0; i < skip && g_assets.player; ++i) {
        if (g_assets.player->IsFinished()) Bind(g_assets.clip);
        Advance();
    }
}

i32 Current() { return g_assets.clip; }

bool ClipEnded() { return !g_assets.player || g_assets.player->IsFinished(); }

void SetTexture(Texture* texture) {
    g_assets.riderTexture = texture;
    if (g_assets.rider && texture) g_assets.rider->mesh.SetPartValue(texture, 0);
}

void SetTextureByName(const RosterRider* rider) {
    if (!rider) return;
    Texture* texture = nullptr;
    if (rider->IsCreatedRider()) {
        const auto* own = static_cast<const PlayerRider*>(rider);
        if (const Season* season = own->Bound()) {
            texture = Livery::BuildForRider(RiderLivery::LeathersRecord(season->rider), true);
        }
        if (!texture) texture = Roster::Pictures(0).suit;
    } else {
        texture = Roster::Pictures(rider->Identifier()).suit;
    }
    SetTexture(texture);
}

}  // namespace FrontendRiderAnim
