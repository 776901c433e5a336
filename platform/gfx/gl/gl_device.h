// The OpenGL device: the shared device body whose back buffer is a
// framebuffer object of our own, presented to a front texture (for front
// buffer reads and screenshots) and to the window when there is one.
//
// GL state this file leaves behind for the render-state code: a clear turns
// on all colour, depth and stencil write masks and turns the scissor test off;
// Present and clears leave the back buffer's framebuffer bound with the
// viewport of the current Direct3D viewport.
#pragma once

#include "platform/gfx/cpu/base_device.h"
#include "platform/gfx/gl/gl_context.h"

#include <memory>

namespace Gfx::Gl {

class GlDevice final : public BaseDevice {
public:
    GlDevice(BaseDirect3D* d3d, const D3DCAPS9& caps, u32 behaviorFlags, SDL_Window* window);
    ~GlDevice() override;

    // Makes the context; false when it cannot be made.
    bool Open(std::string* error);
    void MakeCurrent() { context_.MakeCurrent(); }
    const Functions& gl() const { return context_.gl(); }

    HRESULT OnSurfaceLock(CpuSurface& surface, u32 flags) override;

protected:
    HRESULT BackendCreateSwapChain() override;
    void BackendReleaseSwapChain() override;
    HRESULT BackendClear(const std::vector<D3DRECT>& rects, u32 flags, D3DCOLOR color, f32 z,
                         u32 stencil) override;
    HRESULT BackendPresent() override;
    HRESULT BackendReadFront(std::vector<u8>& argb) override;
    void BackendFrontOrigin(i32* x, i32* y) override;
    HRESULT BackendDraw(D3DPRIMITIVETYPE type, u32 primitives) override;
    void BackendTargetsChanged() override;
    void BackendStateReset() override;
    bool BackendInactive() override;
    CpuQuery* NewQuery(D3DQUERYTYPE type) override;

private:
    void DeleteSwapChainObjects();
    bool BackBufferBound() const;

    SDL_Window* userWindow_;
    Context context_;
    u32 backFbo_ = 0, backColour_ = 0, backDepth_ = 0;
    u32 frontFbo_ = 0, frontTexture_ = 0;
    bool backHasStencil_ = false;
};

}  // namespace Gfx::Gl
