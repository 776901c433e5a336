// The shader contract: sampler pragmas, the programs made of a shader file
// with the layer's prelude and epilogue, and a check that every shader file
// found compiles with glslangValidator.
#include <gtest/gtest.h>

#include "platform/gfx/d3d_types.h"
#include "platform/gfx/gl/shader_source.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using Gfx::Gl::ComposePixelShader;
using Gfx::Gl::ComposeVertexShader;
using Gfx::Gl::PixelEpilogue;
using Gfx::Gl::SamplerKind;
using Gfx::Gl::SamplerKinds;

namespace {

namespace fs = std::filesystem;

// Reads in binary so that line ends reach the shader composer as they are in the file. A file that
// cannot be opened gives an empty string, not an error.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Shader files: the test shaders beside this file and whatever the data
// generator made into the build's data folder.
std::vector<fs::path> ShaderFiles() {
    std::vector<fs::path> files;
    const fs::path roots[] = {fs::path(VELKOR_SOURCE_DIR) / "tests/platform/shaders",
                              fs::path(VELKOR_BINARY_DIR) / "pcdata"};
    for (const fs::path& root : roots) {
        std::error_code ec;
        // With an error code, is_directory answers false for a missing folder and does not throw,
        // so a build without generated data still checks the test shaders.
        if (!fs::is_directory(root, ec)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root, ec)) {
            const std::string ext = entry.path().extension().string();
            if (entry.is_regular_file() && (ext == ".vso" || ext == ".pso")) files.push_back(entry.path());
        }
    }
    return files;
}

}  // namespace

