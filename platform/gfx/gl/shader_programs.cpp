/*
 * Builds and keeps GL programs for draws that use a Direct3D vertex shader, a pixel shader or
 * both, with generated fixed-function code filling in for a missing one. Compiled shader stages
 * are cached apart from linked programs, so one stage can serve many pairings. A draw looks up its
 * program by a combined key; on a miss it fetches or compiles the two stages, links them and
 * stores the result. Stages can also be compiled ahead of the first draw. Failures are stored like
 * successes, so nothing is retried until the cache is cleared.
 */
#include "platform/gfx/gl/shader_programs.h"

#include "platform/gfx/gl/program_cache.h"

#include <cstdio>

namespace Gfx::Gl {

namespace {

// A view without a copy: the vector must outlive it. The size comes from the vector, so the bytes
// need no terminating zero.
std::string_view TextOf(const std::vector<u8>& code) {
    return {reinterpret_cast<const char*>(code.data()), code.size()};
}

// The arithmetic wraps at 64 bits. For a given epilogue, different hashes give different keys,
// since both the xor and the multiplication by an odd number can be undone.
u64 PixelStageKey(u64 hash, u32 epilogue) { return (hash ^ epilogue) * 1099511628211ull + epilogue; }

}  // namespace

GLuint ShaderProgramCache::VertexStage(const Functions& gl, const CpuVertexShader& shader, std::string* error) {
    auto it = vertexStages_.find(shader.Hash());
    if (it != vertexStages_.end()) {
        if (!it->second) *error = "vertex shader did not compile before";
        return it->second;
    }
    std::string source;
    GLuint stage = 0;
    if (ComposeVertexShader(TextOf(shader.Code()), &source, error)) {
        stage = CompileStage(gl, GL_VERTEX_SHADER, source, error);
    }
    // Stored even when composing or compiling failed. Later calls then find 0 and report the short
    // message instead of the compiler's.
    vertexStages_.emplace(shader.Hash(), stage);
    return stage;
}

const ShaderProgramCache::PixelStage& ShaderProgramCache::FragmentStage(const Functions& gl,
                                                                        const CpuPixelShader& shader,
                                                                        const PixelEpilogue& epilogue,
                                                                        std::string* error) {
    const u64 key = PixelStageKey(shader.Hash(), epilogue.Packed());
    auto it = pixelStages_.find(key);
    if (it != pixelStages_.end()) {
        if (!it->second.shader) *error = "pixel shader did not compile before";
        return it->second;
    }
    PixelStage stage;
    std::string source;
    // The samplers are stored beside the shader, so a program linked later from the cached stage
    // gets them without composing the source again.
    if (ComposePixelShader(TextOf(shader.Code()), epilogue, &source, &stage.samplers, error)) {
        stage.shader = CompileStage(gl, GL_FRAGMENT_SHADER, source, error);
    }
    return pixelStages_.emplace(key, stage).first->second;
}

bool ShaderProgramCache::PrepareVertex(const Functions& gl, const CpuVertexShader& shader, std::string* error) {
    return VertexStage(gl, shader, error) != 0;
}

bool ShaderProgramCache::PreparePixel(const Functions& gl, const CpuPixelShader& shader, std::string* error) {
    // Compiles the variant for the default epilogue. A draw whose epilogue packs to another value
    // still compiles its own stage on first use.
    return FragmentStage(gl, shader, PixelEpilogue{}, error).shader != 0;
}

const ShaderProgram& ShaderProgramCache::Get(const Functions& gl, const CpuVertexShader* vs,
                                             const CpuPixelShader* ps, const FixedFunctionKey& fixed,
                                             const FixedFunctionKey& vertexKey, const PixelEpilogue& epilogue) {
    ShaderProgramKey key;
    // A hash of 0 marks the side that the fixed-function pipeline supplies.
    key.vertex = vs ? vs->Hash() : 0;
    key.pixel = ps ? ps->Hash() : 0;
    // The fixed-function part of the program is made from one key: the
    // vertex key beside a pixel shader, the full key beside a vertex shader.
    if (!vs) key.fixed = vertexKey;
    else if (!ps) key.fixed = fixed;
    // Without a pixel shader the epilogue plays no part in the program, so draws that differ only
    // there share one entry.
    key.epilogue = ps ? epilogue.Packed() : 0;
    if (last_ && key == lastKey_) return *last_;
    auto it = programs_.find(key);
    if (it == programs_.end()) {
        ShaderProgram made;
        std::string error;
        GLuint vertex = 0, fragment = 0;
        // Stages from the two stage maps stay there for other programs. Fixed-function stages are
        // compiled for this program alone and must be deleted here.
        bool ownVertex = false, ownFragment = false;
        if (vs) {
            vertex = VertexStage(gl, *vs, &error);
        } else {
            vertex = CompileStage(gl, GL_VERTEX_SHADER, FixedVertexProgram(vertexKey), &error);
            ownVertex = true;
        }
        // After a vertex failure the fragment stage is skipped, which leaves the vertex message in
        // `error` for the log.
        if (vertex) {
            if (ps) {
                const PixelStage& stage = FragmentStage(gl, *ps, epilogue, &error);
                fragment = stage.shader;
                made.samplers = stage.samplers;
            } else {
                fragment = CompileStage(gl, GL_FRAGMENT_SHADER, FixedFragmentProgram(fixed), &error);
                ownFragment = true;
            }
        }
        if (vertex && fragment) made.program = LinkStages(gl, vertex, fragment, &error);
        if (ownVertex && vertex) gl.DeleteShader(vertex);
        if (ownFragment && fragment) gl.DeleteShader(fragment);
        if (!made.program) {
            std::fprintf(stderr, "[Gfx] shader program %016llX/%016llX: %s\n",
                         static_cast<unsigned long long>(key.vertex), static_cast<unsigned long long>(key.pixel),
                         error.c_str());
        }
        // A failed program stays as 0 so it is not made again at every draw.
        it = programs_.emplace(key, made).first;
    }
    lastKey_ = key;
    // Points into programs_, so the entry must stay in place while others are added. A failed
    // program is remembered too, and repeated draws with it take the shortcut.
    last_ = &it->second;
    return it->second;
}

// Deletes the GL objects before the maps that hold their names are emptied. References returned by
// Get are invalid afterwards.
void ShaderProgramCache::Clear(const Functions& gl) {
    for (auto& [key, p] : programs_) {
        if (p.program) gl.DeleteProgram(p.program);
    }
    for (auto& [key, s] : vertexStages_) {
        if (s) gl.DeleteShader(s);
    }
    for (auto& [key, s] : pixelStages_) {
        if (s.shader) gl.DeleteShader(s.shader);
    }
    programs_.clear();
    vertexStages_.clear();
    pixelStages_.clear();
    // Without this the shortcut in Get could follow a pointer to an erased entry.
    last_ = nullptr;
}

}  // namespace Gfx::Gl
