// Fuzz target of the shader files ("vshader/NAME.vso", "pshader/NAME.pso"):
// the OpenGL device reads a file's text, its sampler line and its entry
// point, and composes a whole program around it.
//
// Input: one byte of pixel epilogue (alpha test in bits 0-2, flat shading
// bit 3, fog bits 4-6, point sprite bit 7), then the shader text. The
// same text is composed as a vertex and as a pixel shader. A text taken is
// carried into the program whole (the pixel shader's without its first
// line), a program always ends its main function, the sampler kinds are
// the three the device knows, and a text refused says why.
//
// Built with -DVELKOR_FUZZ_SHADER_SOURCE and -fsanitize=fuzzer it is a
// libFuzzer target; the tests below replay tests/fuzz/corpus/shader_source/,
// whose seeds our shader generator's texts start.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/gl/shader_source.h"
#include "tests/support/fuzz_corpus.h"
#include "tools/shaders/shader_gen.h"

namespace ShaderSourceFuzz {

using Gfx::Gl::PixelEpilogue;
using Gfx::Gl::SamplerKind;
using Gfx::Gl::SamplerKinds;

struct Outcome {
    bool vertex = false;
    bool pixel = false;
    std::string problem;
};

bool EndsWith(const std::string& s, std::string_view tail) {
    return s.size() >= tail.size() && std::string_view(s).substr(s.size() - tail.size()) == tail;
}

Outcome Run(const u8* data, size_t size) {
    Outcome out;
    if (size == 0) return out;
    PixelEpilogue epilogue;
    epilogue.alphaFunc = data[0] & 7;
    epilogue.fog = (data[0] >> 4) & 7;
    epilogue.pointSprite = (data[0] & 0x80) != 0;
    epilogue.flat = (data[0] & 0x08) != 0;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    const bool hasNul = text.find('\0') != std::string_view::npos;

    std::string source;
    std::string error;
    out.vertex = Gfx::Gl::ComposeVertexShader(text, &source, &error);
    if (out.vertex) {
        if (hasNul) out.problem = "a vertex shader with a zero byte was taken";
        if (source.find(std::string("#line 1\n").append(text)) == std::string::npos) {
            out.problem = "the vertex shader's text is not in its program whole";
        }
        if (!EndsWith(source, "}\n")) out.problem = "the vertex program does not end its main function";
    } else if (error.empty()) {
        out.problem = "a vertex shader was refused without a reason";
    }

    source.clear();
    error.clear();
    SamplerKinds kinds;
    out.pixel = Gfx::Gl::ComposePixelShader(text, epilogue, &source, &kinds, &error);
    if (out.pixel) {
        if (hasNul) out.problem = "a pixel shader with a zero byte was taken";
        const size_t lineEnd = text.find('\n');
        const std::string_view body = lineEnd == std::string_view::npos ? std::string_view() : text.substr(lineEnd + 1);
        if (source.find(std::string("#line 2\n").append(body)) == std::string::npos) {
            out.problem = "the pixel shader's text is not in its program whole";
        }
        if (!EndsWith(source, "}\n")) out.problem = "the pixel program does not end its main function";
        for (SamplerKind kind : kinds.s) {
            if (kind != SamplerKind::kNone && kind != SamplerKind::kTexture2D && kind != SamplerKind::kCube) {
                out.problem = "a sampler of no known kind";
            }
        }
        // The sampler line alone reads the same.
        SamplerKinds again;
        std::string againError;
        if (!Gfx::Gl::ParseSamplerPragma(text, &again, &againError)) {
            out.problem = "the sampler line of a shader taken does not read alone";
        }
        for (u32 i = 0; i < Gfx::Gl::kShaderSamplers; ++i) {
            if (again.s[i] != kinds.s[i]) out.problem = "the sampler line reads differently alone";
        }
    } else if (error.empty()) {
        out.problem = "a pixel shader was refused without a reason";
    }
    return out;
}

std::vector<u8> Input(u8 epilogue, const std::string& text) {
    std::vector<u8> bytes(text.size() + 1, epilogue);
    std::copy(text.begin(), text.end(), bytes.begin() + 1);
    return bytes;
}

// The first regular shader of each table, as our generator writes it.
std::string FirstRegular(bool pixel) {
    std::string text;
    for (u32 i = 0; i < 256; ++i) {
        if (pixel ? ShaderGen::RegularPixelShader(i, &text) : ShaderGen::RegularVertexShader(i, &text)) return text;
    }
    return text;
}

std::map<std::string, std::vector<u8>> Seeds() {
    const std::string vertex = FirstRegular(false);
    const std::string pixel = FirstRegular(true);
    std::string withNul = pixel;
    withNul.insert(withNul.size() / 2, 1, '\0');
    std::string crlf = pixel;
    if (const size_t end = crlf.find('\n'); end != std::string::npos) crlf.insert(end, 1, '\r');
    return {
        {"vertex", Input(0, vertex)},
        {"pixel", Input(0, pixel)},
        {"pixel_alpha_fog_sprite", Input(0x80 | 0x10 | 7, pixel)},
        {"pixel_crlf_flat", Input(0x08, crlf)},
        {"pixel_zero_byte", Input(0, withNul)},
        {"five_samplers", Input(0, "#pragma samplers 2d 2d cube none 2d\nvec4 ps_main() { return vec4(1.0); }\n")},
        {"unknown_sampler", Input(0, "#pragma samplers 3d\nvec4 ps_main() { return vec4(1.0); }\n")},
        {"no_entry", Input(0, "#pragma samplers\nvec4 ps_main2() { return vec4(1.0); }\nvoid vs_mainly() {}\n")},
        {"pragma_only", Input(0, "#pragma samplers cube")},
        {"empty", Input(0, "")},
    };
}

}  // namespace ShaderSourceFuzz

#ifdef VELKOR_FUZZ_SHADER_SOURCE
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    TestSupport::FuzzAbortOn(ShaderSourceFuzz::Run(data, size).problem);
    return 0;
}
#endif

namespace {

TEST(ShaderSourceFuzz, ReplaysTheCorpus) {
    // What each seed must come to: {vertex taken, pixel taken}.
    const std::map<std::string, std::pair<bool, bool>> expected = {
        {"vertex", {true, false}},          {"pixel", {false, true}},
        {"pixel_alpha_fog_sprite", {false, true}}, {"pixel_crlf_flat", {false, true}},
        {"pixel_zero_byte", {false, false}}, {"five_samplers", {false, false}},
        {"unknown_sampler", {false, false}}, {"no_entry", {false, false}},
        {"pragma_only", {false, false}},    {"empty", {false, false}},
    };
    int replayed = 0;
    for (const auto& [name, bytes] : TestSupport::FuzzCorpus("shader_source")) {
        const ShaderSourceFuzz::Outcome out = ShaderSourceFuzz::Run(bytes.data(), bytes.size());
        EXPECT_EQ(out.problem, "") << name;
        if (const auto it = expected.find(name); it != expected.end()) {
            EXPECT_EQ(out.vertex, it->second.first) << name;
            EXPECT_EQ(out.pixel, it->second.second) << name;
        }
        ++replayed;
    }
    EXPECT_GE(replayed, 10);
}

TEST(ShaderSourceFuzz, TheCorpusHoldsTheSeeds) {
    TestSupport::ExpectCorpusHoldsSeeds("shader_source", ShaderSourceFuzz::Seeds());
}

}  // namespace
