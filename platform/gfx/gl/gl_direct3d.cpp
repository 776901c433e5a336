// The OpenGL backend's Direct3D object: one adapter, described from a probe
// context made at start-up, and devices drawing with OpenGL 4.5 core.
#include "platform/gfx/cpu/base_direct3d.h"
#include "platform/gfx/gl/anisotropy.h"
#include "platform/gfx/gl/gl_backend.h"
#include "platform/gfx/gl/display_modes.h"
#include "platform/gfx/gl/gl_device.h"
#include "platform/gfx/gl/shader_source.h"
#include "platform/system_memory.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace Gfx::Gl {

namespace {

bool HasExtension(const Functions& g, const char* name) {
    GLint count = 0;
    g.GetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
        const char* ext = reinterpret_cast<const char*>(g.GetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        if (ext && std::strcmp(ext, name) == 0) return true;
    }
    return false;
}

// The driver version from the GL version text ("4.5 (Core Profile) Mesa
// 22.3.6"): the GL version as the high part (major << 16 | minor), the first
// version number after it (the driver's own) as the low part. Card files
// name driver versions by these; text without numbers leaves both alone.
void DriverVersionFromText(const char* text, u32* high, u32* low) {
    if (!text) return;
    unsigned major = 0, minor = 0;
    int used = 0;
    if (std::sscanf(text, "%u.%u%n", &major, &minor, &used) != 2) return;
    *high = (major << 16) | (minor & 0xFFFF);
    for (const char* at = text + used; *at; ++at) {
        unsigned a = 0, b = 0;
        if (*at >= '0' && *at <= '9' && (at == text + used || at[-1] == ' ') && std::sscanf(at, "%u.%u", &a, &b) == 2) {
            *low = (a << 16) | (b & 0xFFFF);
            return;
        }
    }
}

}  // namespace

namespace {

// Display modes from SDL; the standard list when the display reports only
// one size (the off-screen driver reports none usable).
std::vector<D3DDISPLAYMODE> SurveyModes(const std::vector<D3DDISPLAYMODE>& standard) {
    SDL_DisplayMode desktop;
    if (SDL_GetNumVideoDisplays() <= 0 || SDL_GetDesktopDisplayMode(0, &desktop) != 0 || desktop.w < 320 ||
        desktop.h < 200) {
        return ListDisplayModes(nullptr, {}, standard);
    }
    auto size = [](const SDL_DisplayMode& m) {
        return DisplaySize{static_cast<u32>(m.w), static_cast<u32>(m.h),
                           m.refresh_rate > 0 ? static_cast<u32>(m.refresh_rate) : 0u};
    };
    std::vector<DisplaySize> reported;
    const int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode m;
        if (SDL_GetDisplayMode(0, i, &m) == 0 && m.w > 0 && m.h > 0) reported.push_back(size(m));
    }
    const DisplaySize top = size(desktop);
    return ListDisplayModes(&top, reported, standard);
}

class GlDirect3D final : public BaseDirect3D {
public:
    GlDirect3D(CapsProfile profile, u32 maxSamples) : BaseDirect3D(std::move(profile), nullptr), maxSamples_(maxSamples) {}
    ~GlDirect3D() override { ReleaseVideo(); }

protected:
    BaseDevice* NewDevice(void* window, u32 behaviorFlags, const D3DCAPS9& caps) override {
        auto* dev = new GlDevice(this, caps, behaviorFlags, static_cast<SDL_Window*>(window));
        std::string error;
        if (!dev->Open(&error)) {
            std::fprintf(stderr, "[Gfx] OpenGL device: %s\n", error.c_str());
            dev->Release();
            return nullptr;
        }
        return dev;
    }
    u32 MaxSamples() const override { return maxSamples_; }

private:
    u32 maxSamples_;
};

}  // namespace

}  // namespace Gfx::Gl

