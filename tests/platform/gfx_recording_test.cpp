// The recording backend's controls: the call log and its matcher, failure
// injection, scripted lost devices and cooperative answers, query timing and
// the capability profiles.
#include "tests/platform/gfx_fixture.h"

#include <cstdlib>

using Gfx::Call;
using GfxTest::Rig;

// A Call without Arg matches by name alone, and each Arg narrows the match to one value at one
// position, counted from 0.
TEST(GfxRecording, LogsCallsWithArgumentsInOrder) {
    Rig rig;
    GfxTest::OpenRecording(rig);
    // Emptying the log makes the first SetRenderState entry 0, which the index expected from Find
    // below depends on.
    rig.recorder->Log().Clear();
    ASSERT_EQ(rig.device->SetRenderState(D3DRS_FOGENABLE, 1), D3D_OK);
    ASSERT_EQ(rig.device->SetRenderState(D3DRS_ZENABLE, 0), D3D_OK);
    ASSERT_EQ(rig.device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF102030, 1.0f, 0), D3D_OK);
    const Gfx::CallLog& log = rig.recorder->Log();
    EXPECT_EQ(log.Count(Call("SetRenderState")), 2u);
    EXPECT_EQ(log.Count(Call("SetRenderState").Arg(0, D3DRS_FOGENABLE).Arg(1, 1u)), 1u);
    EXPECT_EQ(log.Count(Call("SetRenderState").Arg(0, D3DRS_FOGENABLE).Arg(1, 0u)), 0u);
    // Recorded positions need not equal parameter positions: the colour is Clear's fourth
    // parameter but is expected at 2, and the depth at 3.
    EXPECT_EQ(log.Count(Call("Clear").Arg(2, 0xFF102030u).Arg(3, 1.0f)), 1u);
    // The ZENABLE call lies between these two, so InOrder accepts other calls in the gaps.
    EXPECT_TRUE(log.InOrder({Call("SetRenderState").Arg(0, D3DRS_FOGENABLE), Call("Clear")}));
    EXPECT_FALSE(log.InOrder({Call("Clear"), Call("SetRenderState")}));
    // The fog call is entry 0 and the ZENABLE call entry 1.
    EXPECT_EQ(log.Find(Call("SetRenderState").Arg(0, D3DRS_ZENABLE)), std::optional<size_t>(1));
    // The text form writes the render state as its number, 28 for D3DRS_FOGENABLE.
    EXPECT_NE(log.Text().find("SetRenderState(28, 1)"), std::string::npos);
}

// FailNth counts calls of the named method from the moment it is armed, starting at 1. A plain
// failure is used up once it has answered, while a sticky one stays until ClearFailures.
TEST(GfxRecording, InjectedFailuresReachTheCaller) {
    Rig rig;
    GfxTest::OpenRecording(rig);
    Gfx::Recorder& rec = *rig.recorder;

    // The second CreateTexture from now fails; the others run.
    rec.FailNth("CreateTexture", 2, D3DERR_OUTOFVIDEOMEMORY);
    IDirect3DTexture9* a = nullptr;
    IDirect3DTexture9* b = nullptr;
    IDirect3DTexture9* c = nullptr;
    EXPECT_EQ(rig.device->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &a, nullptr), D3D_OK);
    EXPECT_EQ(rig.device->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &b, nullptr),
              D3DERR_OUTOFVIDEOMEMORY);
    EXPECT_EQ(b, nullptr);
    EXPECT_EQ(rig.device->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &c, nullptr), D3D_OK);
    // The failed call is logged too, so the count is three although only two textures exist.
    EXPECT_EQ(rec.Log().Count(Call("CreateTexture")), 3u);

    // Resource methods and the Direct3D object's methods fail the same way.
    D3DLOCKED_RECT lr{};
    // Resource methods are named with their type in front, while methods of the device and of the
    // Direct3D object go by their bare name.
    rec.FailNth("Texture.LockRect", 1, D3DERR_WASSTILLDRAWING);
    EXPECT_EQ(a->LockRect(0, &lr, nullptr, 0), D3DERR_WASSTILLDRAWING);
    // Locking a locked level is refused, so this success also shows that the injected failure left
    // the level unlocked.
    EXPECT_EQ(a->LockRect(0, &lr, nullptr, 0), D3D_OK);
    EXPECT_EQ(a->UnlockRect(0), D3D_OK);
    rec.FailNth("GetAdapterIdentifier", 1, D3DERR_NOTAVAILABLE);
    D3DADAPTER_IDENTIFIER9 id{};
    EXPECT_EQ(rig.d3d->GetAdapterIdentifier(0, 0, &id), D3DERR_NOTAVAILABLE);
    EXPECT_EQ(rig.d3d->GetAdapterIdentifier(0, 0, &id), D3D_OK);

    // A sticky failure keeps answering.
    rec.FailNth("BeginScene", 1, E_FAIL, true);
    EXPECT_EQ(rig.device->BeginScene(), E_FAIL);
    EXPECT_EQ(rig.device->BeginScene(), E_FAIL);
    rec.ClearFailures();
    EXPECT_EQ(rig.device->BeginScene(), D3D_OK);
    EXPECT_EQ(rig.device->EndScene(), D3D_OK);
    // Only a and c are released, because the failed creation left b null.
    a->Release();
    c->Release();
}

