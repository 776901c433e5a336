// Render flags: requests per second on the CPU alone (no device), and over a
// recorded frame of typical draws the number of SetRenderState calls that
// reached the device against the states the requests asked for.
#include <cstdio>

#include "graphics/device.h"
#include "graphics/render_flags.h"
#include "platform/gfx/recording/recorder.h"
#include "platform/time.h"

namespace {

using namespace RenderFlags;

// The words of a race frame's draws, in a plausible order: opaque track and
// bikes, alpha-tested foliage, a stencil shadow pass, transparent glass,
// additive particles, the sky with depth off, then the 2D overlays.
const u32 kFrameWords[] = {
    0,
    0,
    AlphaRef(0x80),
    0,
    kStencil | DepthMode(2) | kNoColourWrite | kNoAlphaWrite,
    kStencil | DepthMode(2) | kNoColourWrite | kNoAlphaWrite | kCullClockwise,
    BlendMode(1) | DepthMode(2),
    0,
    BlendMode(2) | DepthMode(2) | kNoCull,
    BlendMode(2) | DepthMode(2) | kNoCull,
    DepthMode(1) | kNoFog,
    0x1002 | BlendMode(1),
    0x1002 | BlendMode(1),
    0x1002,
    0x11002,
};
constexpr u32 kWordCount = sizeof(kFrameWords) / sizeof(kFrameWords[0]);
// The states one request would set if every one were sent.
constexpr u32 kStatesPerRequest = 16;

f64 Seconds(i64 ticks) { return f64(ticks) / f64(Plat::PerfFrequency()); }

void CpuOnly() {
    Device::device = nullptr;
    Render::ResetStates();
    u64 requests = 0;
    const i64 start = Plat::PerfCounter();
    while (Plat::PerfCounter() - start < Plat::PerfFrequency()) {
        for (u32 rep = 0; rep < 1000; ++rep) {
            Render::SetRenderFlags(kFrameWords[requests % kWordCount]);
            ++requests;
        }
    }
    const f64 s = Seconds(Plat::PerfCounter() - start);
    std::printf("flag changes, no device:      %llu requests in %.2f s = %.1f million/s (%.1f ns each)\n",
                static_cast<unsigned long long>(requests), s, f64(requests) / s / 1e6, s * 1e9 / f64(requests));
    // Masked requests (one group at a time), as material code makes them.
    Render::ResetStates();
    requests = 0;
    const i64 start2 = Plat::PerfCounter();
    while (Plat::PerfCounter() - start2 < Plat::PerfFrequency()) {
        for (u32 rep = 0; rep < 1000; ++rep) {
            Render::SetRenderFlags(kFrameWords[requests % kWordCount], kBlendBits | kDepthModeBits);
            ++requests;
        }
    }
    const f64 s2 = Seconds(Plat::PerfCounter() - start2);
    std::printf("masked changes, no device:    %llu requests in %.2f s = %.1f million/s\n",
                static_cast<unsigned long long>(requests), s2, f64(requests) / s2 / 1e6);
}

void RecordedFrame() {
    IDirect3D9* d3d = Gfx::CreateRecordingDirect3D(Gfx::CapsProfile::Full());
    D3DPRESENT_PARAMETERS p{};
    p.BackBufferWidth = 640;
    p.BackBufferHeight = 480;
    p.BackBufferFormat = D3DFMT_X8R8G8B8;
    p.BackBufferCount = 1;
    p.SwapEffect = D3DSWAPEFFECT_DISCARD;
    p.Windowed = 1;
    p.EnableAutoDepthStencil = 1;
    p.AutoDepthStencilFormat = D3DFMT_D24S8;
    IDirect3DDevice9* device = nullptr;
    if (!d3d || FAILED(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &p, &device))) {
        std::printf("recording device unavailable\n");
        if (d3d) d3d->Release();
        return;
    }
    Gfx::Recorder* recorder = Gfx::RecorderOf(device);
    Device::device = device;
    constexpr u32 kFrames = 100, kDrawsPerFrame = 600;
    u64 requests = 0;
    Render::StateCounts& counts = Render::RenderStateCounts();
    const Render::StateCounts before = counts;
    u64 sent = 0;
    for (u32 f = 0; f < kFrames; ++f) {
        recorder->Log().Clear();
        Render::ResetStates();
        const size_t fixed = recorder->Log().Count(Gfx::Call("SetRenderState"));
        // Draws come in runs of one material, as a sorted draw list gives them.
        for (u32 d = 0; d < kDrawsPerFrame; ++d) {
            Render::SetRenderFlags(kFrameWords[(d / 40) % kWordCount]);
            ++requests;
        }
        sent += recorder->Log().Count(Gfx::Call("SetRenderState")) - fixed;
    }
    const u64 cacheRequests = counts.requested - before.requested;
    std::printf("recorded frames: %u frames of %u draws, %llu flag requests\n", kFrames, kDrawsPerFrame,
                static_cast<unsigned long long>(requests));
    std::printf("  states asked for (16 a request):  %llu\n",
                static_cast<unsigned long long>(requests * kStatesPerRequest));
    std::printf("  states reaching the cache:        %llu\n", static_cast<unsigned long long>(cacheRequests));
    std::printf("  SetRenderState calls sent:        %llu (%.2f a frame)\n", static_cast<unsigned long long>(sent),
                f64(sent) / kFrames);
    std::printf("  sent / asked for: %.4f   sent / reaching the cache: %.3f\n",
                f64(sent) / f64(requests * kStatesPerRequest), f64(sent) / f64(cacheRequests));
    Device::device = nullptr;
    device->Release();
    d3d->Release();
}

}  // namespace

int main() {
    CpuOnly();
    RecordedFrame();
    return 0;
}
