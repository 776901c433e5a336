// Resources of the recording backend: lock round trips, pitches, lock
// ranges, buffer lock flags and reference counts.
#include "tests/platform/gfx_fixture.h"

#include "platform/gfx/formats.h"

#include <cstring>

using GfxTest::Rig;

namespace {

// One format with the layout a lock should show. A block format never goes below one block, so
// even a 1x1 level of DXT1 has a pitch of 8.
struct FormatCase {
    D3DFORMAT format;
    u32 width, height;
    i32 pitch;        // of level 0
    u32 rows;         // rows (block rows) of level 0
    i32 lastPitch;    // of the last level of a full chain
};

// Every format the game loads textures in, with its pitch: DXT pitches are
// the bytes of one row of 4x4 blocks.
const FormatCase kFormats[] = {
    {D3DFMT_DXT1, 64, 32, 16 * 8, 8, 8},
    {D3DFMT_DXT5, 64, 32, 16 * 16, 8, 16},
    {D3DFMT_A8, 64, 32, 64, 32, 1},
    {D3DFMT_P8, 64, 32, 64, 32, 1},
    {D3DFMT_R5G6B5, 64, 32, 128, 32, 2},
    {D3DFMT_X8R8G8B8, 64, 32, 256, 32, 4},
    {D3DFMT_A4R4G4B4, 64, 32, 128, 32, 2},
    {D3DFMT_A1R5G5B5, 64, 32, 128, 32, 2},
    {D3DFMT_A8R8G8B8, 64, 32, 256, 32, 4},
    {D3DFMT_X1R5G5B5, 64, 32, 128, 32, 2},
};

}  // namespace

// All levels are written before any is read back, so a level that overlapped another in memory
// would be caught.
TEST(GfxResources, EveryFormatRoundTripsEveryLevelWithItsPitch) {
    Rig rig;
    GfxTest::OpenRecording(rig);
    for (const FormatCase& c : kFormats) {
        SCOPED_TRACE(Gfx::FormatName(c.format));
        IDirect3DTexture9* tex = nullptr;
        ASSERT_EQ(rig.device->CreateTexture(c.width, c.height, 0, 0, c.format, D3DPOOL_MANAGED, &tex, nullptr),
                  D3D_OK);
        const u32 levels = tex->GetLevelCount();
        EXPECT_EQ(levels, 7u);  // 64x32 down to 1x1
        std::vector<std::vector<u8>> written(levels);
        for (u32 l = 0; l < levels; ++l) {
            D3DLOCKED_RECT lr{};
            ASSERT_EQ(tex->LockRect(l, &lr, nullptr, 0), D3D_OK);
            D3DSURFACE_DESC d{};
            ASSERT_EQ(tex->GetLevelDesc(l, &d), D3D_OK);
            // Rows are counted in the format's own unit: 32 texel rows are 8 block rows in DXT,
            // and levels under 4 texels high still have one.
            const u32 rows = Gfx::RowCount(c.format, d.Height);
            if (l == 0) {
                EXPECT_EQ(lr.Pitch, c.pitch);
                EXPECT_EQ(rows, c.rows);
            }
            if (l == levels - 1) {
                EXPECT_EQ(lr.Pitch, c.lastPitch);
            }
            written[l].resize(static_cast<size_t>(lr.Pitch) * rows);
            // The pattern depends on the position, the level and the format. Level 1 starts 13
            // higher than level 0, for example, so swapped levels would not compare equal.
            for (size_t i = 0; i < written[l].size(); ++i) written[l][i] = static_cast<u8>(i * 7 + l * 13 + c.format);
            std::memcpy(lr.pBits, written[l].data(), written[l].size());
            ASSERT_EQ(tex->UnlockRect(l), D3D_OK);
        }
        for (u32 l = 0; l < levels; ++l) {
            D3DLOCKED_RECT lr{};
            ASSERT_EQ(tex->LockRect(l, &lr, nullptr, D3DLOCK_READONLY), D3D_OK);
            EXPECT_EQ(std::memcmp(lr.pBits, written[l].data(), written[l].size()), 0) << "level " << l;
            tex->UnlockRect(l);
        }
        tex->Release();
    }
}

