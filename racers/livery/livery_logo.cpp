/*
 * Draws a player's logo onto a bike texture with the graphics device and writes the result into
 * the texture's compressed levels. ApplyLogo copies the texture into a working target; DrawSide
 * builds each flank's area flat in a scratch target and lays it into the working one through the
 * area's own triangles; CopyLogoBack reads the outcome to the CPU and re-encodes the blocks the
 * areas touch. Shapes and glyphs are transformed on the CPU by an element matrix times a flank
 * matrix. The passes share the device's target, transforms and render flags, which ApplyLogo saves
 * first and restores before the read back.
 */
#include "racers/livery/livery_logo.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/memory/memory_context.h"
#include "core/tweak/tweak_kinds.h"
#include "graphics/camera.h"
#include "graphics/device.h"
#include "graphics/dxt_codec.h"
#include "graphics/dynamic_vertices.h"
#include "graphics/material_state.h"
#include "graphics/render_flags.h"
#include "graphics/render_target.h"
#include "platform/gfx/device.h"
#include "racers/livery/livery.h"
#include "graphics/game_targets.h"
#include "graphics/texture.h"
#include "graphics/texture_opacity.h"
#include "graphics/texture_settings.h"
#include "graphics/saved_target.h"
#include "ui/font.h"
#include "ui/text_draw.h"
#include "ui/text_style.h"

