/*
 * Brings a Direct3D 9 device up over OpenGL, brackets the drawing of one picture and copies the
 * presented result back to memory. The functions share the global Device::device, so StartWindowed
 * has to succeed before BeginFrame is called. ReadFrontRgba belongs after EndFrame, since it reads
 * the front buffer, which Present fills.
 */
#include "tools/gl_pictures/gl_pictures.h"

#include "graphics/device.h"
#include "graphics/device_vars.h"
#include "graphics/dynamic_vertices.h"
#include "graphics/material_state.h"
#include "graphics/render_flags.h"
#include "graphics/shader_select.h"
#include "graphics/texture_stages.h"
#include "graphics/shader_tables.h"
#include "graphics/video_mode.h"
#include "platform/gfx/gl/gl_backend.h"

namespace GlPictures {

bool StartWindowed(u32 width, u32 height, std::string* why) {
    IDirect3D9* d3d = Gfx::CreateGlDirect3D();
    if (!d3d) {
        *why = "no OpenGL 4.5 context";
        return false;
    }
    Render::StartWith(d3d);
    // SetVideoMode takes no arguments, so the wanted size and windowed flag have to be stored in
    // Vmode::requested first.
    Vmode::requested.width.Set(i32(width));
    Vmode::requested.height.Set(i32(height));
    Vmode::requested.windowed.Set(true);
    if (!Device::SetVideoMode()) {
        *why = "the video mode could not be set";
        return false;
    }
    Shaders::LoadAllAndMakeRings();
    return true;
}

void BeginFrame() {
    IDirect3DDevice9* d = Device::device;
    d->BeginScene();
    d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF000000u, 1.0f, 0);
    Render::ResetStates();
    Render::ResetShaderState();
    Render::ResetPixelShaderState();
    Render::ResetStageCache();
    Render::ResetPendingMaterial();
    d->SetPixelShader(nullptr);
}

void EndFrame() {
    IDirect3DDevice9* d = Device::device;
    // Vertices still pending must be drawn while the scene is open, so the flush comes before
    // EndScene.
    Render::FlushDynamicVertices(2);
    d->EndScene();
    d->Present(nullptr, nullptr, nullptr, nullptr);
}

bool ReadFrontRgba(u32 width, u32 height, std::vector<u8>* rgba) {
    IDirect3DDevice9* d = Device::device;
    IDirect3DSurface9* shot = nullptr;
    if (!d || d->CreateOffscreenPlainSurface(width, height, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &shot, nullptr) != D3D_OK ||
        !shot) {
        return false;
    }
    bool ok = false;
    D3DLOCKED_RECT lr{};
    if (d->GetFrontBufferData(0, shot) == D3D_OK && shot->LockRect(&lr, nullptr, D3DLOCK_READONLY) == D3D_OK) {
        rgba->assign(size_t(width) * height * 4, 255);
        for (u32 y = 0; y < height; ++y) {
            // Rows are found through Pitch, as the driver may pad them beyond width * 4 bytes.
            const u8* row = static_cast<const u8*>(lr.pBits) + size_t(y) * u32(lr.Pitch);
            for (u32 x = 0; x < width; ++x) {
                u8* out = &(*rgba)[(size_t(y) * width + x) * 4];
                // A8R8G8B8 lies in memory as B, G, R, A: the pixel 0xFF102030 is stored as 30 20
                // 10 FF and comes out as 10 20 30. Alpha keeps the 255 set by assign.
                out[0] = row[x * 4 + 2];
                out[1] = row[x * 4 + 1];
                out[2] = row[x * 4 + 0];
            }
        }
        shot->UnlockRect();
        ok = true;
    }
    shot->Release();
    return ok;
}

}  // namespace GlPictures
