/*
 * Draws circuits for pictures in one session: Start brings up the file system and the graphics,
 * then each circuit is loaded on a memory level of its own, seen from shots worked out from the
 * first grid slot, and released. The order is LoadCircuit, the shots, ScrollSky, DrawFrame,
 * ReadFront, EndCircuit, since the shots read the grid and the drawing reads the current track.
 * EndCircuit is also due after a load that returned false.
 */
#include "tools/trackview/track_shots.h"

#include <cmath>

#include "core/files/archive.h"
#include "core/files/file_system.h"
#include "core/memory/memory_context.h"
#include "core/tweak/tweak_kinds.h"
#include "graphics/device.h"
#include "graphics/device_vars.h"
#include "graphics/dynamic_vertices.h"
#include "graphics/material_state.h"
#include "graphics/render_flags.h"
#include "graphics/shader_select.h"
#include "graphics/shader_tables.h"
#include "graphics/texture_stages.h"
#include "graphics/video_mode.h"
#include "physics/collision_world.h"
#include "platform/gfx/gl/gl_backend.h"
#include "race/state/game_settings.h"
#include "track/drawing/sky.h"
#include "track/track.h"
#include "track/track_environment.h"
#include "track/drawing/track_switches.h"
#include "track/drawing/track_view.h"
#include "tools/gl_pictures/gl_pictures.h"

namespace TrackShots {

namespace {

u32 g_width = 0, g_height = 0;
bool g_loaded = false;
constexpr f32 kFov = 1.0f;  // radians, vertical
constexpr f32 kNear = 0.5f;

// In the rain the road shows the wet reflection's stand-in: a reflection
// that has no picture this frame, so the road lays the sky's strip over it.
TrackSwitches::ReflectionTarget NoPictureYet() { return {nullptr, true}; }

}  // namespace

bool Start(const std::string& programFolder, u32 width, u32 height, std::string* why) {
    FileSystem::SetProgramFolder(programFolder.c_str());
    FileSystem::Start();
    if (!GlPictures::StartWindowed(width, height, why)) return false;
    g_width = width;
    g_height = height;
    return true;
}

bool LoadCircuit(i32 row, i32 weather) {
    Mem::MainContext().Push(0);
    // Set before anything can fail, so that EndCircuit pops the level after a false return too.
    g_loaded = true;
    CollisionWorld::Init();
    GameSettings::track.Set(u32(row));
    GameSettings::weather.Set(u32(weather));
    GameSettings::startPointFile.Set("");
    TrackSwitches::reflectionSource = weather == 2 ? NoPictureYet : nullptr;
    return Track::LoadCurrent() && Track::current && Track::current->trackMesh;
}

void EndCircuit() {
    if (!g_loaded) return;
    // The archive's index lives in the level, so it has to go before the pop takes the level away.
    if (FileSystem::ArchivesInUse()) Archive::FreeIndex();
    Mem::MainContext().Pop();
    g_loaded = false;
    TrackSwitches::reflectionSource = nullptr;
}

Shot Chase() {
    const StartPosition& s = TrackGlobals::grid[0];
    Vec3 d = s.direction;
    // Flattened so that a sloping grid does not tilt the offsets. A direction with no level part
    // would divide by zero, so it falls back to +Z.
    d.y = 0.0f;
    const f32 length = Vec3::Length(d);
    d = length > 0.0f ? d * (1.0f / length) : Vec3(0, 0, 1);
    Shot shot;
    shot.camera = 0;
    // A slot at the origin facing +Z puts the eye at (0, 2.2, -7) and the target at (0, 0.5, 20).
    shot.eye = s.position - d * 7.0f + Vec3(0, 2.2f, 0);
    shot.target = s.position + d * 20.0f + Vec3(0, 0.5f, 0);
    return shot;
}

Shot Above() {
    const StartPosition& s = TrackGlobals::grid[0];
    Vec3 d = s.direction;
    d.y = 0.0f;
    const f32 length = Vec3::Length(d);
    d = length > 0.0f ? d * (1.0f / length) : Vec3(0, 0, 1);
    Shot shot;
    shot.camera = 1;
    // For the same slot the eye is (0, 150, -120) and the target (0, 0, 80): 200 ahead and 150
    // down, about 37 degrees below level.
    shot.eye = s.position - d * 120.0f + Vec3(0, 150.0f, 0);
    shot.target = s.position + d * 80.0f;
    return shot;
}

void ScrollSky(const std::vector<Shot>& shots, i32 steps) {
    if (!Track::current) return;
    Vec3 forwards[4];
    i32 count = 0;
    for (const Shot& s : shots) {
        if (s.camera < 0 || s.camera >= 4) continue;
        forwards[s.camera] = s.target - s.eye;
        // The count is the highest camera plus one, not the number of shots, because forwards is
        // indexed by camera.
        if (s.camera + 1 > count) count = s.camera + 1;
    }
    for (i32 i = 0; i < steps; ++i) Sky::Update(*Track::current, forwards, count);
}


void DrawFrame(const Shot& shot) {
    GlPictures::BeginFrame();
    if (Track::current) {
        const f32 farZ = TrackEnvironment::farClip.Get();
        const TrackView view = TrackViews::Look(shot.camera, shot.eye, shot.target, kFov,
                                                f32(g_height) / f32(g_width), kNear, farZ);
        TrackViews::ApplyTrackFog(view, kNear, farZ);
        TrackViews::DrawTrack(*Track::current, view);
    }
    GlPictures::EndFrame();
}

void ClearFrame() {
    GlPictures::BeginFrame();
    GlPictures::EndFrame();
}

std::vector<u8> ReadFront() {
    std::vector<u8> rgba;
    // A failed read gives an empty vector, which callers can tell by its size.
    if (!GlPictures::ReadFrontRgba(g_width, g_height, &rgba)) rgba.clear();
    return rgba;
}

}  // namespace TrackShots