namespace Gfx {

IDirect3D9* CreateGlDirect3D() {
    // The software rasteriser allocates and frees large blocks at every draw;
    // handing them back to the kernel and faulting them in again costs more
    // than the drawing. The game applies this policy with its memory levels;
    // benchmarks, tests and tools that draw without the game get it here.
    Plat::RetainFreedMemory();
    std::string error;
    if (!Gl::AcquireVideo(&error)) {
        std::fprintf(stderr, "[Gfx] SDL video: %s\n", error.c_str());
        return nullptr;
    }
    CapsProfile p = CapsProfile::Full();
    p.name = "gl";
    GLint maxTexture = 2048, maxSamples = 0;
    {
        Gl::Context probe;
        if (!probe.Create(nullptr, &error)) {
            std::fprintf(stderr, "[Gfx] OpenGL 4.5 core context: %s\n", error.c_str());
            Gl::ReleaseVideo();
            return nullptr;
        }
        const Gl::Functions& g = probe.gl();
        g.GetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
        g.GetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        GLfloat pointSizes[2] = {1.0f, 64.0f};
        g.GetFloatv(GL_POINT_SIZE_RANGE, pointSizes);
        // Sizes up to what programs can give a point.
        p.caps.MaxPointSize = std::clamp(pointSizes[1], 1.0f, 256.0f);
        const char* renderer = reinterpret_cast<const char*>(g.GetString(GL_RENDERER));
        std::snprintf(p.identifier.Description, sizeof(p.identifier.Description), "%s",
                      renderer ? renderer : "OpenGL");
        std::snprintf(p.identifier.Driver, sizeof(p.identifier.Driver), "velkor_gl");
        p.identifier.DeviceId = 0x0200;
        const char* version = reinterpret_cast<const char*>(g.GetString(GL_VERSION));
        Gl::DriverVersionFromText(version, &p.identifier.DriverVersionHighPart, &p.identifier.DriverVersionLowPart);
        if (!Gl::HasExtension(g, "GL_EXT_texture_compression_s3tc")) p.WithoutDxt();
        // Palette and video formats have no GL texture here: reporting them
        // unsupported lets the texture loader fall back to 16-bit colour.
        std::erase_if(p.textureFormats, [](D3DFORMAT f) { return f == D3DFMT_P8 || f == D3DFMT_YUY2; });
        p.caps.TextureCaps &= ~D3DPTEXTURECAPS_ALPHAPALETTE;
        p.textureFormats.push_back(D3DFMT_R8G8B8);
        // Anisotropic filtering as far as the context goes, or none; none on
        // a software rasteriser, whose anisotropic sampling stalls frames
        // (unless VELKOR_GL_ANISO asks for it).
        if (!Gl::AnisotropyWanted(renderer)) {
            p.caps.MaxAnisotropy = 1;
        } else if (Gl::HasExtension(g, "GL_ARB_texture_filter_anisotropic") ||
                   Gl::HasExtension(g, "GL_EXT_texture_filter_anisotropic")) {
            GLint most = 1;
            g.GetIntegerv(GL_MAX_TEXTURE_MAX_ANISOTROPY, &most);
            p.caps.MaxAnisotropy = static_cast<u32>(std::clamp<GLint>(most, 1, 16));
        } else {
            p.caps.MaxAnisotropy = 1;
        }
        if (p.caps.MaxAnisotropy <= 1) {
            p.caps.RasterCaps &= ~D3DPRASTERCAPS_ANISOTROPY;
            for (u32* filters : {&p.caps.TextureFilterCaps, &p.caps.CubeTextureFilterCaps}) {
                *filters &= ~(D3DPTFILTERCAPS_MINFANISOTROPIC | D3DPTFILTERCAPS_MAGFANISOTROPIC);
            }
        }
    }
    // Direct3D 9 cards stop at 4096; larger limits only invite huge textures.
    u32 size = static_cast<u32>(std::clamp<GLint>(maxTexture, 256, 4096));
    p.caps.MaxTextureWidth = p.caps.MaxTextureHeight = size;
    p.caps.MaxTextureAspectRatio = size;
    // Every register a program can read, and no more.
    p.caps.MaxVertexShaderConst = Gl::kVertexConstantRegisters;
    p.modes = Gl::SurveyModes(p.modes);
    return new Gl::GlDirect3D(std::move(p), static_cast<u32>(std::max(maxSamples, 0)));
}

}  // namespace Gfx
