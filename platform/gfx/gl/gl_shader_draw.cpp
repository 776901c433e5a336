// Shader draws on the OpenGL device: shaders made from GLSL text, the
// program of a draw (a vertex shader or the fixed-function vertex program,
// a pixel shader or the fixed-function pixel program) and the constant
// registers, sent from the range written since the last draw.
#include "platform/gfx/gl/gl_device.h"

#include <cstdio>

namespace Gfx::Gl {

static_assert(kVertexConstantRegisters == kVertexShaderConstants && kPixelConstantRegisters == kPixelShaderConstants,
              "programs see every constant register the device keeps");

namespace {

// The fixed-function vertex program that feeds a pixel shader: it writes
// coordinates for stages 0..3 whatever their texture, as the shader may
// read any of them, from the sets the stages name.
FixedFunctionKey VertexKeyBesidePixelShader(const DeviceState& state, const VertexLayout& layout,
                                            FixedFunctionKey key) {
    using namespace FfStage;
    key.vertex &= ~(0xFu << FfVertex::kTexSetShift);
    key.lights &= ~(0xFFu << FfLights::kTexSetDimsShift);
    u32 sets = 0;
    for (u32 i = 0; i < kFixedStages; ++i) {
        key.stage[i] = 0;
        if (i >= kShaderSamplers) continue;
        const auto& t = state.stage[i];
        u32 w = kTextured | (D3DTOP_SELECTARG1 << kColourOpShift);
        const u32 index = t[D3DTSS_TEXCOORDINDEX];
        const TexGen gen = layout.pretransformed ? kTexGenNone : TexGenOf(index);
        if (gen != kTexGenNone) {
            w |= gen << kTexGenShift;
            // Coordinates made from the normal need it, lit or not.
            if (gen != kTexGenPosition && (layout.slotMask & (1u << kAttrNormal))) {
                key.vertex |= FfVertex::kNormal;
                if (state.render[D3DRS_NORMALIZENORMALS]) key.vertex |= FfVertex::kNormalize;
                if (gen == kTexGenReflection && state.render[D3DRS_LOCALVIEWER]) key.vertex |= FfVertex::kLocalViewer;
            }
        } else {
            const u32 set = std::min<u32>(index & 0xFFFF, kMaxTexCoordSets - 1);
            w |= set << kSetShift;
            if (layout.texCoordDims[set]) {
                sets |= 1u << set;
                key.lights |= ((layout.texCoordDims[set] - 1u) & 3u) << (FfLights::kTexSetDimsShift + set * 2);
            }
        }
        w |= std::min<u32>(t[D3DTSS_TEXTURETRANSFORMFLAGS] & 0xFF, 4) << kTransformShift;
        key.stage[i] = w;
    }
    key.vertex |= sets << FfVertex::kTexSetShift;
    return key;
}

}  // namespace

HRESULT GlDevice::CreateVertexShader(const void* code, u32 size, IDirect3DVertexShader9** shader) {
    HRESULT hr = BaseDevice::CreateVertexShader(code, size, shader);
    if (FAILED(hr)) return hr;
    MakeCurrent();
    std::string error;
    if (!shaderPrograms_.PrepareVertex(gl(), *static_cast<CpuVertexShader*>(*shader), &error)) {
        std::fprintf(stderr, "[Gfx] vertex shader refused: %s\n", error.c_str());
        (*shader)->Release();
        *shader = nullptr;
        return D3DERR_INVALIDCALL;
    }
    return D3D_OK;
}

HRESULT GlDevice::CreatePixelShader(const void* code, u32 size, IDirect3DPixelShader9** shader) {
    HRESULT hr = BaseDevice::CreatePixelShader(code, size, shader);
    if (FAILED(hr)) return hr;
    MakeCurrent();
    std::string error;
    if (!shaderPrograms_.PreparePixel(gl(), *static_cast<CpuPixelShader*>(*shader), &error)) {
        std::fprintf(stderr, "[Gfx] pixel shader refused: %s\n", error.c_str());
        (*shader)->Release();
        *shader = nullptr;
        return D3DERR_INVALIDCALL;
    }
    return D3D_OK;
}

int GlDevice::PrepareCurrentProgram(D3DPRIMITIVETYPE type) {
    VertexLayout layout;
    if (!CurrentLayout(&layout)) return 0;
    MakeCurrent();
    CreateDrawObjects();
    StageTexture kinds[kFixedStages];
    StageTextures(kinds);
    const bool points = DrawsPoints(State(), type);
    FixedFunctionKey key = MakeFixedFunctionKey(State(), layout, kinds, points);
    const bool shaders = BoundVertexShader() || BoundPixelShader();
    const GLuint program = shaders ? ShaderProgramFor(layout, kinds, &key, points) : programs_.Get(gl(), key);
    return program ? 1 : -1;
}

void GlDevice::BackendConstantsChanged(bool pixel, u32 start, u32 count) {
    const u32 registers = pixel ? kPixelConstantRegisters : kVertexConstantRegisters;
    if (start >= registers) return;
    (pixel ? pixelDirty_ : vertexDirty_).Mark(start, std::min<u32>(start + count, registers));
}

void GlDevice::UploadShaderConstants() {
    const Functions& g = gl();
    auto send = [&](DirtyRegisters& dirty, GLuint buffer, const std::vector<f32>& registers) -> u32 {
        if (dirty.high <= dirty.low) return 0;
        const GLsizeiptr bytes = static_cast<GLsizeiptr>(dirty.high - dirty.low) * 16;
        g.BindBuffer(GL_UNIFORM_BUFFER, buffer);
        g.BufferSubData(GL_UNIFORM_BUFFER, static_cast<GLintptr>(dirty.low) * 16, bytes,
                        registers.data() + static_cast<size_t>(dirty.low) * 4);
        dirty.Clear();
        return static_cast<u32>(bytes);
    };
    lastConstantUpload_ = send(vertexDirty_, vertexConstants_, State().vsConstants);
    send(pixelDirty_, pixelConstants_, State().psConstants);
}

GLuint GlDevice::ShaderProgramFor(const VertexLayout& layout, const StageTexture (&kinds)[kFixedStages],
                                  FixedFunctionKey* key, bool points) {
    const Functions& g = gl();
    CpuVertexShader* vs = BoundVertexShader();
    CpuPixelShader* ps = BoundPixelShader();
    const auto& r = State().render;
    // A shader draw's fog factor comes from the vertex (a vertex shader
    // writes it; the game sets fog start 1 and end 0 for shader draws, so it passes
    // through); the pixel side mixes by it whenever fog is on. Table fog is
    // made per pixel from its depth in either case.
    const u32 keyFog = Bits(key->vertex, FfVertex::kFogShift, 3);
    u32 fog = kFogNone;
    if (r[D3DRS_FOGENABLE]) fog = IsTableFog(keyFog) ? keyFog : kFogLinear;
    PixelEpilogue epilogue;
    epilogue.alphaFunc = Bits(key->vertex, FfVertex::kAlphaFuncShift, 4);
    epilogue.fog = fog;
    epilogue.pointSprite = points && r[D3DRS_POINTSPRITEENABLE] != 0;
    epilogue.flat = (key->lights & FfLights::kFlatShading) != 0;
    if (vs) {
        key->vertex &= ~(7u << FfVertex::kFogShift);
        key->vertex |= fog << FfVertex::kFogShift;
    }
    const FixedFunctionKey vertexKey = vs ? FixedFunctionKey{} : VertexKeyBesidePixelShader(State(), layout, *key);
    const ShaderProgram& program = shaderPrograms_.Get(g, vs, ps, *key, vertexKey, epilogue);
    if (ps) {
        // The samplers a pixel shader declares take the stage's texture when
        // its kind matches; the fixed-function stages' keys drop out.
        FixedFunctionKey textures{};
        for (u32 i = 0; i < kShaderSamplers; ++i) {
            const SamplerKind want = program.samplers.s[i];
            const bool match = (want == SamplerKind::kTexture2D && kinds[i] == kTexture2D) ||
                               (want == SamplerKind::kCube && kinds[i] == kTextureCube);
            if (match) {
                textures.stage[i] = FfStage::kTextured | (want == SamplerKind::kCube ? FfStage::kCube : 0u);
            } else if (want != SamplerKind::kNone) {
                // Nothing fitting is bound: the sampler reads no texture.
                const GLenum target = want == SamplerKind::kCube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
                TextureUnit& u = units_[i];
                if (u.target != target || u.texture != 0) {
                    g.ActiveTexture(GL_TEXTURE0 + i);
                    g.BindTexture(target, 0);
                    u.target = target;
                    u.texture = 0;
                }
            }
        }
        *key = textures;
    }
    return program.program;
}

}  // namespace Gfx::Gl
