// Rules of the shared device body that both backends keep as Direct3D 9
// does: what Clear does with its rectangle count and list, the device's own
// hold on a bound index buffer, and the format questions the layer answers
// no to because it does not do what they ask.
#include "tests/platform/gfx_gl_golden.h"

#include "platform/gfx/backend.h"

#include <cstring>
#include <string>
#include <vector>

namespace gfx_device_rules_test {

using GfxTest::Rig;

// Opens a device on the named backend; false (and no device) when the GL
// backend has no context here.
bool OpenOn(const std::string& backend, Rig& rig) {
    if (backend == "gl") return GfxGolden::OpenGl(rig);
    GfxTest::OpenRecording(rig, Gfx::CapsProfile::Full(), GfxTest::WindowedParams(64, 64));
    return rig.device != nullptr;
}

const char* const kBackends[] = {"recording", "gl"};

TEST(GfxDeviceRules, ClearReadsTheListBeforeTheCount) {
    struct Case {
        const char* name;
        u32 count;
        bool list;
        bool whole, rectangle;  // what turns green: the whole target, the rectangle
    };
    const Case cases[] = {
        {"no_count_no_list", 0, false, true, false},
        // A count of none with a list clears nothing.
        {"no_count_with_list", 0, true, false, false},
        // No list clears the whole target, whatever the count.
        {"count_without_list", 1, false, true, false},
        {"count_with_list", 1, true, false, true},
    };
    for (const char* backend : kBackends) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(backend) + " " + c.name);
            Rig rig;
            if (!OpenOn(backend, rig)) continue;
            IDirect3DDevice9* d = rig.device;
            ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0), D3D_OK);
            const D3DRECT rect{8, 16, 24, 40};
            ASSERT_EQ(d->Clear(c.count, c.list ? &rect : nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0), D3D_OK);
            ASSERT_EQ(d->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
            std::vector<u32> frame = GfxTest::ReadFront(d, 64, 64);
            ASSERT_EQ(frame.size(), 64u * 64u);
            u32 wrong = 0;
            for (u32 y = 0; y < 64; ++y) {
                for (u32 x = 0; x < 64; ++x) {
                    const bool inRect = x >= 8 && x < 24 && y >= 16 && y < 40;
                    const bool green = c.whole || (c.rectangle && inRect);
                    if (frame[y * 64 + x] != (green ? 0xFF00FF00u : 0xFF000000u)) ++wrong;
                }
            }
            EXPECT_EQ(wrong, 0u);
        }
    }
}

