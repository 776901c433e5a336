/*
 * Renders one frame of chosen mesh groups on the Direct3D device and turns the presented image
 * into pixel words. The public drawing calls all end in DrawFrame and differ only in the world
 * matrix and in whether sun and fog are set. StartDevice has to succeed first: without a device
 * the drawing calls return an empty vector, which WritePicture then refuses by its size.
 */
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
#include "tools/gl_pictures/gl_pictures.h"
#include "racers/animation/anim_mesh.h"

namespace FigureDraw {

bool StartDevice(std::string* error) {
    if (!GlPictures::StartWindowed(kWidth, kHeight, error)) return false;
    Render::DiscardDynamicVertices();
    Render::ResetShaderState();
    Render::ResetPixelShaderState();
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
    // State is reset for each frame so that a picture does not depend on what an earlier call left
    // set, such as the sun and fog of a lit one.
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
    // The frame has to be presented before it is read, because the read takes the front buffer.
    d->Present(nullptr, nullptr, nullptr, nullptr);

    std::vector<u8> rgba;
    if (!GlPictures::ReadFrontRgba(kWidth, kHeight, &rgba)) return pixels;
    pixels.reserve(size_t(kWidth) * kHeight);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        // The bytes come in the order R, G, B, A: 10 20 30 FF (hex) becomes the word 0xFF102030.
        pixels.push_back(u32(rgba[i + 2]) | u32(rgba[i + 1]) << 8 | u32(rgba[i]) << 16 | u32(rgba[i + 3]) << 24);
    }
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
        // The picture is written opaque, whatever alpha the pixel words hold.
        rgba.push_back(255);
    }
    return Gfx::WritePng(path, kWidth, kHeight, rgba);
}

}  // namespace FigureDraw
