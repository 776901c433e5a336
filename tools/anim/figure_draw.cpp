#include "tools/anim/figure_draw.h"

#include "core/maths/matrix.h"
#include "graphics/camera.h"
#include "graphics/device.h"
#include "graphics/device_vars.h"
#include "graphics/dynamic_vertices.h"
#include "graphics/render_flags.h"
#include "graphics/shader_select.h"
#include "graphics/shader_tables.h"
#include "graphics/shader_values.h"
#include "graphics/texture_stages.h"
#include "graphics/video_mode.h"
#include "platform/gfx/gl/gl_backend.h"
#include "platform/gfx/png_writer.h"
#include "racers/animation/anim_mesh.h"

namespace FigureDraw {

void LoadShaders() {
    Shaders::LoadAllAndMakeRings();
    Render::DiscardDynamicVertices();
    Render::ResetShaderState();
    Render::ResetPixelShaderState();
}

bool StartDevice(std::string* error) {
    IDirect3D9* d3d = Gfx::CreateGlDirect3D();
    if (!d3d) {
        *error = "no OpenGL 4.5 context";
        return false;
    }
    Render::StartWith(d3d);
    Vmode::requested.width.Set(i32(kWidth));
    Vmode::requested.height.Set(i32(kHeight));
    Vmode::requested.windowed.Set(true);
    if (!Device::SetVideoMode()) {
        *error = "the video mode could not be set";
        return false;
    }
    LoadShaders();
    return true;
}

std::vector<u32> Draw(const AnimMesh& mesh, i32 first, i32 count) { return Draw(mesh, first, count, Matrix44::identity); }

namespace {

std::vector<u32> DrawFrame(const AnimMesh& mesh, i32 first, i32 count, const Matrix44& world, bool lit) {
    std::vector<u32> pixels;
    IDirect3DDevice9* d = Device::device;
    if (!d) return pixels;
    d->BeginScene();
    d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    Render::ResetStates();
    Render::ResetShaderState();
    Render::ResetPixelShaderState();
    Render::ResetStageCache();
    d->SetPixelShader(nullptr);
    Render::SetProjectionMatrix(Matrix44::identity);
    Render::SetViewMatrix(Matrix44::identity);
    Render::SetWorldMatrix(world, 1.0f);
    if (lit) {
        Render::SetFog(1000.0f, 2000.0f);
        Render::SetSunLight(Vec3(0.45f, -0.6f, 0.65f), 0.75f, 0.75f, 0.75f, 0.35f, 0.35f, 0.35f);
    } else {
        Render::FogOff();
    }
    for (i32 g = first; g < first + count; ++g) mesh.Draw(g, RenderFlags::kNoCull);
    d->EndScene();
    d->Present(nullptr, nullptr, nullptr, nullptr);

    IDirect3DSurface9* s = nullptr;
    if (d->CreateOffscreenPlainSurface(kWidth, kHeight, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &s, nullptr) != D3D_OK || !s) {
        return pixels;
    }
    D3DLOCKED_RECT lr{};
    if (d->GetFrontBufferData(0, s) == D3D_OK && s->LockRect(&lr, nullptr, D3DLOCK_READONLY) == D3D_OK) {
        pixels.reserve(size_t(kWidth) * kHeight);
        for (u32 y = 0; y < kHeight; ++y) {
            const u8* row = static_cast<const u8*>(lr.pBits) + size_t(y) * u32(lr.Pitch);
            for (u32 x = 0; x < kWidth; ++x) {
                const u8* p = row + 4 * x;
                pixels.push_back(u32(p[0]) | u32(p[1]) << 8 | u32(p[2]) << 16 | u32(p[3]) << 24);
            }
        }
        s->UnlockRect();
    }
    s->Release();
    return pixels;
}

}  // namespace

std::vector<u32> Draw(const AnimMesh& mesh, i32 first, i32 count, const Matrix44& world) {
    return DrawFrame(mesh, first, count, world, false);
}

std::vector<u32> DrawLit(const AnimMesh& mesh, i32 first, i32 count, const Matrix44& world) {
    return DrawFrame(mesh, first, count, world, true);
}

bool WritePicture(const std::string& path, const std::vector<u32>& pixels) {
    if (pixels.size() != size_t(kWidth) * kHeight) return false;
    std::vector<u8> rgba;
    rgba.reserve(pixels.size() * 4);
    for (u32 p : pixels) {
        rgba.push_back(u8(p >> 16));
        rgba.push_back(u8(p >> 8));
        rgba.push_back(u8(p));
        rgba.push_back(255);
    }
    return Gfx::WritePng(path, kWidth, kHeight, rgba);
}

}  // namespace FigureDraw
