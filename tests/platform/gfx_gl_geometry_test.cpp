// Geometry on the OpenGL device: vertex and index buffers and their lock
// modes, declarations over several streams, primitive kinds, indexed draws
// with a base vertex, and draws that would read outside their buffers.
#include "tests/platform/gfx_gl_golden.h"

#include <cstring>

using GfxGolden::FillRect;
using GfxGolden::FillTriangle;
using GfxGolden::Picture;
using GfxGolden::Rig;
using GfxGolden::ScreenVertex;

namespace {

// One slot of a vertex buffer. Slot n starts at byte n * kQuadBytes, which is vertex 4 * n, so a
// draw of slot 1 starts at vertex 4.
constexpr u32 kQuadBytes = 4 * sizeof(ScreenVertex);

// Corners go upper left, upper right, lower left, lower right, the order a strip of two triangles
// needs. With rhw = 1 the coordinates are pixels already and no transform applies.
void Quad(ScreenVertex* q, f32 x0, f32 y0, f32 x1, f32 y1, D3DCOLOR c) {
    q[0] = {x0, y0, 0.5f, 1.0f, c, 0, 0};
    q[1] = {x1, y0, 0.5f, 1.0f, c, 0, 0};
    q[2] = {x0, y1, 0.5f, 1.0f, c, 0, 0};
    q[3] = {x1, y1, 0.5f, 1.0f, c, 0, 0};
}

// Switches off what could hide or recolour a quad. The settings stay on the device, so a second
// frame need not call this again.
void Plain(IDirect3DDevice9* d) {
    d->SetRenderState(D3DRS_LIGHTING, 0);
    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    d->SetFVF(GfxGolden::kScreenFvf);
}

// Locks exactly one slot, with the lock mode in flags; 0 is an ordinary lock. An ASSERT that fails
// here leaves only this helper, not the test that called it.
void WriteQuad(IDirect3DVertexBuffer9* vb, u32 slot, u32 flags, f32 x0, f32 y0, f32 x1, f32 y1, D3DCOLOR c) {
    void* p = nullptr;
    ASSERT_EQ(vb->Lock(slot * kQuadBytes, kQuadBytes, &p, flags), D3D_OK);
    ScreenVertex q[4];
    Quad(q, x0, y0, x1, y1, c);
    std::memcpy(p, q, kQuadBytes);
    ASSERT_EQ(vb->Unlock(), D3D_OK);
}

}  // namespace

// Follows the usual streaming pattern: discard, draw, append behind the drawn part, draw, and
// discard again in the next frame.
TEST(GfxGlGeometry, DynamicBufferLocksDiscardAndAppend) {
    Rig rig;
    GOLDEN_OPEN_OR_SKIP(rig);
    IDirect3DDevice9* d = rig.device;
    IDirect3DVertexBuffer9* vb = nullptr;
    // Both lock modes below belong to dynamic buffers, and a dynamic buffer cannot live in the
    // managed pool.
    ASSERT_EQ(d->CreateVertexBuffer(4 * kQuadBytes, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, GfxGolden::kScreenFvf,
                                    D3DPOOL_DEFAULT, &vb, nullptr),
              D3D_OK);
    // Frame 1: a discarding lock, then an appending one; both quads show.
    ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), D3D_OK);
    ASSERT_EQ(d->BeginScene(), D3D_OK);
    Plain(d);
    d->SetStreamSource(0, vb, 0, sizeof(ScreenVertex));
    WriteQuad(vb, 0, D3DLOCK_DISCARD, 3.5f, 3.5f, 27.5f, 27.5f, 0xFFFF0000);
    ASSERT_EQ(d->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
    // NOOVERWRITE promises to leave alone whatever earlier draws still read. Slot 1 has not been
    // drawn yet, so the promise holds, and the first quad must survive in the finished frame.
    WriteQuad(vb, 1, D3DLOCK_NOOVERWRITE, 35.5f, 35.5f, 59.5f, 59.5f, 0xFF00FF00);
    ASSERT_EQ(d->DrawPrimitive(D3DPT_TRIANGLESTRIP, 4, 2), D3D_OK);
    std::vector<u32> first = GfxGolden::Finish(d);
    Picture want(64, 64, 0xFF000000);
    FillRect(want, 3.5f, 3.5f, 27.5f, 27.5f, 0xFFFF0000);
    FillRect(want, 35.5f, 35.5f, 59.5f, 59.5f, 0xFF00FF00);
    EXPECT_TRUE(GfxGolden::Matches("vb_discard_append", first, want, 0));
    // Frame 2: a discard starts over; the second slot is not drawn.
    ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), D3D_OK);
    ASSERT_EQ(d->BeginScene(), D3D_OK);
    // After a discard the old contents count as lost, slot 1 included. The quad moves to a new
    // place and colour, so leftovers of frame 1 would be seen.
    WriteQuad(vb, 0, D3DLOCK_DISCARD, 35.5f, 3.5f, 59.5f, 27.5f, 0xFF0000FF);
    ASSERT_EQ(d->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
    std::vector<u32> second = GfxGolden::Finish(d);
    Picture want2(64, 64, 0xFF000000);
    FillRect(want2, 35.5f, 3.5f, 59.5f, 27.5f, 0xFF0000FF);
    EXPECT_TRUE(GfxGolden::Matches("vb_discard_again", second, want2, 0));
    // The stream is unbound before the test gives up its reference, so the device is not left with
    // this buffer as its source.
    d->SetStreamSource(0, nullptr, 0, 0);
    vb->Release();
}

