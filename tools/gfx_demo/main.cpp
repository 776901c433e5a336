// Graphics demo: opens the device headless on each backend, clears the back
// buffer to a few colours, presents, reads the front buffer back and writes
// it as a PNG file.
//   velkor_gfx_demo [output folder]
#include "platform/gfx/backend.h"
#include "platform/gfx/png_writer.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The back buffer, the surface read back, the pixel array and the PNG all take their size from
// these two.
constexpr u32 kWidth = 320;
constexpr u32 kHeight = 240;

// Runs one backend from creation to picture and returns false at the first step that fails, with a
// line on stderr.
bool RunBackend(const char* backend, const std::string& folder) {
    // Overwrites any earlier value, so the second run does not keep the first one's backend. It
    // has to come before the Direct3D object is created.
    setenv("VELKOR_GFX", backend, 1);
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    if (!d3d) {
        std::fprintf(stderr, "%s: no Direct3D object\n", backend);
        return false;
    }
    D3DPRESENT_PARAMETERS p = Gfx::WindowedPresentParams(kWidth, kHeight);
    IDirect3DDevice9* device = nullptr;
    HRESULT hr = d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &p, &device);
    if (FAILED(hr)) {
        std::fprintf(stderr, "%s: CreateDevice failed 0x%08X\n", backend, static_cast<unsigned>(hr));
        d3d->Release();
        return false;
    }
    // A dark blue screen with a red band at the top and a green box in the middle.
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, D3DCOLOR_XRGB(16, 32, 96), 1.0f,
                  0);
    // The right and bottom edges are exclusive, so the band covers rows 0 to 39.
    D3DRECT band{0, 0, static_cast<i32>(kWidth), 40};
    device->Clear(1, &band, D3DCLEAR_TARGET, D3DCOLOR_XRGB(200, 30, 30), 1.0f, 0);
    // 80 by 60 pixels around (160, 120), so the centre pixel printed at the end falls inside it.
    D3DRECT box{120, 90, 200, 150};
    device->Clear(1, &box, D3DCLEAR_TARGET, D3DCOLOR_XRGB(40, 220, 60), 1.0f, 0);
    device->Present(nullptr, nullptr, nullptr, nullptr);

    // Starts as null because the result of the creation is not looked at; the pointer is tested
    // instead, here and at the release.
    IDirect3DSurface9* shot = nullptr;
    device->CreateOffscreenPlainSurface(kWidth, kHeight, D3DFMT_A8R8G8B8, D3DPOOL_SCRATCH, &shot, nullptr);
    bool ok = shot && SUCCEEDED(device->GetFrontBufferData(0, shot));
    std::vector<u8> rgba(static_cast<size_t>(kWidth) * kHeight * 4);
    D3DLOCKED_RECT lr{};
    if (ok && SUCCEEDED(shot->LockRect(&lr, nullptr, D3DLOCK_READONLY))) {
        for (u32 y = 0; y < kHeight; ++y) {
            // Rows are stepped by the pitch, which may be larger than four bytes times the width.
            const u8* row = static_cast<const u8*>(lr.pBits) + static_cast<size_t>(y) * static_cast<u32>(lr.Pitch);
            for (u32 x = 0; x < kWidth; ++x) {
                u8* out = &rgba[(static_cast<size_t>(y) * kWidth + x) * 4];
                out[0] = row[x * 4 + 2];  // stored blue, green, red, alpha
                out[1] = row[x * 4 + 1];
                out[2] = row[x * 4 + 0];
                out[3] = row[x * 4 + 3];
            }
        }
        shot->UnlockRect();
    } else {
        ok = false;
    }
    // Everything is released before ok is examined, so the failing path frees the same objects.
    if (shot) shot->Release();
    device->Release();
    d3d->Release();
    if (!ok) {
        std::fprintf(stderr, "%s: front buffer could not be read\n", backend);
        return false;
    }
    std::string path = folder + "/gfx_demo_" + backend + ".png";
    if (!Gfx::WritePng(path, kWidth, kHeight, rgba)) {
        std::fprintf(stderr, "%s: cannot write %s\n", backend, path.c_str());
        return false;
    }
    const u8* centre = &rgba[(static_cast<size_t>(kHeight / 2) * kWidth + kWidth / 2) * 4];
    std::printf("%s: wrote %s (centre pixel %u,%u,%u)\n", backend, path.c_str(), centre[0], centre[1], centre[2]);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // The last argument of 0 keeps a value the caller has already set.
    setenv("VELKOR_HEADLESS", "1", 0);
    std::string folder = argc > 1 ? argv[1] : ".";
    bool ok = RunBackend("gl", folder);
    // The call stands before the && so that the second backend runs even when the first has
    // failed.
    ok = RunBackend("null", folder) && ok;
    return ok ? 0 : 1;
}
