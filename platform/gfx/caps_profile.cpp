#include "platform/gfx/caps_profile.h"

#include "platform/gfx/vertex_layout.h"

#include <algorithm>
#include <cstring>

namespace Gfx {

namespace {

bool Contains(const std::vector<D3DFORMAT>& list, D3DFORMAT f) {
    return std::find(list.begin(), list.end(), f) != list.end();
}

void CopyText(char* out, size_t size, const char* text) {
    std::strncpy(out, text, size - 1);
    out[size - 1] = 0;
}

}  // namespace

CapsProfile CapsProfile::Full() {
    CapsProfile p;
    D3DADAPTER_IDENTIFIER9& id = p.identifier;
    CopyText(id.Driver, sizeof(id.Driver), "velkor_gfx");
    CopyText(id.Description, sizeof(id.Description), "Velkor recording adapter");
    CopyText(id.DeviceName, sizeof(id.DeviceName), "\\\\.\\DISPLAY1");
    id.DriverVersionHighPart = 0x00060000;
    id.DriverVersionLowPart = 0x00010001;
    id.VendorId = 0x1D0F;
    id.DeviceId = 0x0100;
    id.SubSysId = 0;
    id.Revision = 1;
    id.DeviceIdentifier = {0x7E1C0001, 0x1234, 0x5678, {1, 2, 3, 4, 5, 6, 7, 8}};
    id.WHQLLevel = 1;

    // Every capability below is one the OpenGL backend applies, and where:
    //   Caps2 CANAUTOGENMIPMAP: autogen textures' levels by glGenerateMipmap
    //     (gl_draw.cpp TextureOnCard, render targets in gl_targets.cpp);
    //     DYNAMICTEXTURES: dynamic textures are created and re-sent when written.
    //   Caps3 ALPHA_FULLSCREEN_FLIP_OR_DISCARD: the back buffer keeps alpha
    //     (an RGBA8 renderbuffer, gl_device.cpp BackendCreateSwapChain).
    //   PresentationIntervals: SDL's swap interval (gl_device.cpp SwapInterval).
    //   DevCaps: vertices are transformed and lit on the card by the generated
    //     programs (fixed_function_glsl.cpp); pure and hardware vertex
    //     processing are accepted creation flags; textures live on the card.
    //   PrimitiveMiscCaps MASKZ, CULL*, COLORWRITEENABLE, BLENDOP,
    //     SEPARATEALPHABLEND: render_states.cpp TranslateRenderStates;
    //     No CLIPTLVERTS: screen-space vertices are never clipped on depth;
    //     their depth is held to 0..1, clipping on or off, a depth surface
    //     bound or not (fixed_function_glsl.cpp VertexEpilogue).
    //   RasterCaps DITHER, ZTEST, DEPTHBIAS and SLOPESCALEDEPTHBIAS (polygon
    //     offset): render_states.cpp; FOGVERTEX, FOGRANGE (vertex fog by eye
    //     distance), FOGTABLE and ZFOG (table fog per pixel from its depth; no
    //     w-based fog): fixed_function_glsl.cpp; MIPMAPLODBIAS, ANISOTROPY: the
    //     sampler objects (gl_draw.cpp BindTextures).
    //   ZCmpCaps, AlphaCmpCaps: depth function and the alpha test of the
    //     fragment epilogue (FragmentEpilogue); Src/DestBlendCaps: every factor
    //     up to BLENDFACTOR (render_states.cpp BlendFactor).
    //   ShadeCaps: Gouraud colour, specular, alpha and fog are interpolated
    //     varyings; flat shading (always part of Direct3D 9) makes them flat.
    //   TextureCaps: 2D and cube textures with mip levels (TextureOnCard), any
    //     size (POW2 with NONPOW2CONDITIONAL), projected coordinates
    //     (FixedFragmentProgram), palette alpha where P8 is accepted.
    //   TextureFilterCaps, TextureAddressCaps, MaxAnisotropy: BindTextures.
    //   StencilCaps (every operation, two-sided): render_states.cpp.
    //   FVFCaps: four texture sets and a point size a vertex (vertex_layout.cpp).
    //   TextureOpCaps: every operation but PREMODULATE and the bump-mapping
    //     ones (fixed_function_glsl.cpp Operation), over eight stages.
    //   VertexProcessingCaps TEXGEN (camera-space position, normal and
    //     reflection vector), MATERIALSOURCE7, DIRECTIONALLIGHTS, LOCALVIEWER:
    //     FixedVertexProgram; no positional lights, vertex blending, user clip
    //     planes or volume textures.
    //   MaxPointSize: the point-size clamp of the vertex programs.
    //   MaxStreams, DevCaps2 STREAMOFFSET, DeclTypes: gl_draw.cpp BindVertexInput.
    //   Vertex and pixel shaders 2.0: GLSL programs (shader_source.h).
    //   StretchRectFilterCaps: gl_targets.cpp StretchRect.
    D3DCAPS9& c = p.caps;
    c.DeviceType = D3DDEVTYPE_HAL;
    c.Caps = 0;
    c.Caps2 = D3DCAPS2_CANAUTOGENMIPMAP | D3DCAPS2_DYNAMICTEXTURES;
    c.Caps3 = D3DCAPS3_ALPHA_FULLSCREEN_FLIP_OR_DISCARD;
    c.PresentationIntervals = D3DPRESENT_INTERVAL_IMMEDIATE | D3DPRESENT_INTERVAL_ONE | D3DPRESENT_INTERVAL_TWO;
    c.DevCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT | D3DDEVCAPS_PUREDEVICE | D3DDEVCAPS_HWRASTERIZATION |
                D3DDEVCAPS_DRAWPRIMITIVES2 | D3DDEVCAPS_DRAWPRIMITIVES2EX | D3DDEVCAPS_TEXTUREVIDEOMEMORY |
                D3DDEVCAPS_CANRENDERAFTERFLIP;
    c.PrimitiveMiscCaps = D3DPMISCCAPS_MASKZ | D3DPMISCCAPS_CULLNONE | D3DPMISCCAPS_CULLCW | D3DPMISCCAPS_CULLCCW |
                          D3DPMISCCAPS_COLORWRITEENABLE | D3DPMISCCAPS_BLENDOP | D3DPMISCCAPS_SEPARATEALPHABLEND;
    c.RasterCaps = D3DPRASTERCAPS_DITHER | D3DPRASTERCAPS_ZTEST | D3DPRASTERCAPS_FOGVERTEX | D3DPRASTERCAPS_FOGTABLE |
                   D3DPRASTERCAPS_MIPMAPLODBIAS | D3DPRASTERCAPS_FOGRANGE | D3DPRASTERCAPS_ANISOTROPY |
                   D3DPRASTERCAPS_ZFOG | D3DPRASTERCAPS_SLOPESCALEDEPTHBIAS | D3DPRASTERCAPS_DEPTHBIAS;
    c.ZCmpCaps = c.AlphaCmpCaps = 0xFF;
    c.SrcBlendCaps = c.DestBlendCaps = 0x3FFF;
    c.ShadeCaps = D3DPSHADECAPS_COLORGOURAUDRGB | D3DPSHADECAPS_SPECULARGOURAUDRGB | D3DPSHADECAPS_ALPHAGOURAUDBLEND |
                  D3DPSHADECAPS_FOGGOURAUD;
    c.TextureCaps = D3DPTEXTURECAPS_PERSPECTIVE | D3DPTEXTURECAPS_POW2 | D3DPTEXTURECAPS_ALPHA |
                    D3DPTEXTURECAPS_NONPOW2CONDITIONAL | D3DPTEXTURECAPS_PROJECTED | D3DPTEXTURECAPS_CUBEMAP |
                    D3DPTEXTURECAPS_MIPMAP | D3DPTEXTURECAPS_MIPCUBEMAP | D3DPTEXTURECAPS_CUBEMAP_POW2 |
                    D3DPTEXTURECAPS_ALPHAPALETTE;
    c.TextureFilterCaps = c.CubeTextureFilterCaps =
        D3DPTFILTERCAPS_MINFPOINT | D3DPTFILTERCAPS_MINFLINEAR | D3DPTFILTERCAPS_MINFANISOTROPIC |
        D3DPTFILTERCAPS_MIPFPOINT | D3DPTFILTERCAPS_MIPFLINEAR | D3DPTFILTERCAPS_MAGFPOINT |
        D3DPTFILTERCAPS_MAGFLINEAR | D3DPTFILTERCAPS_MAGFANISOTROPIC;
    c.TextureAddressCaps = 0x3F;
    c.MaxTextureWidth = c.MaxTextureHeight = 2048;
    c.MaxVolumeExtent = 0;
    c.MaxTextureRepeat = 8192;
    c.MaxTextureAspectRatio = 2048;
    c.MaxAnisotropy = 16;
    c.MaxVertexW = 1e10f;
    c.GuardBandLeft = c.GuardBandTop = -1e8f;
    c.GuardBandRight = c.GuardBandBottom = 1e8f;
    c.StencilCaps = 0x1FF;
    c.FVFCaps = kMaxTexCoordSets | D3DFVFCAPS_PSIZE;
    c.TextureOpCaps = 0x03FFFFFF & ~(D3DTEXOPCAPS(D3DTOP_PREMODULATE) | D3DTEXOPCAPS(D3DTOP_BUMPENVMAP) |
                                     D3DTEXOPCAPS(D3DTOP_BUMPENVMAPLUMINANCE));
    c.MaxTextureBlendStages = 8;
    c.MaxSimultaneousTextures = 8;
    c.VertexProcessingCaps = D3DVTXPCAPS_TEXGEN | D3DVTXPCAPS_MATERIALSOURCE7 | D3DVTXPCAPS_DIRECTIONALLIGHTS |
                             D3DVTXPCAPS_LOCALVIEWER;
    c.MaxActiveLights = 8;
    c.MaxUserClipPlanes = 0;
    c.MaxVertexBlendMatrices = 0;
    c.MaxPointSize = 256.0f;
    c.MaxPrimitiveCount = 0xFFFFFF;
    c.MaxVertexIndex = 0xFFFFFF;
    c.MaxStreams = 16;
    c.MaxStreamStride = 255;
    c.VertexShaderVersion = D3DVS_VERSION(2, 0);
    c.MaxVertexShaderConst = 256;
    c.PixelShaderVersion = D3DPS_VERSION(2, 0);
    c.PixelShader1xMaxValue = 8.0f;
    c.DevCaps2 = D3DDEVCAPS2_STREAMOFFSET;
    c.NumberOfAdaptersInGroup = 1;
    c.DeclTypes = 0x3FF;
    c.NumSimultaneousRTs = 1;
    c.StretchRectFilterCaps = D3DPTFILTERCAPS_MINFPOINT | D3DPTFILTERCAPS_MINFLINEAR | D3DPTFILTERCAPS_MAGFPOINT |
                              D3DPTFILTERCAPS_MAGFLINEAR;

    static const u32 sizes[][2] = {{640, 480}, {800, 600}, {1024, 768}, {1280, 720}, {1280, 1024}, {1920, 1080}};
    for (D3DFORMAT f : {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5}) {
        for (const auto& s : sizes) {
            p.modes.push_back({s[0], s[1], 60, f});
            p.modes.push_back({s[0], s[1], 75, f});
        }
    }
    p.textureFormats = {D3DFMT_DXT1, D3DFMT_DXT5, D3DFMT_A8, D3DFMT_P8, D3DFMT_R5G6B5,
                        D3DFMT_X8R8G8B8, D3DFMT_A4R4G4B4, D3DFMT_A1R5G5B5, D3DFMT_A8R8G8B8, D3DFMT_X1R5G5B5,
                        D3DFMT_L8, D3DFMT_A8L8};
    p.renderTargetFormats = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_X1R5G5B5, D3DFMT_A1R5G5B5};
    p.depthFormats = {D3DFMT_D16, D3DFMT_D24X8, D3DFMT_D24S8, D3DFMT_D32};
    return p;
}