// Rewrites one half of a static buffer after it has been drawn from; the other half has to keep
// its red quad.
TEST(GfxGlGeometry, StaticBufferPartialLockUpdatesOnlyItsRange) {
    Rig rig;
    GOLDEN_OPEN_OR_SKIP(rig);
    IDirect3DDevice9* d = rig.device;
    IDirect3DVertexBuffer9* vb = nullptr;
    ASSERT_EQ(d->CreateVertexBuffer(2 * kQuadBytes, 0, GfxGolden::kScreenFvf, D3DPOOL_MANAGED, &vb, nullptr), D3D_OK);
    WriteQuad(vb, 0, 0, 3.5f, 3.5f, 27.5f, 27.5f, 0xFFFF0000);
    WriteQuad(vb, 1, 0, 35.5f, 35.5f, 59.5f, 59.5f, 0xFFFF0000);
    // Draws both slots and returns the frame. The checks are EXPECT because a lambda that returns
    // a value cannot use ASSERT.
    auto draw = [&] {
        EXPECT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), D3D_OK);
        EXPECT_EQ(d->BeginScene(), D3D_OK);
        Plain(d);
        d->SetStreamSource(0, vb, 0, sizeof(ScreenVertex));
        EXPECT_EQ(d->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
        EXPECT_EQ(d->DrawPrimitive(D3DPT_TRIANGLESTRIP, 4, 2), D3D_OK);
        return GfxGolden::Finish(d);
    };
    // This frame is thrown away. The draw makes the device use the old contents once, so the lock
    // that follows has to update a buffer already in use.
    draw();
    WriteQuad(vb, 1, 0, 35.5f, 35.5f, 59.5f, 59.5f, 0xFF00FFFF);
    std::vector<u32> frame = draw();
    Picture want(64, 64, 0xFF000000);
    FillRect(want, 3.5f, 3.5f, 27.5f, 27.5f, 0xFFFF0000);
    FillRect(want, 35.5f, 35.5f, 59.5f, 59.5f, 0xFF00FFFF);
    EXPECT_TRUE(GfxGolden::Matches("vb_partial", frame, want, 0));
    d->SetStreamSource(0, nullptr, 0, 0);
    vb->Release();
}

