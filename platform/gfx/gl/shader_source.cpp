/*
 * Builds whole GLSL 4.50 sources from a shader's text: a prelude of declarations goes before the
 * text and a main() after it. Both composers check the text first and return false with a reason
 * before they touch *source. The pixel composer also reads the sampler line, since the kinds found
 * there decide which sampler uniforms it declares. Pieces shared with the fixed-function programs
 * come from FixedUniformBlock, ColourVaryings and the two epilogue functions. Nothing is kept
 * between calls, so the same arguments give the same source.
 */
#include "platform/gfx/gl/shader_source.h"

#include "platform/gfx/gl/fixed_function_key.h"

#include <cctype>

namespace Gfx::Gl {

namespace {

// Program text only: no NUL bytes (a file of byte code would have them).
bool IsText(std::string_view text, std::string* error) {
    if (text.find('\0') != std::string_view::npos) {
        *error = "shader code is not text";
        return false;
    }
    return true;
}

// Whether the text names an entry point as a whole word.
bool Names(std::string_view text, std::string_view word) {
    // Searches on from at + 1 after a partial match, so "my_vs_main" does not hide a real
    // "vs_main" further down.
    for (size_t at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1)) {
        // isalnum is undefined for negative values, which bytes above 127 are where char is
        // signed; hence the cast.
        auto ident = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
        const bool before = at > 0 && ident(text[at - 1]);
        const bool after = at + word.size() < text.size() && ident(text[at + word.size()]);
        if (!before && !after) return true;
    }
    return false;
}

std::string_view FirstLine(std::string_view text) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // With CRLF line ends the '\r' would stick to the last word, and "2d\r" is no known type.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

// The text after its first line (which the prelude replaces by #line).
std::string_view AfterFirstLine(std::string_view text) {
    size_t end = text.find('\n');
    return end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
}

const char* kVertexInputs =
    "layout(location = 0) in vec4 aPosition;\n"
    "layout(location = 1) in vec3 aNormal;\n"
    "layout(location = 2) in vec4 aColour0;\n"
    "layout(location = 3) in vec4 aColour1;\n"
    "layout(location = 4) in vec4 aTexCoord0;\n"
    "layout(location = 5) in vec4 aTexCoord1;\n"
    "layout(location = 6) in vec4 aTexCoord2;\n"
    "layout(location = 7) in vec4 aTexCoord3;\n"
    "layout(location = 8) in vec4 aBlendIndices;\n"
    "layout(location = 9) in vec4 aBlendWeight;\n"
    "layout(location = 10) in float aPointSize;\n";

// Fixed-function fragment programs read up to eight coordinate sets; a
// vertex shader feeds the first four and the rest stay at their defaults.
constexpr u32 kVertexTexOutputs = 8;

}  // namespace

bool ParseSamplerPragma(std::string_view text, SamplerKinds* kinds, std::string* error) {
    *kinds = SamplerKinds{};
    std::string_view line = FirstLine(text);
    // Takes the next blank-separated word off the front of `line`, in lower case so that "2D" and
    // "Cube" match too. An empty result means the line is used up.
    auto word = [&]() {
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        size_t n = 0;
        while (n < line.size() && line[n] != ' ' && line[n] != '\t') ++n;
        std::string w(line.substr(0, n));
        line.remove_prefix(n);
        for (char& c : w) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return w;
    };
    if (word() != "#pragma" || word() != "samplers") {
        *error = "the first line must be '#pragma samplers' with a type for each sampler";
        return false;
    }
    for (u32 i = 0;; ++i) {
        std::string w = word();
        // The end of the line is tested before the count, so exactly four types pass; a line with
        // no types passes as well, with every sampler kNone.
        if (w.empty()) return true;
        if (i >= kShaderSamplers) {
            *error = "more than four samplers declared";
            return false;
        }
        if (w == "2d") {
            kinds->s[i] = SamplerKind::kTexture2D;
        } else if (w == "cube") {
            kinds->s[i] = SamplerKind::kCube;
        } else if (w == "none") {
            kinds->s[i] = SamplerKind::kNone;
        } else {
            *error = "unknown sampler type '" + w + "' (2d, cube or none)";
            return false;
        }
    }
}

