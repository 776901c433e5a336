// What an adapter reports: its identifier, capabilities, display modes,
// accepted texture and render-target formats and texture memory. The
// recording backend poses as any card through one of these; the OpenGL
// backend fills one from the context it gets.
#pragma once

#include "platform/gfx/d3d_types.h"

#include <string>
#include <vector>

namespace Gfx {

struct CapsProfile {
    std::string name = "full";
    u32 adapterCount = 1;
    D3DADAPTER_IDENTIFIER9 identifier{};  // adapter n gets DeviceId + n
    D3DCAPS9 caps{};
    std::vector<D3DDISPLAYMODE> modes;          // every display format's modes
    std::vector<D3DFORMAT> textureFormats;      // accepted as textures
    std::vector<D3DFORMAT> renderTargetFormats; // accepted as render targets
    std::vector<D3DFORMAT> depthFormats;        // accepted as depth-stencil surfaces
    u32 textureMemory = 256u << 20;             // bytes

    // A capable card: shaders 2.0, DXT, cube maps, 2048 textures, full stencil.
    static CapsProfile Full();
    CapsProfile& WithoutDxt();
    CapsProfile& WithoutPixelShaders();
    CapsProfile& WithTextureMemory(u32 bytes);
    CapsProfile& WithMaxTextureSize(u32 size);
    CapsProfile& WithoutStencilIncrement();
    CapsProfile& WithAdapters(u32 count);

    // "full", "nodxt", "nops", "8mb", "512", "nostencilincr", "multi" or a list
    // of them joined by "+"; unknown words are ignored.
    static CapsProfile Named(const std::string& names);

    bool AcceptsTexture(D3DFORMAT format) const;
    bool AcceptsRenderTarget(D3DFORMAT format) const;
    bool AcceptsDepth(D3DFORMAT format) const;
    // Modes of one display format, in list order.
    std::vector<D3DDISPLAYMODE> ModesOf(D3DFORMAT format) const;
};

}  // namespace Gfx
