#include "graphics/screenshot.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/files/file_find.h"
#include "core/files/file_task.h"
#include "core/shell/log.h"
#include "core/files/stream_write.h"
#include "graphics/device.h"
#include "graphics/frame_notes.h"
#include "platform/files.h"
#include "platform/gfx/png_writer.h"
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

namespace {
// The PNG grabs asked for the next frame, in order, each with whom to tell.
std::vector<std::pair<std::string, GrabDone>> g_pngGrabs;
}  // namespace

void GrabNextAsPng(const std::string& path, GrabDone done) { g_pngGrabs.emplace_back(path, done); }

std::vector<u8> ToRgba(const u8* pixels, i32 pitch, i32 width, i32 height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    std::vector<u8> out(size_t(width) * size_t(height) * 4);
    size_t at = 0;
    for (i32 y = 0; y < height; ++y) {
        const u8* row = pixels + size_t(y) * size_t(pitch);
        for (i32 x = 0; x < width; ++x) {
            out[at++] = row[x * 4 + 2];
            out[at++] = row[x * 4 + 1];
            out[at++] = row[x * 4 + 0];
            out[at++] = 255;
        }
    }
    return out;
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

// Reads the front buffer: the part of the desktop the window covers when
// windowed. False when there is nothing to read.
bool ReadFront(std::vector<u8>* pixels, i32* outWidth, i32* outHeight) {
    IDirect3DDevice9* device = Device::device;
    if (!device) return false;
    i32 fullWidth = i32(Device::presentParams.BackBufferWidth);
    i32 fullHeight = i32(Device::presentParams.BackBufferHeight);
    i32 left = 0, top = 0, width = fullWidth, height = fullHeight;
    if (Device::presentParams.Windowed && Render::d3d) {
        // A window's front buffer is its place on the desktop: capture the
        // desktop and keep the part of the window that lies on it.
        D3DDISPLAYMODE desktop{};
        if (FAILED(Render::d3d->GetAdapterDisplayMode(0, &desktop)) || !desktop.Width || !desktop.Height) return false;
        fullWidth = i32(desktop.Width);
        fullHeight = i32(desktop.Height);
        i32 x = 0, y = 0;
        Plat::GetClientOrigin(&x, &y);
        left = std::max(x, 0);
        top = std::max(y, 0);
        width = std::min(x + width, fullWidth) - left;
        height = std::min(y + height, fullHeight) - top;
    }
    if (width <= 0 || height <= 0) return false;

    Capture capture;
    if (FAILED(device->CreateOffscreenPlainSurface(u32(fullWidth), u32(fullHeight), D3DFMT_A8R8G8B8, D3DPOOL_SCRATCH,
                                                   &capture.surface, nullptr)) ||
        !capture.surface) {
        capture.surface = nullptr;
        return false;
    }
    if (FAILED(device->GetFrontBufferData(0, capture.surface))) return false;
    D3DLOCKED_RECT locked{};
    if (FAILED(capture.surface->LockRect(&locked, nullptr, D3DLOCK_READONLY)) || !locked.pBits) return false;
    capture.locked = true;

    const u8* origin = static_cast<const u8*>(locked.pBits) + size_t(top) * size_t(locked.Pitch) + size_t(left) * 4;
    pixels->resize(size_t(width) * size_t(height) * 4);
    for (i32 y = 0; y < height; ++y) {
        std::memcpy(pixels->data() + size_t(y) * size_t(width) * 4, origin + size_t(y) * size_t(locked.Pitch),
                    size_t(width) * 4);
    }
    *outWidth = width;
    *outHeight = height;
    return true;
}

void WriteTga(const std::vector<u8>& pixels, i32 width, i32 height) {
    const std::string name = Screenshot::NextFileName();
    const std::vector<u8> bytes = Screenshot::EncodeTga(pixels.data(), width * 4, width, height);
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

}  // namespace

void SaveScreenshot() {
    // The grabs asked for as PNGs are taken whatever happens, each told how it went.
    const std::vector<std::pair<std::string, Screenshot::GrabDone>> grabs = std::move(Screenshot::g_pngGrabs);
    Screenshot::g_pngGrabs.clear();

    std::vector<u8> pixels;
    i32 width = 0, height = 0;
    const bool read = ReadFront(&pixels, &width, &height);
    if (grabs.empty()) {
        if (read) WriteTga(pixels, width, height);
        return;
    }
    const std::vector<u8> rgba = read ? Screenshot::ToRgba(pixels.data(), width * 4, width, height) : std::vector<u8>{};
    for (const auto& [png, done] : grabs) {
        const bool written = read && Gfx::WritePng(png, u32(width), u32(height), rgba);
        if (!written) Log::Printf("Could not write screenshot %s\n", png.c_str());
        // Beside the picture: what the frame drew to be read.
        if (written) FrameNotes::WriteBeside(png);
        if (done) done(png.c_str(), written);
    }
}

}  // namespace Render
