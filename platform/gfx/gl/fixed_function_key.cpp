#include "platform/gfx/gl/fixed_function_key.h"

#include "platform/gfx/gl/conventions.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace Gfx::Gl {

namespace {

f32 FloatOf(u32 bits) { return std::bit_cast<f32>(bits); }

// Material source as the program reads it: the vertex colour named, when
// colour-vertex is on and the vertex has it; the material otherwise.
u32 Source(u32 d3dSource, bool colourVertex, bool diffuse, bool specular) {
    if (!colourVertex) return 0;
    if (d3dSource == D3DMCS_COLOR1 && diffuse) return 1;
    if (d3dSource == D3DMCS_COLOR2 && specular) return 2;
    return 0;
}

// Whether an operation reads its ARG0 (the three-argument operations).
bool ReadsArg0(u32 op) { return op == D3DTOP_MULTIPLYADD || op == D3DTOP_LERP; }

// Whether an operation on its arguments (D3DTA values) reads the stage's texture.
bool ReadsTexture(u32 op, u32 arg1, u32 arg2, u32 arg0) {
    auto texture = [](u32 arg) { return (arg & D3DTA_SELECTMASK) == D3DTA_TEXTURE; };
    switch (op) {
        case D3DTOP_DISABLE: return false;
        case D3DTOP_SELECTARG1: return texture(arg1);
        case D3DTOP_SELECTARG2: return texture(arg2);
        // These blend by the texture's alpha whatever their arguments are.
        case D3DTOP_BLENDTEXTUREALPHA: case D3DTOP_BLENDTEXTUREALPHAPM: return true;
        default: return texture(arg1) || texture(arg2) || (ReadsArg0(op) && texture(arg0));
    }
}

void Colour(D3DCOLOR c, f32* out) {
    out[0] = static_cast<f32>((c >> 16) & 0xFF) / 255.0f;
    out[1] = static_cast<f32>((c >> 8) & 0xFF) / 255.0f;
    out[2] = static_cast<f32>(c & 0xFF) / 255.0f;
    out[3] = static_cast<f32>(c >> 24) / 255.0f;
}

void Value(const D3DCOLORVALUE& c, f32* out) {
    out[0] = c.r;
    out[1] = c.g;
    out[2] = c.b;
    out[3] = c.a;
}

D3DMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b) {
    D3DMATRIX r{};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            f32 s = 0.0f;
            for (int k = 0; k < 4; ++k) s += a.m[i][k] * b.m[k][j];
            r.m[i][j] = s;
        }
    }
    return r;
}

void Store(const D3DMATRIX& m, f32* out) { std::memcpy(out, &m.m[0][0], sizeof(f32) * 16); }

// The cofactor of element (row, col) of a 4x4 matrix: the signed
// determinant of the 3x3 left when that row and column go.
f32 Cofactor(const D3DMATRIX& m, int row, int col) {
    int r[3], c[3];
    for (int i = 0, k = 0; i < 4; ++i) {
        if (i != row) r[k++] = i;
    }
    for (int j = 0, k = 0; j < 4; ++j) {
        if (j != col) c[k++] = j;
    }
    auto at = [&](int i, int j) { return m.m[r[i]][c[j]]; };
    const f32 minor = at(0, 0) * (at(1, 1) * at(2, 2) - at(1, 2) * at(2, 1)) -
                      at(0, 1) * (at(1, 0) * at(2, 2) - at(1, 2) * at(2, 0)) +
                      at(0, 2) * (at(1, 0) * at(2, 1) - at(1, 1) * at(2, 0));
    return (row + col) % 2 ? -minor : minor;
}

// The matrix that takes normals to camera space: the upper 3x3 of the
// transposed inverse of the whole 4x4 world-view matrix, which is its
// cofactors over its determinant (for an affine matrix that is the inverse
// transpose of its 3x3; a projective last column changes it). The identity
// when the matrix is singular.
D3DMATRIX NormalMatrix(const D3DMATRIX& m) {
    f32 det = 0.0f;
    for (int j = 0; j < 4; ++j) det += m.m[0][j] * Cofactor(m, 0, j);
    D3DMATRIX r{};
    r.m[3][3] = 1.0f;
    if (std::fabs(det) < 1e-20f) {
        r.m[0][0] = r.m[1][1] = r.m[2][2] = 1.0f;
        return r;
    }
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) r.m[i][j] = Cofactor(m, i, j) / det;
    }
    return r;
}

}  // namespace