CapsProfile& CapsProfile::WithoutDxt() {
    std::erase_if(textureFormats, [](D3DFORMAT f) {
        return f == D3DFMT_DXT1 || f == D3DFMT_DXT2 || f == D3DFMT_DXT3 || f == D3DFMT_DXT4 || f == D3DFMT_DXT5;
    });
    name += "+nodxt";
    return *this;
}

CapsProfile& CapsProfile::WithoutPixelShaders() {
    caps.PixelShaderVersion = D3DPS_VERSION(0, 0);
    caps.PixelShader1xMaxValue = 0.0f;
    name += "+nops";
    return *this;
}

CapsProfile& CapsProfile::WithTextureMemory(u32 bytes) {
    textureMemory = bytes;
    name += "+mem";
    return *this;
}

CapsProfile& CapsProfile::WithMaxTextureSize(u32 size) {
    caps.MaxTextureWidth = caps.MaxTextureHeight = size;
    caps.MaxTextureAspectRatio = std::min(caps.MaxTextureAspectRatio, size);
    name += "+size";
    return *this;
}

CapsProfile& CapsProfile::WithoutStencilIncrement() {
    caps.StencilCaps &= ~(D3DSTENCILCAPS_INCR | D3DSTENCILCAPS_INCRSAT);
    name += "+nostencilincr";
    return *this;
}