namespace Livery {

// CopyLogoBack tests this after the drawing is done, so with it off the targets are still drawn
// but the texture keeps its old blocks.
TweakBool logoOk("display/livery/logo/ok", true);
// LogoEditorMatrix reads these three through an extern declaration in the editor's own file, so a
// change of type or name has to be made in both places.
TweakFloat logoScale("display/livery/logo/scale", 0.6f, 0.0f, 1.0f);
TweakFloat logoX("display/livery/logo/x", 0.7f, 0.0f, 1.0f);
TweakFloat logoY("display/livery/logo/y", 0.37f, 0.0f, 1.0f);

// The two flanks of one base differ by a half turn, and only side 0 is mirrored. Base 2 gives side
// 0 two quarter turns and side 1 none; base 0 gives side 0 none and side 1 two.
FlankOrientation LogoSideOrientation(u32 base, i32 side) {
    const bool turned = base == 2 || base == 4 || base == 5;
    if (side == 0) return FlankOrientation{turned ? 2 : 0, true};
    return FlankOrientation{turned ? 0 : 2, false};
}

// Folds turn and mirror into the upper 2 x 2 part, negating only the column that yields x. For
// base 2, side 0, the half turn and mx -1 leave x with its own sign and negate y, so the two
// together act as a vertical flip.
Matrix44 LogoSideMatrix(u32 base, i32 side) {
    const FlankOrientation o = LogoSideOrientation(base, side);
    const f32 angle = f32(o.quarterTurns) * 1.570796f;
    const f32 c = std::cos(angle), s = std::sin(angle), mx = o.mirror ? -1.0f : 1.0f;
    Matrix44 m = Matrix44::identity;
    // Row vectors: the rotation, then x negated, then the move to the centre.
    m.m[0][0] = c * mx;
    m.m[0][1] = s;
    m.m[1][0] = -s * mx;
    m.m[1][1] = c;
    // Elements are centred on the origin, so this puts them in the middle of the 0 to 1 target.
    m.m[3][0] = 0.5f;
    m.m[3][1] = 0.5f;
    return m;
}

// Rounds outward so that partly covered texels are included. With w 256, uMin 0.1 gives 25.6, then
// 25, then 24 when aligned; uMax 0.3 gives 76.8, then 77, then 80.
void LogoRectangle(const LogoArea& area, i32 w, i32 h, bool blockAligned, i32 out[4]) {
    auto lo = [&](f32 f, i32 size) {
        i32 v = i32(std::floor(f32(size) * f));
        if (blockAligned) v &= ~3;
        return std::max(0, v);
    };
    auto hi = [&](f32 f, i32 size) {
        i32 v = i32(std::ceil(f32(size) * f));
        if (blockAligned) v = (v + 3) & ~3;
        // The clamp follows the alignment, so on a level whose size is no multiple of 4 this edge
        // can end up unaligned; CopyLogoBack's loops therefore take whole blocks only.
        return std::min(size, v);
    };
    out[0] = lo(area.uMin, w);
    out[1] = lo(area.vMin, h);
    out[2] = hi(area.uMax, w);
    out[3] = hi(area.vMax, h);
}

namespace livery_logo {

struct ShapeVertex {
    f32 x, y, z;
    u32 colour;
};
struct TexturedVertex {
    f32 x, y, z;
    u32 colour;
    f32 u, v;
};

constexpr u32 kPlainFlags = 0x1102;      // no culling, no fog, no depth, opaque
constexpr u32 kSaturateFlags = 0x21102;  // the same, added at source alpha
constexpr u32 kGrey = 0xFF808080u;       // the texture's own colour

// Packs red into bits 16 to 23 and forces alpha to 255, so the alpha stored in an element's colour
// has no effect.
u32 Argb(const Colour& c) { return 0xFF000000u | u32(c.r) << 16 | u32(c.g) << 8 | u32(c.b); }

void Apply(const Matrix44& m, f32 x, f32 y, f32* ox, f32* oy) {
    *ox = x * m.m[0][0] + y * m.m[1][0] + m.m[3][0];
    *oy = x * m.m[0][1] + y * m.m[1][1] + m.m[3][1];
}

// Points are row vectors, so the left factor acts first: an element is shaped before its flank
// places it.
Matrix44 Multiply(const Matrix44& a, const Matrix44& b) {
    Matrix44 out;
    Matrix44::Multiply(out, a, b);
    return out;
}

// A textured quad over the whole target, its coordinates from (u0, v0) to
// (u1, v1).
void TexturedQuad(Texture* texture, f32 u0, f32 v0, f32 u1, f32 v1) {
    Render::SetPlainState(texture, 0);
    u16* indices = nullptr;
    u32 base = 0;
    // base returns the number of the first vertex, so the indices below count from it and not from
    // 0. A failed lock draws nothing.
    auto* v = static_cast<TexturedVertex*>(Render::LockDynamicVertices(Render::kTriangles, 1, 4, 6, &indices, &base));
    if (!v) return;
    const TexturedVertex quad[4] = {{0, 0, 0, kGrey, u0, v0}, {1, 0, 0, kGrey, u1, v0}, {1, 1, 0, kGrey, u1, v1},
                                    {0, 1, 0, kGrey, u0, v1}};
    std::memcpy(v, quad, sizeof quad);
    const u16 b = u16(base);
    const u16 corners[6] = {b, u16(b + 1), u16(b + 2), b, u16(b + 2), u16(b + 3)};
    std::memcpy(indices, corners, sizeof corners);
    Render::FlushDynamicVertices(2);
}

// Points of a unit shape, centred on its origin, as a fan from point 0 (or
// the square's two triangles); the outline is the rim.
u32 ShapePoints(u32 type, f32 (*pts)[2]) {
    constexpr f32 kStep = 0.2617994f;  // a 24th of a turn
    switch (type) {
        case LogoText::kSquare:
            pts[0][0] = -0.5f, pts[0][1] = -0.5f, pts[1][0] = 0.5f, pts[1][1] = -0.5f;
            pts[2][0] = 0.5f, pts[2][1] = 0.5f, pts[3][0] = -0.5f, pts[3][1] = 0.5f;
            return 4;
        case LogoText::kTriangle:
            pts[0][0] = 0.0f, pts[0][1] = -0.5f, pts[1][0] = -0.5f, pts[1][1] = 0.5f;
            pts[2][0] = 0.5f, pts[2][1] = 0.5f;
            return 3;
        case LogoText::kDisc:
        case LogoText::kHalfDisc: {
            const u32 segments = type == LogoText::kDisc ? 24 : 12;
            // The loop includes its end point. The disc's 25th point repeats point 0 and is left
            // out of the returned count, yet it is written, so pts needs room for 25. The half
            // disc's 13th point is the far end of its diameter and does count.
            for (u32 k = 0; k <= segments; ++k) {
                pts[k][0] = 0.5f * std::cos(kStep * f32(k));
                pts[k][1] = 0.5f * std::sin(kStep * f32(k));
            }
            return type == LogoText::kDisc ? 24 : 13;
        }
        // Zero points makes DrawLogoElement return before it locks any vertices.
        default: return 0;
    }
}

}  // namespace livery_logo

using namespace livery_logo;

Matrix44 LogoElementMatrix(const LogoText& e, i32 side) {
    // LogoSideMatrix mirrors side 0, which would make lettering read backwards. Negating x here,
    // ahead of the rotation, cancels that for the glyphs, while the element's position and turn
    // stay mirrored like those of the shapes.
    const f32 f = e.type == LogoText::kText && side == 0 ? -1.0f : 1.0f;
    // The factor is a 256th of a full turn, so an angle of 64 is a quarter turn.
    const f32 angle = f32(e.angle) * 0.0245436875f, c = std::cos(angle), s = std::sin(angle);
    Matrix44 scale = Matrix44::identity, rotation = Matrix44::identity, slant = Matrix44::identity;
    scale.m[0][0] = f32(e.scaleX) / 256.0f * f;
    scale.m[1][1] = f32(e.scaleY) / 256.0f;
    rotation.m[0][0] = c;
    rotation.m[0][1] = s;
    rotation.m[1][0] = -s;
    rotation.m[1][1] = c;
    // x loses slantX / 128 of y, and y loses slantY / 128 of x: slantX 64 moves a point at y 0.5
    // by -0.25. The slant follows the rotation, so it leans along the flank's axes and not the
    // element's own.
    slant.m[0][1] = -f32(e.slantY) / 128.0f;
    slant.m[1][0] = -f32(e.slantX) / 128.0f;
    Matrix44 m = Multiply(Multiply(scale, rotation), slant);
    // Set after the products so that scale, turn and slant leave the offset alone; 64 moves the
    // element by a quarter of the logo square.
    m.m[3][0] = f32(e.offsetX) / 256.0f;
    m.m[3][1] = f32(e.offsetY) / 256.0f;
    return m;
}

namespace livery_logo {

// A text element: the UI font's glyphs at 512 points in the element's
// colour, the line centred on the element's origin, each glyph quad taken
// through the world matrix. The text's bytes are Latin-1 codes.
void DrawLogoTextElement(const LogoText& e, const Matrix44& world, u32 argb) {
    char text[LogoText::kTextBytes + 1];
    const u32 count = LogoTextString(e, text);
    const ZonedTexture& atlas = ::Font::Atlas();
    const f32 tw = ::Font::TexelWidth(), th = ::Font::TexelHeight();
    // No render state has been touched yet, so leaving here needs no restore.
    if (count == 0 || !atlas.texture || tw <= 0.0f || th <= 0.0f) return;
    TextStyle style = TextStyle::Size(512.0f);
    f32 width = 0.0f;
    // This pass only measures, using the same CharAdvance as the drawing loop, so that the pen can
    // start half the line's width left of the origin.
    for (u32 i = 0; i < count; ++i) width += UiText::CharAdvance(u8(text[i]), style);
    width -= TextStyle::Gap(style);  // no gap after the last
    const f32 height = TextStyle::FontHeight(style);
    f32 pen = -width / 2.0f;
    const f32 top = -height / 2.0f;
    // The vertex colour is doubled by the textured shader's colour scale.
    const u32 colour = (argb & 0xFF000000u) | ((argb >> 1) & 0x007F7F7Fu);
    const u8 modes[Render::kMaterialLayers] = {41, 0, 0, 0};
    Texture* const textures[Render::kMaterialLayers] = {atlas.texture, nullptr, nullptr, nullptr};
    // The whole former value is kept for the end of the method; only the blend bits are replaced
    // meanwhile.
    const u32 flags = Render::GetRenderFlags();
    Render::SetRenderFlags((flags & ~RenderFlags::kBlendBits) | RenderFlags::BlendMode(1));
    Render::SetTexturedState(textures, modes, Render::GetRenderFlags(), 0, nullptr);
    for (u32 i = 0; i < count; ++i) {
        const u32 code = u8(text[i]);
        const f32 advance = UiText::CharAdvance(code, style);
        f32 scale = 1.0f;
        // A space or a code without a zone gets no quad but still moves the pen below. DrawnGlyph
        // is handed scale to fill in, so scale is read only after this line.
        const Zone* z = code == ' ' ? nullptr : ::Font::GlyphZone(::Font::DrawnGlyph(code, &scale));
        if (z) {
            const f32 sx = style.scaleX * scale, sy = style.scaleY * scale;
            // The padding shifts the near corner, and the far corner is the same padding plus the
            // zone's size, all brought into the pen's units by tw, th and the two scales.
            const f32 x0 = pen + tw * z->leftPad * sx, y0 = top + th * z->topPad * sy;
            const f32 x1 = pen + tw * (z->uMax - z->uMin + z->leftPad) * sx;
            const f32 y1 = top + th * (z->vMax - z->vMin + z->topPad) * sy;
            const f32 corner[4][4] = {{x0, y0, z->uMin, z->vMin}, {x1, y0, z->uMax, z->vMin},
                                      {x1, y1, z->uMax, z->vMax}, {x0, y1, z->uMin, z->vMax}};
            u16* indices = nullptr;
            u32 base = 0;
            auto* v = static_cast<TexturedVertex*>(
                Render::LockDynamicVertices(Render::kTriangles, 1, 4, 6, &indices, &base));
            // Leaves the loop and not the method, so that the render flags are still put back.
            if (!v) break;
            for (u32 k = 0; k < 4; ++k) {
                f32 x = 0, y = 0;
                Apply(world, corner[k][0], corner[k][1], &x, &y);
                v[k] = TexturedVertex{x, y, 0.0f, colour, corner[k][2], corner[k][3]};
            }
            const u16 b = u16(base);
            const u16 quad[6] = {b, u16(b + 1), u16(b + 2), b, u16(b + 2), u16(b + 3)};
            std::memcpy(indices, quad, sizeof quad);
            Render::FlushDynamicVertices(2);
        }
        pen += advance;
    }
    Render::SetRenderFlags(flags);
}

}  // namespace livery_logo

void DrawLogoElement(const LogoText& e, i32 side, const Matrix44& flank, bool outline, u32 outlineColour) {
    if (e.type == LogoText::kText) {
        // An outlined text is the text itself in the outline's colour.
        DrawLogoTextElement(e, Multiply(LogoElementMatrix(e, side), flank), outline ? outlineColour : Argb(e.colour));
        return;
    }
    // Large enough for the 25 points that ShapePoints writes for a disc.
    f32 pts[26][2];
    const u32 n = ShapePoints(e.type, pts);
    if (n == 0) return;  // none and unknown types
    const Matrix44 world = Multiply(LogoElementMatrix(e, side), flank);
    const u32 colour = outline ? outlineColour : Argb(e.colour);
    // Drawn without a texture, so the colour goes in at full value, without the halving that text
    // needs.
    Render::SetPlainState(nullptr, 0);
    u16* indices = nullptr;
    u32 base = 0;
    const bool closedFan = e.type == LogoText::kDisc;
    // A filled shape adds one vertex for its centre. These counts must match what the loops below
    // write: a filled disc has 25 vertices and 24 triangles, 72 indices; a filled half disc 14
    // vertices and 12 triangles, 36 indices; its outline 13 vertices and 13 lines, 26 indices.
    const u32 vertexCount = n + (outline ? 0 : 1);
    // A half disc's rim is its 12 segments and its diameter: the same n
    // lines as the closed shapes.
    const u32 rim = n;
    const u32 fanTriangles = closedFan || e.type == LogoText::kSquare || e.type == LogoText::kTriangle ? n : n - 1;
    const u32 indexCount = outline ? 2 * rim : 3 * fanTriangles;
    auto* v = static_cast<ShapeVertex*>(
        Render::LockDynamicVertices(outline ? Render::kLines : Render::kTriangles, 0, vertexCount, indexCount, &indices, &base));
    if (!v) return;
    for (u32 k = 0; k < n; ++k) {
        f32 x = 0, y = 0;
        Apply(world, pts[k][0], pts[k][1], &x, &y);
        v[k] = ShapeVertex{x, y, 0.0f, colour};
    }
    const u16 b = u16(base);
    if (outline) {
        // The modulo closes the rim. For the half disc the last line runs from point 12 to point
        // 0, which is the diameter.
        for (u32 k = 0; k < rim; ++k) {
            indices[2 * k] = u16(b + k);
            indices[2 * k + 1] = u16(b + (k + 1) % n);
        }
    } else {
        // A fan about the shape's centre (the last vertex).
        f32 cx = 0, cy = 0;
        // The triangle's corner heights -0.5, 0.5 and 0.5 average 0.1667, its centroid. The half
        // disc fans from the middle of its diameter.
        Apply(world, 0.0f, e.type == LogoText::kTriangle ? 0.1666667f : 0.0f, &cx, &cy);
        v[n] = ShapeVertex{cx, cy, 0.0f, colour};
        // Closed shapes go all the way round; the half disc stops at the
        // end of its arc.
        for (u32 k = 0; k < fanTriangles; ++k) {
            indices[3 * k] = u16(b + n);
            indices[3 * k + 1] = u16(b + k);
            indices[3 * k + 2] = u16(b + (k + 1) % n);
        }
    }
    Render::FlushDynamicVertices(2);
}

// Draws in array order, and ApplyLogo's flags use no depth, so a later element covers an earlier
// one.
void DrawLogoElements(const LogoText* logo, i32 side, const Matrix44& flank) {
    for (u32 i = 0; i < kLogoElements; ++i) DrawLogoElement(logo[i], side, flank, false, 0);
}

namespace livery_logo {

// A texture object for a target's device texture, kept for the run.
Texture* TargetTexture(RenderTarget* target, Texture* slot) {
    // Takes no reference of its own on the device texture. ApplyLogo sets the slot again on each
    // call, because full and preview builds use different scratch targets.
    slot->texture = target->texture;
    slot->flags = 0;
    return slot;
}

// The projection runs from 0 to 1 both ways over the whole target, so texture coordinates can
// serve directly as positions.
void SetTarget(RenderTarget* target) {
    IDirect3DSurface9* surface = nullptr;
    if (FAILED(target->texture->GetSurfaceLevel(0, &surface)) || !surface) return;
    Device::SetRenderTarget(surface, nullptr);
    // Balances the reference that GetSurfaceLevel added.
    surface->Release();
    Device::SetViewport(0.0f, 0.0f, 1.0f, 1.0f);
    Render::SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 1.0f, false);
}

// The background comes from bike, which is still unchanged, and not from work, so one side's logo
// cannot appear in the other's background. Stretching the area over the whole scratch target lets
// elements be drawn in a 0 to 1 square whatever the area's proportions.
void DrawSide(Texture* bike, RenderTarget* work, RenderTarget* scratch, Texture* scratchTexture, const LogoText* logo,
              const LogoArea& area, u32 base, i32 side) {
    // Also keeps du and dv, which are divided by below, above zero.
    if (area.uMax <= area.uMin || area.vMax <= area.vMin) return;
    SetTarget(scratch);
    TexturedQuad(bike, area.uMin, area.vMin, area.uMax, area.vMax);
    DrawLogoElements(logo, side, LogoSideMatrix(base, side));
    // The switch comes before the scratch texture is bound, since a surface must not be sampled
    // while it is the render target.
    SetTarget(work);
    Render::SetPlainState(scratchTexture, 0);
    u16* indices = nullptr;
    u32 first = 0;
    const u32 n = area.VertexCount();
    auto* v = static_cast<TexturedVertex*>(
        Render::LockDynamicVertices(Render::kTriangles, 1, n, u32(area.triangles.size()), &indices, &first));
    if (!v) return;
    const f32 du = area.uMax - area.uMin, dv = area.vMax - area.vMin;
    for (u32 k = 0; k < n; ++k) {
        // The coordinates are 16-bit fractions, 32768 being 0.5. They are used as they are for the
        // position in work and measured within the area for sampling scratch: with uMin 0.25 and
        // uMax 0.75, a u of 0.375 samples at 0.25.
        const f32 u = f32(area.uv[2 * k]) / 65536.0f, w = f32(area.uv[2 * k + 1]) / 65536.0f;
        v[k] = TexturedVertex{u, w, 0.0f, kGrey, (u - area.uMin) / du, (w - area.vMin) / dv};
    }
    for (size_t i = 0; i < area.triangles.size(); ++i) indices[i] = u16(first + area.triangles[i]);
    Render::FlushDynamicVertices(2);
}

}  // namespace livery_logo