TEST(GfxShaderSource, SamplerPragmas) {
    using K = SamplerKind;
    struct Case {
        const char* text;
        bool ok;
        // Expected kinds for s0 to s3; left empty for refused texts, where the loop stops before
        // comparing them.
        K s[4];
    };
    // The accepted texts fix the tolerances: an empty list is valid, fewer than four names leave
    // the rest as kNone, "none" holds a place so that the next type lands on s1, and upper case,
    // tabs, leading blanks, CR LF and a missing final line end do no harm.
    const Case cases[] = {
        {"#pragma samplers\nvec4 ps_main() { return vec4(1.0); }", true, {K::kNone, K::kNone, K::kNone, K::kNone}},
        {"#pragma samplers 2d cube\n", true, {K::kTexture2D, K::kCube, K::kNone, K::kNone}},
        {"#pragma samplers none 2D\r\nx", true, {K::kNone, K::kTexture2D, K::kNone, K::kNone}},
        {"  #pragma\tsamplers  cube  cube 2d 2d", true, {K::kCube, K::kCube, K::kTexture2D, K::kTexture2D}},
        {"#pragma samplers 2d 2d 2d 2d 2d\n", false, {}},   // five samplers
        {"#pragma samplers 3d\n", false, {}},               // unknown type
        {"// samplers 2d\n#pragma samplers 2d\n", false, {}},  // not the first line
        {"", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SamplerKinds kinds;
        std::string error;
        EXPECT_EQ(Gfx::Gl::ParseSamplerPragma(c.text, &kinds, &error), c.ok) << error;
        if (!c.ok) {
            // A refusal has to come with a reason, since the caller has nothing else to report.
            EXPECT_FALSE(error.empty());
            continue;
        }
        for (int i = 0; i < 4; ++i) EXPECT_EQ(kinds.s[i], c.s[i]) << i;
    }
}

TEST(GfxShaderSource, ComposedProgramsCarryPreludeAndEpilogue) {
    std::string source, error;
    ASSERT_TRUE(ComposeVertexShader("void vs_main() { vPosition = c[9]; }", &source, &error)) << error;
    // rfind with position 0 can match at the start only, so this means "begins with". GLSL wants
    // #version ahead of all other code.
    EXPECT_EQ(source.rfind("#version 450 core\n", 0), 0u);
    EXPECT_NE(source.find("vec4 c[256];"), std::string::npos);
    // With the semicolon this can only be the call added by the composer; the shader's own text
    // has a brace after vs_main().
    EXPECT_NE(source.find("vs_main();"), std::string::npos);
    EXPECT_NE(source.find("gl_PointSize = clamp(vPointSize"), std::string::npos);
    EXPECT_NE(source.find("pixelOffset"), std::string::npos);

    SamplerKinds kinds;
    const std::string pixel = "#pragma samplers cube\nvec4 ps_main() { return texture(s0, vTex0.xyz) * pc[1]; }";
    ASSERT_TRUE(ComposePixelShader(pixel, PixelEpilogue{}, &source, &kinds, &error)) << error;
    EXPECT_NE(source.find("uniform samplerCube s0;"), std::string::npos);
    EXPECT_NE(source.find("vec4 pc[32];"), std::string::npos);
    EXPECT_EQ(source.find("s1;"), std::string::npos);
    EXPECT_EQ(source.find("#pragma"), std::string::npos);  // the pragma line is the prelude's
    EXPECT_EQ(source.find("discard"), std::string::npos);
    EXPECT_EQ(source.find("fogColour.rgb, colour"), std::string::npos);
    EXPECT_EQ(source.find("gl_PointCoord"), std::string::npos);
    // On point sprites the texture coordinates are the sprite's.
    PixelEpilogue sprite;
    sprite.pointSprite = true;
    ASSERT_TRUE(ComposePixelShader(pixel, sprite, &source, &kinds, &error)) << error;
    // The macro redirects every read of vTex0 in the unchanged shader text. It yields a vec4, so
    // swizzles such as the .xyz used here stay valid.
    EXPECT_NE(source.find("#define vTex0 vec4(gl_PointCoord, 0.0, 1.0)"), std::string::npos);
    EXPECT_NE(sprite.Packed(), PixelEpilogue{}.Packed());
    // Alpha test and fog come with the epilogue variant.
    ASSERT_TRUE(ComposePixelShader(pixel, PixelEpilogue{D3DCMP_GREATEREQUAL, true}, &source, &kinds, &error));
    EXPECT_NE(source.find("discard"), std::string::npos);
    EXPECT_NE(source.find("mix(fogColour.rgb, colour.rgb"), std::string::npos);
}

TEST(GfxShaderSource, UnusableTextIsRefusedWithAReason) {
    std::string source, error;
    SamplerKinds kinds;
    EXPECT_FALSE(ComposeVertexShader("void main() {}", &source, &error));
    EXPECT_NE(error.find("vs_main"), std::string::npos);
    // The entry name must match as a whole word: vs_mainly merely begins with it.
    EXPECT_FALSE(ComposeVertexShader("void vs_mainly() {}", &source, &error));
    // The text is 17 characters and the zero byte makes 18. The length is given because a view
    // built from the literal alone would stop at that byte and the text would pass.
    EXPECT_FALSE(ComposeVertexShader(std::string_view("void vs_main() {}\0", 18), &source, &error));
    EXPECT_NE(error.find("not text"), std::string::npos);
    EXPECT_FALSE(ComposePixelShader("vec4 ps_main() { return vec4(1.0); }", PixelEpilogue{}, &source, &kinds, &error));
    EXPECT_NE(error.find("#pragma samplers"), std::string::npos);
    EXPECT_FALSE(ComposePixelShader("#pragma samplers\nvec4 main2() { return vec4(1.0); }", PixelEpilogue{}, &source,
                                    &kinds, &error));
    EXPECT_NE(error.find("ps_main"), std::string::npos);
}

// Every shader file found compiles as the layer composes it: vertex files
// once, pixel files with the plain epilogue and with alpha test and fog. The
// sources go to glslangValidator in one run a stage (each file is its own
// compilation there); only a failing run is repeated file by file, to name
// the file.
TEST(GfxShaderSource, EveryShaderFileCompilesWithGlslang) {
    const std::vector<fs::path> files = ShaderFiles();
    // Without this an empty search would let the test pass with nothing checked.
    ASSERT_FALSE(files.empty());
    ASSERT_EQ(std::system("glslangValidator --version > /dev/null 2>&1"), 0)
        << "glslangValidator (Debian's glslang-tools) is needed for this check";
    const fs::path work = fs::path(VELKOR_BINARY_DIR) / "shader_check";
    fs::create_directories(work);
    std::vector<fs::path> outputs[2];  // vertex, fragment
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        const std::string text = ReadAll(file);
        std::vector<std::pair<std::string, std::string>> sources;  // stage, source
        std::string source, error;
        if (file.extension() == ".vso") {
            ASSERT_TRUE(ComposeVertexShader(text, &source, &error)) << error;
            sources.emplace_back("vert", source);
        } else {
            SamplerKinds kinds;
            // The two variants together take the shader through the epilogue both without and with
            // its optional code.
            for (const PixelEpilogue& e : {PixelEpilogue{}, PixelEpilogue{D3DCMP_GREATER, true}}) {
                ASSERT_TRUE(ComposePixelShader(text, e, &source, &kinds, &error)) << error;
                sources.emplace_back("frag", source);
            }
        }
        for (size_t i = 0; i < sources.size(); ++i) {
            // glslangValidator tells the stage from the extension, .vert or .frag. The number
            // keeps the two variants of a pixel shader apart: sky.pso becomes sky_0.frag and
            // sky_1.frag.
            const fs::path out = work / (file.stem().string() + "_" + std::to_string(i) + "." + sources[i].first);
            // The stream closes at the end of each pass, so every source is completely on disk
            // before the validator starts.
            std::ofstream o(out, std::ios::binary);
            o << sources[i].second;
            outputs[sources[i].first == "vert" ? 0 : 1].push_back(out);
        }
    }
    // Puts all paths, quoted against spaces, into one command. Both output streams go to the log,
    // and exit status 0 means that every file in the list compiled.
    auto validate = [&](const std::vector<fs::path>& list, const fs::path& log) {
        std::string command = "glslangValidator";
        for (const fs::path& out : list) command += " \"" + out.string() + "\"";
        command += " > \"" + log.string() + "\" 2>&1";
        return std::system(command.c_str()) == 0;
    };
    for (const std::vector<fs::path>& list : outputs) {
        // An empty list is passed over before validate can run the tool without input; a
        // successful run also ends the work for that stage.
        if (list.empty() || validate(list, work / "all.log")) continue;
        for (const fs::path& out : list) {
            const fs::path log = work / (out.stem().string() + ".log");
            // The log is read only after validate has failed on this one file, so the message
            // holds that file's errors alone.
            EXPECT_TRUE(validate({out}, log)) << out.string() << "\n" << ReadAll(log);
        }
    }
}