CapsProfile& CapsProfile::WithAdapters(u32 count) {
    adapterCount = count;
    name += "+multi";
    return *this;
}

CapsProfile CapsProfile::Named(const std::string& names) {
    CapsProfile p = Full();
    p.name = "full";
    size_t start = 0;
    while (start <= names.size()) {
        size_t end = names.find('+', start);
        if (end == std::string::npos) end = names.size();
        std::string word = names.substr(start, end - start);
        if (word == "nodxt") p.WithoutDxt();
        else if (word == "nops") p.WithoutPixelShaders();
        else if (word == "8mb") p.WithTextureMemory(8u << 20);
        else if (word == "512") p.WithMaxTextureSize(512);
        else if (word == "nostencilincr") p.WithoutStencilIncrement();
        else if (word == "multi") p.WithAdapters(2);
        start = end + 1;
    }
    return p;
}

bool CapsProfile::AcceptsTexture(D3DFORMAT format) const { return Contains(textureFormats, format); }
bool CapsProfile::AcceptsRenderTarget(D3DFORMAT format) const { return Contains(renderTargetFormats, format); }
bool CapsProfile::AcceptsDepth(D3DFORMAT format) const { return Contains(depthFormats, format); }

std::vector<D3DDISPLAYMODE> CapsProfile::ModesOf(D3DFORMAT format) const {
    std::vector<D3DDISPLAYMODE> out;
    for (const D3DDISPLAYMODE& m : modes) {
        if (m.Format == format) out.push_back(m);
    }
    return out;
}

}  // namespace Gfx