// A failure at any step leaves out empty, which CopyLogoBack takes as nothing to copy.
std::vector<u32> ReadBackTarget(IDirect3DTexture9* target) {
    std::vector<u32> out;
    IDirect3DSurface9* surface = nullptr;
    IDirect3DSurface9* copy = nullptr;
    D3DSURFACE_DESC desc{};
    if (!target || !Device::device || FAILED(target->GetLevelDesc(0, &desc))) return out;
    if (FAILED(target->GetSurfaceLevel(0, &surface)) || !surface) return out;
    const u32 w = desc.Width, h = desc.Height;
    // A default-pool render target texture cannot be locked, so its surface is copied into a
    // render target created as lockable, in a known 4-byte format. The sizes are equal, so nothing
    // is resampled.
    if (SUCCEEDED(Device::device->CreateRenderTarget(w, h, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, 1, &copy, nullptr)) &&
        copy && SUCCEEDED(Device::device->StretchRect(surface, nullptr, copy, nullptr, D3DTEXF_NONE))) {
        D3DLOCKED_RECT locked{};
        if (SUCCEEDED(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY)) && locked.pBits) {
            out.resize(size_t(w) * h);
            for (u32 y = 0; y < h; ++y) {
                // Rows are a pitch apart, which can be more than 4 * w bytes.
                const u8* row = static_cast<const u8*>(locked.pBits) + size_t(y) * size_t(locked.Pitch);
                for (u32 x = 0; x < w; ++x) {
                    const u8* p = row + 4 * x;  // blue, green, red, alpha
                    // Swaps red and blue: the bytes 10, 20, 30 hex in memory become FF102030 hex.
                    out[size_t(y) * w + x] = u32(p[2]) | u32(p[1]) << 8 | u32(p[0]) << 16 | 0xFF000000u;
                }
            }
            copy->UnlockRect();
        }
    }
    if (copy) copy->Release();
    surface->Release();
    return out;
}