// Checks that the start index and the base vertex are both applied, each to its own buffer.
TEST(GfxGlGeometry, IndexedDrawsWithABaseVertex) {
    Rig rig;
    GOLDEN_OPEN_OR_SKIP(rig);
    IDirect3DDevice9* d = rig.device;
    IDirect3DVertexBuffer9* vb = nullptr;
    IDirect3DIndexBuffer9* ib = nullptr;
    ASSERT_EQ(d->CreateVertexBuffer(2 * kQuadBytes, 0, 0, D3DPOOL_MANAGED, &vb, nullptr), D3D_OK);
    ASSERT_EQ(d->CreateIndexBuffer(12 * 2, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib, nullptr), D3D_OK);
    WriteQuad(vb, 0, 0, 3.5f, 3.5f, 27.5f, 27.5f, 0xFFFF0000);
    WriteQuad(vb, 1, 0, 35.5f, 35.5f, 59.5f, 59.5f, 0xFF00FF00);
    void* p = nullptr;
    // An offset and size of 0 lock the whole buffer.
    ASSERT_EQ(ib->Lock(0, 0, &p, 0), D3D_OK);
    // The draw starts at index 6 and adds 4 to each index: 0, 1, 2, 2, 1, 3 become vertices 4, 5,
    // 6, 6, 5, 7, the green quad. The leading nines point past the eight vertices, so a draw that
    // started at index 0 could not give the right picture.
    const u16 indices[12] = {9, 9, 9, 9, 9, 9, 0, 1, 2, 2, 1, 3};
    std::memcpy(p, indices, sizeof(indices));
    ASSERT_EQ(ib->Unlock(), D3D_OK);
    ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), D3D_OK);
    ASSERT_EQ(d->BeginScene(), D3D_OK);
    Plain(d);
    d->SetStreamSource(0, vb, 0, sizeof(ScreenVertex));
    d->SetIndices(ib);
    // Indices 6..11 over the second quad (base vertex 4).
    ASSERT_EQ(d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 4, 0, 4, 6, 2), D3D_OK);
    std::vector<u32> frame = GfxGolden::Finish(d);
    Picture want(64, 64, 0xFF000000);
    // The red quad in vertices 0 to 3 must not appear; it would if the base vertex were ignored.
    FillRect(want, 35.5f, 35.5f, 59.5f, 59.5f, 0xFF00FF00);
    EXPECT_TRUE(GfxGolden::Matches("indexed_base", frame, want, 0));
    d->SetStreamSource(0, nullptr, 0, 0);
    d->SetIndices(nullptr);
    ib->Release();
    vb->Release();
}

TEST(GfxGlGeometry, PrimitiveKinds) {
    Rig rig;
    GOLDEN_OPEN_OR_SKIP(rig);
    IDirect3DDevice9* d = rig.device;
    ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), D3D_OK);
    ASSERT_EQ(d->BeginScene(), D3D_OK);
    Plain(d);
    Picture want(64, 64, 0xFF000000);
    // A fan: a square from its corner.
    ScreenVertex fan[4] = {{3.5f, 3.5f, 0.5f, 1, 0xFFFF0000, 0, 0},
                           {27.5f, 3.5f, 0.5f, 1, 0xFFFF0000, 0, 0},
                           {27.5f, 27.5f, 0.5f, 1, 0xFFFF0000, 0, 0},
                           {3.5f, 27.5f, 0.5f, 1, 0xFFFF0000, 0, 0}};
    // Corners run around the square here, unlike in Quad: the fan makes the triangles 0, 1, 2 and
    // 0, 2, 3.
    ASSERT_EQ(d->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, fan, sizeof(ScreenVertex)), D3D_OK);
    FillRect(want, 3.5f, 3.5f, 27.5f, 27.5f, 0xFFFF0000);
    // A list of one triangle.
    ScreenVertex tri[3] = {{35.5f, 3.5f, 0.5f, 1, 0xFF00FF00, 0, 0},
                           {59.5f, 3.5f, 0.5f, 1, 0xFF00FF00, 0, 0},
                           {35.5f, 27.5f, 0.5f, 1, 0xFF00FF00, 0, 0}};
    ASSERT_EQ(d->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, tri, sizeof(ScreenVertex)), D3D_OK);
    // The braces leave the interpolated values empty, as the shading function returns a fixed
    // colour.
    FillTriangle(want, {35.5f, 3.5f, {}}, {59.5f, 3.5f, {}}, {35.5f, 27.5f, {}},
                 [](const f32*, u32, u32) { return 0xFF00FF00u; });
    for (u32 y = 0; y < 30; ++y) {
        for (u32 x = 30; x < 64; ++x) {
            // The long side runs from (59.5, 3.5) to (35.5, 27.5), along x + y = 63. For whole
            // numbers the condition holds only on that diagonal, where pixel centres lie exactly
            // on the edge and may fall to either side.
            if (std::fabs(static_cast<f32>(x + y) - 63.0f) < 1.0f) want.Ignore(x, y);
        }
    }
    // Two horizontal lines in a list, drawn through 32-bit user indices.
    ScreenVertex line[4] = {{8, 40, 0.5f, 1, 0xFF0000FF, 0, 0},
                            {56, 40, 0.5f, 1, 0xFF0000FF, 0, 0},
                            {8, 50, 0.5f, 1, 0xFFFFFF00, 0, 0},
                            {56, 50, 0.5f, 1, 0xFFFFFF00, 0, 0}};
    const u32 lineIndices[4] = {0, 1, 2, 3};
    ASSERT_EQ(d->DrawIndexedPrimitiveUP(D3DPT_LINELIST, 0, 4, 2, lineIndices, D3DFMT_INDEX32, line,
                                        sizeof(ScreenVertex)),
              D3D_OK);
    // Only columns 9 to 54 are sure to be drawn. Whether a line includes the pixels at its ends
    // depends on rounding, so the loop after this one leaves columns 7, 8, 55 and 56 out of the
    // comparison.
    for (u32 x = 9; x < 55; ++x) {
        want.at(x, 40) = 0xFF0000FF;
        want.at(x, 50) = 0xFFFFFF00;
    }
    for (u32 y : {40u, 50u}) {
        for (u32 x : {7u, 8u, 55u, 56u}) want.Ignore(x, y);
    }
    std::vector<u32> frame = GfxGolden::Finish(d);
    EXPECT_TRUE(GfxGolden::Matches("primitive_kinds", frame, want, 0));
}