TEST(GfxDeviceRules, ABoundIndexBufferIsHeldByTheDeviceAlone) {
    for (const char* backend : kBackends) {
        SCOPED_TRACE(backend);
        Rig rig;
        if (!OpenOn(backend, rig)) continue;
        IDirect3DDevice9* d = rig.device;
        IDirect3DIndexBuffer9* ib = nullptr;
        ASSERT_EQ(d->CreateIndexBuffer(6 * sizeof(u16), D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_DEFAULT, &ib,
                                       nullptr),
                  D3D_OK);
        void* data = nullptr;
        ASSERT_EQ(ib->Lock(0, 0, &data, 0), D3D_OK);
        const u16 indices[6] = {0, 1, 2, 2, 1, 3};
        std::memcpy(data, indices, sizeof(indices));
        ASSERT_EQ(ib->Unlock(), D3D_OK);
        IDirect3DVertexBuffer9* vb = nullptr;
        struct V {
            f32 x, y, z, rhw;
            D3DCOLOR c;
        };
        ASSERT_EQ(d->CreateVertexBuffer(4 * sizeof(V), D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED, &vb, nullptr), D3D_OK);
        ASSERT_EQ(vb->Lock(0, 0, &data, 0), D3D_OK);
        const V quad[4] = {{8, 8, 0.5f, 1, 0xFFFF0000}, {40, 8, 0.5f, 1, 0xFFFF0000}, {8, 40, 0.5f, 1, 0xFFFF0000},
                           {40, 40, 0.5f, 1, 0xFFFF0000}};
        std::memcpy(data, quad, sizeof(quad));
        ASSERT_EQ(vb->Unlock(), D3D_OK);

        ASSERT_EQ(d->SetIndices(ib), D3D_OK);
        // Binding takes no reference the application sees: its release is the last.
        EXPECT_EQ(ib->Release(), 0u);
        // The device still draws with it, and hands it out with a new reference.
        ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), D3D_OK);
        ASSERT_EQ(d->BeginScene(), D3D_OK);
        d->SetRenderState(D3DRS_LIGHTING, 0);
        d->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
        d->SetStreamSource(0, vb, 0, sizeof(V));
        EXPECT_EQ(d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2), D3D_OK);
        ASSERT_EQ(d->EndScene(), D3D_OK);
        IDirect3DIndexBuffer9* got = nullptr;
        ASSERT_EQ(d->GetIndices(&got), D3D_OK);
        EXPECT_EQ(got, ib);
        EXPECT_EQ(got->Release(), 0u);
        ASSERT_EQ(d->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        std::vector<u32> frame = GfxTest::ReadFront(d, 64, 64);
        if (std::string(backend) == "gl") {
            ASSERT_EQ(frame.size(), 64u * 64u);
            EXPECT_EQ(frame[20 * 64 + 20], 0xFFFF0000u);
            EXPECT_EQ(frame[50 * 64 + 50], 0xFF000000u);
        }
        // Released by the application, the buffer keeps no Reset from going through.
        d->SetStreamSource(0, nullptr, 0, 0);
        vb->Release();
        D3DPRESENT_PARAMETERS p = GfxTest::WindowedParams(64, 64);
        EXPECT_EQ(d->Reset(&p), D3D_OK);
        got = ib;
        ASSERT_EQ(d->GetIndices(&got), D3D_OK);
        EXPECT_EQ(got, nullptr);
    }
}

TEST(GfxDeviceRules, FormatQuestionsTheLayerAnswersNo) {
    struct Case {
        u32 usage;
        HRESULT answer;
    };
    const Case cases[] = {
        {0, D3D_OK},
        {D3DUSAGE_QUERY_FILTER, D3D_OK},
        {D3DUSAGE_QUERY_WRAPANDMIP, D3D_OK},
        {D3DUSAGE_QUERY_POSTPIXELSHADER_BLENDING | D3DUSAGE_RENDERTARGET, D3D_OK},
        // sRGB states are kept and never applied, so no format reads or writes sRGB.
        {D3DUSAGE_QUERY_SRGBWRITE, D3DERR_NOTAVAILABLE},
        {D3DUSAGE_QUERY_SRGBWRITE | D3DUSAGE_RENDERTARGET, D3DERR_NOTAVAILABLE},
        {D3DUSAGE_QUERY_SRGBREAD, D3DERR_NOTAVAILABLE},
        {D3DUSAGE_QUERY_VERTEXTEXTURE, D3DERR_NOTAVAILABLE},
        {D3DUSAGE_QUERY_LEGACYBUMPMAP, D3DERR_NOTAVAILABLE},
    };
    for (const char* backend : kBackends) {
        SCOPED_TRACE(backend);
        IDirect3D9* d3d = std::string(backend) == "gl" ? Gfx::CreateGlDirect3D()
                                                       : Gfx::CreateRecordingDirect3D(Gfx::CapsProfile::Full());
        if (!d3d) continue;
        for (const Case& c : cases) {
            EXPECT_EQ(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, c.usage, D3DRTYPE_TEXTURE,
                                             D3DFMT_A8R8G8B8),
                      c.answer)
                << std::hex << c.usage;
        }
        d3d->Release();
    }
}

}  // namespace gfx_device_rules_test