namespace livery_logo {

// A picture of w x h box-filtered to half its size.
std::vector<u32> Halve(const std::vector<u32>& in, i32 w, i32 h) {
    // A side of 1 stays 1, and the clamps below then read the same pixel twice. An odd size loses
    // its last row or column: a width of 5 gives 2, made from columns 0 to 3.
    const i32 hw = std::max(1, w / 2), hh = std::max(1, h / 2);
    std::vector<u32> out(size_t(hw) * size_t(hh));
    for (i32 y = 0; y < hh; ++y) {
        for (i32 x = 0; x < hw; ++x) {
            u32 sum[4] = {0, 0, 0, 0};
            for (i32 k = 0; k < 4; ++k) {
                const i32 sx = std::min(w - 1, 2 * x + (k & 1)), sy = std::min(h - 1, 2 * y + (k >> 1));
                const u32 p = in[size_t(sy) * size_t(w) + size_t(sx)];
                for (int c = 0; c < 4; ++c) sum[c] += (p >> (8 * c)) & 0xFF;
            }
            // Channels are averaged separately and rounded down: 255, 255, 255 and 254 sum to 1019
            // and give 254.
            out[size_t(y) * size_t(hw) + size_t(x)] = (sum[0] / 4) | (sum[1] / 4) << 8 | (sum[2] / 4) << 16 | (sum[3] / 4) << 24;
        }
    }
    return out;
}

}  // namespace livery_logo

