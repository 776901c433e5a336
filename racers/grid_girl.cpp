/*
 * Poses one skinned figure beside the view's bike and places camera-facing quads beside the other
 * bikes before the start. Load builds the skeleton, clips, channels and player; LoadDrawing builds
 * the mesh on top of them, so it has to come after Load. Update decides each step whether anything
 * is shown and moves the player's frame into the shared channels, which the mesh and the shadow
 * both read. Draw also records the focus bike, and ShadowPose returns null until that has
 * happened.
 */
#include "racers/grid_girl.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "core/files/file_task.h"
#include "core/maths/random.h"
#include "core/tweak/tweak_kinds.h"
#include "graphics/camera.h"
#include "graphics/device_vars.h"
#include "graphics/dynamic_vertices.h"
#include "graphics/lod/lod.h"
#include "graphics/material_state.h"
#include "graphics/render_flags.h"
#include "graphics/shader_select.h"
#include "graphics/texture_stages.h"
#include "graphics/texture.h"
#include "race/state/entrant.h"
#include "race/state/game_settings.h"
#include "race/state/race_clock.h"
#include "racers/animation/anim_channels.h"
#include "racers/animation/anim_clip.h"
#include "racers/animation/anim_mesh.h"
#include "racers/animation/anim_player.h"
#include "racers/animation/skeleton.h"
#include "racers/bike.h"
#include "racers/bike_draw.h"
#include "racers/bikes.h"
#include "track/effects/shadows.h"
#include "track/effects/shine.h"
#include "track/track.h"

