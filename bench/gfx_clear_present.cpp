// Clear + Present frames per second at 640x480, headless: the OpenGL backend
// on Mesa (llvmpipe without a GPU) and the recording backend, with and
// without reading the front buffer back every frame.
#include "platform/gfx/backend.h"
#include "platform/time.h"

#include <cstdio>
#include <cstdlib>

namespace {

constexpr u32 kWidth = 640;
constexpr u32 kHeight = 480;

void Measure(const char* backend, bool readBack) {
    setenv("VELKOR_GFX", backend, 1);
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    if (!d3d) {
        std::printf("%-5s no Direct3D object\n", backend);
        return;
    }
    D3DPRESENT_PARAMETERS p = Gfx::WindowedPresentParams(kWidth, kHeight);
    IDirect3DDevice9* device = nullptr;
    if (FAILED(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &p, &device))) {
        std::printf("%-5s CreateDevice failed\n", backend);
        d3d->Release();
        return;
    }
    IDirect3DSurface9* shot = nullptr;
    device->CreateOffscreenPlainSurface(kWidth, kHeight, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &shot, nullptr);

    auto frame = [&](u32 i) {
        device->BeginScene();
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL,
                      D3DCOLOR_XRGB(i & 0xFF, (i >> 2) & 0xFF, 64), 1.0f, 0);
        device->EndScene();
        device->Present(nullptr, nullptr, nullptr, nullptr);
        if (readBack) device->GetFrontBufferData(0, shot);
    };
    for (u32 i = 0; i < 20; ++i) frame(i);  // warm up
    // The final read waits for every queued frame, so the time is honest.
    const i64 start = Plat::PerfCounter();
    u32 frames = 0;
    while (Plat::PerfCounter() - start < Plat::PerfFrequency() * 2) {
        frame(frames);
        ++frames;
    }
    device->GetFrontBufferData(0, shot);
    const f64 seconds = static_cast<f64>(Plat::PerfCounter() - start) / static_cast<f64>(Plat::PerfFrequency());
    std::printf("%-5s %s: %u frames in %.2f s = %.1f frames/s (%.3f ms a frame)\n", backend,
                readBack ? "clear+present+front read" : "clear+present           ", frames, seconds,
                frames / seconds, 1000.0 * seconds / frames);
    shot->Release();
    device->Release();
    d3d->Release();
}

}  // namespace

int main() {
    setenv("VELKOR_HEADLESS", "1", 0);
    std::printf("Clear + Present at %ux%u, headless\n", kWidth, kHeight);
    Measure("gl", false);
    Measure("gl", true);
    Measure("null", false);
    Measure("null", true);
    return 0;
}