// Blocks outside the two rectangles keep their original compression. The picture is halved along
// with the levels, and work's width and height must agree with its device texture, because the
// picture is indexed by them.
void CopyLogoBack(RenderTarget* work, Texture* texture, const LogoArea& left, const LogoArea& right) {
    if (!logoOk.Get()) return;
    auto* tex = static_cast<IDirect3DTexture9*>(texture->texture);
    if (!tex) return;
    std::vector<u32> picture = ReadBackTarget(work->texture);
    if (picture.empty()) return;
    i32 pw = work->width, ph = work->height;
    D3DSURFACE_DESC desc{};
    tex->GetLevelDesc(0, &desc);
    // The picture at the texture's size.
    while (pw > i32(desc.Width) && ph > i32(desc.Height)) {
        picture = Halve(picture, pw, ph);
        pw = std::max(1, pw / 2);
        ph = std::max(1, ph / 2);
    }
    const bool dxt5 = desc.Format == D3DFMT_DXT5;
    // Any other format returns with the texture and its opaque flag as they were.
    if (desc.Format != D3DFMT_DXT1 && !dxt5) return;
    for (u32 level = 0; level < tex->GetLevelCount(); ++level) {
        D3DSURFACE_DESC ld{};
        tex->GetLevelDesc(level, &ld);
        const i32 w = i32(ld.Width), h = i32(ld.Height);
        // The picture must match the level exactly, as w serves as its row length below.
        if (w < 4 || h < 4 || pw != w || ph != h) break;
        D3DLOCKED_RECT locked{};
        if (FAILED(tex->LockRect(level, &locked, nullptr, 0)) || !locked.pBits) break;
        for (const LogoArea* area : {&left, &right}) {
            i32 r[4];
            LogoRectangle(*area, w, h, true, r);
            // Stops short of a block that would cross the rectangle's edge, so an unaligned edge
            // never leads to a read past the picture.
            for (i32 y = r[1]; y + 4 <= r[3]; y += 4) {
                for (i32 x = r[0]; x + 4 <= r[2]; x += 4) {
                    // The pitch spans one row of blocks, hence y / 4. In DXT1, x 8 and y 4 give
                    // one pitch plus 16 bytes.
                    u8* out = static_cast<u8*>(locked.pBits) + size_t(y / 4) * size_t(locked.Pitch) +
                              size_t(x / 4) * (dxt5 ? 16 : 8);
                    DXT::EncodeBlock(&picture[size_t(y) * size_t(w) + size_t(x)], u32(w) * 4, out, dxt5 ? 2 : 0);
                }
            }
        }
        tex->UnlockRect(level);
        if (w / 2 < 4 || h / 2 < 4) break;
        picture = Halve(picture, pw, ph);
        pw = std::max(1, pw / 2);
        ph = std::max(1, ph / 2);
    }
    // The logo's texels may be less than opaque.
    texture->opaque = TextureOpacity::Opaque(tex);
}

