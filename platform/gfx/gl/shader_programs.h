// Linked GL programs of shader draws: one a (vertex shader or fixed-function
// vertex key, pixel shader or fixed-function pixel key, pixel epilogue),
// kept for the device's life. Shaders are named by a hash of their code, so
// a shader made again from the same code after a reset finds its programs.
// Each shader's stage is compiled once (when the shader is made) and linked
// into every program that uses it.
#pragma once

#include "platform/gfx/gl/fixed_function_key.h"
#include "platform/gfx/gl/gl_functions.h"
#include "platform/gfx/gl/shader_source.h"

#include <string>
#include <unordered_map>

namespace Gfx::Gl {

struct ShaderProgramKey {
    u64 vertex = 0;            // vertex code hash; 0: the fixed-function vertex program of `fixed`
    u64 pixel = 0;             // pixel code hash; 0: the fixed-function pixel program of `fixed`
    FixedFunctionKey fixed{};  // the key of the fixed-function part; zero when both are shaders
    u32 epilogue = 0;          // PixelEpilogue::Packed of a pixel shader

    bool operator==(const ShaderProgramKey&) const = default;
};

struct ShaderProgramKeyHash {
    size_t operator()(const ShaderProgramKey& k) const {
        u64 h = FixedFunctionKeyHash()(k.fixed);
        h = (h ^ k.vertex) * 1099511628211ull;
        h = (h ^ k.pixel) * 1099511628211ull;
        h = (h ^ k.epilogue) * 1099511628211ull;
        return static_cast<size_t>(h);
    }
};

struct ShaderProgram {
    GLuint program = 0;     // 0 when it cannot be made
    SamplerKinds samplers;  // the pixel shader's samplers
};

class ShaderProgramCache {
public:
    // Compiles a shader's stage now (the default epilogue for a pixel
    // shader); false with the reason when its code cannot be used.
    bool PrepareVertex(const Functions& gl, const CpuVertexShader& shader, std::string* error);
    bool PreparePixel(const Functions& gl, const CpuPixelShader& shader, std::string* error);
    // The program of a draw, made now when it is not cached. vertexKey is the
    // key of the fixed-function vertex program (when vs is null).
    const ShaderProgram& Get(const Functions& gl, const CpuVertexShader* vs, const CpuPixelShader* ps,
                             const FixedFunctionKey& fixed, const FixedFunctionKey& vertexKey,
                             const PixelEpilogue& epilogue);
    size_t Size() const { return programs_.size(); }
    void Clear(const Functions& gl);

private:
    struct PixelStage {
        GLuint shader = 0;
        SamplerKinds samplers;
    };
    GLuint VertexStage(const Functions& gl, const CpuVertexShader& shader, std::string* error);
    const PixelStage& FragmentStage(const Functions& gl, const CpuPixelShader& shader,
                                    const PixelEpilogue& epilogue, std::string* error);

    std::unordered_map<u64, GLuint> vertexStages_;
    std::unordered_map<u64, PixelStage> pixelStages_;  // key: code hash mixed with the epilogue
    std::unordered_map<ShaderProgramKey, ShaderProgram, ShaderProgramKeyHash> programs_;
    ShaderProgramKey lastKey_{};
    const ShaderProgram* last_ = nullptr;
};

}  // namespace Gfx::Gl