namespace GridGirl {

// Forget deletes the mesh, player and channels. The mesh is given the same channels object that
// Update poses, so replacing the channels means replacing the mesh as well.
Assets assets;
TweakBool forcePitStart("game/force_pit_start", false);

namespace {

constexpr const char* kFolder = "umbrella_girl/";

// Shown this step; the focus bike is the view's bike of the last draw.
bool g_shown = false;
// Borrowed, not owned: Load and Forget clear it so that no bike of an earlier race is followed.
const Bike* g_focus = nullptr;
// A frame has been put into the pose (else the figure keeps its modelled
// stance: identity skinning).
bool g_posed = false;

// How far beside its bike the figure and the sprites stand, and the sprites'
// size.
constexpr f32 kBeside = 0.9f;
constexpr f32 kSpriteHeight = 2.2f;
constexpr f32 kSpriteHalfWidth = 0.66f;
// Nearer than this the camera sees the sprite on its own side.
constexpr f32 kCameraSide = 10.0f;

Vec3 Unit(const Vec3& v) {
    Vec3 out;
    Vec3::Normalize(out, v);
    return out;
}

// The horizontal perpendicular of a direction (to its right seen from above).
Vec3 Perpendicular(const Vec3& d) { return Unit(Vec3(d.z, 0.0f, -d.x)); }

// The figure's world placement beside the bike: the bike's axes, on the
// ground kBeside to its side.
Matrix44 FigureWorld(const Bike* bike) {
    const Vec3 up = bike->drawUp, forward = bike->drawForward;
    Vec3 side;
    Vec3::Cross(side, up, forward);
    Vec3 at = bike->drawPosition + Unit(side) * kBeside;
    // FindGround works on a copy, so only the height is taken from it and the figure keeps its
    // place beside the bike. With no track, or no ground found, it stays at the height worked out
    // from the bike.
    Vec3 ground = at;
    if (Track::current && Bike::FindGround(ground)) at.y = ground.y;
    Matrix33 rows;
    rows.SetRow(0, Unit(side));
    rows.SetRow(1, up);
    rows.SetRow(2, forward);
    Matrix44 m;
    return Matrix44::FromMatrix3x4(m, rows, at);
}

void DrawFigure(const Bike* bike) {
    // The bike is tested here because Draw passes on whatever target the view has, and FigureWorld
    // reads the bike at once.
    if (!assets.mesh || !assets.channels || !bike) return;
    Render::SetWorldMatrix(FigureWorld(bike), 1.0f);
    if (BikeModel::ShineReady()) {
        Shine::SetupMaterial(bike->drawPosition, Vec3(0, -1, 0), &bike->splinePos, false,
                             Shine::CurrentIntensity(Shine::kRider), 1.0f, 0.0f, 0.0f, 255);
    }
    const u32 flags = Dx::brokenSpecular.Get() ? 0u : RenderFlags::kSpecular;
    assets.mesh->channels = assets.channels;
    // The mesh is drawn group by group with the same flags; the placement and shine set above
    // serve all groups.
    for (i32 g = 0; g < assets.mesh->mesh.groupCount; ++g) assets.mesh->Draw(g, flags);
    Shine::Clear();
}

void DrawSprites(const LodCamera& view) {
    SpriteSlot slots[Bikes::kMax];
    i32 own = -1;
    const i32 n = Bikes::count < Bikes::kMax ? Bikes::count : Bikes::kMax;
    for (i32 i = 0; i < n; ++i) {
        const Bike* b = Bikes::table[i];
        // A bike that is skipped still fills its index with an absent slot. The outfit follows
        // from the index, so the bikes after it keep theirs.
        slots[i] = SpriteSlot{};
        if (!b || !b->entrant) continue;
        if (b == view.target) own = i;
        const i32 slot = b->entrant->gridSlot;
        // The slot number indexes the track's grid table, so one outside the table leaves the bike
        // without a sprite.
        if (slot < 0 || slot >= TrackGlobals::gridCount) continue;
        slots[i].start = TrackGlobals::grid[slot].position;
        slots[i].direction = TrackGlobals::grid[slot].direction;
        slots[i].bike = b->drawPosition;
        slots[i].present = true;
    }
    Sprite sprites[Bikes::kMax];
    // Each slot gives at most one sprite and n is at most Bikes::kMax, so the array cannot run out
    // here.
    const u32 count = PlaceSprites(slots, n, own, view.position, sprites, Bikes::kMax);
    if (count == 0) return;
    // Alpha-tested at half, seen from both sides.
    const u32 flags = 0x80000000u | RenderFlags::kNoCull;
    Render::SetWorldMatrix(Matrix44::identity, 1.0f);
    Render::SetRenderFlags(flags);
    // The skinned meshes set shaders and stages past the caches.
    Render::ResetShaderState();
    Render::ResetPixelShaderState();
    Render::ResetStageCache();
    const u32 colour = 0xFFFFFFFFu;
    // One batch for each texture, as the state has to be committed before its quads are flushed. A
    // picture that did not load skips its sprites only.
    for (i32 t = 0; t < kSprites; ++t) {
        if (!assets.sprites[t]) continue;
        Render::SetPlainState(assets.sprites[t], 0);
        bool any = false;
        for (u32 s = 0; s < count; ++s) {
            if (sprites[s].texture != t) continue;
            const Vec3* c = sprites[s].corners;
            // In the order of the corners, bottom left first: v is 1 at the feet and 0 at the top.
            const f32 uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
            // Four vertices of six words: three for the position, one for the colour, two for the
            // texture coordinates. Vertex 2 starts at word 12, with its colour at 15 and its
            // coordinates at 16.
            u32 words[24];
            for (int k = 0; k < 4; ++k) {
                const f32 f[3] = {c[k].x, c[k].y, c[k].z};
                std::memcpy(&words[6 * k], f, 12);
                words[6 * k + 3] = colour;
                std::memcpy(&words[6 * k + 4], uv[k], 8);
            }
            // AddQuad stands on the left of the "or" so that it runs for every sprite; with the
            // operands swapped, the first success would stop the rest from being added.
            any = Render::AddQuad(words) != nullptr || any;
        }
        if (any) {
            Render::CommitState();
            Render::FlushDynamicVertices(2);
        }
    }
}

}  // namespace

bool ShownIn(bool phaseSwitch, i32 phase) { return phaseSwitch && phase < 4; }
bool Shown() { return g_shown; }

// With random 7 the search starts at 7 mod 5 = 2; if clip 2 is missing it tries 3, 4, 0 and 1 in
// turn.
i32 PickClip(u32 random, const AnimClip* const clips[kClips]) {
    const i32 first = i32(random % u32(kClips));
    for (i32 k = 0; k < kClips; ++k) {
        const i32 i = (first + k) % kClips;
        if (clips[i]) return i;
    }
    return -1;
}

// Takes one number from the global stream whenever there is a player, even if no clip loaded, and
// none without a player.
void Reset() {
    if (!assets.player) return;
    const i32 clip = PickClip(RandomStream::global.Next(), assets.clips);
    if (clip < 0)
        assets.player->Unbind();
    else
        assets.player->BindClip(assets.clips[clip]);
}

void Load(bool restart) {
    // A restart keeps the loaded assets and only clears the state below and picks a new clip. A
    // full load forgets the old set first, so that its player, channels and mesh are deleted.
    if (!restart) {
        Forget();
        assets.skeleton = Skeleton::Load("(noassert)|umbrella_girl/umbrella_girl.skeleton");
        if (assets.skeleton) {
            for (i32 k = 0; k < kClips; ++k) {
                char path[64];
                // The files are numbered from 1, so clip 0 is anim1 and clip 4 is anim5.
                std::snprintf(path, sizeof path, "(noassert)|%sanim%d.animclipz", kFolder, k + 1);
                assets.clips[k] = AnimClip::LoadPacked(path, assets.skeleton);
            }
            // Either allocation may give null; the functions that use the channels or the player
            // test for it.
            assets.channels = new (std::nothrow) AnimChannels(*assets.skeleton);
            assets.player = new (std::nothrow) AnimPlayer(*assets.skeleton);
        }
    }
    g_shown = false;
    g_posed = false;
    g_focus = nullptr;
    Reset();
}

void LoadDrawing(const char* prefix) {
    const std::string base = std::string(prefix) + kFolder;
    // The old mesh goes first, so this may be called again while the skeleton and channels stay.
    delete assets.mesh;
    assets.mesh = nullptr;
    if (assets.skeleton && assets.channels) {
        assets.mesh = new (std::nothrow) AnimMesh((base + "umbrella_girl.animmesh").c_str(), assets.channels, u8(12), 0);
        // A mesh that failed to load is dropped here, so DrawFigure needs only its null test.
        if (assets.mesh && !assets.mesh->IsLoaded()) {
            delete assets.mesh;
            assets.mesh = nullptr;
        }
        Shadow::LoadGridGirlShadow(prefix, assets.skeleton);
    }
    // Outside the skeleton test: the sprites can be shown even when the figure cannot.
    for (i32 t = 0; t < kSprites; ++t) {
        FileReader reader;
        const std::string path = base + "girl" + std::to_string(t + 1) + ".tex";
        assets.sprites[t] = reader.Open(path.c_str(), 1) && reader.Stream() ? Texture::Load(reader.Stream(), true) : nullptr;
    }
}

void Forget() {
    // The mesh points at the channels and goes before them. Clearing the whole record afterwards
    // makes a second call harmless.
    delete assets.mesh;
    delete assets.player;
    delete assets.channels;
    // The skeleton, clips and pictures go with the race's memory level.
    assets = Assets{};
    Shadow::ForgetGridGirlShadow();
    g_shown = false;
    g_posed = false;
    g_focus = nullptr;
}

void Update() {
    if (!ShownIn(GameSettings::phaseUmbrellaGirls.Get(), RaceClock::phase)) {
        g_shown = false;
        return;
    }
    g_shown = true;
    AnimPlayer* player = assets.player;
    AnimChannels* channels = assets.channels;
    if (!player || !channels) return;
    if (player->IsFinished()) Reset();
    // Asked again because Reset may just have bound a new clip, or found none to bind.
    if (!player->IsFinished()) {
        const ChannelOutput* frame = player->Advance();
        // A frame made for another number of bones is not applied; the figure then keeps the pose
        // it had.
        if (frame && player->channelCount == channels->boneCount) {
            channels->ApplyFrame(frame, 1.0f, false);
            g_posed = true;
        }
    }
    if (g_posed) channels->BuildMatrices();
}

void Draw(const LodCamera& view) {
    if (!g_shown) return;
    // The cast is unchecked, so the view's target must be a bike or null.
    g_focus = static_cast<const Bike*>(view.target);
    // DrawSprites sets render flags of its own, so the caller's are put back at the end.
    const u32 saved = Render::GetRenderFlags();
    DrawFigure(g_focus);
    DrawSprites(view);
    Render::SetRenderFlags(saved);
}

AnimChannels* ShadowPose(Matrix44* world) {
    // On null the caller's matrix is left unwritten.
    if (!g_shown || !g_focus || !assets.channels) return nullptr;
    *world = FigureWorld(g_focus);
    return assets.channels;
}

u32 PlaceSprites(const SpriteSlot* slots, i32 count, i32 ownIndex, const Vec3& camera, Sprite* out, u32 capacity) {
    // One stream seeded alike every draw: every sprite keeps its place.
    Random random;
    // Each sprite takes one number in the order visited, so its place depends on which slots
    // before it are present and which is the view's own.
    random.state = 0;
    u32 n = 0;
    for (i32 t = 0; t < kSprites; ++t) {
        // Steps through the bikes that share a texture, which gives the texture order. With eight
        // bikes the order is 0, 6, 1, 7, 2, 3, 4, 5.
        for (i32 i = t; i < count; i += kSprites) {
            if (i == ownIndex || !slots[i].present) continue;
            const SpriteSlot& s = slots[i];
            const Vec3 along = Unit(Vec3(s.direction.x, 0.0f, s.direction.z));
            // A setback of 0 to 1 unit against the grid direction, so that the sprites do not
            // stand in an exact row; a low byte of 51 gives 0.2.
            const f32 back = f32(random.Next() & 255u) / 255.0f;
            const Vec3 base = s.start - along * back;
            Vec3 side = Perpendicular(along);
            const Vec3 toCamera = camera - base;
            // Close to the camera the sprite takes the side nearer to it, wherever the bike is.
            // Farther off it takes the side away from the bike's present position, so that the two
            // do not overlap.
            if (Vec3::Length(toCamera) < kCameraSide) {
                if (Vec3::Dot(side, toCamera) < 0.0f) side = -side;
            } else if (Vec3::Dot(side, s.bike - base) > 0.0f) {
                side = -side;
            }
            const Vec3 foot = base + side * kBeside;
            // Across the line of sight, level.
            Vec3 across = Perpendicular(camera - foot);
            // A camera straight above the foot leaves no level direction to turn across; the side
            // vector then stands in, or the quad would have no width.
            if (Vec3::Length(across) < 1e-6f) across = side;
            if (n >= capacity) return n;
            Sprite& sp = out[n++];
            sp.texture = t;
            const Vec3 up(0.0f, kSpriteHeight, 0.0f);
            // The foot is the middle of the bottom edge. With the foot at the origin and the
            // camera along +z, across is +x and the bottom corners lie at x = -0.66 and 0.66, the
            // top ones 2.2 higher.
            sp.corners[0] = foot - across * kSpriteHalfWidth;
            sp.corners[1] = foot + across * kSpriteHalfWidth;
            sp.corners[2] = sp.corners[1] + up;
            sp.corners[3] = sp.corners[0] + up;
        }
    }
    return n;
}

}  // namespace GridGirl
