// Device resources: render targets, occlusion queries, the resource list and
// its memory levels, and the reset that releases and re-creates them.
#include <new>

#include "core/memory/memory_context.h"
#include "graphics/device_resources.h"
#include "graphics/occlusion_query.h"
#include "graphics/render_target.h"
#include "graphics/texture_settings.h"
#include "tests/graphics/graphics_fixture.h"

namespace {

// Tests run against a recording device: each provokes an action, then reads the recorded calls,
// the log, or the resource count. Targets enter the resource list when constructed and leave it
// when their memory level is popped, so Push and Pop must balance within a test.
class Resources : public GfxTest::GraphicsTest {
protected:
    void SetUp() override {
        StartWithMode();
        // Drops whatever starting the mode recorded, so the exact call counts in the tests cover
        // only what the test body does.
        Calls().Clear();
    }
    // Targets live in the memory level current at their making, as the game's do.
    RenderTarget* MakeTarget(i32 w, i32 h, bool ownDepth = false, bool mipmapped = false) {
        // Placement new puts the object in memory from the current level. No test deletes a
        // target; its lifetime ends with that level.
        return new (Mem::Alloc(sizeof(RenderTarget))) RenderTarget(w, h, ownDepth, mipmapped, false);
    }
};

TEST_F(Resources, RenderTargetsTakeTheBackBufferFormatWithAlpha) {
    RenderTarget* t = MakeTarget(512, 256, true, true);
    ASSERT_NE(t->texture, nullptr);
    // The low byte holds the index of the last level, one less than the level count: 512 halves
    // nine times to reach 1, which gives levels 0 to 9.
    EXPECT_EQ(t->flags & 0xFF, 9);  // ten levels
    // A level count of 0 asks Direct3D for the full mipmap chain, so the ten levels show only in
    // the flags and the log.
    EXPECT_EQ(Calls().Count(Gfx::Call("CreateTexture")
                                .Arg(0, 512u)
                                .Arg(1, 256u)
                                .Arg(2, 0u)
                                .Arg(3, D3DUSAGE_RENDERTARGET | D3DUSAGE_AUTOGENMIPMAP)
                                .Arg(4, D3DFMT_A8R8G8B8)
                                .Arg(5, D3DPOOL_DEFAULT)),
              1u);
    // Its own depth buffer has the format of the device's.
    EXPECT_EQ(Calls().Count(Gfx::Call("CreateDepthStencilSurface").Arg(0, 512u).Arg(2, D3DFMT_D24S8)), 1u);
    // The log prints formats as D3DFORMAT numbers: 21 is A8R8G8B8 and 75 is D24S8.
    EXPECT_TRUE(LogHas("Created custom render target 512x256 (type 21, mipmaps 10, D3D says "));
    EXPECT_TRUE(LogHas("Created custom zbuffer 512x256 (type 75)\n"));
}

TEST_F(Resources, ATargetWithoutSizeMakesNothing) {
    RenderTarget* t = MakeTarget(0, 0, true);
    EXPECT_EQ(t->texture, nullptr);
    EXPECT_EQ(Count("CreateTexture"), 0u);
    EXPECT_EQ(Count("CreateDepthStencilSurface"), 0u);
}

TEST_F(Resources, AFailedTargetTriesItsPairedFormatThenStaysEmpty) {
    // Only the first creation fails, so the retry with X8R8G8B8 succeeds and the target is usable.
    rig.Recorder().FailNth("CreateTexture", 1, D3DERR_OUTOFVIDEOMEMORY);
    RenderTarget* t = MakeTarget(64, 32, true);
    EXPECT_NE(t->texture, nullptr);
    EXPECT_EQ(Calls().Count(Gfx::Call("CreateTexture").Arg(4, D3DFMT_X8R8G8B8)), 1u);

    // With the last argument true the failure persists until ClearFailures, so both formats fail.
    // The log then names type 22, X8R8G8B8, the format tried last, and no depth surface is kept
    // without a colour texture.
    rig.Recorder().FailNth("CreateTexture", 1, D3DERR_OUTOFVIDEOMEMORY, true);
    RenderTarget* u = MakeTarget(64, 32, true);
    rig.Recorder().ClearFailures();
    EXPECT_EQ(u->texture, nullptr);
    EXPECT_EQ(u->depthSurface, nullptr);
    EXPECT_TRUE(LogHas("Failed to create 64x32 render target (type 22, mipmaps 1)\n"));
}

TEST_F(Resources, AResetReleasesAndRemakesEveryListedResource) {
    RenderTarget* t = MakeTarget(128, 64, true);
    OcclusionQuery::CreateAll();
    ASSERT_NE(OcclusionQuery::At(0)->query, nullptr);
    // Ending a query marks it pending. The reset replaces the query object, so the flag must be
    // cleared with it or a later read would wait for a result the new query never had.
    OcclusionQuery::End(3);
    EXPECT_TRUE(OcclusionQuery::At(3)->pending);
    Calls().Clear();
    // The device refuses a reset while any default-pool object is alive.
    EXPECT_EQ(Device::Reset(), u32(Render::kDeviceReady));
    EXPECT_EQ(Count("CreateTexture"), 1u);
    EXPECT_EQ(Count("CreateQuery"), u32(OcclusionQuery::kCount));
    EXPECT_NE(t->texture, nullptr);
    EXPECT_NE(t->depthSurface, nullptr);
    EXPECT_FALSE(OcclusionQuery::At(3)->pending);
}

TEST_F(Resources, PoppingALevelDropsItsResourcesAndRestoresThePaletteCounter) {
    const u32 before = Device::ResourceCount();
    const u32 palette = Device::NextPaletteNumber();
    Mem::MainContext().Push(0);
    RenderTarget* t = MakeTarget(32, 32);
    ASSERT_NE(t->texture, nullptr);
    // Uses up a number inside the level. If the first call gave 5, this one gives 6, and after the
    // pop 6 is handed out again.
    Device::NextPaletteNumber();
    EXPECT_EQ(Device::ResourceCount(), before + 1);
    Calls().Clear();
    Mem::MainContext().Pop();
    EXPECT_EQ(Device::ResourceCount(), before);
    EXPECT_EQ(Count("EvictManagedResources"), 1u);
    EXPECT_EQ(Device::NextPaletteNumber(), palette + 1);
    // A reset after the pop no longer reaches the freed target.
    EXPECT_EQ(Device::Reset(), u32(Render::kDeviceReady));
    EXPECT_EQ(Count("CreateTexture"), 0u);
}

TEST_F(Resources, AFifthNestedLevelIsRefusedWithALogLine) {
    const u32 before = Device::ResourceCount();
    for (int i = 0; i < 5; ++i) Mem::MainContext().Push(0);
    EXPECT_TRUE(LogHas("Too many nested memory levels for device resources: level not tracked\n"));
    // Four levels are tracked, so this entry is booked under the fourth although five are pushed.
    MakeTarget(16, 16);
    Mem::MainContext().Pop();  // the untracked level: nothing is dropped
    EXPECT_EQ(Device::ResourceCount(), before + 1);
    Mem::MainContext().Pop();  // the fourth level made the target's entry
    EXPECT_EQ(Device::ResourceCount(), before);
    // Balances the remaining pushes; these levels own no entries, so the count stays put.
    for (int i = 0; i < 3; ++i) Mem::MainContext().Pop();
    EXPECT_EQ(Device::ResourceCount(), before);
}

TEST_F(Resources, TheListGrowsPastTwoHundredAndFiftySixEntries) {
    Mem::MainContext().Push(0);
    const u32 before = Device::ResourceCount();
    // A target without size creates no device objects but still takes a list entry, so 300 of them
    // exercise the growth cheaply.
    for (int i = 0; i < 300; ++i) MakeTarget(0, 0);
    EXPECT_EQ(Device::ResourceCount(), before + 300);
    Mem::MainContext().Pop();
    EXPECT_EQ(Device::ResourceCount(), before);
}

TEST_F(Resources, OcclusionQueryResults) {
    OcclusionQuery::CreateAll();
    u32 pixels = 7;
    // GetResult returns 1 when there is no result to give and 0 when it has written the pixel
    // count. Both ends of the index range are tried here.
    EXPECT_EQ(OcclusionQuery::GetResult(OcclusionQuery::kCount, &pixels, 99), 1);
    EXPECT_EQ(OcclusionQuery::GetResult(-1, &pixels, 99), 1);
    EXPECT_EQ(OcclusionQuery::GetResult(2, &pixels, 99), 1);  // nothing pending
    // One poll reports not ready. The query must stay pending after it, so that the next poll can
    // still fetch 1234; that successful read then clears it.
    rig.Recorder().SetQueryNotReady(1);
    rig.Recorder().SetQueryResult(1234);
    OcclusionQuery::Begin(2);
    OcclusionQuery::End(2);
    EXPECT_EQ(OcclusionQuery::GetResult(2, &pixels, 99), 1);  // not ready yet
    EXPECT_EQ(OcclusionQuery::GetResult(2, &pixels, 99), 0);
    EXPECT_EQ(pixels, 1234u);
    EXPECT_EQ(OcclusionQuery::GetResult(2, &pixels, 99), 1);  // read once
    OcclusionQuery::Begin(40);                                // ignored
    OcclusionQuery::End(-3);
}

TEST_F(Resources, ACardWithoutQueriesCountsEveryPixelAsVisible) {
    // Every CreateQuery fails, so no slot has a query object. GetResult then succeeds at once and
    // hands back its third argument, 4321, as the count.
    rig.Recorder().FailNth("CreateQuery", 1, D3DERR_NOTAVAILABLE, true);
    OcclusionQuery::CreateAll();
    u32 pixels = 0;
    OcclusionQuery::End(5);
    EXPECT_EQ(OcclusionQuery::GetResult(5, &pixels, 4321), 0);
    EXPECT_EQ(pixels, 4321u);
    rig.Recorder().ClearFailures();
}

TEST_F(Resources, TexturesAndBuffersBelongToTheirMemoryLevel) {
    Mem::MainContext().Push(0);
    IDirect3DTexture9* texture = Device::CreateTexture(64, 64, 1, TextureSettings::kDxt1);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(Calls().Count(Gfx::Call("CreateTexture").Arg(4, D3DFMT_DXT1).Arg(5, D3DPOOL_MANAGED)), 1u);
    IDirect3DVertexBuffer9* vb = Device::CreateVertexBuffer(100, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, nullptr);
    // The 100 bytes asked for become 112, the next multiple of 16. A dynamic buffer has to go in
    // the default pool, since Direct3D 9 does not allow dynamic usage in the managed one.
    EXPECT_EQ(Calls().Count(Gfx::Call("CreateVertexBuffer").Arg(0, 112u).Arg(3, D3DPOOL_DEFAULT)), 1u);
    // The replacement takes over the old buffer's release record.
    IDirect3DVertexBuffer9* bigger = Device::CreateVertexBuffer(400, D3DUSAGE_WRITEONLY, vb);
    // The test gives up the old buffer itself: its record now names the replacement, so the pop
    // will not release it.
    vb->Release();
    ASSERT_NE(bigger, nullptr);
    IDirect3DIndexBuffer9* ib = Device::CreateIndexBuffer(60, 0, nullptr);
    // The index buffer keeps its exact size of 60 bytes and, without dynamic usage, goes in the
    // managed pool.
    EXPECT_EQ(Calls().Count(Gfx::Call("CreateIndexBuffer").Arg(0, 60u).Arg(2, D3DFMT_INDEX16).Arg(3, D3DPOOL_MANAGED)),
              1u);
    void* data = Device::LockBuffer(ib);
    EXPECT_NE(data, nullptr);
    Device::UnlockBuffer(ib);
    // Popping the level releases the texture and both live buffers; a leak or
    // a double release shows under the sanitizers.
    Mem::MainContext().Pop();
}

}  // namespace
