// The dynamic vertex rings on the recording backend: the locks a frame
// takes, the capacity edge, reservations joined into one draw, the colour
// doubling, a reset in the middle of a frame, and the rings' own helpers.
#include <algorithm>
#include <cstring>
#include <vector>

#include "core/shell/app.h"
#include "core/shell/main_loop.h"
#include "graphics/dynamic_texture.h"
#include "graphics/dynamic_vertex_buffer.h"
#include "tests/graphics/graphics_fixture.h"
#include "tests/graphics/shader_data.h"

namespace {

struct Vertex1 {
    f32 x, y, z;
    D3DCOLOR colour;
    f32 u, v;
};

void EmptyRender() {}

class DynamicVertices : public GfxTest::GraphicsTest {
protected:
    void SetUp() override {
        StartWithMode();
        shaders.Load();
        MainLoop::render = EmptyRender;
        MainLoop::frameRender = EmptyRender;
        App::active = 1;
        Calls().Clear();
    }
    void TearDown() override {
        MainLoop::render = nullptr;
        MainLoop::frameRender = nullptr;
        App::active = 0;
    }
    // A frame ends: the rings see a new frame counter.
    void NextFrame() {
        Render::RenderFrame(true);
        Calls().Clear();
    }
    // Reserves n vertices of format 1 as triangles (n / 4 quads' indices).
    Vertex1* Quads(u32 quads, u32* base = nullptr, u16** indices = nullptr) {
        u16* ix = nullptr;
        u32 b = 0;
        auto* v = static_cast<Vertex1*>(Render::LockDynamicVertices(Render::kTriangles, 1, 4 * quads, 6 * quads, &ix, &b));
        if (v) {
            for (u32 q = 0; q < quads; ++q) {
                const u16 k = u16(b + 4 * q);
                const u16 quad[6] = {k, u16(k + 1), u16(k + 2), k, u16(k + 2), u16(k + 3)};
                std::memcpy(ix + 6 * q, quad, sizeof(quad));
            }
        }
        if (base) *base = b;
        if (indices) *indices = ix;
        return v;
    }
    IDirect3DVertexBuffer9* Ring(u32 format) { return Render::DynamicFormat(format).buffer->VertexBuffer(); }
    size_t Locks(IDirect3DVertexBuffer9* vb, u32 flags) {
        return Calls().Count(Gfx::Call("VertexBuffer.Lock").Arg(0, vb).Arg(3, flags));
    }

