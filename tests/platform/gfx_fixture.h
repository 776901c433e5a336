// Shared set-up of the graphics tests: present parameters and devices on
// either backend, released in the right order.
#pragma once

#include <gtest/gtest.h>

#include "platform/gfx/backend.h"
#include "platform/gfx/device.h"
#include "platform/gfx/recording/recorder.h"

namespace GfxTest {

// Supplies graphics tests with present parameters, an owner for the Direct3D objects and a way to
// read back the shown pixels. An opener such as OpenRecording sets a Rig's d3d and then calls
// Open, which uses that pointer unchecked; the test draws and presents, and ReadFront returns the
// frame.
inline D3DPRESENT_PARAMETERS WindowedParams(u32 width = 64, u32 height = 48, D3DFORMAT format = D3DFMT_A8R8G8B8,
                                            bool depth = true) {
    return Gfx::WindowedPresentParams(width, height, format, depth);
}

inline D3DPRESENT_PARAMETERS FullScreenParams() {
    D3DPRESENT_PARAMETERS p = WindowedParams(640, 480, D3DFMT_X8R8G8B8);
    p.Windowed = 0;
    p.PresentationInterval = D3DPRESENT_INTERVAL_ONE;
    return p;
}

// A Direct3D object and one device, released device first.
struct Rig {
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    // Set by OpenRecording, otherwise null; Rig does not release it.
    Gfx::Recorder* recorder = nullptr;

    Rig() = default;
    // A copy would release the same two pointers a second time.
    Rig(const Rig&) = delete;
    Rig& operator=(const Rig&) = delete;
    ~Rig() {
        if (device) device->Release();
        if (d3d) d3d->Release();
    }
    // Taken by value because CreateDevice receives a non-const pointer and may write to the
    // parameters.
    HRESULT Open(D3DPRESENT_PARAMETERS params) {
        return d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &params,
                                 &device);
    }
};

inline void OpenRecording(Rig& rig, const Gfx::CapsProfile& profile = Gfx::CapsProfile::Full(),
                          D3DPRESENT_PARAMETERS params = WindowedParams()) {
    rig.d3d = Gfx::CreateRecordingDirect3D(profile);
    rig.recorder = Gfx::RecorderOf(rig.d3d);
    // A failed ASSERT returns from this helper only, so the caller must check rig.device before
    // using it.
    ASSERT_EQ(rig.Open(params), D3D_OK);
}

// The front buffer as A8R8G8B8 words, read through a SYSTEMMEM surface.
inline std::vector<u32> ReadFront(IDirect3DDevice9* device, u32 width, u32 height) {
    std::vector<u32> pixels;
    IDirect3DSurface9* s = nullptr;
    EXPECT_EQ(device->CreateOffscreenPlainSurface(width, height, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &s, nullptr),
              D3D_OK);
    // The caller gets an empty vector, so it should check the size before indexing.
    if (!s) return pixels;
    EXPECT_EQ(device->GetFrontBufferData(0, s), D3D_OK);
    D3DLOCKED_RECT lr{};
    EXPECT_EQ(s->LockRect(&lr, nullptr, D3DLOCK_READONLY), D3D_OK);
    for (u32 y = 0; y < height; ++y) {
        // Rows are stepped by Pitch, which may be larger than width * 4.
        const u8* row = static_cast<const u8*>(lr.pBits) + static_cast<size_t>(y) * static_cast<u32>(lr.Pitch);
        for (u32 x = 0; x < width; ++x) {
            const u8* p = row + x * 4;
            // Built byte by byte, so the result does not depend on the host's byte order: 00 00 FF
            // FF in memory becomes 0xFFFF0000, opaque red.
            pixels.push_back(static_cast<u32>(p[0]) | (static_cast<u32>(p[1]) << 8) | (static_cast<u32>(p[2]) << 16) |
                             (static_cast<u32>(p[3]) << 24));
        }
    }
    s->UnlockRect();
    s->Release();
    return pixels;
}

}  // namespace GfxTest