// Positions and colours come from separate buffers joined by a declaration.
TEST(GfxGlGeometry, DeclarationsOverTwoStreamsKeepColourOrder) {
    Rig rig;
    GOLDEN_OPEN_OR_SKIP(rig);
    IDirect3DDevice9* d = rig.device;
    // Both elements have offset 0 because offsets count from the start of a vertex within its own
    // stream. The strides, 16 and 4, are given when the streams are set.
    const D3DVERTEXELEMENT9 elements[] = {
        {0, 0, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_POSITIONT, 0},
        {1, 0, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0},
        D3DDECL_END(),
    };
    IDirect3DVertexDeclaration9* decl = nullptr;
    ASSERT_EQ(d->CreateVertexDeclaration(elements, &decl), D3D_OK);
    IDirect3DVertexBuffer9* positions = nullptr;
    IDirect3DVertexBuffer9* colours = nullptr;
    ASSERT_EQ(d->CreateVertexBuffer(4 * 16, 0, 0, D3DPOOL_MANAGED, &positions, nullptr), D3D_OK);
    ASSERT_EQ(d->CreateVertexBuffer(4 * 4, 0, 0, D3DPOOL_MANAGED, &colours, nullptr), D3D_OK);
    const f32 pos[4][4] = {{7.5f, 7.5f, 0.5f, 1}, {55.5f, 7.5f, 0.5f, 1}, {7.5f, 55.5f, 0.5f, 1}, {55.5f, 55.5f, 0.5f, 1}};
    void* p = nullptr;
    ASSERT_EQ(positions->Lock(0, 0, &p, 0), D3D_OK);
    std::memcpy(p, pos, sizeof(pos));
    positions->Unlock();
    // Stored as bytes B, G, R, A: 0xFF2080C0 is red 0x20, green 0x80, blue 0xC0.
    const D3DCOLOR c[4] = {0xFF2080C0, 0xFF2080C0, 0xFF2080C0, 0xFF2080C0};
    ASSERT_EQ(colours->Lock(0, 0, &p, 0), D3D_OK);
    std::memcpy(p, c, sizeof(c));
    colours->Unlock();
    ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), D3D_OK);
    ASSERT_EQ(d->BeginScene(), D3D_OK);
    d->SetRenderState(D3DRS_LIGHTING, 0);
    // The declaration takes the place of a vertex format code, so this test does not use Plain,
    // which would set one.
    d->SetVertexDeclaration(decl);
    d->SetStreamSource(0, positions, 0, 16);
    // Without stream 1 the draw would read nothing: refused.
    EXPECT_EQ(d->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3DERR_INVALIDCALL);
    d->SetStreamSource(1, colours, 0, 4);
    ASSERT_EQ(d->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
    std::vector<u32> frame = GfxGolden::Finish(d);
    Picture want(64, 64, 0xFF000000);
    // Red and blue differ, so reading the stored bytes in the wrong order would give 0xFFC08020
    // and fail.
    FillRect(want, 7.5f, 7.5f, 55.5f, 55.5f, 0xFF2080C0);
    EXPECT_TRUE(GfxGolden::Matches("two_streams", frame, want, 0));
    d->SetStreamSource(0, nullptr, 0, 0);
    d->SetStreamSource(1, nullptr, 0, 0);
    d->SetVertexDeclaration(nullptr);
    colours->Release();
    positions->Release();
    decl->Release();
}

