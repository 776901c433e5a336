// The textured 2D shapes: the corner record's layout and a quad's vertices
// and two triangles as they reach the rings.
#include <cstring>

#include "graphics/dynamic_vertex_buffer.h"
#include "ui/textured_shapes.h"
#include "tests/graphics/graphics_fixture.h"

namespace {

using CupidGame::ShapeCorner;

TEST(CupidShapes, ACornerHoldsItsColourBlueFirstAndItsPairsAsGiven) {
    ShapeCorner c{};
    CupidGame::ShapeInit(&c, 1.5f, -2.0f, 0.25f, 10, 20, 30, 40, 0.125f, 0.5f, 0.75f, 1.0f);
    u8 bytes[32];
    std::memcpy(bytes, &c, sizeof bytes);
    f32 f[8];
    std::memcpy(f, bytes, sizeof f);
    EXPECT_EQ(f[0], 1.5f);
    EXPECT_EQ(f[1], -2.0f);
    EXPECT_EQ(f[2], 0.25f);
    EXPECT_EQ(bytes[12], 30);  // blue
    EXPECT_EQ(bytes[13], 20);  // green
    EXPECT_EQ(bytes[14], 10);  // red
    EXPECT_EQ(bytes[15], 40);  // alpha
    EXPECT_EQ(f[4], 0.125f);
    EXPECT_EQ(f[5], 0.5f);
    EXPECT_EQ(f[6], 0.75f);
    EXPECT_EQ(f[7], 1.0f);
}

class CupidShapeDraw : public GfxTest::GraphicsTest {
protected:
    void SetUp() override {
        StartWithMode();
        Dx::modulate2x.Set(true);  // the colours reach the ring as written
        Render::InitPrimitiveTables();
    }
};

TEST_F(CupidShapeDraw, AQuadIsFourCornersInOrderAndTwoTrianglesSharingTheFirst) {
    ShapeCorner q[4];
    for (int k = 0; k < 4; ++k) {
        CupidGame::ShapeInit(&q[k], f32(k), f32(10 * k), 0.0f, u8(k), 2, 3, 255, 0.1f * f32(k), 0, 0, 1);
    }
    // A first quad moves the second's first vertex off zero.
    ASSERT_TRUE(CupidGame::DrawShape(q[3], q[2], q[1], q[0]));
    ASSERT_TRUE(CupidGame::DrawShape(q[0], q[1], q[2], q[3]));
    Render::FlushDynamicVertices(2);

    void* data = nullptr;
    IDirect3DVertexBuffer9* vb = Render::DynamicFormat(2).buffer->VertexBuffer();
    ASSERT_EQ(vb->Lock(0, 0, &data, D3DLOCK_READONLY), D3D_OK);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(std::memcmp(static_cast<u8*>(data) + 32 * (4 + k), &q[k], 32), 0) << k;
        EXPECT_EQ(std::memcmp(static_cast<u8*>(data) + 32 * k, &q[3 - k], 32), 0) << k;
    }
    vb->Unlock();

    IDirect3DIndexBuffer9* ib = Render::IndexRing()->IndexBufferObject();
    ASSERT_EQ(ib->Lock(0, 0, &data, D3DLOCK_READONLY), D3D_OK);
    const u16 expected[12] = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
    EXPECT_EQ(std::memcmp(data, expected, sizeof expected), 0);
    ib->Unlock();
}

}  // namespace
