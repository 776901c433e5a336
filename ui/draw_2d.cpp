#include "ui/draw_2d.h"

#include "graphics/dynamic_vertices.h"
#include "graphics/plain_state.h"

namespace Ui2D {

f32 alphaFactor = 1.0f;
f32 depth = 0.1f;

namespace {
u32 g_mode = kNone;
bool g_pinned = false;
const Texture* g_texture = nullptr;
u64 g_flushes = 0;

// The dynamic vertices are drawn with the gouraud vertex kind.
constexpr u32 kPlainVertexKind = 2;

void FlushBatch() {
    Render::FlushDynamicVertices(kPlainVertexKind);
    ++g_flushes;
}

void EndMode() {
    if (g_mode == kTextured) Render::CommitState();
    if (g_mode != kNone) FlushBatch();
}

void BeginMode(u32 mode) {
    if (mode == kUntextured) Render::SetPlainState(nullptr);
    if (mode == kTextured) g_texture = nullptr;
}
}  // namespace

void Reset() {
    alphaFactor = 1.0f;
    depth = 0.1f;
    g_mode = kNone;
    g_pinned = false;
    g_texture = nullptr;
}

void SetMode(u32 mode) {
    if (mode == g_mode) return;
    EndMode();
    g_mode = mode;
    BeginMode(mode);
}

void SetModePinned(u32 mode) {
    g_pinned = false;
    SetMode(mode);
    g_pinned = true;
}

u32 GetMode() { return g_mode; }
bool IsUntextured() { return g_mode == kUntextured; }
bool IsTextured() { return g_mode == kTextured; }
bool IsPinned() { return g_pinned; }

void End() {
    EndMode();
    g_mode = kNone;
}

void SetTexture(const Texture* texture) {
    if (g_texture == texture && g_texture) return;
    if (g_texture) {
        Render::CommitState();
        FlushBatch();
    }
    g_texture = texture;
    Render::SetPlainState(texture);
}

const Texture* BoundTexture() { return g_texture; }

void SetOrtho43() {
    End();
    Render::SetCamera(0.0f, 1.0f, 0.0f, 0.75f, -1.0f, 1.0f, false);
}

void SetOrtho43Flip() {
    End();
    Render::SetCamera(0.0f, 1.0f, 0.0f, 0.75f, -1.0f, 1.0f, true);
}

u64 Flushes() { return g_flushes; }

}  // namespace Ui2D