// Gives each face its own fill byte and reads them back only after all six are written, so faces
// sharing memory would show the last value.
TEST(GfxResources, CubeFacesAreSeparate) {
    Rig rig;
    GfxTest::OpenRecording(rig);
    IDirect3DCubeTexture9* cube = nullptr;
    ASSERT_EQ(rig.device->CreateCubeTexture(16, 0, 0, D3DFMT_DXT1, D3DPOOL_MANAGED, &cube, nullptr), D3D_OK);
    // A 16-texel edge halves through 8, 4 and 2 to 1, which makes five levels.
    EXPECT_EQ(cube->GetLevelCount(), 5u);
    for (u32 face = 0; face < 6; ++face) {
        D3DLOCKED_RECT lr{};
        ASSERT_EQ(cube->LockRect(face, 1, &lr, nullptr, 0), D3D_OK);
        EXPECT_EQ(lr.Pitch, 16);  // 8x8: two blocks a row
        // Level 1 is 8x8 texels, or 2x2 blocks of 8 bytes, so 32 bytes fill it completely and byte
        // 31, read below, is its last.
        std::memset(lr.pBits, static_cast<int>(face + 1), 32);
        cube->UnlockRect(face, 1);
    }
    for (u32 face = 0; face < 6; ++face) {
        D3DLOCKED_RECT lr{};
        ASSERT_EQ(cube->LockRect(face, 1, &lr, nullptr, D3DLOCK_READONLY), D3D_OK);
        EXPECT_EQ(static_cast<const u8*>(lr.pBits)[31], face + 1);
        cube->UnlockRect(face, 1);
    }
    // Faces are numbered 0 to 5, so 6 is out of range.
    EXPECT_EQ(cube->LockRect(6, 0, nullptr, nullptr, 0), D3DERR_INVALIDCALL);
    cube->Release();
}

