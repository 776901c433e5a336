/*
 * Builds a VertexLayout from either an FVF code or a declaration's element list. Both paths start
 * from an empty layout and feed Add, which fills the attribute list and keeps the slot mask,
 * stream mask and texture dimensions in step with it. An FVF implies its offsets, so that path
 * adds them up in the fixed order of the fields; a declaration states its own. The type tables
 * supply the sizes and component counts.
 */
#include "platform/gfx/vertex_layout.h"

namespace Gfx {

namespace {

void Add(VertexLayout* l, u8 slot, u8 type, u8 stream, u32 offset) {
    // Since a slot is taken at most once, count cannot pass kAttrSlotCount and the array cannot
    // overflow.
    if (l->slotMask & (1u << slot)) return;  // the first element for a place wins
    VertexAttribute& a = l->attributes[l->count++];
    a.slot = slot;
    a.type = type;
    a.stream = stream;
    a.offset = static_cast<u16>(offset);
    l->slotMask |= 1u << slot;
    l->streamMask |= 1u << stream;
    if (slot >= kAttrTexCoord0 && slot < kAttrTexCoord0 + kMaxTexCoordSets) {
        l->texCoordDims[slot - kAttrTexCoord0] = static_cast<u8>(DeclTypeComponents(type));
    }
}

}  // namespace

u32 DeclTypeComponents(u8 type) {
    switch (type) {
        case D3DDECLTYPE_FLOAT1: return 1;
        case D3DDECLTYPE_FLOAT2: case D3DDECLTYPE_SHORT2: case D3DDECLTYPE_SHORT2N: case D3DDECLTYPE_USHORT2N:
        case D3DDECLTYPE_FLOAT16_2:
            return 2;
        case D3DDECLTYPE_FLOAT3: case D3DDECLTYPE_UDEC3: case D3DDECLTYPE_DEC3N: return 3;
        case D3DDECLTYPE_FLOAT4: case D3DDECLTYPE_D3DCOLOR: case D3DDECLTYPE_UBYTE4: case D3DDECLTYPE_SHORT4:
        case D3DDECLTYPE_UBYTE4N: case D3DDECLTYPE_SHORT4N: case D3DDECLTYPE_USHORT4N: case D3DDECLTYPE_FLOAT16_4:
            return 4;
        default: return 0;
    }
}

// Size does not follow from the component count: UDEC3 packs three components into 4 bytes, and
// FLOAT1 needs the same 4 for one.
u32 DeclTypeBytes(u8 type) {
    switch (type) {
        case D3DDECLTYPE_FLOAT1: return 4;
        case D3DDECLTYPE_FLOAT2: return 8;
        case D3DDECLTYPE_FLOAT3: return 12;
        case D3DDECLTYPE_FLOAT4: return 16;
        case D3DDECLTYPE_D3DCOLOR: case D3DDECLTYPE_UBYTE4: case D3DDECLTYPE_UBYTE4N: case D3DDECLTYPE_SHORT2:
        case D3DDECLTYPE_SHORT2N: case D3DDECLTYPE_USHORT2N: case D3DDECLTYPE_UDEC3: case D3DDECLTYPE_DEC3N:
        case D3DDECLTYPE_FLOAT16_2:
            return 4;
        case D3DDECLTYPE_SHORT4: case D3DDECLTYPE_SHORT4N: case D3DDECLTYPE_USHORT4N: case D3DDECLTYPE_FLOAT16_4:
            return 8;
        default: return 0;
    }
}

i32 AttributeSlotOf(u8 usage, u8 usageIndex) {
    switch (usage) {
        // Both kinds of position share one slot, so the slot does not tell whether the vertex is
        // already transformed; LayoutFromElements sets that flag from the usage.
        case D3DDECLUSAGE_POSITION: case D3DDECLUSAGE_POSITIONT: return usageIndex == 0 ? kAttrPosition : -1;
        case D3DDECLUSAGE_NORMAL: return usageIndex == 0 ? kAttrNormal : -1;
        case D3DDECLUSAGE_COLOR: return usageIndex < 2 ? kAttrColour0 + usageIndex : -1;
        case D3DDECLUSAGE_TEXCOORD: return usageIndex < kMaxTexCoordSets ? kAttrTexCoord0 + usageIndex : -1;
        case D3DDECLUSAGE_BLENDINDICES: return usageIndex == 0 ? kAttrBlendIndices : -1;
        case D3DDECLUSAGE_BLENDWEIGHT: return usageIndex == 0 ? kAttrBlendWeight : -1;
        case D3DDECLUSAGE_PSIZE: return usageIndex == 0 ? kAttrPointSize : -1;
        default: return -1;
    }
}

bool LayoutFromFvf(u32 fvf, VertexLayout* l) {
    *l = VertexLayout{};
    u32 offset = 0;
    u32 position = fvf & D3DFVF_POSITION_MASK;
    switch (position) {
        case D3DFVF_XYZ:
            Add(l, kAttrPosition, D3DDECLTYPE_FLOAT3, 0, 0);
            offset = 12;
            break;
        case D3DFVF_XYZRHW: case D3DFVF_XYZW:
            Add(l, kAttrPosition, D3DDECLTYPE_FLOAT4, 0, 0);
            // XYZRHW and XYZW have the same bytes; this flag is what sets them apart.
            l->pretransformed = position == D3DFVF_XYZRHW;
            offset = 16;
            break;
        case D3DFVF_XYZB1: case D3DFVF_XYZB2: case D3DFVF_XYZB3: case D3DFVF_XYZB4: case D3DFVF_XYZB5: {
            Add(l, kAttrPosition, D3DDECLTYPE_FLOAT3, 0, 0);
            offset = 12;
            // The XYZB codes lie 2 apart, so XYZB4 gives 6 / 2 + 1 = 4. With the last beta as
            // indices, that is three weights at offset 12, the indices at 24, and 28 as the next
            // offset.
            u32 betas = (position - D3DFVF_XYZB1) / 2 + 1;
            // The last beta may hold the blend indices instead of a weight.
            bool indices = (fvf & (D3DFVF_LASTBETA_UBYTE4 | D3DFVF_LASTBETA_D3DCOLOR)) != 0;
            u32 weights = indices ? betas - 1 : betas;
            // Happens for XYZB5 without indices: no declaration type holds five floats.
            if (weights > 4) {
                *l = VertexLayout{};
                return false;
            }
            // Relies on FLOAT1 to FLOAT4 being consecutive values: three weights give FLOAT1 + 2,
            // which is FLOAT3.
            if (weights > 0) Add(l, kAttrBlendWeight, static_cast<u8>(D3DDECLTYPE_FLOAT1 + weights - 1), 0, offset);
            offset += weights * 4;
            if (indices) {
                Add(l, kAttrBlendIndices,
                    (fvf & D3DFVF_LASTBETA_D3DCOLOR) ? D3DDECLTYPE_D3DCOLOR : D3DDECLTYPE_UBYTE4, 0, offset);
                offset += 4;
            }
            break;
        }
        default:
            // Nothing has been added yet, so the layout is still empty here.
            return false;
    }
    // From here the order of the blocks is the order of the fields in an FVF vertex. Moving one
    // would shift the offsets of those after it.
    if (fvf & D3DFVF_NORMAL) {
        Add(l, kAttrNormal, D3DDECLTYPE_FLOAT3, 0, offset);
        offset += 12;
    }
    if (fvf & D3DFVF_PSIZE) {
        Add(l, kAttrPointSize, D3DDECLTYPE_FLOAT1, 0, offset);
        offset += 4;
    }
    if (fvf & D3DFVF_DIFFUSE) {
        Add(l, kAttrColour0, D3DDECLTYPE_D3DCOLOR, 0, offset);
        offset += 4;
    }
    if (fvf & D3DFVF_SPECULAR) {
        Add(l, kAttrColour1, D3DDECLTYPE_D3DCOLOR, 0, offset);
        offset += 4;
    }
    u32 sets = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    // The count field can say up to 15, but the 32-bit code has format bits for eight sets: the
    // eighth uses bits 30 and 31.
    if (sets > 8) sets = 8;
    for (u32 i = 0; i < sets; ++i) {
        // Two bits a set: 0 two floats, 1 three, 2 four, 3 one.
        static const u8 kTypes[4] = {D3DDECLTYPE_FLOAT2, D3DDECLTYPE_FLOAT3, D3DDECLTYPE_FLOAT4, D3DDECLTYPE_FLOAT1};
        u8 type = kTypes[(fvf >> (16 + i * 2)) & 3];
        // A set past the fourth gets no attribute, yet its bytes must count or the stride would be
        // too short. Position, normal and one two-float set make 12 + 12 + 8 = 32.
        if (i < kMaxTexCoordSets) Add(l, static_cast<u8>(kAttrTexCoord0 + i), type, 0, offset);
        offset += DeclTypeBytes(type);
    }
    l->fvfStride = offset;
    return true;
}

bool LayoutFromElements(const D3DVERTEXELEMENT9* elements, u32 count, VertexLayout* l) {
    *l = VertexLayout{};
    for (u32 i = 0; i < count; ++i) {
        const D3DVERTEXELEMENT9& e = elements[i];
        // Tested before the type, because the end marker's type has no size and would be refused
        // below. A list without a position is refused here.
        if (e.Stream == 0xFF) return (l->slotMask & (1u << kAttrPosition)) != 0;
        // Comes before the slot lookup, so a bad type or stream fails the whole list even on an
        // element that would have been skipped.
        if (DeclTypeBytes(e.Type) == 0 || e.Stream >= 16) {
            *l = VertexLayout{};
            return false;
        }
        i32 slot = AttributeSlotOf(e.Usage, e.UsageIndex);
        // A skipped element leaves streamMask alone, so a stream that holds nothing else is not
        // counted as read.
        if (slot < 0) continue;
        Add(l, static_cast<u8>(slot), e.Type, static_cast<u8>(e.Stream), e.Offset);
        if (e.Usage == D3DDECLUSAGE_POSITIONT) l->pretransformed = true;
    }
    *l = VertexLayout{};
    return false;  // no end marker
}

}  // namespace Gfx