// The recorder already exists on the Direct3D object, which is what lets a failure be armed before
// there is a device.
TEST(GfxRecording, CreateDeviceCanFail) {
    IDirect3D9* d3d = Gfx::CreateRecordingDirect3D(Gfx::CapsProfile::Full());
    Gfx::RecorderOf(d3d)->FailNth("CreateDevice", 1, D3DERR_NOTAVAILABLE);
    D3DPRESENT_PARAMETERS p = GfxTest::WindowedParams();
    // This address is not a device. It must not be used until the CreateDevice under the ASSERT
    // has replaced it.
    IDirect3DDevice9* dev = reinterpret_cast<IDirect3DDevice9*>(&p);
    EXPECT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &p, &dev),
              D3DERR_NOTAVAILABLE);
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &p, &dev), D3D_OK);
    // The device shares the recorder of its Direct3D object, so one log and one set of failures
    // serve both.
    EXPECT_EQ(Gfx::RecorderOf(dev), Gfx::RecorderOf(d3d));
    dev->Release();
    d3d->Release();
}

// Follows a windowed device through a scripted loss and back. Script answers come first, one a
// call, and after them the device's own state shows again.
TEST(GfxRecording, ScriptedLossThenNotResetThenReset) {
    Rig rig;
    GfxTest::OpenRecording(rig);
    Gfx::Recorder& rec = *rig.recorder;
    // The count starts at 1: the first Present works, the second is lost, and the loss then lasts
    // until Reset.
    rec.ScriptPresentLost(2);
    EXPECT_EQ(rig.device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    EXPECT_EQ(rig.device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    EXPECT_EQ(rig.device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    // Without these two answers the device would already report D3DERR_DEVICENOTRESET, so the
    // script stands for the time in which a reset is not yet possible.
    rec.ScriptCooperativeLevel({D3DERR_DEVICELOST, D3DERR_DEVICELOST});
    EXPECT_EQ(rig.device->TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_EQ(rig.device->TestCooperativeLevel(), D3DERR_DEVICELOST);
    // After the script the device answers from its own state.
    EXPECT_EQ(rig.device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    D3DPRESENT_PARAMETERS p = GfxTest::WindowedParams();
    EXPECT_EQ(rig.device->Reset(&p), D3D_OK);
    EXPECT_EQ(rig.device->TestCooperativeLevel(), D3D_OK);
    EXPECT_EQ(rig.device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
}

// Here the loss comes from the device being inactive and not from a script, so it lasts as long as
// the inactivity does.
TEST(GfxRecording, FullScreenDeviceIsLostWhileInactive) {
    Rig rig;
    GfxTest::OpenRecording(rig, Gfx::CapsProfile::Full(), GfxTest::FullScreenParams());
    Gfx::SetDeviceInactive(rig.device, true);
    EXPECT_EQ(rig.device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    EXPECT_EQ(rig.device->TestCooperativeLevel(), D3DERR_DEVICELOST);
    D3DPRESENT_PARAMETERS p = GfxTest::FullScreenParams();
    // Reset is refused while the device is inactive, so a caller has to wait for
    // D3DERR_DEVICENOTRESET before trying it.
    EXPECT_EQ(rig.device->Reset(&p), D3DERR_DEVICELOST);
    Gfx::SetDeviceInactive(rig.device, false);
    // Becoming active again does not restore the device by itself. It only moves from lost to not
    // reset, and Reset does the rest.
    EXPECT_EQ(rig.device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    EXPECT_EQ(rig.device->Reset(&p), D3D_OK);
    EXPECT_EQ(rig.device->TestCooperativeLevel(), D3D_OK);
}

// Walks a query through its states: nothing issued, issued but pending, then ready with the
// scripted value.
TEST(GfxRecording, QueriesAnswerNotReadyKTimes) {
    Rig rig;
    GfxTest::OpenRecording(rig);
    // With 3 set, the first three GetData calls after the issue give S_FALSE and the fourth
    // delivers the result.
    rig.recorder->SetQueryNotReady(3);
    rig.recorder->SetQueryResult(1234);
    IDirect3DQuery9* q = nullptr;
    ASSERT_EQ(rig.device->CreateQuery(D3DQUERYTYPE_OCCLUSION, &q), D3D_OK);
    u32 pixels = 0;
    EXPECT_EQ(q->GetData(&pixels, 4, 0), D3DERR_INVALIDCALL);  // nothing issued yet
    ASSERT_EQ(q->Issue(D3DISSUE_BEGIN), D3D_OK);
    ASSERT_EQ(q->Issue(D3DISSUE_END), D3D_OK);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(q->GetData(&pixels, 4, 0), S_FALSE);
    EXPECT_EQ(q->GetData(&pixels, 4, 0), S_OK);
    EXPECT_EQ(pixels, 1234u);
    // A null output pointer asks only whether the query type is supported, so no object is made
    // and none has to be released.
    EXPECT_EQ(rig.device->CreateQuery(77, nullptr), D3DERR_NOTAVAILABLE);
    EXPECT_EQ(rig.device->CreateQuery(D3DQUERYTYPE_OCCLUSION, nullptr), D3D_OK);
    q->Release();
}

// Each profile must show its limits through every route a caller might ask: the caps, the format
// check, the memory figure and texture creation itself.
TEST(GfxRecording, ProfilesPoseAsWeakerCards) {
    // What one named profile should report. The memory is in bytes, so 8u << 20 is 8388608.
    struct Case {
        const char* name;
        bool dxt;
        u32 pixelShaderMajor;
        u32 memory;
        u32 maxTexture;
        bool stencilIncr;
        u32 adapters;
    };
    // The single names each change one value of "full". The last row joins three names with "+"
    // and expects all three limits together.
    const Case cases[] = {
        {"full", true, 2, 256u << 20, 2048, true, 1},
        {"nodxt", false, 2, 256u << 20, 2048, true, 1},
        {"nops", true, 0, 256u << 20, 2048, true, 1},
        {"8mb", true, 2, 8u << 20, 2048, true, 1},
        {"512", true, 2, 256u << 20, 512, true, 1},
        {"nostencilincr", true, 2, 256u << 20, 2048, false, 1},
        {"multi", true, 2, 256u << 20, 2048, true, 2},
        {"nodxt+512+8mb", false, 2, 8u << 20, 512, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new rig for each case keeps one profile's device and recorder from affecting the next.
        Rig rig;
        GfxTest::OpenRecording(rig, Gfx::CapsProfile::Named(c.name));
        EXPECT_EQ(rig.d3d->GetAdapterCount(), c.adapters);
        D3DCAPS9 caps{};
        ASSERT_EQ(rig.d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps), D3D_OK);
        EXPECT_EQ(D3DSHADER_VERSION_MAJOR(caps.PixelShaderVersion), c.pixelShaderMajor);
        EXPECT_EQ(caps.MaxTextureWidth, c.maxTexture);
        EXPECT_EQ((caps.StencilCaps & D3DSTENCILCAPS_INCR) != 0, c.stencilIncr);
        EXPECT_EQ(rig.device->GetAvailableTextureMem(), c.memory);
        // DXT1 stands for the whole compressed family in this check.
        HRESULT dxt = rig.d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DRTYPE_TEXTURE, D3DFMT_DXT1);
        EXPECT_EQ(dxt == D3D_OK, c.dxt);
        IDirect3DTexture9* tex = nullptr;
        // Twice the limit, such as 1024 for the "512" profile, must be refused, so there is no
        // texture to release afterwards.
        EXPECT_EQ(rig.device->CreateTexture(c.maxTexture * 2, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex,
                                            nullptr),
                  D3DERR_INVALIDCALL);
        if (c.adapters > 1) {
            D3DADAPTER_IDENTIFIER9 a{}, b{};
            ASSERT_EQ(rig.d3d->GetAdapterIdentifier(0, 0, &a), D3D_OK);
            ASSERT_EQ(rig.d3d->GetAdapterIdentifier(1, 0, &b), D3D_OK);
            EXPECT_NE(a.DeviceId, b.DeviceId);
        }
        // Adapters are numbered from 0, so the count itself is the first index out of range.
        D3DADAPTER_IDENTIFIER9 none{};
        EXPECT_EQ(rig.d3d->GetAdapterIdentifier(c.adapters, 0, &none), D3DERR_INVALIDCALL);
    }
}

TEST(GfxRecording, AdapterModesByFormat) {
    IDirect3D9* d3d = Gfx::CreateRecordingDirect3D(Gfx::CapsProfile::Full());
    const u32 n = d3d->GetAdapterModeCount(0, D3DFMT_X8R8G8B8);
    // Without this check an empty mode list would let the loop below pass with nothing tested.
    ASSERT_GT(n, 0u);
    D3DDISPLAYMODE m{};
    for (u32 i = 0; i < n; ++i) {
        ASSERT_EQ(d3d->EnumAdapterModes(0, D3DFMT_X8R8G8B8, i, &m), D3D_OK);
        EXPECT_EQ(m.Format, D3DFMT_X8R8G8B8);
    }
    // Valid mode indices run from 0 to n - 1, and asking for n is an error.
    EXPECT_EQ(d3d->EnumAdapterModes(0, D3DFMT_X8R8G8B8, n, &m), D3DERR_INVALIDCALL);
    EXPECT_EQ(d3d->GetAdapterModeCount(0, D3DFMT_A1R5G5B5), 0u);
    d3d->Release();
}

// Direct3DCreate9 reads VELKOR_GFX at each call, so the test can switch backends within one
// process.
TEST(GfxRecording, BackendIsChosenByTheEnvironment) {
    const char* old = std::getenv("VELKOR_GFX");
    // The value is copied because a later setenv may invalidate the pointer that getenv returned.
    std::string saved = old ? old : "";
    setenv("VELKOR_GFX", "null", 1);
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    EXPECT_NE(Gfx::RecorderOf(d3d), nullptr);
    d3d->Release();
    // The backend name is still a valid one here, so the null comes from the SDK version number
    // alone.
    EXPECT_EQ(Direct3DCreate9(30), nullptr);
    // A name that cannot be served gives null and does not fall back to another backend.
    setenv("VELKOR_GFX", "vulkan", 1);
    EXPECT_EQ(Direct3DCreate9(D3D_SDK_VERSION), nullptr);
    // Unset and set-to-empty are different states, so a variable that was absent before is removed
    // again.
    if (old) setenv("VELKOR_GFX", saved.c_str(), 1); else unsetenv("VELKOR_GFX");
}

TEST(GfxRecording, LogStaysBounded) {
    Rig rig;
    GfxTest::OpenRecording(rig);
    rig.recorder->SetLogLimit(100);
    // The value written doubles as a serial number that tells which calls survive.
    for (u32 i = 0; i < 1000; ++i) rig.device->SetRenderState(D3DRS_ALPHAREF, i);
    // A thousand calls against a limit of 100 must drop at least 900. Calls logged while the rig
    // opened may add to that, hence the inequality.
    EXPECT_LE(rig.recorder->Log().Size(), 100u);
    EXPECT_GE(rig.recorder->DroppedCalls(), 900u);
    // The newest call is always kept.
    EXPECT_EQ(rig.recorder->Log().Calls().back().args[1], 999u);
}

TEST(GfxRecording, DepthClearReachesALockableDepthSurface) {
    D3DPRESENT_PARAMETERS p = GfxTest::WindowedParams(4, 4);
    IDirect3DSurface9* depth = nullptr;
    // A lockable 16-bit depth surface lets the test see what a clear wrote.
    Gfx::CapsProfile profile = Gfx::CapsProfile::Full();
    // The profile is extended before the rig opens, because the device is created from it.
    profile.depthFormats.push_back(D3DFMT_D16_LOCKABLE);
    Rig lockable;
    GfxTest::OpenRecording(lockable, profile, p);
    ASSERT_EQ(lockable.device->CreateDepthStencilSurface(4, 4, D3DFMT_D16_LOCKABLE, D3DMULTISAMPLE_NONE, 0, 0, &depth,
                                                         nullptr),
              D3D_OK);
    ASSERT_EQ(lockable.device->SetDepthStencilSurface(depth), D3D_OK);
    // Depth 1.0 is the largest 16-bit value, 65535 or 0xFFFF, so both bytes of the first pixel
    // read 0xFF whatever the byte order.
    ASSERT_EQ(lockable.device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3D_OK);
    D3DLOCKED_RECT lr{};
    ASSERT_EQ(depth->LockRect(&lr, nullptr, D3DLOCK_READONLY), D3D_OK);
    EXPECT_EQ(static_cast<const u8*>(lr.pBits)[0], 0xFF);
    EXPECT_EQ(static_cast<const u8*>(lr.pBits)[1], 0xFF);
    depth->UnlockRect();
    // Unbinding makes the device let go of the surface before the test drops its own reference.
    ASSERT_EQ(lockable.device->SetDepthStencilSurface(nullptr), D3D_OK);
    depth->Release();
}
