#include "ui/draw_2d.h"

#include "graphics/dynamic_vertices.h"
#include "graphics/plain_state.h"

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

void FlushModeBatch() {
    Render::FlushDynamicVertices(kDraw2DVertexKind);
    ++g_modeFlushes;
}

void EndDrawMode() {
    if (g_drawMode == kTextured) Render::CommitState();
    if (g_drawMode != kNone) FlushModeBatch();
}

void BeginDrawMode(u32 mode) {
    if (mode == kUntextured) Render::SetPlainState(nullptr);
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
    Render::SetPlainState(texture);
}

const Texture* BoundTexture() { return g_boundTexture; }

void SetOrtho43() {
    End();
    Render::SetCamera(0.0f, 1.0f, 0.0f, 0.75f, -1.0f, 1.0f, false);
}

void SetOrtho43Flip() {
    End();
    Render::SetCamera(0.0f, 1.0f, 0.0f, 0.75f, -1.0f, 1.0f, true);
}

u64 Flushes() { return g_modeFlushes; }

}  // namespace Ui2D
