/*
 * Keeps the views in a fixed array with one shared fill count and read cursor, so only one walk
 * with Next can run at a time.
 */
#include "core/shell/render_view.h"

namespace {
RenderView g_views[RenderView::kCapacity];
i32 g_count = 0;
i32 g_index = 0;
}  // namespace

void RenderView::Reset() {
    g_count = 0;
    g_index = 0;
}

RenderView* RenderView::Add() {
    // Split screen needs at most four views; a fifth is refused.
    if (g_count >= kCapacity) return nullptr;
    RenderView* v = &g_views[g_count++];
    *v = RenderView{0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, {0, 0, 0, 0}};
    return v;
}

void RenderView::ScaleColours(f32 r, f32 g, f32 b) {
    for (i32 i = 0; i < g_count; ++i) {
        g_views[i].r *= r;
        g_views[i].g *= g;
        g_views[i].b *= b;
    }
}

RenderView* RenderView::Next() {
    if (g_count == 0 && g_index == 0) Add();
    if (g_index < g_count) return &g_views[g_index++];
    // Another call right after this null starts over with a default view.
    g_count = 0;
    g_index = 0;
    return nullptr;
}

RenderView* RenderView::Get(i32 index) {
    // The bound is the capacity, so slots past g_count are returned too.
    if (index < 0 || index >= kCapacity) return nullptr;
    return &g_views[index];
}

i32 RenderView::Count() { return g_count; }
