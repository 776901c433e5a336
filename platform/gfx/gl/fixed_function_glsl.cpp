// GLSL of the fixed-function programs, written from the packed key.
#include "platform/gfx/gl/fixed_function_key.h"

#include <cstdio>

namespace Gfx::Gl {

namespace {

void Append(std::string& s, const char* format, u32 a = 0, u32 b = 0, u32 c = 0) {
    char line[256];
    std::snprintf(line, sizeof(line), format, a, b, c);
    s += line;
}

const char* kSourceNames[3] = {"", "aColour0", "aColour1"};

// A stage argument as a vec4: the texture sample, the current colour, the
// vertex colours or the texture factor, then its modifiers (alpha
// replicated, complemented). A stage without a texture reads white, so
// MODULATE(texture, diffuse) without a texture shows the vertex colour.
std::string Argument(u32 packed, u32 stage, bool textured) {
    std::string x;
    switch (packed & 7) {
        case D3DTA_DIFFUSE: x = "diffuse"; break;
        case D3DTA_CURRENT: x = "current"; break;
        case D3DTA_TEXTURE: x = textured ? "tex" + std::to_string(stage) : "vec4(1.0)"; break;
        case D3DTA_TFACTOR: case D3DTA_CONSTANT: x = "textureFactor"; break;
        case D3DTA_SPECULAR: x = "specular"; break;
        default: x = "vec4(0.0)"; break;
    }
    if (packed & FfArgs::kAlphaReplicate) x = "vec4(" + x + ".a)";
    if (packed & FfArgs::kComplement) x = "(vec4(1.0) - " + x + ")";
    return x;
}

// The operation on its arguments (vec4 expressions a1, a2 and a0) for one
// part: ".rgb" (a vec3) or ".a" (a float). Results are held to 0..1 as the
// stages' registers are.
std::string Operation(u32 op, const std::string& a1, const std::string& a2, const std::string& a0, u32 stage,
                      const char* part) {
    const std::string p = part;
    const std::string x = "(" + a1 + ")" + p, y = "(" + a2 + ")" + p, z = "(" + a0 + ")" + p;
    const std::string one = p == ".a" ? "1.0" : "vec3(1.0)";
    const std::string alpha1 = "(" + a1 + ").a";
    auto sat = [](const std::string& e) { return "clamp(" + e + ", 0.0, 1.0)"; };
    const std::string texAlpha = "tex" + std::to_string(stage) + ".a";
    switch (op) {
        case D3DTOP_SELECTARG1: return x;
        case D3DTOP_SELECTARG2: return y;
        case D3DTOP_MODULATE: return x + " * " + y;
        case D3DTOP_MODULATE2X: return sat(x + " * " + y + " * 2.0");
        case D3DTOP_MODULATE4X: return sat(x + " * " + y + " * 4.0");
        case D3DTOP_ADD: return sat(x + " + " + y);
        case D3DTOP_ADDSIGNED: return sat(x + " + " + y + " - 0.5");
        case D3DTOP_ADDSIGNED2X: return sat("(" + x + " + " + y + " - 0.5) * 2.0");
        case D3DTOP_SUBTRACT: return sat(x + " - " + y);
        case D3DTOP_ADDSMOOTH: return sat(x + " + " + y + " - " + x + " * " + y);
        case D3DTOP_BLENDDIFFUSEALPHA: return "mix(" + y + ", " + x + ", diffuse.a)";
        case D3DTOP_BLENDTEXTUREALPHA: return "mix(" + y + ", " + x + ", " + texAlpha + ")";
        case D3DTOP_BLENDFACTORALPHA: return "mix(" + y + ", " + x + ", textureFactor.a)";
        case D3DTOP_BLENDCURRENTALPHA: return "mix(" + y + ", " + x + ", current.a)";
        // Premultiplied: the first argument is added whole.
        case D3DTOP_BLENDTEXTUREALPHAPM: return sat(x + " + " + y + " * (1.0 - " + texAlpha + ")");
        case D3DTOP_MODULATEALPHA_ADDCOLOR: return sat(x + " + " + alpha1 + " * " + y);
        case D3DTOP_MODULATECOLOR_ADDALPHA: return sat(x + " * " + y + " + " + alpha1);
        case D3DTOP_MODULATEINVALPHA_ADDCOLOR: return sat("(1.0 - " + alpha1 + ") * " + y + " + " + x);
        case D3DTOP_MODULATEINVCOLOR_ADDALPHA: return sat("(" + one + " - " + x + ") * " + y + " + " + alpha1);
        // The colour parts as signed values, dotted, scaled by four.
        case D3DTOP_DOTPRODUCT3: {
            const std::string d =
                sat("4.0 * dot((" + a1 + ").rgb - vec3(0.5), (" + a2 + ").rgb - vec3(0.5))");
            return p == ".a" ? d : "vec3(" + d + ")";
        }
        case D3DTOP_MULTIPLYADD: return sat(z + " + " + x + " * " + y);
        case D3DTOP_LERP: return "mix(" + y + ", " + x + ", " + z + ")";
        // Operations the caps do not advertise (premodulate, bump mapping) pass through.
        default: return std::string("current") + part;
    }
}

}  // namespace

std::string FixedUniformBlock() {
    return "layout(std140, binding = 0) uniform FixedFunction {\n"
           "    mat4 worldView;\n"
           "    mat4 projection;\n"
           "    mat4 normalMatrix;\n"
           "    mat4 textureMatrix[8];\n"
           "    vec4 screen;\n"
           "    vec4 pixelOffset;\n"
           "    vec4 materialDiffuse, materialAmbient, materialSpecular, materialEmissive;\n"
           "    vec4 ambient;\n"
           "    vec4 fog;\n"
           "    vec4 fogColour;\n"
           "    vec4 textureFactor;\n"
           "    vec4 alphaRef;\n"
           "    vec4 materialPower;\n"
           "    vec4 lightDirection[8];\n"
           "    vec4 lightDiffuse[8];\n"
           "    vec4 lightSpecular[8];\n"
           "    vec4 lightAmbient[8];\n"
           "    vec4 pointSizes;\n"
           "    vec4 pointScale;\n"
           "    vec4 depthRange;\n"
           "};\n";
}

std::string VertexEpilogue(bool screenSpace) {
    // Direct3D clips at the near and far planes on the depth before the
    // viewport's range, then writes MinZ + z (MaxZ - MinZ) plus the depth
    // bias, held to 0..1: the device clips by distances and clamps depth
    // instead of GL's own planes. Transformed depth is clipped while
    // clipping is on (depthRange.w 0); screen-space depth never is, as on a
    // device without clipping of such vertices. Depth that nothing clips is
    // held to 0..1. Table fog reads the depth before it is held.
    std::string s = screenSpace ? "    bool depthUnclipped = true;\n"
                                : "    bool depthUnclipped = depthRange.w > 0.5;\n";
    s += "    gl_ClipDistance[0] = depthUnclipped ? 1.0 : gl_Position.z;\n"
         "    gl_ClipDistance[1] = depthUnclipped ? 1.0 : gl_Position.w - gl_Position.z;\n"
         "    gl_Position.z = depthRange.x * gl_Position.w + depthRange.y * gl_Position.z;\n"
         "    vFogDepth = gl_Position.w != 0.0 ? gl_Position.z / gl_Position.w : gl_Position.z;\n";
    return s;
}

std::string ColourVaryings(const FixedFunctionKey& key, const char* direction) {
    // Flat shading takes both colours from the first vertex of a primitive.
    const char* qualifier = (key.lights & FfLights::kFlatShading) ? "flat " : "";
    std::string s;
    s += std::string(qualifier) + direction + " vec4 vDiffuse;\n";
    s += std::string(qualifier) + direction + " vec4 vSpecular;\n";
    s += std::string(direction) + " float vFog;\n";
    s += std::string("noperspective ") + direction + " float vFogDepth;\n";
    return s;
}

std::string FixedVertexProgram(const FixedFunctionKey& key) {
    using namespace FfVertex;
    const u32 v = key.vertex;
    std::string s = "#version 450 core\n";
    s += FixedUniformBlock();
    s += "layout(location = 0) in vec4 aPosition;\n"
         "layout(location = 1) in vec3 aNormal;\n"
         "layout(location = 2) in vec4 aColour0;\n"
         "layout(location = 3) in vec4 aColour1;\n";
    for (u32 i = 0; i < kMaxTexCoordSets; ++i) Append(s, "layout(location = %u) in vec4 aTexCoord%u;\n", 4 + i, i);
    if (v & kPointSizeInput) Append(s, "layout(location = %u) in float aPointSize;\n", kAttrPointSize);
    s += ColourVaryings(key, "out");
    for (u32 i = 0; i < kFixedStages; ++i) {
        if (key.stage[i] & FfStage::kTextured) Append(s, "out vec4 vTex%u;\n", i);
    }
    s += "void main() {\n";
    if (v & kPretransformed) {
        // Screen position and 1/w: back to clip space.
        s += "    float w = aPosition.w != 0.0 ? 1.0 / aPosition.w : 1.0;\n"
             "    vec2 ndc = aPosition.xy * screen.xy + screen.zw;\n"
             "    gl_Position = vec4(ndc * w, aPosition.z * w, w);\n"
             "    vec3 eye = vec3(0.0, 0.0, aPosition.z);\n";
    } else {
        // Lighting, fog and generated coordinates work on the camera-space
        // position divided by its w, which a projective world-view matrix
        // leaves other than 1.
        s += "    vec4 eye4 = worldView * vec4(aPosition.xyz, 1.0);\n"
             "    gl_Position = projection * eye4;\n"
             "    gl_Position.xy += pixelOffset.xy * gl_Position.w;\n"
             "    vec3 eye = eye4.w != 0.0 ? eye4.xyz / eye4.w : eye4.xyz;\n";
    }
    s += VertexEpilogue((v & kPretransformed) != 0);
    if (v & kPointSize) {
        // Pixels, or with scaling the viewport's height times the size over
        // the square root of A + B d + C d^2 at eye distance d; then held
        // between the least and the largest size.
        s += (v & kPointSizeInput) ? "    float size = aPointSize;\n" : "    float size = pointSizes.x;\n";
        if (v & kPointScale) {
            s += "    float d = length(eye);\n"
                 "    float fall = pointScale.x + pointScale.y * d + pointScale.z * d * d;\n"
                 "    size = fall > 0.0 ? pointSizes.w * size * inversesqrt(fall) : pointSizes.z;\n";
        }
        s += "    gl_PointSize = clamp(size, pointSizes.y, pointSizes.z);\n";
    }
    s += (v & kNormal) ? "    vec3 n = mat3(normalMatrix) * aNormal;\n" : "    vec3 n = vec3(0.0);\n";
    if (v & kNormalize) s += "    if (dot(n, n) > 0.0) n = normalize(n);\n";
    // The direction from the vertex to the eye: at the origin of camera
    // space for a local viewer, straight back along -z for a distant one.
    s += (v & kLocalViewer) ? "    vec3 toEye = normalize(-eye);\n" : "    vec3 toEye = vec3(0.0, 0.0, -1.0);\n";
    const bool diffuse = v & kDiffuse, specular = v & kSpecular;
    if (v & kLighting) {
        auto source = [&](const char* name, u32 shift, const char* material) {
            u32 src = Bits(v, shift, 2);
            s += std::string("    vec4 ") + name + " = " + (src ? kSourceNames[src] : material) + ";\n";
        };
        source("md", kDiffuseSourceShift, "materialDiffuse");
        source("ma", kAmbientSourceShift, "materialAmbient");
        source("ms", kSpecularSourceShift, "materialSpecular");
        source("me", kEmissiveSourceShift, "materialEmissive");
        s += "    vec3 lightAmbientSum = ambient.rgb;\n"
             "    vec3 lightDiffuseSum = vec3(0.0);\n"
             "    vec3 lightSpecularSum = vec3(0.0);\n";
        for (u32 i = 0; i < 8; ++i) {
            if (!(key.lights & (1u << i))) continue;
            Append(s, "    {\n        vec3 l = lightDirection[%u].xyz;\n        float nl = dot(n, l);\n", i);
            Append(s, "        lightAmbientSum += lightAmbient[%u].rgb;\n", i);
            Append(s, "        if (nl > 0.0) {\n            lightDiffuseSum += lightDiffuse[%u].rgb * nl;\n", i);
            if (v & kSpecularEnable) {
                Append(s,
                       "            float nh = dot(n, normalize(l + toEye));\n"
                       "            if (nh > 0.0 && materialPower.x > 0.0)\n"
                       "                lightSpecularSum += lightSpecular[%u].rgb * pow(nh, materialPower.x);\n",
                       i);
            }
            s += "        }\n    }\n";
        }
        // The lit colour's alpha is the diffuse source's.
        s += "    vDiffuse = vec4(clamp(me.rgb + ma.rgb * lightAmbientSum + md.rgb * lightDiffuseSum, 0.0, 1.0),\n"
             "                    clamp(md.a, 0.0, 1.0));\n"
             "    vSpecular = vec4(clamp(ms.rgb * lightSpecularSum, 0.0, 1.0), ";
        s += specular ? "aColour1.a);\n" : "0.0);\n";
    } else {
        s += diffuse ? "    vDiffuse = aColour0;\n" : "    vDiffuse = vec4(1.0);\n";
        s += specular ? "    vSpecular = aColour1;\n" : "    vSpecular = vec4(0.0);\n";
    }
    // Vertex fog by the distance along the view (or from the eye, with
    // range fog); table fog is made per pixel instead.
    // Depth fog reads the size of the camera-space depth, as Direct3D
    // defines it: a vertex behind the eye (an orthographic view's near plane
    // may lie there) is fogged as the one as far ahead.
    s += (key.lights & FfLights::kRangeFog) ? "    float fogDistance = length(eye);\n"
                                            : "    float fogDistance = abs(eye.z);\n";
    switch (Bits(v, kFogShift, 3)) {
        case kFogLinear: s += "    vFog = clamp((fog.y - fogDistance) * fog.w, 0.0, 1.0);\n"; break;
        case kFogExp: s += "    vFog = clamp(exp(-fogDistance * fog.z), 0.0, 1.0);\n"; break;
        case kFogExp2: s += "    vFog = clamp(exp(-pow(fogDistance * fog.z, 2.0)), 0.0, 1.0);\n"; break;
        case kFogFromSpecularAlpha: s += "    vFog = aColour1.a;\n"; break;
        default: s += "    vFog = 1.0;\n"; break;
    }
    // Texture coordinates. A set with fewer than four components is filled
    // out as Direct3D does before a texture transform: the component after
    // the last one is 1 (so 2D coordinates take their translation from the
    // matrix's third row), the rest 0. Generated coordinates are the
    // camera-space position, normal or reflection of the view about the
    // normal (R = 2 (E.N) N - E, E the unit vector to the eye).
    for (u32 i = 0; i < kFixedStages; ++i) {
        const u32 w = key.stage[i];
        if (!(w & FfStage::kTextured)) continue;
        switch (Bits(w, FfStage::kTexGenShift, 2)) {
            case kTexGenPosition: Append(s, "    vec4 tc%u = vec4(eye, 1.0);\n", i); break;
            case kTexGenNormal: Append(s, "    vec4 tc%u = vec4(n, 1.0);\n", i); break;
            case kTexGenReflection:
                Append(s, "    vec4 tc%u = vec4(2.0 * dot(toEye, n) * n - toEye, 1.0);\n", i);
                break;
            default: {
                const u32 set = Bits(w, FfStage::kSetShift, 2);
                const bool fed = (Bits(v, kTexSetShift, 4) & (1u << set)) != 0;
                // A missing set reads 0, 0, 0, 1.
                const u32 dims = fed ? Bits(key.lights, FfLights::kTexSetDimsShift + set * 2, 2) + 1 : 4;
                switch (dims) {
                    case 1: Append(s, "    vec4 tc%u = vec4(aTexCoord%u.x, 1.0, 0.0, 0.0);\n", i, set); break;
                    case 2: Append(s, "    vec4 tc%u = vec4(aTexCoord%u.xy, 1.0, 0.0);\n", i, set); break;
                    case 3: Append(s, "    vec4 tc%u = vec4(aTexCoord%u.xyz, 1.0);\n", i, set); break;
                    default: Append(s, "    vec4 tc%u = aTexCoord%u;\n", i, set); break;
                }
                break;
            }
        }
        if (Bits(w, FfStage::kTransformShift, 3) != 0) Append(s, "    tc%u = textureMatrix[%u] * tc%u;\n", i, i, i);
        Append(s, "    vTex%u = tc%u;\n", i, i);
    }
    s += "}\n";
    return s;
}

std::string FragmentEpilogue(const FixedFunctionKey& key, const char* colour) {
    using namespace FfVertex;
    std::string c = colour;
    std::string s;
    if (key.vertex & kSpecularEnable) s += "    " + c + ".rgb = clamp(" + c + ".rgb + specular.rgb, 0.0, 1.0);\n";
    const u32 func = Bits(key.vertex, kAlphaFuncShift, 4);
    if (func != 0) {
        // The test compares 8-bit values, as the reference is one.
        static const char* kCompare[9] = {"", "false", "<", "==", "<=", ">", "!=", ">=", "true"};
        s += "    float alpha8 = floor(clamp(" + c + ".a, 0.0, 1.0) * 255.0 + 0.5);\n";
        if (func == D3DCMP_NEVER) {
            s += "    discard;\n";
        } else if (func != D3DCMP_ALWAYS) {
            s += std::string("    if (!(alpha8 ") + kCompare[func] + " alphaRef.x)) discard;\n";
        }
    }
    const u32 fog = Bits(key.vertex, kFogShift, 3);
    if (IsTableFog(fog)) {
        // Table fog: per pixel, from the pixel's depth before it is held to
        // 0..1 (depth that nothing clipped may be negative): linear fog
        // from the depth as it is ((end - depth) / (end - start), so a
        // depth before 0 lies nearer than 0 on either side of a range), the
        // exponential formulas from its size.
        if (fog == kFogTableLinear) s += "    float fogFactor = (fog.y - vFogDepth) * fog.w;\n";
        if (fog != kFogTableLinear) s += "    float fogDepth = abs(vFogDepth);\n";
        if (fog == kFogTableExp) s += "    float fogFactor = exp(-fogDepth * fog.z);\n";
        if (fog == kFogTableExp2) s += "    float fogFactor = exp(-pow(fogDepth * fog.z, 2.0));\n";
        s += "    " + c + ".rgb = mix(fogColour.rgb, " + c + ".rgb, clamp(fogFactor, 0.0, 1.0));\n";
    } else if (fog != kFogNone) {
        s += "    " + c + ".rgb = mix(fogColour.rgb, " + c + ".rgb, clamp(vFog, 0.0, 1.0));\n";
    }
    s += "    outColour = " + c + ";\n";
    return s;
}

std::string FixedFragmentProgram(const FixedFunctionKey& key) {
    std::string s = "#version 450 core\n";
    s += FixedUniformBlock();
    s += ColourVaryings(key, "in");
    s += "layout(location = 0) out vec4 outColour;\n";
    for (u32 i = 0; i < kFixedStages; ++i) {
        const u32 w = key.stage[i];
        if (!(w & FfStage::kTextured)) continue;
        Append(s, "in vec4 vTex%u;\n", i);
        Append(s, (w & FfStage::kCube) ? "layout(binding = %u) uniform samplerCube sampler%u;\n"
                                       : "layout(binding = %u) uniform sampler2D sampler%u;\n",
               i, i);
    }
    s += "void main() {\n"
         "    vec4 diffuse = vDiffuse;\n"
         "    vec4 specular = vSpecular;\n"
         "    vec4 current = diffuse;\n";
    for (u32 i = 0; i < kFixedStages; ++i) {
        const u32 w = key.stage[i];
        const u32 colourOp = Bits(w, FfStage::kColourOpShift, 5);
        if (colourOp == D3DTOP_DISABLE || colourOp == 0) break;
        const bool textured = (w & FfStage::kTextured) != 0;
        s += "    {\n";
        if (textured) {
            // The projected divide is by the last component the transform
            // gives (or the coordinates have), done here so it stays
            // perspective-correct. A point sprite's texture spans it from
            // (0, 0) at its top left to (1, 1) at its bottom right.
            const u32 count = Bits(w, FfStage::kTransformShift, 3);
            std::string coords = "vTex" + std::to_string(i);
            if (key.vertex & FfVertex::kPointSprite) {
                coords = "vec4(gl_PointCoord, 0.0, 1.0)";
            } else if (w & FfStage::kProjected) {
                u32 last = 3;
                if (count >= 2) {
                    last = count - 1;
                } else if (Bits(w, FfStage::kTexGenShift, 2) == kTexGenNone) {
                    const u32 set = Bits(w, FfStage::kSetShift, 2);
                    if (Bits(key.vertex, FfVertex::kTexSetShift, 4) & (1u << set)) {
                        last = Bits(key.lights, FfLights::kTexSetDimsShift + set * 2, 2);
                    }
                }
                static const char* kComponent = "xyzw";
                coords = "(" + coords + " / " + coords + "." + kComponent[last] + ")";
            }
            Append(s, "    vec4 tex%u = texture(sampler%u, ", i, i);
            s += coords + ((w & FfStage::kCube) ? ".xyz);\n" : ".xy);\n");
        }
        using namespace FfArgs;
        const u32 args = key.args[i];
        const std::string c1 = Argument(Get(args, kColourArg1), i, textured);
        const std::string c2 = Argument(Get(args, kColourArg2), i, textured);
        const std::string c0 = Argument(Get(args, kColourArg0), i, textured);
        s += "    vec3 rgb = " + Operation(colourOp, c1, c2, c0, i, ".rgb") + ";\n";
        const u32 alphaOp = Bits(w, FfStage::kAlphaOpShift, 5);
        if (colourOp == D3DTOP_DOTPRODUCT3) {
            // The dot product goes to every channel, alpha too, whatever the alpha operation.
            s += "    float a = rgb.r;\n";
        } else if (alphaOp != D3DTOP_DISABLE && alphaOp != 0) {
            const std::string a1 = Argument(Get(args, kAlphaArg1), i, textured);
            const std::string a2 = Argument(Get(args, kAlphaArg2), i, textured);
            const std::string a0 = Argument(Get(args, kAlphaArg0), i, textured);
            s += "    float a = " + Operation(alphaOp, a1, a2, a0, i, ".a") + ";\n";
        } else {
            s += "    float a = current.a;\n";
        }
        s += "    current = vec4(rgb, a);\n    }\n";
    }
    s += FragmentEpilogue(key, "current");
    s += "}\n";
    return s;
}

}  // namespace Gfx::Gl