// Covers lock pairing, rectangle bounds, block alignment and the pools that allow a lock at all.
TEST(GfxResources, LockRulesOfSurfaces) {
    Rig rig;
    GfxTest::OpenRecording(rig);
    IDirect3DTexture9* tex = nullptr;
    ASSERT_EQ(rig.device->CreateTexture(16, 16, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex, nullptr), D3D_OK);
    D3DLOCKED_RECT lr{};
    // Unlocking what is not locked, and locking twice, are refused.
    EXPECT_EQ(tex->UnlockRect(0), D3DERR_INVALIDCALL);
    ASSERT_EQ(tex->LockRect(0, &lr, nullptr, 0), D3D_OK);
    EXPECT_EQ(tex->LockRect(0, &lr, nullptr, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(tex->UnlockRect(0), D3D_OK);
    EXPECT_EQ(tex->LockRect(1, &lr, nullptr, 0), D3DERR_INVALIDCALL);  // no such level

    // The right and bottom edges are exclusive: 16 is allowed on a 16-texel level and 17 is not.
    struct RectCase {
        RECT rect;
        HRESULT expect;
        i32 offset;  // bytes from the level's start
    };
    // For the first case the offset is 2 rows of 64 bytes plus 4 texels of 4 bytes, 144 in all.
    const RectCase cases[] = {
        {{4, 2, 8, 6}, D3D_OK, 2 * 64 + 4 * 4},
        {{0, 0, 16, 16}, D3D_OK, 0},
        {{0, 0, 17, 16}, D3DERR_INVALIDCALL, 0},   // past the right edge
        {{0, 10, 4, 17}, D3DERR_INVALIDCALL, 0},   // past the bottom
        {{-1, 0, 4, 4}, D3DERR_INVALIDCALL, 0},
        {{4, 4, 4, 8}, D3DERR_INVALIDCALL, 0},     // empty
    };
    ASSERT_EQ(tex->LockRect(0, &lr, nullptr, 0), D3D_OK);
    // The address is kept after the unlock for comparison only, which relies on the level staying
    // at one place in memory between locks.
    u8* base = static_cast<u8*>(lr.pBits);
    tex->UnlockRect(0);
    for (const RectCase& c : cases) {
        HRESULT hr = tex->LockRect(0, &lr, &c.rect, 0);
        EXPECT_EQ(hr, c.expect) << c.rect.left << "," << c.rect.top << "," << c.rect.right << "," << c.rect.bottom;
        // Only a granted lock is undone. Leaving one open would make the next case fail for the
        // wrong reason.
        if (hr == D3D_OK) {
            EXPECT_EQ(static_cast<u8*>(lr.pBits) - base, c.offset);
            tex->UnlockRect(0);
        }
    }
    tex->Release();

    // Block formats lock whole blocks.
    ASSERT_EQ(rig.device->CreateTexture(16, 16, 1, 0, D3DFMT_DXT5, D3DPOOL_MANAGED, &tex, nullptr), D3D_OK);
    // DXT blocks are 4x4 texels. All edges of the first rectangle are multiples of 4, while the
    // second starts at 2.
    RECT aligned{4, 8, 12, 16}, unaligned{2, 0, 8, 4};
    ASSERT_EQ(tex->LockRect(0, &lr, &aligned, 0), D3D_OK);
    tex->UnlockRect(0);
    EXPECT_EQ(tex->LockRect(0, &lr, &unaligned, 0), D3DERR_INVALIDCALL);
    tex->Release();

    // A DXT texture must start at whole blocks; DEFAULT-pool textures lock only when dynamic.
    EXPECT_EQ(rig.device->CreateTexture(6, 8, 1, 0, D3DFMT_DXT1, D3DPOOL_MANAGED, &tex, nullptr), D3DERR_INVALIDCALL);
    // The variable still held the address of the texture released above, so null here shows that a
    // failed creation clears the output pointer.
    EXPECT_EQ(tex, nullptr);
    ASSERT_EQ(rig.device->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &tex, nullptr), D3D_OK);
    // The texture was created in the DEFAULT pool without D3DUSAGE_DYNAMIC, so even a plain lock
    // of the whole level is refused.
    EXPECT_EQ(tex->LockRect(0, &lr, nullptr, 0), D3DERR_INVALIDCALL);
    tex->Release();
}

// Runs the offset, size and flag rules on a dynamic vertex buffer, then the rules that differ for
// a static index buffer.
TEST(GfxResources, BufferLocks) {
    Rig rig;
    GfxTest::OpenRecording(rig);
    IDirect3DVertexBuffer9* vb = nullptr;
    ASSERT_EQ(rig.device->CreateVertexBuffer(256, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT, &vb,
                                             nullptr),
              D3D_OK);
    void* whole = nullptr;
    void* part = nullptr;
    // Offset 0 with size 0 locks the whole buffer.
    ASSERT_EQ(vb->Lock(0, 0, &whole, D3DLOCK_DISCARD), D3D_OK);
    std::memset(whole, 0x5A, 256);
    ASSERT_EQ(vb->Unlock(), D3D_OK);
    ASSERT_EQ(vb->Lock(64, 32, &part, D3DLOCK_NOOVERWRITE), D3D_OK);
    // A partial lock returns the address of its own first byte, not the start of the buffer. The
    // comparison needs the data to stay in place after the DISCARD lock.
    EXPECT_EQ(static_cast<u8*>(part) - static_cast<u8*>(whole), 64);
    EXPECT_EQ(static_cast<u8*>(part)[0], 0x5A);  // the data round-trips
    ASSERT_EQ(vb->Unlock(), D3D_OK);
    EXPECT_EQ(vb->Unlock(), D3DERR_INVALIDCALL);
    // 250 + 8 is 258, two bytes beyond the 256 of the buffer.
    EXPECT_EQ(vb->Lock(250, 8, &part, 0), D3DERR_INVALIDCALL);   // past the end
    // Size 0 means "to the end", but an offset beyond the end is still refused.
    EXPECT_EQ(vb->Lock(257, 0, &part, 0), D3DERR_INVALIDCALL);
    // From offset 200 this covers the remaining 56 bytes.
    EXPECT_EQ(vb->Lock(200, 0, &part, D3DLOCK_READONLY), D3D_OK);  // to the end
    vb->Unlock();
    D3DVERTEXBUFFER_DESC vd{};
    ASSERT_EQ(vb->GetDesc(&vd), D3D_OK);
    EXPECT_EQ(vd.Size, 256u);
    EXPECT_EQ(vd.Pool, D3DPOOL_DEFAULT);
    vb->Release();

    IDirect3DIndexBuffer9* ib = nullptr;
    ASSERT_EQ(rig.device->CreateIndexBuffer(64, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib, nullptr), D3D_OK);
    // Discarding is for dynamic buffers only.
    EXPECT_EQ(ib->Lock(0, 0, &part, D3DLOCK_DISCARD), D3DERR_INVALIDCALL);
    EXPECT_EQ(ib->Lock(0, 0, &part, 0), D3D_OK);
    ib->Unlock();
    ib->Release();
    // An index buffer takes index formats only, so a colour format is an error.
    EXPECT_EQ(rig.device->CreateIndexBuffer(64, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &ib, nullptr),
              D3DERR_INVALIDCALL);
}

// Release returns the number of references left, which the test uses to see who else holds the
// texture.
TEST(GfxResources, SurfacesOfATextureKeepItAlive) {
    Rig rig;
    GfxTest::OpenRecording(rig);
    IDirect3DTexture9* tex = nullptr;
    ASSERT_EQ(rig.device->CreateTexture(8, 8, 2, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex, nullptr), D3D_OK);
    IDirect3DSurface9* level1 = nullptr;
    ASSERT_EQ(tex->GetSurfaceLevel(1, &level1), D3D_OK);
    EXPECT_EQ(tex->Release(), 1u);  // the surface still holds the texture
    D3DSURFACE_DESC d{};
    ASSERT_EQ(level1->GetDesc(&d), D3D_OK);
    // Level 1 of an 8x8 texture is 4x4, and it can still be described after the test has given up
    // its own texture reference.
    EXPECT_EQ(d.Width, 4u);
    // This drops the last reference and the texture goes with it, so tex must not be used until
    // the next CreateTexture sets it again.
    EXPECT_EQ(level1->Release(), 0u);

    // Bound textures are held by the device until unbound.
    ASSERT_EQ(rig.device->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex, nullptr), D3D_OK);
    ASSERT_EQ(rig.device->SetTexture(0, tex), D3D_OK);
    EXPECT_EQ(tex->Release(), 1u);
    IDirect3DBaseTexture9* bound = nullptr;
    ASSERT_EQ(rig.device->GetTexture(0, &bound), D3D_OK);
    EXPECT_EQ(bound, tex);
    // GetTexture adds a reference for the caller, which has to be given back.
    bound->Release();
    // The device held the last reference, so unbinding is what frees the texture.
    ASSERT_EQ(rig.device->SetTexture(0, nullptr), D3D_OK);
}

// A texture does not keep its device alive, so a caller may release the two in either order.
TEST(GfxResources, ResourceOutlivingItsDeviceReleasesSafely) {
    IDirect3D9* d3d = Gfx::CreateRecordingDirect3D(Gfx::CapsProfile::Full());
    D3DPRESENT_PARAMETERS p = GfxTest::WindowedParams();
    IDirect3DDevice9* device = nullptr;
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &p, &device), D3D_OK);
    IDirect3DTexture9* tex = nullptr;
    ASSERT_EQ(device->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex, nullptr), D3D_OK);
    d3d->Release();  // the device keeps the Direct3D object
    device->Release();
    IDirect3DDevice9* gone = nullptr;
    // With the device gone there is nothing to hand out, and the call reports an error.
    EXPECT_EQ(tex->GetDevice(&gone), D3DERR_INVALIDCALL);
    D3DLOCKED_RECT lr{};
    // The texels of a managed texture stay reachable without the device, so locking still works.
    EXPECT_EQ(tex->LockRect(0, &lr, nullptr, 0), D3D_OK);
    EXPECT_EQ(tex->UnlockRect(0), D3D_OK);
    tex->Release();
}
