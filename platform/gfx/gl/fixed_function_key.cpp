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

// Whether an operation on its two arguments reads the stage's texture.
bool ReadsTexture(u32 op, u32 arg1, u32 arg2) {
    switch (op) {
        case D3DTOP_DISABLE: return false;
        case D3DTOP_SELECTARG1: return arg1 == D3DTA_TEXTURE;
        case D3DTOP_SELECTARG2: return arg2 == D3DTA_TEXTURE;
        case D3DTOP_BLENDTEXTUREALPHA: return true;
        default: return arg1 == D3DTA_TEXTURE || arg2 == D3DTA_TEXTURE;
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

// Inverse transpose of the upper 3x3, in a 4x4; the identity when singular.
D3DMATRIX NormalMatrix(const D3DMATRIX& m) {
    const f32 a = m.m[0][0], b = m.m[0][1], c = m.m[0][2];
    const f32 d = m.m[1][0], e = m.m[1][1], f = m.m[1][2];
    const f32 g = m.m[2][0], h = m.m[2][1], i = m.m[2][2];
    const f32 A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
    const f32 det = a * A + b * B + c * C;
    D3DMATRIX r{};
    r.m[3][3] = 1.0f;
    if (std::fabs(det) < 1e-20f) {
        r.m[0][0] = r.m[1][1] = r.m[2][2] = 1.0f;
        return r;
    }
    const f32 inv = 1.0f / det;
    // The cofactor matrix over the determinant is the inverse transpose.
    r.m[0][0] = A * inv;
    r.m[0][1] = B * inv;
    r.m[0][2] = C * inv;
    r.m[1][0] = -(b * i - c * h) * inv;
    r.m[1][1] = (a * i - c * g) * inv;
    r.m[1][2] = -(a * h - b * g) * inv;
    r.m[2][0] = (b * f - c * e) * inv;
    r.m[2][1] = -(a * f - c * d) * inv;
    r.m[2][2] = (a * e - b * d) * inv;
    return r;
}

}  // namespace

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
    if (r[D3DRS_LIGHTING] && !pre) {
        v |= kLighting;
        if (normal) v |= kNormal;
        const bool cv = r[D3DRS_COLORVERTEX] != 0;
        v |= Source(r[D3DRS_DIFFUSEMATERIALSOURCE], cv, diffuse, specular) << kDiffuseSourceShift;
        v |= Source(r[D3DRS_AMBIENTMATERIALSOURCE], cv, diffuse, specular) << kAmbientSourceShift;
        v |= Source(r[D3DRS_SPECULARMATERIALSOURCE], cv, diffuse, specular) << kSpecularSourceShift;
        v |= Source(r[D3DRS_EMISSIVEMATERIALSOURCE], cv, diffuse, specular) << kEmissiveSourceShift;
        if (r[D3DRS_LOCALVIEWER] && r[D3DRS_SPECULARENABLE]) v |= kLocalViewer;
        if (r[D3DRS_NORMALIZENORMALS] && normal) v |= kNormalize;
        // Only directional lights are lit; the game has no other kind.
        for (u32 i = 0; i < state.lights.size() && i < 8; ++i) {
            if (state.lightOn[i] && state.lights[i].Type == D3DLIGHT_DIRECTIONAL) key.lights |= 1u << i;
        }
    }
    if (r[D3DRS_SPECULARENABLE]) v |= kSpecularEnable;
    if (r[D3DRS_FOGENABLE]) {
        u32 fog = kFogNone;
        u32 mode = r[D3DRS_FOGTABLEMODE] != D3DFOG_NONE ? r[D3DRS_FOGTABLEMODE] : r[D3DRS_FOGVERTEXMODE];
        if (pre || mode == D3DFOG_NONE) {
            // Without a fog formula the factor comes with the vertex, in its specular alpha.
            fog = specular ? kFogFromSpecularAlpha : kFogNone;
        } else if (mode == D3DFOG_LINEAR) {
            fog = kFogLinear;
        } else if (mode == D3DFOG_EXP) {
            fog = kFogExp;
        } else if (mode == D3DFOG_EXP2) {
            fog = kFogExp2;
        }
        v |= fog << kFogShift;
    }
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
        u32 ca1 = t[D3DTSS_COLORARG1] & 7, ca2 = t[D3DTSS_COLORARG2] & 7;
        u32 aa1 = t[D3DTSS_ALPHAARG1] & 7, aa2 = t[D3DTSS_ALPHAARG2] & 7;
        const bool reads = ReadsTexture(colourOp, ca1, ca2) || ReadsTexture(alphaOp, aa1, aa2);
        if (reads && textures[i] == kNoTexture) {
            // A stage that reads a texture it does not have passes the current
            // colour on, so geometry drawn with the default stages and no
            // texture shows its vertex colour and alpha.
            colourOp = alphaOp = D3DTOP_SELECTARG1;
            ca1 = aa1 = D3DTA_CURRENT;
            ca2 = aa2 = 0;
        }
        u32 w = colourOp << kColourOpShift | alphaOp << kAlphaOpShift | ca1 << kColourArg1Shift |
                ca2 << kColourArg2Shift | aa1 << kAlphaArg1Shift | aa2 << kAlphaArg2Shift;
        if (reads && textures[i] != kNoTexture) {
            w |= kTextured;
            if (textures[i] == kTextureCube) w |= kCube;
            u32 index = t[D3DTSS_TEXCOORDINDEX];
            if ((index & 0xFFFF0000u) == D3DTSS_TCI_CAMERASPACEPOSITION && !pre) {
                w |= kCameraPosition;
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
        if (!(w & kTextured) || (w & kCameraPosition)) continue;
        const u32 set = (w >> kSetShift) & 3;
        if (!layout.texCoordDims[set]) continue;  // a missing set reads 0, 0, 0, 1
        sets |= 1u << set;
        key.lights |= ((layout.texCoordDims[set] - 1u) & 3u) << (8 + set * 2);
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
    // GL: the half pixel goes in with the viewport's origin.
    u->screen[0] = 2.0f / w;
    u->screen[1] = -2.0f / h;
    u->screen[2] = (0.5f - static_cast<f32>(vp.X)) * 2.0f / w - 1.0f;
    u->screen[3] = 1.0f - (0.5f - static_cast<f32>(vp.Y)) * 2.0f / h;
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
    // Equal start and end put everything past the end in full fog.
    u->fog[3] = end != start ? 1.0f / (end - start) : 1e30f;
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
