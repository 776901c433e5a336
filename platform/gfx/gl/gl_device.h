// The OpenGL device: the shared device body whose back buffer is a
// framebuffer object of our own, presented to a front texture (for front
// buffer reads and screenshots; a back buffer that is not multisampled is
// a texture that trades places with it) and to the window when there is one.
//
// GL state this file leaves behind for the render-state code: a clear turns
// on all colour, depth and stencil write masks and turns the scissor test off;
// Present and clears leave the back buffer's framebuffer bound with the
// viewport of the current Direct3D viewport.
//
// Draws (gl_draw.cpp) keep what they last sent to GL: render states, the
// program, the uniform block, textures and samplers a unit, vertex
// attributes and the index buffer. Code that changes any of these behind
// them calls InvalidateDrawState (or ForgetBindings for bindings only).
#pragma once

#include "platform/gfx/cpu/base_device.h"
#include "platform/gfx/gl/fixed_function_key.h"
#include "platform/gfx/gl/gl_context.h"
#include "platform/gfx/gl/program_cache.h"
#include "platform/gfx/gl/render_states.h"
#include "platform/gfx/gl/shader_programs.h"
#include "platform/gfx/gl/window_presenter.h"
#include "platform/gfx/vertex_layout.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace Gfx::Gl {

class GlDevice final : public BaseDevice {
public:
    GlDevice(BaseDirect3D* d3d, const D3DCAPS9& caps, u32 behaviorFlags, SDL_Window* window);
    ~GlDevice() override;

    // Makes the context; false when it cannot be made.
    bool Open(std::string* error);
    void MakeCurrent() { context_.MakeCurrent(); }
    const Functions& gl() const { return context_.gl(); }
    // Whether a query's result is waited for when asked: headless, where the
    // frames are pictures for tests and tools, what is drawn from a result
    // (a sun's glare) must not depend on how fast the machine rasterises; a
    // window shows a player the result once it is there, as a card does.
    bool WaitsForQueryResults() const { return !showsInWindow_; }

    HRESULT OnSurfaceLock(CpuSurface& surface, u32 flags) override;
    void OnBufferUnlock(BufferStore& store) override;
    void OnPreLoad(IDirect3DResource9& resource) override;

    // The fixed-function key the current states and vertex input draw with;
    // false when the vertex input cannot be drawn (no position).
    bool CurrentFixedFunctionKey(FixedFunctionKey* key);
    // Compiles the program of a key now, so the first draw with it does not
    // wait; false when it cannot be made.
    bool PrepareProgram(const FixedFunctionKey& key);
    // The same for the current state, shaders included: the program a draw
    // now would use. 0 when the vertex input cannot be drawn, -1 when the
    // program cannot be made, 1 when it is ready.
    int PrepareCurrentProgram(D3DPRIMITIVETYPE type = D3DPT_TRIANGLELIST);
    size_t CachedPrograms() const { return programs_.Size(); }
    size_t CachedShaderPrograms() const { return shaderPrograms_.Size(); }
    // Whether draws and clears reach the card with the current targets (false
    // for a target pair GL cannot draw into together).
    bool TargetsOnCard() const { return target_.onCard; }
    // Bytes of vertex constants sent by the last draw; for tests of the dirty range.
    u32 LastConstantUpload() const { return lastConstantUpload_; }
    // The first GL error since the last call (GL_NO_ERROR when none); for tests.
    u32 TakeGlError() {
        MakeCurrent();
        u32 first = gl().GetError();
        for (int i = 0; i < 16 && gl().GetError() != GL_NO_ERROR; ++i) {
        }
        return first;
    }
    // Forgets which textures and buffers GL has bound (one was deleted).
    void ForgetBindings();

    // Shader code is GLSL text (platform/gfx/gl/shader_source.h); code that
    // does not compile is refused here, as Direct3D refuses bad byte code.
    HRESULT CreateVertexShader(const void* code, u32 size, IDirect3DVertexShader9** shader) override;
    HRESULT CreatePixelShader(const void* code, u32 size, IDirect3DPixelShader9** shader) override;
    HRESULT StretchRect(IDirect3DSurface9* source, const RECT* sourceRect, IDirect3DSurface9* dest,
                        const RECT* destRect, D3DTEXTUREFILTERTYPE filter) override;

protected:
    HRESULT BackendCreateSwapChain() override;
    void BackendReleaseSwapChain() override;
    HRESULT BackendClear(const std::vector<D3DRECT>& rects, u32 flags, D3DCOLOR color, f32 z,
                         u32 stencil) override;
    HRESULT BackendPresent() override;
    HRESULT BackendReadFront(std::vector<u8>& argb) override;
    void BackendFrontOrigin(i32* x, i32* y) override;
    HRESULT BackendDraw(const DrawCall& call) override;
    void BackendTargetsChanged() override;
    void BackendConstantsChanged(bool pixel, u32 start, u32 count) override;
    void BackendStateReset() override;
    bool BackendInactive() override;
    CpuQuery* NewQuery(D3DQUERYTYPE type) override;

private:
    void DeleteSwapChainObjects();
    // Whether the present thread shows the frames (it starts at the first use).
    bool PresentsOnThread();
    // Drawing (gl_draw.cpp).
    void CreateDrawObjects();
    void DeleteDrawObjects();
    void InvalidateDrawState();
    bool CurrentLayout(VertexLayout* layout);
    void StageTextures(StageTexture (&kinds)[kFixedStages]);
    // Makes a texture's GL object or sends the levels written since, and
    // binds it on `unit`; 0 when GL cannot hold it.
    GLuint TextureOnCard(IDirect3DBaseTexture9* base, bool cube, u32 unit);
    HRESULT BindTextures(const FixedFunctionKey& key);
    HRESULT BindVertexInput(const VertexLayout& layout, const DrawCall& call, u32* firstVertex);
    void UploadUniforms();
    GLuint BufferOf(BufferStore& store);
    // Render targets (gl_targets.cpp).
    GLuint TargetTexture(CpuTexture* texture);
    // Remakes the levels below the top one of a render-target texture with
    // an automatic chain (GL name id) from the top one, and leaves it bound
    // on unit; the current target, its viewport and the draw state come back.
    void DrawTargetLevels(CpuTexture* texture, GLuint id, u32 unit);
    GLuint SurfaceRenderbuffer(CpuSurface* surface, bool depth);
    bool AttachTargets();
    bool AttachColour(GLenum binding, CpuSurface* colour, BackendObject** autoMips);
    bool OnCard(CpuSurface* surface) const;
    void BindTargetFramebuffer();
    void TargetDrawnInto();
    // Shader draws (gl_shader_draw.cpp).
    GLuint ShaderProgramFor(const VertexLayout& layout, const StageTexture (&kinds)[kFixedStages],
                            FixedFunctionKey* key, bool points);
    void UploadShaderConstants();