TexGen TexGenOf(u32 index) {
    switch (index & 0xFFFF0000u) {
        case D3DTSS_TCI_CAMERASPACEPOSITION: return kTexGenPosition;
        case D3DTSS_TCI_CAMERASPACENORMAL: return kTexGenNormal;
        case D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR: return kTexGenReflection;
        default: return kTexGenNone;
    }
}

bool DrawsPoints(const DeviceState& state, D3DPRIMITIVETYPE type) {
    return type == D3DPT_POINTLIST || state.render[D3DRS_FILLMODE] == D3DFILL_POINT;
}

FixedFunctionKey MakeFixedFunctionKey(const DeviceState& state, const VertexLayout& layout,
                                      const StageTexture (&textures)[kFixedStages], bool points) {
    using namespace FfVertex;
    const auto& r = state.render;
    FixedFunctionKey key;
    const bool pre = layout.pretransformed;
    const bool normal = (layout.slotMask & (1u << kAttrNormal)) != 0;
    const bool diffuse = (layout.slotMask & (1u << kAttrColour0)) != 0;
    const bool specular = (layout.slotMask & (1u << kAttrColour1)) != 0;
    u32 v = 0;
    if (pre) v |= kPretransformed;
    if (diffuse) v |= kDiffuse;
    if (specular) v |= kSpecular;
    // Texture coordinates made from the normal need it, lit or not.
    bool texGenNormal = false, texGenReflection = false;
    if (!pre) {
        for (u32 i = 0; i < kFixedStages; ++i) {
            const u32 op = state.stage[i][D3DTSS_COLOROP];
            if (op == D3DTOP_DISABLE || op == 0 || op > D3DTOP_LERP) break;
            const TexGen g = TexGenOf(state.stage[i][D3DTSS_TEXCOORDINDEX]);
            texGenNormal = texGenNormal || g == kTexGenNormal || g == kTexGenReflection;
            texGenReflection = texGenReflection || g == kTexGenReflection;
        }
    }
    const bool lighting = r[D3DRS_LIGHTING] && !pre;
    if (normal && (lighting || texGenNormal)) v |= kNormal;
    if (r[D3DRS_NORMALIZENORMALS] && normal && (lighting || texGenNormal)) v |= kNormalize;
    if (r[D3DRS_LOCALVIEWER] && ((lighting && r[D3DRS_SPECULARENABLE]) || texGenReflection)) v |= kLocalViewer;
    if (lighting) {
        v |= kLighting;
        const bool cv = r[D3DRS_COLORVERTEX] != 0;
        v |= Source(r[D3DRS_DIFFUSEMATERIALSOURCE], cv, diffuse, specular) << kDiffuseSourceShift;
        v |= Source(r[D3DRS_AMBIENTMATERIALSOURCE], cv, diffuse, specular) << kAmbientSourceShift;
        v |= Source(r[D3DRS_SPECULARMATERIALSOURCE], cv, diffuse, specular) << kSpecularSourceShift;
        v |= Source(r[D3DRS_EMISSIVEMATERIALSOURCE], cv, diffuse, specular) << kEmissiveSourceShift;
        // Only directional lights are lit; the game has no other kind, and
        // the caps advertise no positional lights.
        for (u32 i = 0; i < state.lights.size() && i < 8; ++i) {
            if (state.lightOn[i] && state.lights[i].Type == D3DLIGHT_DIRECTIONAL) key.lights |= 1u << i;
        }
    }
    if (r[D3DRS_SPECULARENABLE]) v |= kSpecularEnable;
    if (r[D3DRS_FOGENABLE]) {
        u32 fog = kFogNone;
        const u32 table = r[D3DRS_FOGTABLEMODE], vertexMode = r[D3DRS_FOGVERTEXMODE];
        if (table == D3DFOG_LINEAR) {
            fog = kFogTableLinear;
        } else if (table == D3DFOG_EXP) {
            fog = kFogTableExp;
        } else if (table == D3DFOG_EXP2) {
            fog = kFogTableExp2;
        } else if (pre || vertexMode == D3DFOG_NONE || vertexMode > D3DFOG_LINEAR) {
            // Without a fog formula the factor comes with the vertex, in its specular alpha.
            fog = specular ? kFogFromSpecularAlpha : kFogNone;
        } else {
            fog = vertexMode == D3DFOG_LINEAR ? kFogLinear : vertexMode == D3DFOG_EXP ? kFogExp : kFogExp2;
            if (r[D3DRS_RANGEFOGENABLE]) key.lights |= FfLights::kRangeFog;
        }
        v |= fog << kFogShift;
    }
    if (r[D3DRS_SHADEMODE] == D3DSHADE_FLAT) key.lights |= FfLights::kFlatShading;
    if (r[D3DRS_ALPHATESTENABLE] && r[D3DRS_ALPHAFUNC] != D3DCMP_ALWAYS && r[D3DRS_ALPHAFUNC] >= D3DCMP_NEVER &&
        r[D3DRS_ALPHAFUNC] <= D3DCMP_ALWAYS) {
        v |= r[D3DRS_ALPHAFUNC] << kAlphaFuncShift;
    }
    if (points) {
        v |= kPointSize;
        if (layout.slotMask & (1u << kAttrPointSize)) v |= kPointSizeInput;
        // Screen-space vertices keep their size in pixels.
        if (r[D3DRS_POINTSCALEENABLE] && !pre) v |= kPointScale;
        if (r[D3DRS_POINTSPRITEENABLE]) v |= kPointSprite;
    }
    key.vertex = v;

    using namespace FfStage;
    for (u32 i = 0; i < kFixedStages; ++i) {
        const auto& t = state.stage[i];
        u32 colourOp = t[D3DTSS_COLOROP];
        if (colourOp == D3DTOP_DISABLE || colourOp == 0 || colourOp > D3DTOP_LERP) {
            key.stage[i] = D3DTOP_DISABLE;
            break;
        }
        u32 alphaOp = t[D3DTSS_ALPHAOP];
        if (alphaOp == 0 || alphaOp > D3DTOP_LERP) alphaOp = D3DTOP_DISABLE;
        u32 ca1 = t[D3DTSS_COLORARG1], ca2 = t[D3DTSS_COLORARG2], ca0 = t[D3DTSS_COLORARG0];
        u32 aa1 = t[D3DTSS_ALPHAARG1], aa2 = t[D3DTSS_ALPHAARG2], aa0 = t[D3DTSS_ALPHAARG0];
        bool readsColour = ReadsTexture(colourOp, ca1, ca2, ca0), readsAlpha = ReadsTexture(alphaOp, aa1, aa2, aa0);
        if (textures[i] == kNoTexture) {
            // An operation that reads a texture the stage does not have
            // passes the current value on, so geometry drawn with the default
            // stages and no texture shows its vertex colour and alpha; the
            // stage's other operation stays as set (a colour made from the
            // diffuse alpha beside the default alpha operation, say).
            if (readsColour) {
                colourOp = D3DTOP_SELECTARG1;
                ca1 = D3DTA_CURRENT;
                ca2 = ca0 = 0;
            }
            if (readsAlpha) {
                alphaOp = D3DTOP_SELECTARG1;
                aa1 = D3DTA_CURRENT;
                aa2 = aa0 = 0;
            }
            readsColour = readsAlpha = false;
        }
        const bool reads = readsColour || readsAlpha;
        // Arguments an operation does not read stay out of the key.
        auto used = [](u32 op, u32 which) {
            if (op == D3DTOP_DISABLE) return false;
            if (op == D3DTOP_SELECTARG1) return which == 1;
            if (op == D3DTOP_SELECTARG2) return which == 2;
            return which != 0 || ReadsArg0(op);
        };
        using namespace FfArgs;
        u32 a = 0;
        if (used(colourOp, 1)) a |= Pack(ca1) << Shift(kColourArg1);
        if (used(colourOp, 2)) a |= Pack(ca2) << Shift(kColourArg2);
        if (used(colourOp, 0)) a |= Pack(ca0) << Shift(kColourArg0);
        if (used(alphaOp, 1)) a |= Pack(aa1) << Shift(kAlphaArg1);
        if (used(alphaOp, 2)) a |= Pack(aa2) << Shift(kAlphaArg2);
        if (used(alphaOp, 0)) a |= Pack(aa0) << Shift(kAlphaArg0);
        key.args[i] = a;
        u32 w = colourOp << kColourOpShift | alphaOp << kAlphaOpShift;
        if (reads && textures[i] != kNoTexture) {
            w |= kTextured;
            if (textures[i] == kTextureCube) w |= kCube;
            const u32 index = t[D3DTSS_TEXCOORDINDEX];
            const TexGen gen = pre ? kTexGenNone : TexGenOf(index);
            if (gen != kTexGenNone) {
                w |= gen << kTexGenShift;
            } else {
                w |= std::min<u32>(index & 0xFFFF, kMaxTexCoordSets - 1) << kSetShift;
            }
            u32 flags = t[D3DTSS_TEXTURETRANSFORMFLAGS];
            w |= std::min<u32>(flags & 0xFF, 4) << kTransformShift;
            if (flags & D3DTTFF_PROJECTED) w |= kProjected;
        }
        key.stage[i] = w;
    }
    // Only the texture sets a stage reads shape the program; a vertex may
    // carry more without making a new one.
    u32 sets = 0;
    for (u32 i = 0; i < kFixedStages; ++i) {
        const u32 w = key.stage[i];
        if (!(w & kTextured) || Bits(w, kTexGenShift, 2) != kTexGenNone) continue;
        const u32 set = (w >> kSetShift) & 3;
        if (!layout.texCoordDims[set]) continue;  // a missing set reads 0, 0, 0, 1
        sets |= 1u << set;
        key.lights |= ((layout.texCoordDims[set] - 1u) & 3u) << (FfLights::kTexSetDimsShift + set * 2);
    }
    key.vertex |= sets << FfVertex::kTexSetShift;
    return key;
}