namespace livery_logo {

// The preview's own working and scratch targets, half the game's as the
// preview is half the full size (no halving before the copy back): a
// preview is built while the frontend draws, where a borrowed target may
// hold another pass's picture. Made on first use on the memory level then
// current; forgotten when it goes or with the built textures.
RenderTarget* g_preview[2] = {nullptr, nullptr};

// Testing the first pointer is enough, because both are set and cleared together. A maxSize of
// 1024 gives 256 x 256 and 256 x 128; 128 gives 128 x 128 for both.
void PreviewTargets(RenderTarget** work, RenderTarget** scratch) {
    if (!g_preview[0]) {
        const i32 m = TextureSettings::maxSize.value;
        g_preview[0] = GameTargets::Make(std::min(m, 256), std::min(m, 256), false, false);
        g_preview[1] = GameTargets::Make(std::min(m, 256), std::min(m, 128), false, false);
        // Clears the pointers when the owning memory level goes, so that the next preview makes a
        // new pair and does not use freed targets.
        Mem::MainContext().AddReleaseCallback([](void*) { ForgetPreviewTargets(); }, nullptr);
    }
    *work = g_preview[0];
    *scratch = g_preview[1];
}

}  // namespace livery_logo

void ForgetPreviewTargets() { livery_logo::g_preview[0] = livery_logo::g_preview[1] = nullptr; }

