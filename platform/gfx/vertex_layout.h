// Vertex layouts: FVF codes and vertex declarations turned into one list of
// attributes at fixed places (position, normal, two colours, four texture
// coordinate sets, blend indices and weights, point size), which is what a
// backend binds and what its programs read. No allocation: layouts are built
// at every draw.
#pragma once

#include "platform/gfx/d3d_types.h"

namespace Gfx {

// Fixed attribute places; programs of every kind read their inputs there.
enum AttributeSlot : u8 {
    kAttrPosition = 0,
    kAttrNormal = 1,
    kAttrColour0 = 2,  // diffuse
    kAttrColour1 = 3,  // specular
    kAttrTexCoord0 = 4,  // 4..7 for sets 0..3
    kAttrBlendIndices = 8,
    kAttrBlendWeight = 9,
    kAttrPointSize = 10,
    kAttrSlotCount = 11,
};
inline constexpr u32 kMaxTexCoordSets = 4;

struct VertexAttribute {
    u8 slot = 0;
    u8 type = D3DDECLTYPE_FLOAT3;  // a D3DDECLTYPE
    u8 stream = 0;
    u16 offset = 0;
};

struct VertexLayout {
    VertexAttribute attributes[kAttrSlotCount];
    u32 count = 0;
    u32 slotMask = 0;            // bit n: slot n is fed
    bool pretransformed = false; // screen-space position with 1/w (XYZRHW, POSITIONT)
    u8 texCoordDims[kMaxTexCoordSets] = {0, 0, 0, 0};  // components of each set, 0 when absent
    u32 streamMask = 0;          // streams the layout reads
    u32 fvfStride = 0;           // for FVF layouts: bytes a vertex
};

// Components of a declaration type, 0 for UNUSED or unknown ones.
u32 DeclTypeComponents(u8 type);
// Bytes of a declaration type, 0 for UNUSED or unknown ones.
u32 DeclTypeBytes(u8 type);
// Slot of a declaration usage, or -1 when the layer has no place for it
// (texture sets past the fourth, tangents and such); such elements are skipped.
i32 AttributeSlotOf(u8 usage, u8 usageIndex);

// False for a code the layer cannot draw (no position, more than four
// blend weights); the layout is then empty.
bool LayoutFromFvf(u32 fvf, VertexLayout* layout);
// elements end with the end marker. False for an element whose type is not
// known or lies past the end of the list limit.
bool LayoutFromElements(const D3DVERTEXELEMENT9* elements, u32 count, VertexLayout* layout);

}  // namespace Gfx
