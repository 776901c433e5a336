/*
 * Keeps a fixed table of Direct3D occlusion queries, addressed by slot, which count the pixels
 * that pass the depth test between Begin and End. CreateAll fills the table and registers the
 * entries as device resources, so their Direct3D queries are released when the device is lost and
 * made again after a reset. End marks a result as pending and GetResult clears the mark once the
 * count has arrived, so each count is handed out once.
 */
#include "graphics/occlusion_query.h"

#include <new>

#include "core/memory/memory_context.h"
#include "graphics/device.h"

namespace {
OcclusionQuery* g_queries[OcclusionQuery::kCount] = {};

IDirect3DQuery9* MakeQuery() {
    IDirect3DQuery9* query = nullptr;
    if (!Device::device || FAILED(Device::device->CreateQuery(D3DQUERYTYPE_OCCLUSION, &query))) return nullptr;
    return query;
}
}  // namespace

void OcclusionQuery::OnDeviceLost() {
    if (query) query->Release();
    query = nullptr;
    pending = false;
}

void OcclusionQuery::OnDeviceReset() {
    if (!query) query = MakeQuery();
    pending = false;
}

void OcclusionQuery::CreateAll() {
    for (i32 i = 0; i < kCount; ++i) {
        void* memory = Mem::Alloc(sizeof(OcclusionQuery));
        if (!memory) {
            g_queries[i] = nullptr;
            continue;
        }
        auto* q = new (memory) OcclusionQuery();
        q->query = MakeQuery();
        g_queries[i] = q;
        Device::AddResource(q);
        Mem::MainContext().AddReleaseCallback(DeviceResource::ReleaseCallback, static_cast<DeviceResource*>(q));
    }
}

OcclusionQuery* OcclusionQuery::At(i32 slot) { return slot >= 0 && slot < kCount ? g_queries[slot] : nullptr; }

void OcclusionQuery::Begin(i32 slot) {
    OcclusionQuery* q = At(slot);
    if (q && q->query) q->query->Issue(D3DISSUE_BEGIN);
}

void OcclusionQuery::End(i32 slot) {
    OcclusionQuery* q = At(slot);
    // If the issue fails nothing is pending, and GetResult answers 1 without asking the device.
    if (q && q->query) q->pending = SUCCEEDED(q->query->Issue(D3DISSUE_END));
}

i32 OcclusionQuery::GetResult(i32 slot, u32* out, u32 defaultCount) {
    if (slot < 0 || slot >= kCount) return 1;
    OcclusionQuery* q = g_queries[slot];
    if (!q || !q->query) {
        if (out) *out = defaultCount;
        return 0;
    }
    if (!q->pending) return 1;
    u32 pixels = 0;
    // While the card is still drawing, GetData returns S_FALSE; pending then stays set and a later
    // call can ask again.
    if (q->query->GetData(&pixels, sizeof pixels, 0) != S_OK) return 1;
    q->pending = false;
    if (out) *out = pixels;
    return 0;
}

void OcclusionQuery::ForgetAll() {
    for (OcclusionQuery*& q : g_queries) q = nullptr;
}
