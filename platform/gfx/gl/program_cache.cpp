/*
 * Turns shader source text into linked GL programs and keeps one for each fixed-function key. A
 * cache miss generates both sources from the key, compiles them, links them and stores the result,
 * failures included. The compile and link steps hold no state of their own and report failure as 0
 * plus a message. A one-entry memory of the last key sits in front of the map, and both live until
 * the cache is cleared.
 */
#include "platform/gfx/gl/program_cache.h"

#include <cstdio>
#include <vector>

namespace Gfx::Gl {

GLuint CompileStage(const Functions& gl, GLenum kind, const std::string& source, std::string* error) {
    GLuint shader = gl.CreateShader(kind);
    const char* text = source.c_str();
    // The null length array makes GL read the text up to its terminating zero, which c_str()
    // supplies.
    gl.ShaderSource(shader, 1, &text, nullptr);
    gl.CompileShader(shader);
    GLint ok = 0;
    gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        gl.GetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // At least one zeroed char, so that log.data() is still a valid empty string when GL
        // reports a length of 0.
        std::vector<char> log(static_cast<size_t>(std::max(length, 1)));
        gl.GetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
        *error = std::string(kind == GL_VERTEX_SHADER ? "vertex: " : "fragment: ") + log.data();
        gl.DeleteShader(shader);
        return 0;
    }
    return shader;
}

GLuint LinkProgram(const Functions& gl, const std::string& vertex, const std::string& fragment, std::string* error) {
    GLuint vs = CompileStage(gl, GL_VERTEX_SHADER, vertex, error);
    if (!vs) return 0;
    GLuint fs = CompileStage(gl, GL_FRAGMENT_SHADER, fragment, error);
    if (!fs) {
        gl.DeleteShader(vs);
        return 0;
    }
    GLuint program = LinkStages(gl, vs, fs, error);
    gl.DeleteShader(vs);
    gl.DeleteShader(fs);
    return program;
}

GLuint LinkStages(const Functions& gl, GLuint vs, GLuint fs, std::string* error) {
    GLuint program = gl.CreateProgram();
    gl.AttachShader(program, vs);
    gl.AttachShader(program, fs);
    gl.LinkProgram(program);
    // A shader deleted while attached lives on until its program goes. Detaching lets the caller's
    // delete free it at once, and the linked program no longer needs it.
    gl.DetachShader(program, vs);
    gl.DetachShader(program, fs);
    GLint ok = 0;
    gl.GetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        gl.GetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> log(static_cast<size_t>(std::max(length, 1)));
        gl.GetProgramInfoLog(program, static_cast<GLsizei>(log.size()), nullptr, log.data());
        *error = std::string("link: ") + log.data();
        gl.DeleteProgram(program);
        return 0;
    }
    return program;
}

GLuint ProgramCache::Get(const Functions& gl, const FixedFunctionKey& key) {
    // Draws in a row mostly share their state.
    if (lastProgram_ && key == lastKey_) return lastProgram_;
    auto it = programs_.find(key);
    if (it == programs_.end()) {
        std::string error;
        GLuint program = LinkProgram(gl, FixedVertexProgram(key), FixedFragmentProgram(key), &error);
        if (!program) {
            std::fprintf(stderr, "[Gfx] fixed-function program %08X/%08X/%08X: %s\n", key.vertex, key.lights,
                         key.stage[0], error.c_str());
        }
        // A failed key stays as 0 so it is not compiled again at every draw.
        it = programs_.emplace(key, program).first;
    }
    lastKey_ = key;
    // After a failure this is 0, which turns the shortcut off: repeated draws with a failed key go
    // through the map.
    lastProgram_ = it->second;
    return it->second;
}

void ProgramCache::Clear(const Functions& gl) {
    for (auto& [key, program] : programs_) {
        if (program) gl.DeleteProgram(program);
    }
    programs_.clear();
    // Zero is enough to disable the shortcut, so lastKey_ can keep its old value. Without it the
    // next Get could return a deleted program.
    lastProgram_ = 0;
}

}  // namespace Gfx::Gl