void FillFixedFunctionUniforms(const DeviceState& s, FixedFunctionUniforms* u) {
    std::memset(u, 0, sizeof(*u));
    const D3DMATRIX worldView = Multiply(s.world, s.view);
    Store(worldView, u->worldView);
    Store(s.projection, u->projection);
    Store(NormalMatrix(worldView), u->normalMatrix);
    for (u32 i = 0; i < kFixedStages; ++i) Store(s.texture[i], u->textureMatrix[i]);
    const D3DVIEWPORT9& vp = s.viewport;
    const f32 w = vp.Width ? static_cast<f32>(vp.Width) : 1.0f;
    const f32 h = vp.Height ? static_cast<f32>(vp.Height) : 1.0f;
    // Screen positions sample at whole pixels in Direct3D and at half ones in
    // GL: the (nearly) half pixel goes in with the viewport's origin.
    u->screen[0] = 2.0f / w;
    u->screen[1] = -2.0f / h;
    u->screen[2] = (kPixelCentreShift - static_cast<f32>(vp.X)) * 2.0f / w - 1.0f;
    u->screen[3] = 1.0f - (kPixelCentreShift - static_cast<f32>(vp.Y)) * 2.0f / h;
    Offset o = HalfPixelOffset(vp);
    u->pixelOffset[0] = o.x;
    u->pixelOffset[1] = o.y;
    u->pixelOffset[2] = u->pixelOffset[3] = 0.0f;
    Value(s.material.Diffuse, u->materialDiffuse);
    Value(s.material.Ambient, u->materialAmbient);
    Value(s.material.Specular, u->materialSpecular);
    Value(s.material.Emissive, u->materialEmissive);
    u->materialPower[0] = s.material.Power;
    u->materialPower[1] = u->materialPower[2] = u->materialPower[3] = 0.0f;
    const auto& r = s.render;
    Colour(r[D3DRS_AMBIENT], u->ambient);
    const f32 start = FloatOf(r[D3DRS_FOGSTART]), end = FloatOf(r[D3DRS_FOGEND]);
    u->fog[0] = start;
    u->fog[1] = end;
    u->fog[2] = FloatOf(r[D3DRS_FOGDENSITY]);
    u->fog[3] = 1.0f / (end - start);
    if (!(std::fabs(u->fog[3]) < 1e30f)) {
        // Equal start and end fog everything fully: (end - d) x 0 is no
        // visibility at any distance.
        u->fog[1] = 0.0f;
        u->fog[3] = 0.0f;
    }
    Colour(r[D3DRS_FOGCOLOR], u->fogColour);
    Colour(r[D3DRS_TEXTUREFACTOR], u->textureFactor);
    u->alphaRef[0] = static_cast<f32>(r[D3DRS_ALPHAREF] & 0xFF);
    u->alphaRef[1] = u->alphaRef[2] = u->alphaRef[3] = 0.0f;
    u->pointSizes[0] = FloatOf(r[D3DRS_POINTSIZE]);
    u->pointSizes[1] = FloatOf(r[D3DRS_POINTSIZE_MIN]);
    u->pointSizes[2] = FloatOf(r[D3DRS_POINTSIZE_MAX]);
    u->pointSizes[3] = static_cast<f32>(vp.Height);
    u->pointScale[0] = FloatOf(r[D3DRS_POINTSCALE_A]);
    u->pointScale[1] = FloatOf(r[D3DRS_POINTSCALE_B]);
    u->pointScale[2] = FloatOf(r[D3DRS_POINTSCALE_C]);
    u->pointScale[3] = 0.0f;
    // Depth leaves the viewport as MinZ + z (MaxZ - MinZ), plus the depth
    // bias, held to 0..1. A range that is empty or turned round (MaxZ at or
    // below MinZ) is a thousandth deep, as Direct3D's devices draw it.
    const f32 bias = FloatOf(r[D3DRS_DEPTHBIAS]);
    u->depthRange[0] = vp.MinZ + (std::isfinite(bias) ? bias : 0.0f);
    u->depthRange[1] = ViewportDepthTop(vp) - vp.MinZ;
    // Transformed vertices are clipped on depth while clipping is on;
    // screen-space vertices never are (the caps do not claim it), so their
    // depth, like any depth nothing clips, is held to 0..1.
    u->depthRange[2] = 0.0f;
    u->depthRange[3] = r[D3DRS_CLIPPING] ? 0.0f : 1.0f;
    for (u32 i = 0; i < 8; ++i) {
        if (i >= s.lights.size()) {
            std::memset(u->lightDirection[i], 0, sizeof(u->lightDirection[i]));
            continue;
        }
        const D3DLIGHT9& l = s.lights[i];
        // Direction into camera space, turned to point at the light.
        const D3DVECTOR d = l.Direction;
        f32 x = d.x * s.view.m[0][0] + d.y * s.view.m[1][0] + d.z * s.view.m[2][0];
        f32 y = d.x * s.view.m[0][1] + d.y * s.view.m[1][1] + d.z * s.view.m[2][1];
        f32 z = d.x * s.view.m[0][2] + d.y * s.view.m[1][2] + d.z * s.view.m[2][2];
        f32 len = std::sqrt(x * x + y * y + z * z);
        if (len > 0.0f) {
            x /= len;
            y /= len;
            z /= len;
        }
        u->lightDirection[i][0] = -x;
        u->lightDirection[i][1] = -y;
        u->lightDirection[i][2] = -z;
        u->lightDirection[i][3] = 0.0f;
        Value(l.Diffuse, u->lightDiffuse[i]);
        Value(l.Specular, u->lightSpecular[i]);
        Value(l.Ambient, u->lightAmbient[i]);
    }
}

}  // namespace Gfx::Gl
