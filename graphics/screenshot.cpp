#include "graphics/screenshot.h"

#include <algorithm>
#include <cstdio>

#include "core/files/file_find.h"
#include "core/files/file_task.h"
#include "core/shell/log.h"
#include "core/files/stream_write.h"
#include "graphics/device.h"
#include "platform/window.h"

namespace Screenshot {

i32 counter = 0;

std::vector<u8> EncodeTga(const u8* pixels, i32 pitch, i32 width, i32 height) {
    width = std::clamp(width, 0, 0xFFFF);
    height = std::clamp(height, 0, 0xFFFF);
    std::vector<u8> out(18 + size_t(width) * size_t(height) * 3, 0);
    out[2] = 2;  // uncompressed true colour
    out[12] = u8(width & 0xFF);
    out[13] = u8(width >> 8);
    out[14] = u8(height & 0xFF);
    out[15] = u8(height >> 8);
    out[16] = 24;
    out[17] = 0;  // origin at the lower left: the bottom row comes first
    size_t at = 18;
    for (i32 y = height - 1; y >= 0; --y) {
        const u8* row = pixels + size_t(y) * size_t(pitch);
        for (i32 x = 0; x < width; ++x) {
            out[at++] = row[x * 4 + 0];
            out[at++] = row[x * 4 + 1];
            out[at++] = row[x * 4 + 2];
        }
    }
    return out;
}

std::string NextFileName() {
    char name[48];
    for (;;) {
        ++counter;
        // A screenshot that cannot be written is no reason to end the game.
        std::snprintf(name, sizeof name, "exe(noassert)|vk%03d.tga", counter);
        FindTask find(name, FindObject::kFiles, 1);
        if (!find.Next(nullptr)) return name;
    }
}

}  // namespace Screenshot

namespace Render {

namespace {

// The surface and its lock, released on every way out.
struct Capture {
    IDirect3DSurface9* surface = nullptr;
    bool locked = false;
    ~Capture() {
        if (locked) surface->UnlockRect();
        if (surface) surface->Release();
    }
};

}  // namespace

void SaveScreenshot() {
    IDirect3DDevice9* device = Device::device;
    if (!device) return;
    i32 fullWidth = i32(Device::presentParams.BackBufferWidth);
    i32 fullHeight = i32(Device::presentParams.BackBufferHeight);
    i32 left = 0, top = 0, width = fullWidth, height = fullHeight;
    if (Device::presentParams.Windowed && Render::d3d) {
        // A window's front buffer is its place on the desktop: capture the
        // desktop and keep the part of the window that lies on it.
        D3DDISPLAYMODE desktop{};
        if (FAILED(Render::d3d->GetAdapterDisplayMode(0, &desktop)) || !desktop.Width || !desktop.Height) return;
        fullWidth = i32(desktop.Width);
        fullHeight = i32(desktop.Height);
        i32 x = 0, y = 0;
        Plat::GetClientOrigin(&x, &y);
        left = std::max(x, 0);
        top = std::max(y, 0);
        width = std::min(x + width, fullWidth) - left;
        height = std::min(y + height, fullHeight) - top;
    }
    if (width <= 0 || height <= 0) return;

    Capture capture;
    if (FAILED(device->CreateOffscreenPlainSurface(u32(fullWidth), u32(fullHeight), D3DFMT_A8R8G8B8, D3DPOOL_SCRATCH,
                                                   &capture.surface, nullptr)) ||
        !capture.surface) {
        capture.surface = nullptr;
        return;
    }
    if (FAILED(device->GetFrontBufferData(0, capture.surface))) return;
    D3DLOCKED_RECT locked{};
    if (FAILED(capture.surface->LockRect(&locked, nullptr, D3DLOCK_READONLY)) || !locked.pBits) return;
    capture.locked = true;

    const std::string name = Screenshot::NextFileName();
    const u8* origin = static_cast<const u8*>(locked.pBits) + size_t(top) * size_t(locked.Pitch) + size_t(left) * 4;
    const std::vector<u8> bytes = Screenshot::EncodeTga(origin, locked.Pitch, width, height);
    FileWriter writer;
    if (!writer.Open(name.c_str())) {
        Log::Printf("Could not write screenshot %s\n", name.c_str());
        return;
    }
    WriteStream* stream = writer.Stream();
    if (!stream || !stream->Write(bytes.data(), u32(bytes.size())) || !writer.Close()) {
        Log::Printf("Could not write screenshot %s\n", name.c_str());
    }
}

}  // namespace Render
