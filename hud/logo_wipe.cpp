/*
 * Draws a mesh turning in front of a fixed eye, and a separate full-view wash of white. LoadMesh
 * fills the one shared mesh pointer, and until that has worked Draw does nothing. The wash needs
 * no mesh: it depends only on the camera's whiteout level. Draw leaves 2D drawing and sets its own
 * projection and view, so it can't run in the middle of a 2D batch.
 */
#include "hud/logo_wipe.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "core/files/file_task.h"
#include "core/maths/matrix.h"
#include "core/memory/memory_context.h"
#include "core/shell/log.h"
#include "core/tweak/tweak_kinds.h"
#include "graphics/camera.h"
#include "graphics/device.h"
#include "graphics/mesh.h"
#include "graphics/render_flags.h"
#include "graphics/shader_keys.h"
#include "race/state/camera.h"
#include "ui/draw_2d.h"
#include "ui/shapes.h"

namespace LogoWipe {

namespace {

TweakFloat g_arc("overlays/logowipe/arc", 2.0f, -1000000.0f, 1000000.0f);
TweakFloat g_dist("overlays/logowipe/dist", 10.0f, -1000000.0f, 1000000.0f);
TweakFloat g_size("overlays/logowipe/size", 1.0f, -1000000.0f, 1000000.0f);
TweakFloat g_z("overlays/logowipe/z", 18.0f, -1000000.0f, 1000000.0f);
TweakFloat g_aspect("overlays/logowipe/aspect", 1.1f, -1000000.0f, 1000000.0f);

Mesh* g_mesh = nullptr;

}  // namespace

void LoadMesh() {
    // A failed load leaves g_mesh null, so a later call tries again.
    if (g_mesh || !Device::device) return;
    FileReader reader;
    if (!reader.Open("data(noassert)|overlays/Velkor_logo.mesh") || !reader.Stream()) {
        Log::Printf("LogoWipe: no logo mesh\n");
        return;
    }
    void* memory = Mem::MainContext().AllocRaw(sizeof(Mesh));
    if (!memory) return;
    auto* mesh = new (memory) Mesh();
    const u32 keys[1] = {ShaderKey(2, 0, 0, 0)};
    if (mesh->Read(reader.Stream(), keys, 1, 0, 0)) g_mesh = mesh;
}

const Mesh* LoadedMesh() { return g_mesh; }

void DrawWhiteout(const Camera& camera, f32 brightness) {
    if (camera.whiteout <= 0) return;
    Colour white;
    // Brightness dims the white itself while whiteout is its opacity: brightness 0.5 gives a grey
    // of 127, and a whiteout above 255 counts as 255.
    const f32 b = std::clamp(brightness, 0.0f, 1.0f);
    Colour::Set(white, u8(255.0f * b), u8(255.0f * b), u8(255.0f * b), u8(std::clamp(camera.whiteout, 0, 255)));
    UiRect::WashScreen(white);
}

void Draw(const LogoWipeRecord* record, f32 brightness) {
    if (!record || !record->active || !g_mesh) return;
    (void)brightness;
    Ui2D::End();
    Render::MakePerspective(1.0f, 0.75f, 0.01f, 100.0f, false);
    Render::LookAt(Vec3(0.0f, 0.0f, -g_z.Get()), Vec3(0.0f, 0.0f, 0.0f), Vec3(0.0f, 1.0f, 0.0f));
    Matrix43 place;
    // At t 0.5 the angle is 0; with an arc of 2, t 0 gives -1 and t 1 gives +1.
    place.SetRotationY((record->t - 0.5f) * g_arc.Get());
    const f32 size = g_size.Get();
    // Rows 0 to 2 are the logo's own axes, so scaling them after the rotation stretches it without
    // shearing, and its position in row 3 is unaffected.
    place.SetRow(0, place.Row(0) * (size * g_aspect.Get()));
    place.SetRow(1, place.Row(1) * size);
    place.SetRow(2, place.Row(2) * size);
    // The eye is at -z, so dist is the logo's distance from it: by default -18 and -8, 10 apart.
    place.SetRow(3, Vec3(0.0f, 0.0f, g_dist.Get() - g_z.Get()));
    Matrix44 world;
    Matrix43::MultiplyMatrix44(world, place, Matrix44::identity);
    Render::SetWorldMatrix(world, 1.0f);
    const u32 saved = Render::GetRenderFlags();
    // The logo turns through the wipe: both of its faces are drawn.
    const u32 flags = (saved & ~(RenderFlags::kDepthModeBits | RenderFlags::kCullBits)) | RenderFlags::kDepthModeOff |
                      RenderFlags::kNoCull;
    for (i32 g = 0; g < g_mesh->groupCount; ++g) g_mesh->Draw(g, flags, 0);
    // The world matrix and the flags are put back for later drawing; the projection and view stay
    // as set above.
    Render::SetWorldMatrix(Matrix44::identity, 1.0f);
    Render::SetRenderFlags(saved);
}

}  // namespace LogoWipe