    GfxTest::ShaderData shaders;
};

TEST_F(DynamicVertices, AFrameDiscardsAtItsFirstLockAndAppendsAfter) {
    NextFrame();
    ASSERT_NE(Quads(1), nullptr);
    Render::FlushDynamicVertices(2);
    ASSERT_NE(Quads(1), nullptr);  // after a flush the ring is locked again, behind the first quad
    Render::FlushDynamicVertices(2);
    EXPECT_EQ(Calls().Count(Gfx::Call("VertexBuffer.Lock").Arg(0, Ring(1)).Arg(1, 0u).Arg(3, D3DLOCK_DISCARD)), 1u);
    EXPECT_EQ(Calls().Count(Gfx::Call("VertexBuffer.Lock").Arg(0, Ring(1)).Arg(1, 4u * 24u).Arg(3, D3DLOCK_NOOVERWRITE)),
              1u);
    EXPECT_EQ(Calls().Count(Gfx::Call("IndexBuffer.Lock").Arg(1, 0u).Arg(3, D3DLOCK_DISCARD)), 1u);
    EXPECT_EQ(Calls().Count(Gfx::Call("IndexBuffer.Lock").Arg(1, 12u).Arg(3, D3DLOCK_NOOVERWRITE)), 1u);
    // The next frame starts the rings again at 0.
    NextFrame();
    u32 base = 99;
    ASSERT_NE(Quads(1, &base), nullptr);
    EXPECT_EQ(base, 0u);
    EXPECT_EQ(Locks(Ring(1), D3DLOCK_DISCARD), 1u);
    Render::FlushDynamicVertices(2);
}

// Two reservations of one format and primitive are one draw of adjacent
// ranges; another format in between draws what is pending with kind 2.
TEST_F(DynamicVertices, AdjacentReservationsJoinOneDraw) {
    NextFrame();
    u32 first = 99, second = 99;
    ASSERT_NE(Quads(1, &first), nullptr);
    ASSERT_NE(Quads(2, &second), nullptr);
    EXPECT_EQ(first, 0u);
    EXPECT_EQ(second, 4u);
    EXPECT_EQ(Count("DrawIndexedPrimitive"), 0u);
    Render::FlushDynamicVertices(2);
    EXPECT_FALSE(Render::HasPendingVertices());
    EXPECT_EQ(Count("DrawIndexedPrimitive"), 1u);
    // Triangles, base 0, vertices 0..11, indices 0..17: six triangles.
    EXPECT_EQ(Calls().Count(Gfx::Call("DrawIndexedPrimitive")
                                .Arg(0, D3DPT_TRIANGLELIST)
                                .Arg(1, 0)
                                .Arg(2, 0u)
                                .Arg(3, 12u)
                                .Arg(4, 0u)
                                .Arg(5, 6u)),
              1u);
    EXPECT_EQ(Calls().Count(Gfx::Call("SetStreamSource").Arg(1, Ring(1)).Arg(3, 24u)), 1u);

    Calls().Clear();
    ASSERT_NE(Quads(1), nullptr);
    u16* ix = nullptr;
    u32 b = 0;
    ASSERT_NE(Render::LockDynamicVertices(Render::kTriangles, 2, 3, 3, &ix, &b), nullptr);  // format 2 flushes
    EXPECT_EQ(Count("DrawIndexedPrimitive"), 1u);
    EXPECT_EQ(Render::CurrentVertexShaderKey(), ShaderKey(2, 1, 0, 0));
    ix[0] = u16(b), ix[1] = u16(b + 1), ix[2] = u16(b + 2);
    ASSERT_NE(Render::LockDynamicVertices(Render::kLines, 2, 2, 2, &ix, &b), nullptr);  // lines flush too
    ix[0] = u16(b), ix[1] = u16(b + 1);
    Render::FlushDynamicVertices(9);
    EXPECT_EQ(Count("DrawIndexedPrimitive"), 3u);
    EXPECT_EQ(Calls().Count(Gfx::Call("DrawIndexedPrimitive").Arg(0, D3DPT_LINELIST).Arg(5, 1u)), 1u);
    EXPECT_EQ(Render::CurrentVertexShaderKey(), ShaderKey(9, 2, 0, 0));
}

// 100,000 quads in a frame: a draw only when a ring is full, and then both
// rings start afresh together, so every draw but the last holds as many
// quads as the fuller ring allows (an index ring left part full would
// overflow in the middle of the next batch and break it in two).
TEST_F(DynamicVertices, ManyQuadsDrawOnlyWhenARingIsFull) {
    NextFrame();
    const u64 before = Render::DynamicDrawCount();
    const u32 words[24] = {};
    for (u32 i = 0; i < 100000; ++i) ASSERT_NE(Render::AddQuad(words), nullptr) << i;
    Render::FlushDynamicVertices(2);
    const u64 draws = Render::DynamicDrawCount() - before;
    const u32 quadsPerDraw = std::min(Render::DynamicFormat(1).capacity / 4, Render::kIndexRingCapacity / 6);
    EXPECT_EQ(draws, (100000 + quadsPerDraw - 1) / quadsPerDraw);
    // Each full draw holds that many quads.
    EXPECT_EQ(Calls().Count(Gfx::Call("DrawIndexedPrimitive").Arg(3, quadsPerDraw * 4).Arg(5, quadsPerDraw * 2)),
              100000 / quadsPerDraw);
}

TEST_F(DynamicVertices, TheCapacityEdge) {
    NextFrame();
    // A ring's capacity of format 1 fills it exactly.
    const u32 capacity = Render::DynamicFormat(1).capacity;
    u16* ix = nullptr;
    u32 b = 0;
    ASSERT_NE(Quads(1), nullptr);
    void* full = Render::LockDynamicVertices(Render::kTriangles, 1, capacity, 6, &ix, &b);
    ASSERT_NE(full, nullptr);  // after drawing the first quad, the ring starts afresh
    EXPECT_EQ(b, 0u);
    EXPECT_EQ(Count("DrawIndexedPrimitive"), 1u);
    EXPECT_EQ(Locks(Ring(1), D3DLOCK_DISCARD), 2u);
    // One more than the ring holds: drawn what was pending, then nothing.
    Calls().Clear();
    EXPECT_EQ(Render::LockDynamicVertices(Render::kTriangles, 1, capacity + 1, 6, &ix, &b), nullptr);
    EXPECT_EQ(ix, nullptr);
    EXPECT_EQ(Count("DrawIndexedPrimitive"), 1u);
    EXPECT_FALSE(Render::HasPendingVertices());
    // The index ring's own edge: its capacity fits, one more does not.
    NextFrame();
    EXPECT_NE(Render::LockDynamicVertices(Render::kTriangles, 0, 3, Render::kIndexRingCapacity, &ix, &b), nullptr);
    Render::DiscardDynamicVertices();
    EXPECT_EQ(Render::LockDynamicVertices(Render::kTriangles, 0, 3, Render::kIndexRingCapacity + 1, &ix, &b), nullptr);
    // A format of 1024 vertices.
    EXPECT_NE(Render::LockDynamicVertices(Render::kTriangles, 4, 1024, 3, &ix, &b), nullptr);
    EXPECT_EQ(Render::LockDynamicVertices(Render::kTriangles, 4, 1025, 3, &ix, &b), nullptr);
    // No such format.
    EXPECT_EQ(Render::LockDynamicVertices(Render::kTriangles, 5, 3, 3, &ix, &b), nullptr);
}

// Without modulate 2x the textured formats' colours are doubled (alpha
// stays); format 0 keeps its colour, and with modulate 2x nothing changes.
TEST_F(DynamicVertices, ColoursAreDoubledOnlyWhenAsked) {
    struct Case {
        bool modulate2x;
        u32 format;
        D3DCOLOR written, sent;
    } const cases[] = {
        {false, 1, D3DCOLOR_ARGB(50, 200, 100, 10), D3DCOLOR_ARGB(50, 255, 200, 20)},
        {false, 4, D3DCOLOR_ARGB(255, 128, 127, 0), D3DCOLOR_ARGB(255, 255, 254, 0)},
        {false, 0, D3DCOLOR_ARGB(50, 200, 100, 10), D3DCOLOR_ARGB(50, 200, 100, 10)},
        {true, 1, D3DCOLOR_ARGB(50, 200, 100, 10), D3DCOLOR_ARGB(50, 200, 100, 10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "modulate 2x " << c.modulate2x << ", format " << c.format);
        Dx::modulate2x.Set(c.modulate2x);
        Render::InitPrimitiveTables();  // the colour table is made with the rings
        NextFrame();
        const u32 size = Render::DynamicFormat(c.format).vertexSize;
        u16* ix = nullptr;
        u32 b = 0;
        // Two reservations: the first is doubled when the second is made,
        // the second when the batch is drawn; neither twice.
        for (int r = 0; r < 2; ++r) {
            auto* v = static_cast<u8*>(Render::LockDynamicVertices(Render::kTriangles, c.format, 3, 3, &ix, &b));
            ASSERT_NE(v, nullptr);
            for (u32 i = 0; i < 3; ++i) std::memcpy(v + i * size + 12, &c.written, 4);
            for (u32 i = 0; i < 3; ++i) ix[i] = u16(b + i);
        }
        Render::FlushDynamicVertices(2);
        void* data = nullptr;
        IDirect3DVertexBuffer9* vb = Render::DynamicFormat(c.format).buffer->VertexBuffer();
        ASSERT_EQ(vb->Lock(0, 0, &data, D3DLOCK_READONLY), D3D_OK);
        for (u32 i = 0; i < 6; ++i) {
            D3DCOLOR sent;
            std::memcpy(&sent, static_cast<u8*>(data) + i * size + 12, 4);
            EXPECT_EQ(sent, c.sent) << i;
        }
        vb->Unlock();
    }
}

// A reset between a reservation and its draw: the released rings take
// nothing along, nothing stale is drawn, and the next reservation starts
// the new buffers with a discarding lock.
TEST_F(DynamicVertices, AResetInTheMiddleOfAFrame) {
    NextFrame();
    ASSERT_NE(Quads(2), nullptr);
    IDirect3DVertexBuffer9* before = Ring(1);
    ASSERT_EQ(Device::Reset() & Render::kDeviceReady, u32(Render::kDeviceReady));
    EXPECT_NE(Ring(1), nullptr);
    EXPECT_FALSE(Render::DynamicFormat(1).buffer->Locked());
    Calls().Clear();
    Render::FlushDynamicVertices(2);  // the pending batch went with the old buffers
    EXPECT_EQ(Count("DrawIndexedPrimitive"), 0u);
    u32 base = 99;
    ASSERT_NE(Quads(1, &base), nullptr);
    EXPECT_EQ(base, 0u);
    EXPECT_EQ(Locks(Ring(1), D3DLOCK_DISCARD), 1u);
    Render::FlushDynamicVertices(2);
    EXPECT_EQ(Calls().Count(Gfx::Call("DrawIndexedPrimitive").Arg(3, 4u).Arg(5, 2u)), 1u);
    (void)before;
}

// A batch forgotten without a draw takes its indices with it: the next
// batch draws from its own, never from the forgotten ones.
TEST_F(DynamicVertices, ADiscardedBatchIsNeverDrawn) {
    NextFrame();
    ASSERT_NE(Quads(3), nullptr);
    Render::DiscardDynamicVertices();
    EXPECT_FALSE(Render::HasPendingVertices());
    u16* ix = nullptr;
    u32 b = 0;
    ASSERT_NE(Render::LockDynamicVertices(Render::kTriangles, 2, 3, 3, &ix, &b), nullptr);
    ix[0] = u16(b), ix[1] = u16(b + 1), ix[2] = u16(b + 2);
    Render::FlushDynamicVertices(2);
    // One triangle from index 18 on (the forgotten batch's 18 indices stay unused).
    EXPECT_EQ(Calls().Count(Gfx::Call("DrawIndexedPrimitive").Arg(4, 18u).Arg(5, 1u)), 1u);
}

// A ring still locked when its frame ends (an effect's own ring, reserved
// and never unlocked) starts the next frame with a fresh lock, so its first
// elements land at the start of the buffer, not before its old lock.
TEST_F(DynamicVertices, ALockLeftAtTheEndOfAFrameIsNotWrittenThroughAgain) {
    DynamicVertexBuffer* ring = DynamicVertexBuffer::Create(256, 32, D3DUSAGE_DYNAMIC, false);
    ASSERT_NE(ring, nullptr);
    NextFrame();
    ASSERT_NE(ring->Reserve(nullptr, 4), nullptr);
    ring->Unlock();
    ASSERT_NE(ring->Reserve(nullptr, 4), nullptr);  // locked from element 4 on, and left so
    ASSERT_TRUE(ring->Locked());
    EXPECT_EQ(ring->lockBase, 4u);
    NextFrame();
    u32 first = 99;
    auto* again = static_cast<u8*>(ring->Reserve(&first, 4));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(first, 0u);
    EXPECT_EQ(ring->lockBase, 0u);
    EXPECT_EQ(Calls().Count(Gfx::Call("VertexBuffer.Lock").Arg(1, 0u).Arg(3, D3DLOCK_DISCARD)), 1u);
    ring->Unlock();
    void* start = nullptr;
    ASSERT_EQ(ring->VertexBuffer()->Lock(0, 0, &start, D3DLOCK_READONLY), D3D_OK);
    EXPECT_EQ(static_cast<void*>(again), start);
    ring->VertexBuffer()->Unlock();
}

TEST_F(DynamicVertices, TheRingsHelpers) {
    // LockRange reaches the element range asked for.
    DynamicVertexBuffer* ring = DynamicVertexBuffer::Create(64, 8, D3DUSAGE_DYNAMIC, false);
    ASSERT_NE(ring, nullptr);
    Calls().Clear();
    void* p = IndexBuffer::LockRange(*ring, 5, 10, D3DLOCK_NOOVERWRITE);
    EXPECT_NE(p, nullptr);
    EXPECT_EQ(Calls().Count(Gfx::Call("VertexBuffer.Lock").Arg(1, 40u).Arg(2, 80u).Arg(3, D3DLOCK_NOOVERWRITE)), 1u);
    ring->VertexBuffer()->Unlock();
    // Reserve: the last element that fits, then none.
    NextFrame();
    u32 first = 0;
    EXPECT_NE(ring->Reserve(&first, 63), nullptr);
    EXPECT_NE(ring->Reserve(&first, 1), nullptr);
    EXPECT_EQ(first, 63u);
    EXPECT_EQ(ring->Reserve(&first, 1), nullptr);
    EXPECT_EQ(ring->position, 64u);
    EXPECT_EQ(ring->Reserve(nullptr, 0xFFFFFFFFu), nullptr);  // no wrap-around of the sum
    ring->Unlock();
    // The buffer usage word.
    u32 usage = 0;
    Dx::modulate2x.Set(true);
    Dx::vertexShader.Set(false);
    Dx::fixedFunction.Set(true);
    EXPECT_EQ(Texture::MakeCreateFlags(&usage, 2, true, false), u32(D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC));
    EXPECT_EQ(Texture::MakeCreateFlags(&usage, 12, false, true), u32(D3DUSAGE_WRITEONLY | D3DUSAGE_SOFTWAREPROCESSING |
                                                                     D3DUSAGE_POINTS));
    Dx::modulate2x.Set(false);
    EXPECT_EQ(Texture::MakeCreateFlags(&usage, 2, true, false), u32(D3DUSAGE_DYNAMIC));
    EXPECT_EQ(usage, u32(D3DUSAGE_DYNAMIC));
}

TEST_F(DynamicVertices, ADynamicTextureIsAPowerOfTwoWithItsPixelBuffer) {
    DynamicTexture one(300, 200, 5, 0, 0);
    ASSERT_NE(one.GetTexture(), nullptr);
    EXPECT_EQ(one.GetTexture()->GetWidth(false), 512);
    EXPECT_EQ(one.GetTexture()->GetHeight(false), 256);
    EXPECT_EQ(one.GetTexture()->flags, Texture::kDynamicFlag);
    EXPECT_NE(one.pixels, nullptr);
    EXPECT_EQ(one.textures[1], nullptr);
    EXPECT_EQ(Calls().Count(Gfx::Call("CreateTexture").Arg(0, 512u).Arg(1, 256u).Arg(2, 1u).Arg(4, D3DFMT_R5G6B5)),
              1u);
    DynamicTexture three(1024, 512, 7, 0, 1);
    EXPECT_TRUE(three.textures[0] && three.textures[1] && three.textures[2]);
    DynamicTexture unsized(16, 16, 10, 0, 0);
    EXPECT_EQ(unsized.pixels, nullptr);  // a format without a pixel size gets no buffer
    EXPECT_EQ(DynamicTexture::NextPowerOfTwo(0), 1u);
    EXPECT_EQ(DynamicTexture::NextPowerOfTwo(1), 1u);
    EXPECT_EQ(DynamicTexture::NextPowerOfTwo(3), 4u);
    EXPECT_EQ(DynamicTexture::NextPowerOfTwo(1024), 1024u);
}

// Dynamic textures in the default pool (the video's frames, three of them)
// across a reset: released before it (else the device refuses to reset),
// made again after it and uploaded into as before.
TEST_F(DynamicVertices, ADefaultPoolDynamicTextureIsMadeAgainAfterAReset) {
    DynamicTexture video(64, 32, 7, D3DPOOL_DEFAULT, 1);
    ASSERT_EQ(Device::Reset() & (Render::kDeviceReady | Render::kDeviceLost), u32(Render::kDeviceReady))
        << "the device resets";
    for (u32 i = 0; i < DynamicTexture::kMaxTextures; ++i) {
        ASSERT_NE(video.deviceTextures[i], nullptr) << i;
        EXPECT_EQ(video.textures[i]->texture, video.deviceTextures[i]) << i;
        D3DSURFACE_DESC desc{};
        ASSERT_EQ(video.deviceTextures[i]->GetLevelDesc(0, &desc), D3D_OK);
        EXPECT_EQ(desc.Pool, D3DPOOL_DEFAULT);
        EXPECT_EQ(desc.Width, 64u);
        EXPECT_EQ(desc.Usage & D3DUSAGE_DYNAMIC, u32(D3DUSAGE_DYNAMIC));
    }
    EXPECT_EQ(Calls().Count(Gfx::Call("CreateTexture").Arg(0, 64u).Arg(1, 32u)), 6u) << "three before, three after";
    // An upload reaches the new texture.
    video.SetCopySize(64 * 4, 32);
    Calls().Clear();
    video.Upload();
    EXPECT_EQ(Calls().Count(Gfx::Call("Texture.LockRect")), 1u);
    // A second reset goes as well.
    EXPECT_EQ(Device::Reset() & Render::kDeviceLost, 0u);
}

// An upload copies the set rows into the current texture and nothing past
// the pixel buffer or the texture: a copy size larger than either is cut.
TEST_F(DynamicVertices, AnUploadStaysInsideTheBufferAndTheTexture) {
    struct Case {
        const char* what;
        u32 width, height, format, flags;
        u32 rowBytes, rows;
        u32 wantRows, wantBytes;  // copied
    };
    const Case cases[] = {
        {"the whole picture", 4, 4, 7, 0, 16, 4, 4, 16},
        {"a part of each row", 4, 4, 7, 0, 8, 2, 2, 8},
        {"rows past the buffer", 4, 3, 7, 0, 16, 4, 3, 16},
        {"rows past the texture", 4, 4, 7, 0, 8, 8, 4, 8},
        {"a row wider than the texture", 3, 2, 5, 0, 12, 2, 1, 8},
        {"a row wider than the buffer", 2, 4, 7, 0, 64, 4, 0, 0},
        {"triple-buffered: the second texture", 4, 4, 7, 1, 12, 4, 4, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DynamicTexture t(c.width, c.height, c.format, 0, c.flags);
        ASSERT_TRUE(t.Usable());
        const u32 bytes = u32(DynamicTexture::BytesPerPixel(c.format));
        for (u32 i = 0; i < c.width * c.height * bytes; ++i) t.pixels[i] = u8(i + 1);
        t.SetCopySize(c.rowBytes, c.rows);
        EXPECT_EQ(t.rowPixels, c.rowBytes / bytes);
        t.Upload();
        IDirect3DTexture9* target = t.deviceTextures[c.flags ? 1 : 0];
        D3DLOCKED_RECT locked{};
        ASSERT_EQ(target->LockRect(0, &locked, nullptr, 0), D3D_OK);
        const auto* got = static_cast<const u8*>(locked.pBits);
        for (u32 y = 0; y < t.textureHeight; ++y) {
            for (u32 x = 0; x < t.textureWidth * bytes; ++x) {
                const u8 want = y < c.wantRows && x < c.wantBytes ? u8(y * c.rowBytes + x + 1) : 0;
                ASSERT_EQ(got[y * u32(locked.Pitch) + x], want) << "row " << y << " byte " << x;
            }
        }
        target->UnlockRect(0);
    }
}

// A format without a pixel size has no buffer length and no row length: it
// is refused rather than copied with a size of -1.
TEST_F(DynamicVertices, AFormatWithoutAPixelSizeIsRefused) {
    Calls().Clear();
    DynamicTexture t(16, 16, 10, 0, 1);
    EXPECT_FALSE(t.Usable());
    EXPECT_EQ(t.GetTexture(), nullptr);
    EXPECT_EQ(t.CurrentTexture(), nullptr);
    EXPECT_EQ(Calls().Count(Gfx::Call("CreateTexture")), 0u);
    t.SetCopySize(64, 16);
    EXPECT_EQ(t.rowPixels, 0u);
    t.Upload();  // nothing to copy into
    EXPECT_EQ(t.BufferBytes(), 0u);
}

}  // namespace
