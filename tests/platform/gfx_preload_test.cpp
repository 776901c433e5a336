// PreLoad: a loader sends a filled texture or buffer to the card at once on
// the OpenGL device (the first draw then finds it there and still sees later
// writes), and the recording backend logs each call with its object.
#include "tests/platform/gfx_gl_golden.h"

#include "platform/gfx/cpu/resources.h"

using GfxGolden::Rig;

namespace {

// Fills every texel of level 0 of a 4 x 4 A8R8G8B8 texture.
void PreloadFill(IDirect3DTexture9* t, D3DCOLOR colour) {
    // Pitch is a distance in bytes, so the row address is worked out on a u8 pointer and only then
    // cast to u32 texels. A failed ASSERT leaves only this helper, not the test that called it.
    D3DLOCKED_RECT lr{};
    ASSERT_EQ(t->LockRect(0, &lr, nullptr, 0), D3D_OK);
    for (u32 y = 0; y < 4; ++y) {
        auto* row = reinterpret_cast<u32*>(static_cast<u8*>(lr.pBits) + y * static_cast<u32>(lr.Pitch));
        for (u32 x = 0; x < 4; ++x) row[x] = colour;
    }
    ASSERT_EQ(t->UnlockRect(0), D3D_OK);
}

// The texture drawn over the whole 64 x 64 screen from a vertex and an index
// buffer, read back.
std::vector<u32> PreloadDraw(IDirect3DDevice9* d, IDirect3DVertexBuffer9* vb, IDirect3DIndexBuffer9* ib,
                             IDirect3DTexture9* t) {
    // The black background differs from both the red and the green used later, so a pixel the quad
    // missed would spoil the comparison.
    EXPECT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0), D3D_OK);
    EXPECT_EQ(d->BeginScene(), D3D_OK);
    d->SetRenderState(D3DRS_LIGHTING, 0);
    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    d->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    // SELECTARG1 takes the stage's first argument alone, by default the texture, so the vertex
    // colour plays no part in the result.
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    GfxGolden::PointSampling(d);
    // The texture and buffers stay bound when this helper returns, and the test unbinds them
    // before its last releases.
    d->SetTexture(0, t);
    d->SetFVF(GfxGolden::kScreenFvf);
    d->SetStreamSource(0, vb, 0, sizeof(GfxGolden::ScreenVertex));
    d->SetIndices(ib);
    // Four vertices are in range and two triangles use all six indices.
    EXPECT_EQ(d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2), D3D_OK);
    return GfxGolden::Finish(d);
}

}  // namespace

