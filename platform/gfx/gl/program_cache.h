// Linked GL programs of the fixed-function pipeline, one a key, made on
// first use or ahead of it (Prepare) and kept for the device's life.
#pragma once

#include "platform/gfx/gl/fixed_function_key.h"
#include "platform/gfx/gl/gl_functions.h"

#include <string>
#include <unordered_map>

namespace Gfx::Gl {

// Compiles and links a vertex and a fragment source; 0 with the compiler's
// words in *error when either fails.
GLuint LinkProgram(const Functions& gl, const std::string& vertex, const std::string& fragment, std::string* error);
// One stage's shader object (GL_VERTEX_SHADER or GL_FRAGMENT_SHADER); 0 with
// the compiler's words in *error when it fails.
GLuint CompileStage(const Functions& gl, GLenum kind, const std::string& source, std::string* error);
// Links two compiled stages into a program; the stages stay for the caller.
GLuint LinkStages(const Functions& gl, GLuint vertex, GLuint fragment, std::string* error);

class ProgramCache {
public:
    // The program of a key, made now when it is not cached; 0 when it cannot
    // be made (the reason goes to the log once a key).
    GLuint Get(const Functions& gl, const FixedFunctionKey& key);
    bool Contains(const FixedFunctionKey& key) const { return programs_.count(key) != 0; }
    size_t Size() const { return programs_.size(); }
    void Clear(const Functions& gl);

private:
    std::unordered_map<FixedFunctionKey, GLuint, FixedFunctionKeyHash> programs_;
    FixedFunctionKey lastKey_{};
    GLuint lastProgram_ = 0;
};

}  // namespace Gfx::Gl
