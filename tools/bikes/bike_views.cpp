#include "tools/bikes/bike_views.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "core/files/file_task.h"
#include "core/maths/matrix.h"
#include "core/memory/memory_context.h"
#include "graphics/camera.h"
#include "graphics/device.h"
#include "graphics/device_resources.h"
#include "graphics/mesh.h"
#include "graphics/material_state.h"
#include "graphics/render_flags.h"
#include "graphics/shader_select.h"
#include "graphics/texture_stages.h"
#include "graphics/shader_keys.h"
#include "graphics/shader_tables.h"
#include "graphics/texture.h"
#include "graphics/video_mode.h"
#include "graphics/device_vars.h"
#include "graphics/dynamic_vertices.h"
#include "platform/gfx/gl/gl_backend.h"
#include "platform/gfx/png_writer.h"
#include "racers/bike_model_files.h"
#include "tools/bikes/bike_model.h"
#include "tools/gl_pictures/gl_pictures.h"

namespace BikeViews {

namespace bike_views {

// A row-vector projection taking model space to clip space: screen x and
// y from two model axes, depth from the third, over a window of the
// given half size round the centre.
enum class View { kTop, kSide, kQuarter };

Matrix44 Projection(View view, f32 cx, f32 cy, f32 half) {
    Matrix44 m = Matrix44::identity;
    for (auto& row : m.m) {
        for (f32& v : row) v = 0.0f;
    }
    const f32 aspect = f32(kWidth) / f32(kHeight);
    if (view == View::kQuarter) {
        // From ahead of the right side and above: turned 35 degrees towards
        // the nose, looking 20 degrees down (model space is left-handed).
        const f32 a = 35.0f * 3.14159265f / 180.0f, b = 20.0f * 3.14159265f / 180.0f;
        const f32 sa = std::sin(a), ca = std::cos(a), sb = std::sin(b), cb = std::cos(b);
        m.m[0][0] = -sa / (half * aspect);
        m.m[2][0] = ca / (half * aspect);
        m.m[0][1] = -ca * sb / half;
        m.m[1][1] = cb / half;
        m.m[2][1] = -sa * sb / half;
        m.m[0][2] = -0.2f * ca * cb;
        m.m[1][2] = -0.2f * sb;
        m.m[2][2] = -0.2f * sa * cb;
    } else if (view == View::kTop) {
        // Seen from above, the front to the right: x across the screen is z,
        // up the screen is -x (the right side at the bottom); higher is nearer.
        m.m[2][0] = 1.0f / (half * aspect);
        m.m[0][1] = -1.0f / half;
        m.m[1][2] = -0.2f;
    } else {
        // Seen from the right side, the front to the right.
        m.m[2][0] = 1.0f / (half * aspect);
        m.m[1][1] = 1.0f / half;
        m.m[0][2] = -0.2f;
    }
    m.m[3][0] = -cx / (half * aspect);
    m.m[3][1] = -cy / half;
    m.m[3][2] = 0.5f;
    m.m[3][3] = 1.0f;
    return m;
}

Matrix44 Translation(const Vec3& at) {
    Matrix44 m = Matrix44::identity;
    m.m[3][0] = at.x;
    m.m[3][1] = at.y;
    m.m[3][2] = at.z;
    return m;
}

Texture* LoadTexture(const char* path) {
    FileReader reader;
    if (!reader.Open(path) || !reader.Stream()) return nullptr;
    return Texture::Load(reader.Stream(), true);
}

bool Draw(const Mesh& mesh, const BikePivots& pivots, View view, std::vector<u8>* rgba) {
    IDirect3DDevice9* d = Device::device;
    d->BeginScene();
    d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF9DB4C8u, 1.0f, 0);
    Render::ResetStates();
    Render::ResetShaderState();
    Render::ResetPixelShaderState();
    Render::ResetStageCache();
    // Fog on (the layered pixel shaders exist only with fog), far behind the
    // bike, so that it fogs nothing.
    Render::SetFog(1000.0f, 2000.0f);
    Render::SetProjectionMatrix(view == View::kTop    ? Projection(view, -0.65f, 0.0f, 0.75f)
                                : view == View::kSide ? Projection(view, -0.65f, 0.55f, 0.75f)
                                                      : Projection(view, -0.53f, 0.6f, 0.95f));
    Render::SetViewMatrix(Matrix44::identity);
    const Vec3* p = pivots.points;
    const Vec3 origins[BikeModel::kParts] = {Vec3(), Vec3(), p[3], p[2], p[2], p[1], p[0]};
    const u32 order[BikeModel::kParts] = {BikeModel::kBody,      BikeModel::kHandlebars, BikeModel::kForks,
                                          BikeModel::kFrontWheel, BikeModel::kSwingarm,   BikeModel::kRearWheel,
                                          BikeModel::kWindscreen};
    // The finest level: the one the game draws nearest (the far level 0
    // holds the body alone).
    const i32 finest = mesh.levelCount - 1;
    for (u32 part : order) {
        Render::SetWorldMatrix(Translation(origins[part]), 1.0f);
        mesh.Draw(i32(part), RenderFlags::kNoCull, finest);
    }
    d->EndScene();
    d->Present(nullptr, nullptr, nullptr, nullptr);
    return GlPictures::ReadFrontRgba(kWidth, kHeight, rgba);
}

}  // namespace bike_views

std::vector<std::string> Write(const std::string& folder, std::string* why) {
    using namespace bike_views;
    std::vector<std::string> written;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    Mem::MainContext().Push(0);
    if (!GlPictures::StartWindowed(kWidth, kHeight, why)) {
        Mem::MainContext().Pop();
        return written;
    }
    Texture* shared[3] = {LoadTexture("data(noassert)|bikes_2002/generic_512x512.tex"),
                          LoadTexture("data(noassert)|bikes_2002/damage.tex"),
                          LoadTexture("data(noassert)|bikes_2002/windscreen.tex")};
    for (Texture* t : shared) {
        if (!t) *why = "a shared bike texture does not read";
    }
    for (const BikeModel::Look& look : BikeModel::Looks()) {
        if (!why->empty()) break;
        Mesh mesh;
        u32 keys[BikeModel::kParts];
        for (u32& k : keys) k = ShaderKey(11, 0, 0, 0);
        const std::string path = std::string("data(noassert)|bikes_2002/bikes/") + look.name + ".mesh";
        BikePivots pivots;
        if (!mesh.Build(path.c_str(), keys, BikeModel::kParts, 3, 0) || !BikeModelFiles::LoadPivots("data(noassert)|", look.name, pivots)) {
            *why = std::string(look.name) + " does not read";
            break;
        }
        for (i32 k = 0; k < 3; ++k) mesh.SetPartValue(shared[k], k);
        for (View view : {View::kTop, View::kSide, View::kQuarter}) {
            std::vector<u8> rgba;
            const char* suffix = view == View::kTop ? "_top.png" : view == View::kSide ? "_side.png" : "_quarter.png";
            const std::string file = folder + "/" + look.name + suffix;
            if (!Draw(mesh, pivots, view, &rgba) || !Gfx::WritePng(file, kWidth, kHeight, rgba)) {
                *why = file + " could not be drawn or written";
                break;
            }
            written.push_back(file);
        }
    }
    Device::ResourcesLost();
    Mem::MainContext().Pop();
    if (!why->empty()) written.clear();
    return written;
}

}  // namespace BikeViews