// Looks at the CPU-side objects before and after PreLoad, then draws to show that the uploaded
// data is right. The second fill checks the path where a card object already exists and only its
// contents are out of date.
TEST(GfxPreLoad, TexturesAndBuffersReachTheCardAtOnceAndLaterWritesFollow) {
    Rig rig;
    GOLDEN_OPEN_OR_SKIP(rig);
    IDirect3DDevice9* d = rig.device;
    IDirect3DTexture9* t = nullptr;
    IDirect3DVertexBuffer9* vb = nullptr;
    IDirect3DIndexBuffer9* ib = nullptr;
    // With a single level, filling level 0 defines the whole texture, so no unwritten mip level
    // can show in the frame.
    ASSERT_EQ(d->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr), D3D_OK);
    ASSERT_EQ(d->CreateVertexBuffer(4 * sizeof(GfxGolden::ScreenVertex), D3DUSAGE_WRITEONLY, GfxGolden::kScreenFvf,
                                    D3DPOOL_MANAGED, &vb, nullptr),
              D3D_OK);
    ASSERT_EQ(d->CreateIndexBuffer(6 * 2, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib, nullptr), D3D_OK);
    PreloadFill(t, 0xFFFF0000);
    void* data = nullptr;
    ASSERT_EQ(vb->Lock(0, 0, &data, 0), D3D_OK);
    // Direct3D 9 puts pixel centres at whole numbers, so edges at -0.5 and 63.5 cover pixels 0 to
    // 63 exactly. Each of the 4 texels then spans 16 pixels.
    const GfxGolden::ScreenVertex quad[4] = {{-0.5f, -0.5f, 0.5f, 1.0f, 0xFFFFFFFF, 0.0f, 0.0f},
                                             {63.5f, -0.5f, 0.5f, 1.0f, 0xFFFFFFFF, 1.0f, 0.0f},
                                             {63.5f, 63.5f, 0.5f, 1.0f, 0xFFFFFFFF, 1.0f, 1.0f},
                                             {-0.5f, 63.5f, 0.5f, 1.0f, 0xFFFFFFFF, 0.0f, 1.0f}};
    std::memcpy(data, quad, sizeof(quad));
    ASSERT_EQ(vb->Unlock(), D3D_OK);
    ASSERT_EQ(ib->Lock(0, 0, &data, 0), D3D_OK);
    // The triangles 0-1-2 and 0-2-3 share the diagonal from corner 0 to corner 2.
    const u16 indices[6] = {0, 1, 2, 0, 2, 3};
    std::memcpy(data, indices, sizeof(indices));
    ASSERT_EQ(ib->Unlock(), D3D_OK);

    // The casts reach the state behind the interfaces. They give null if the device made objects
    // of another type, and the ASSERT stops the test before such a pointer is used.
    auto* cpuTexture = dynamic_cast<Gfx::CpuTexture*>(t);
    auto* cpuVertices = dynamic_cast<Gfx::CpuVertexBuffer*>(vb);
    auto* cpuIndices = dynamic_cast<Gfx::CpuIndexBuffer*>(ib);
    ASSERT_TRUE(cpuTexture && cpuVertices && cpuIndices);
    EXPECT_EQ(cpuTexture->backend, nullptr);  // nothing on the card before the first draw...
    t->PreLoad();
    vb->PreLoad();
    ib->PreLoad();
    // ...and everything there, up to date, after PreLoad.
    EXPECT_NE(cpuTexture->backend, nullptr);
    EXPECT_FALSE(cpuTexture->anyDirty);
    EXPECT_NE(cpuVertices->Store().backend, nullptr);
    EXPECT_NE(cpuIndices->Store().backend, nullptr);
    // An empty pending range, with its end equal to its begin, means no written bytes still wait
    // for upload.
    EXPECT_EQ(cpuIndices->Store().PendingEnd(), cpuIndices->Store().PendingBegin());

    std::vector<u32> frame = PreloadDraw(d, vb, ib, t);
    GfxGolden::Picture red(64, 64, 0xFFFF0000);
    EXPECT_TRUE(GfxGolden::Matches("preload_red", frame, red, 0));

    // A write after PreLoad reaches the next draw.
    PreloadFill(t, 0xFF00FF00);
    // The texture already has its card object here, so this call has to bring that object up to
    // date and leave anyDirty false again.
    t->PreLoad();
    EXPECT_FALSE(cpuTexture->anyDirty);
    frame = PreloadDraw(d, vb, ib, t);
    GfxGolden::Picture green(64, 64, 0xFF00FF00);
    EXPECT_TRUE(GfxGolden::Matches("preload_green", frame, green, 0));

    // The device holds references to bound objects, so they are unbound first and the releases
    // below can then drop the last ones.
    d->SetTexture(0, nullptr);
    d->SetStreamSource(0, nullptr, 0, 0);
    d->SetIndices(nullptr);
    ib->Release();
    vb->Release();
    t->Release();
}

// Each resource kind has its own name in the log, and argument 0 is the object the call was made
// on.
TEST(GfxPreLoad, TheRecordingBackendLogsEachPreLoad) {
    Rig rig;
    GfxTest::OpenRecording(rig);
    IDirect3DDevice9* d = rig.device;
    IDirect3DTexture9* t = nullptr;
    IDirect3DCubeTexture9* cube = nullptr;
    IDirect3DVertexBuffer9* vb = nullptr;
    IDirect3DIndexBuffer9* ib = nullptr;
    // Asking for 0 levels gives the full chain, 8, 4, 2 and 1 texels wide, so level 1 exists for
    // GetSurfaceLevel below.
    ASSERT_EQ(d->CreateTexture(8, 8, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr), D3D_OK);
    ASSERT_EQ(d->CreateCubeTexture(8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &cube, nullptr), D3D_OK);
    ASSERT_EQ(d->CreateVertexBuffer(64, 0, 0, D3DPOOL_MANAGED, &vb, nullptr), D3D_OK);
    ASSERT_EQ(d->CreateIndexBuffer(64, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib, nullptr), D3D_OK);
    // Drops the calls logged while the objects were created, leaving the log to the calls under
    // test.
    rig.recorder->Log().Clear();
    t->PreLoad();
    cube->PreLoad();
    vb->PreLoad();
    ib->PreLoad();
    // A level goes with its texture.
    IDirect3DSurface9* level = nullptr;
    ASSERT_EQ(t->GetSurfaceLevel(1, &level), D3D_OK);
    level->PreLoad();
    level->Release();
    const Gfx::CallLog& log = rig.recorder->Log();
    // The texture is expected twice: first from its own PreLoad, last from the PreLoad of its
    // level surface, which is logged under the owning texture.
    EXPECT_TRUE(log.InOrder({Gfx::Call("Texture.PreLoad").Arg(0, t), Gfx::Call("CubeTexture.PreLoad").Arg(0, cube),
                             Gfx::Call("VertexBuffer.PreLoad").Arg(0, vb), Gfx::Call("IndexBuffer.PreLoad").Arg(0, ib),
                             Gfx::Call("Texture.PreLoad").Arg(0, t)}));
    EXPECT_EQ(log.Count(Gfx::Call("Surface.PreLoad")), 0u);
    ib->Release();
    vb->Release();
    cube->Release();
    t->Release();
}