bool ComposeVertexShader(std::string_view text, std::string* source, std::string* error) {
    if (!IsText(text, error)) return false;
    if (!Names(text, "vs_main")) {
        *error = "a vertex shader defines void vs_main()";
        return false;
    }
    std::string& s = *source;
    s = "#version 450 core\n";
    s += FixedUniformBlock();
    s += kVertexInputs;
    // Under std140 each vec4 takes 16 bytes, so the 256 registers fill 4096. The binding is
    // spelled out here and must stay equal to kVertexConstantsBinding.
    s += "layout(std140, binding = 1) uniform VertexConstants {\n    vec4 c[" +
         std::to_string(kVertexConstantRegisters) + "];\n};\n";
    // vPosition and vPointSize are plain globals, not outputs: main() copies them to the built-ins
    // after vs_main has run.
    s += "vec4 vPosition;\nfloat vPointSize;\nout vec4 vDiffuse;\nout vec4 vSpecular;\nout float vFog;\n"
         "noperspective out float vFogDepth;\n";
    for (u32 i = 0; i < kVertexTexOutputs; ++i) s += "out vec4 vTex" + std::to_string(i) + ";\n";
    // Bone 2 starts at register 24 + 3 * 2 = 30 and uses c[30] to c[32]. In BlendIndices the 0.5
    // rounds: 7 / 255 * 255 may come out just under 7, and ivec4 alone would cut it to 6.
    s += "vec3 BoneTransform(int bone, vec4 p) {\n"
         "    int r = 24 + 3 * bone;\n"
         "    return vec3(dot(c[r], p), dot(c[r + 1], p), dot(c[r + 2], p));\n"
         "}\n"
         "ivec4 BlendIndices() { return ivec4(aBlendIndices.zyxw * 255.0 + 0.5); }\n";
    s += "#line 1\n";
    s.append(text);
    // The leading newline keeps main() off the text's last line, which may be a // comment without
    // a line end. The defaults have to come before vs_main, or they would overwrite what it wrote.
    s += "\nvoid main() {\n"
         "    vPosition = vec4(0.0, 0.0, 0.0, 1.0);\n"
         "    vPointSize = pointSizes.x;\n"
         "    vDiffuse = vec4(1.0);\n"
         "    vSpecular = vec4(0.0);\n"
         "    vFog = 1.0;\n";
    for (u32 i = 0; i < kVertexTexOutputs; ++i) s += "    vTex" + std::to_string(i) + " = vec4(0.0, 0.0, 0.0, 1.0);\n";
    // The offset is multiplied by w because the later division by w takes it out again, leaving
    // the same shift at every depth.
    s += "    vs_main();\n"
         "    gl_Position = vPosition;\n"
         "    gl_Position.xy += pixelOffset.xy * gl_Position.w;\n";
    s += VertexEpilogue(false);
    s += "    gl_PointSize = clamp(vPointSize, pointSizes.y, pointSizes.z);\n"
         "}\n";
    return true;
}

bool ComposePixelShader(std::string_view text, const PixelEpilogue& epilogue, std::string* source,
                        SamplerKinds* kinds, std::string* error) {
    if (!IsText(text, error)) return false;
    if (!ParseSamplerPragma(text, kinds, error)) return false;
    if (!Names(text, "ps_main")) {
        *error = "a pixel shader defines vec4 ps_main()";
        return false;
    }
    std::string& s = *source;
    s = "#version 450 core\n";
    s += FixedUniformBlock();
    s += "layout(std140, binding = 2) uniform PixelConstants {\n    vec4 pc[" +
         std::to_string(kPixelConstantRegisters) + "];\n};\n";
    // An otherwise zero key carries the alpha test, fog and flat shading into the shared helpers.
    // The masks are those of PixelEpilogue::Packed, so epilogues with equal packed values give
    // equal source.
    FixedFunctionKey key;
    key.vertex = (epilogue.alphaFunc & 0xF) << FfVertex::kAlphaFuncShift | (epilogue.fog & 7) << FfVertex::kFogShift;
    if (epilogue.flat) key.lights |= FfLights::kFlatShading;
    s += ColourVaryings(key, "in");
    for (u32 i = 0; i < 4; ++i) s += "in vec4 vTex" + std::to_string(i) + ";\n";
    // On a point sprite the texture coordinates are the sprite's own.
    if (epilogue.pointSprite) {
        // These macros must follow the `in` declarations above, which they would otherwise
        // rewrite, and precede the shader's text, where they take effect.
        for (u32 i = 0; i < 4; ++i) s += "#define vTex" + std::to_string(i) + " vec4(gl_PointCoord, 0.0, 1.0)\n";
    }
    for (u32 i = 0; i < kShaderSamplers; ++i) {
        if (kinds->s[i] == SamplerKind::kNone) continue;
        s += "layout(binding = " + std::to_string(i) + ") uniform " +
             (kinds->s[i] == SamplerKind::kCube ? "samplerCube" : "sampler2D") + " s" + std::to_string(i) + ";\n";
    }
    s += "layout(location = 0) out vec4 outColour;\n";
    // The pragma line is the prelude's business; line numbers stay the file's.
    s += "#line 2\n";
    s.append(AfterFirstLine(text));
    s += "\nvoid main() {\n"
         "    vec4 colour = ps_main();\n";
    // Goes inside main(), after the line that declares `colour`, because the helper is given that
    // variable by name.
    s += FragmentEpilogue(key, "colour");
    s += "}\n";
    return true;
}

}  // namespace Gfx::Gl