// Returns the texture it was given on every path, changed in place or not. logo must point to
// kLogoElements entries, as DrawLogoElements walks them all.
Texture* ApplyLogo(const LogoText* logo, Texture* texture, u32 base, bool preview) {
    RenderTarget* work = GameTargets::targets[1];
    RenderTarget* scratch = GameTargets::targets[0];
    if (preview) PreviewTargets(&work, &scratch);
    // Without both targets (a lost device) the livery goes without its logo.
    IDirect3DDevice9* d = Device::device;
    const Bitmap* source = LoadSource(kBike, base, preview);
    if (!d || !logo || !texture || !source || !work || !scratch || !work->texture || !scratch->texture) return texture;
    static Texture s_scratch;
    Texture* scratchTexture = TargetTexture(scratch, &s_scratch);
    // The race start builds outside a frame, the frontend inside its own.
    const bool ownScene = SUCCEEDED(d->BeginScene());
    // Saved ahead of the first SetTarget, which replaces the target, viewport and projection.
    SavedTarget kept;
    kept.Save(d);
    const Render::Transforms saved = Render::GetTransforms();
    const u32 flags = Render::GetRenderFlags();

    Render::SetRenderFlags(kPlainFlags);
    SetTarget(work);
    // The working target starts as the whole texture, so blocks that an area only partly covers
    // are re-encoded with the right colours around the logo.
    TexturedQuad(texture, 0.0f, 0.0f, 1.0f, 1.0f);
    for (i32 side = 0; side < 2; ++side) {
        DrawSide(texture, work, scratch, scratchTexture, logo, source->logo[side], base, side);
    }
    // The colour stays; the target's alpha saturates to 255 everywhere.
    Render::SetRenderFlags(kSaturateFlags);
    Render::SetPlainState(nullptr, 0);
    {
        u16* indices = nullptr;
        u32 first = 0;
        auto* v = static_cast<ShapeVertex*>(Render::LockDynamicVertices(Render::kTriangles, 0, 4, 6, &indices, &first));
        if (v) {
            // Opaque black adds nothing to the colour channels, while its full alpha fills the
            // target's.
            const ShapeVertex quad[4] = {{0, 0, 0, 0xFF000000u}, {1, 0, 0, 0xFF000000u}, {1, 1, 0, 0xFF000000u},
                                         {0, 1, 0, 0xFF000000u}};
            std::memcpy(v, quad, sizeof quad);
            const u16 b = u16(first);
            const u16 corners[6] = {b, u16(b + 1), u16(b + 2), b, u16(b + 2), u16(b + 3)};
            std::memcpy(indices, corners, sizeof corners);
            Render::FlushDynamicVertices(2);
        }
    }

    kept.Restore(d);
    Render::SetProjectionMatrix(saved.projection);
    Render::SetViewMatrix(saved.view);
    Render::SetWorldMatrix(saved.world, 1.0f);
    Render::SetRenderFlags(flags);
    work->flags &= ~0xFF;
    // BeginScene fails inside an open scene, and that scene is then left for its opener to end.
    if (ownScene) d->EndScene();
    // Comes last, when work is no longer drawn into and can be read.
    CopyLogoBack(work, texture, source->logo[0], source->logo[1]);
    return texture;
}

}  // namespace Livery
