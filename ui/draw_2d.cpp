#include "ui/draw_2d.h"

#include "graphics/camera.h"
#include "graphics/dynamic_vertices.h"
#include "graphics/material_state.h"
#include "graphics/render_flags.h"

namespace Ui2D {

f32 alphaFactor = 1.0f;
f32 depth = 0.1f;

namespace {
u32 g_drawMode = kNone;
bool g_drawModePinned = false;
const Texture* g_boundTexture = nullptr;
u64 g_modeFlushes = 0;

// The dynamic vertices are drawn with the gouraud vertex kind.
constexpr u32 kDraw2DVertexKind = 2;

// Text and sprites take their colour from the vertices: a white glyph drawn
// in a style's colour. The plain state's layer (mode 33) takes only the
// vertex alpha and would draw every text white, so the textured 2D mode
// binds its texture with mode 41, the texture times the vertex colour and
// alpha, under the render flags in force.
void BindTextured(const Texture* texture) {
    constexpr u8 kVertexColourLayer[Render::kMaterialLayers] = {41, 0, 0, 0};
    Texture* const textures[1] = {const_cast<Texture*>(texture)};
    Render::SetTexturedState(textures, kVertexColourLayer, Render::GetRenderFlags(), 0, nullptr);
}

void FlushModeBatch() {
    Render::FlushDynamicVertices(kDraw2DVertexKind);
    ++g_modeFlushes;
}

void EndDrawMode() {
    if (g_drawMode == kTextured) Render::CommitState();
    if (g_drawMode != kNone) FlushModeBatch();
}

void BeginDrawMode(u32 mode) {
    if (mode == kUntextured) Render::SetPlainState(nullptr, 0);
    if (mode == kTextured) g_boundTexture = nullptr;
}
}  // namespace

void Reset() {
    alphaFactor = 1.0f;
    depth = 0.1f;
    g_drawMode = kNone;
    g_drawModePinned = false;
    g_boundTexture = nullptr;
}

void SetMode(u32 mode) {
    if (mode == g_drawMode) return;
    EndDrawMode();
    g_drawMode = mode;
    BeginDrawMode(mode);
}

void SetModePinned(u32 mode) {
    g_drawModePinned = false;
    SetMode(mode);
    g_drawModePinned = true;
}

u32 GetMode() { return g_drawMode; }
bool IsUntextured() { return g_drawMode == kUntextured; }
bool IsTextured() { return g_drawMode == kTextured; }
bool IsPinned() { return g_drawModePinned; }

void End() {
    EndDrawMode();
    g_drawMode = kNone;
}

void SetTexture(const Texture* texture) {
    if (g_boundTexture == texture && g_boundTexture) return;
    if (g_boundTexture) {
        Render::CommitState();
        FlushModeBatch();
    }
    g_boundTexture = texture;
    BindTextured(texture);
}

const Texture* BoundTexture() { return g_boundTexture; }

void SetOrtho43() {
    End();
    Render::SetOrtho(0.0f, 1.0f, 0.0f, 0.75f, -1.0f, 1.0f, false);
}

void SetOrtho43Flip() {
    End();
    Render::SetOrtho(0.0f, 1.0f, 0.0f, 0.75f, -1.0f, 1.0f, true);
}

u64 Flushes() { return g_modeFlushes; }

}  // namespace Ui2D