    SDL_Window* userWindow_;
    // Whether a present shows the frame in the window. Headless the window
    // shows nothing: the frame stays in the front texture, where grabs read
    // it, and the flipping copy and its shader are never made.
    bool showsInWindow_;
    Context context_;
    // Shows the frames in the window from a thread of its own (see
    // window_presenter.h); VELKOR_GL_PRESENT_THREAD=0 swaps on this thread.
    WindowPresenter presenter_;
    bool presenterTried_ = false;
    u32 backFbo_ = 0, backColour_ = 0, backDepth_ = 0;
    // The back buffer's colour is a texture that trades places with the
    // front texture at a present, unless it is multisampled (a renderbuffer,
    // resolved into the front texture by a blit).
    bool backIsTexture_ = false;
    u32 frontFbo_ = 0, frontTexture_ = 0;
    // With the present thread the textures go round three: the frame drawn
    // becomes the front, the front (perhaps still being shown) the spare,
    // and the spare (shown) the next back buffer.
    u32 spareTexture_ = 0;
    bool backHasStencil_ = false;
    // The framebuffer of targets other than the back buffer with its own depth.
    u32 targetFbo_ = 0;
    GLuint blitFbo_[2] = {0, 0};  // read and draw framebuffers of StretchRect
    // What draws a render target's levels (DrawTargetLevels).
    GLuint levelProgram_ = 0, levelVao_ = 0, levelSampler_ = 0;
    bool levelTried_ = false;
    struct Target {
        bool onCard = false;
        GLuint fbo = 0;
        TargetTraits traits;
        BackendObject* autoMips = nullptr;  // the GlName of a texture whose mips follow its level 0
        const CpuSurface* colour = nullptr;  // the pair attached
        const CpuSurface* depth = nullptr;
    };
    Target target_;

    // Drawing state: what GL has, so a draw sends only changes.
    ProgramCache programs_;
    ShaderProgramCache shaderPrograms_;
    GLuint vertexConstants_ = 0, pixelConstants_ = 0;
    // Registers [low, high) written since they were last sent.
    struct DirtyRegisters {
        u32 low = 0, high = 0;
        void Mark(u32 start, u32 end) {
            low = high > low ? std::min(low, start) : start;
            high = std::max(high, end);
        }
        void All(u32 count) { low = 0, high = count; }
        void Clear() { low = high = 0; }
    };
    DirtyRegisters vertexDirty_, pixelDirty_;
    u32 lastConstantUpload_ = 0;
    RenderStateCache renderStates_;
    GLuint vao_ = 0, uniformBuffer_ = 0, userVertices_ = 0, userIndices_ = 0;
    GLuint samplers_[kFixedStages] = {};
    bool drawObjects_ = false;
    bool anisotropy_ = false;
    f32 maxAnisotropy_ = 1.0f;
    // DXT levels reach GL decoded (block_textures.h): through this scratch
    // texture on the unit after the stages', into these bytes.
    bool decodeBlocks_ = false;
    // A texture written again after it was sent gets new storage rather than
    // its old one written (software rasterisers; see TextureOnCard).
    bool newStorageForWrites_ = false;
    GLuint blockScratch_ = 0;
    std::vector<u8> decodedLevel_;
    GLuint currentProgram_ = 0;
    bool uniformsValid_ = false;
    FixedFunctionUniforms uniforms_{};
    struct TextureUnit {
        GLenum target = 0;
        GLuint texture = 0;
        u32 sampler[kSamplerStateCount] = {};
        bool samplerValid = false;
    };
    TextureUnit units_[kFixedStages];
    struct AttributeBinding {
        bool enabled = false;
        GLuint buffer = 0;
        u8 type = 0;
        u32 stride = 0;
        size_t offset = 0;
    };
    AttributeBinding attributes_[kAttrSlotCount];
    GLuint elementBuffer_ = 0;
    bool vertexInputValid_ = false;
};

}  // namespace Gfx::Gl