// Compares return codes only; no picture is made. Each refused draw is too large in a different
// way, and one that fits stands between them to show that the setup itself is valid.
TEST(GfxGlGeometry, DrawsThatWouldReadOutsideTheirBuffersAreRefused) {
    Rig rig;
    GOLDEN_OPEN_OR_SKIP(rig);
    IDirect3DDevice9* d = rig.device;
    IDirect3DVertexBuffer9* a = nullptr;
    IDirect3DVertexBuffer9* b = nullptr;
    // Room for four positions of 16 bytes, enough for every draw below, so this buffer's size is
    // never the reason for a refusal.
    ASSERT_EQ(d->CreateVertexBuffer(4 * 16, 0, 0, D3DPOOL_MANAGED, &a, nullptr), D3D_OK);
    ASSERT_EQ(d->CreateVertexBuffer(2 * 4, 0, 0, D3DPOOL_MANAGED, &b, nullptr), D3D_OK);  // two colours only
    const D3DVERTEXELEMENT9 twoStreams[] = {
        {0, 0, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_POSITIONT, 0},
        {1, 0, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0},
        D3DDECL_END(),
    };
    // An element that runs past the stride.
    const D3DVERTEXELEMENT9 wide[] = {
        {0, 8, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_POSITIONT, 0},
        D3DDECL_END(),
    };
    IDirect3DVertexDeclaration9* d1 = nullptr;
    IDirect3DVertexDeclaration9* d2 = nullptr;
    ASSERT_EQ(d->CreateVertexDeclaration(twoStreams, &d1), D3D_OK);
    ASSERT_EQ(d->CreateVertexDeclaration(wide, &d2), D3D_OK);
    ASSERT_EQ(d->BeginScene(), D3D_OK);
    d->SetStreamSource(0, a, 0, 16);
    d->SetStreamSource(1, b, 0, 4);
    d->SetVertexDeclaration(d1);
    EXPECT_EQ(d->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3DERR_INVALIDCALL);  // four vertices, two colours
    // One line takes two vertices, 8 bytes of colour, exactly what the second buffer holds.
    EXPECT_EQ(d->DrawPrimitive(D3DPT_LINELIST, 0, 1), D3D_OK);
    d->SetVertexDeclaration(d2);
    // The element starts at byte 8 and is 16 bytes long, so it ends at 24, past the stride of 16.
    // Two such vertices would end at byte 40 of 64, so it is the stride, not the end of the
    // buffer, that has to refuse this draw.
    EXPECT_EQ(d->DrawPrimitive(D3DPT_LINELIST, 0, 1), D3DERR_INVALIDCALL);
    ASSERT_EQ(d->EndScene(), D3D_OK);
    d->SetStreamSource(0, nullptr, 0, 0);
    d->SetStreamSource(1, nullptr, 0, 0);
    d->SetVertexDeclaration(nullptr);
    d1->Release();
    d2->Release();
    a->Release();
    b->Release();
}
