/*
 * Describes the vertex layouts as constant Direct3D element lists and finds them by number through
 * one table. Elements and Name index that table directly, and VertexSize derives the stride from
 * the offsets in a list, so no size is stored apart. Numbers past the table yield null, "?" and 0.
 */
#include "graphics/vertex_declarations.h"

#include "platform/gfx/vertex_layout.h"

namespace VertexDecl {

namespace {

// Fixes stream 0 and the default method, leaving only what differs between elements. The index
// tells apart elements of the same usage, such as several texture coordinates.
constexpr D3DVERTEXELEMENT9 El(u16 offset, u8 type, u8 usage, u8 index = 0) {
    return {0, offset, type, D3DDECLMETHOD_DEFAULT, usage, index};
}

constexpr u8 kF1 = D3DDECLTYPE_FLOAT1, kF2 = D3DDECLTYPE_FLOAT2, kF3 = D3DDECLTYPE_FLOAT3, kF4 = D3DDECLTYPE_FLOAT4,
             kCol = D3DDECLTYPE_D3DCOLOR;
constexpr u8 kPos = D3DDECLUSAGE_POSITION, kNorm = D3DDECLUSAGE_NORMAL, kColour = D3DDECLUSAGE_COLOR,
             kTex = D3DDECLUSAGE_TEXCOORD, kIndices = D3DDECLUSAGE_BLENDINDICES, kWeight = D3DDECLUSAGE_BLENDWEIGHT;

// Offsets are running byte sums and must match the vertex data exactly: a FLOAT3 takes 12 bytes, a
// FLOAT2 8, a FLOAT1 or D3DCOLOR 4. In PNCT the colour follows at 12 + 12 = 24 and the coordinates
// at 28.
const D3DVERTEXELEMENT9 kListP[] = {El(0, kF3, kPos), D3DDECL_END()};
const D3DVERTEXELEMENT9 kListPT[] = {El(0, kF3, kPos), El(12, kF2, kTex), D3DDECL_END()};
const D3DVERTEXELEMENT9 kListPC[] = {El(0, kF3, kPos), El(12, kCol, kColour), D3DDECL_END()};
const D3DVERTEXELEMENT9 kListPCT1[] = {El(0, kF3, kPos), El(12, kCol, kColour), El(16, kF2, kTex), D3DDECL_END()};
const D3DVERTEXELEMENT9 kListPCT2[] = {El(0, kF3, kPos), El(12, kCol, kColour), El(16, kF2, kTex),
                                       El(24, kF2, kTex, 1), D3DDECL_END()};
const D3DVERTEXELEMENT9 kListPCT3[] = {El(0, kF3, kPos),      El(12, kCol, kColour),   El(16, kF2, kTex),
                                       El(24, kF2, kTex, 1), El(32, kF2, kTex, 2), D3DDECL_END()};
const D3DVERTEXELEMENT9 kListPCT4[] = {El(0, kF3, kPos),      El(12, kCol, kColour), El(16, kF2, kTex),
                                       El(24, kF2, kTex, 1), El(32, kF2, kTex, 2),  El(40, kF2, kTex, 3),
                                       D3DDECL_END()};
const D3DVERTEXELEMENT9 kListPNCT[] = {El(0, kF3, kPos), El(12, kF3, kNorm), El(24, kCol, kColour), El(28, kF2, kTex),
                                       D3DDECL_END()};
const D3DVERTEXELEMENT9 kListPNCT2[] = {El(0, kF3, kPos),  El(12, kF3, kNorm),      El(24, kCol, kColour),
                                        El(28, kF2, kTex), El(36, kF2, kTex, 1), D3DDECL_END()};
const D3DVERTEXELEMENT9 kListPN[] = {El(0, kF3, kPos), El(12, kF3, kNorm), D3DDECL_END()};
const D3DVERTEXELEMENT9 kListPNT[] = {El(0, kF3, kPos), El(12, kF3, kNorm), El(24, kF2, kTex), D3DDECL_END()};
// Indices and weights are packed as D3DCOLOR, four bytes each, and reach the shader as fractions
// from 0 to 1. The shader has to scale the indices back up.
const D3DVERTEXELEMENT9 kListPB[] = {El(0, kF3, kPos), El(12, kCol, kIndices), El(16, kCol, kWeight), D3DDECL_END()};
const D3DVERTEXELEMENT9 kListPNB[] = {El(0, kF3, kPos), El(12, kF3, kNorm), El(24, kCol, kIndices),
                                      El(28, kCol, kWeight), D3DDECL_END()};
const D3DVERTEXELEMENT9 kListPNCBT[] = {El(0, kF3, kPos),       El(12, kF3, kNorm),     El(24, kCol, kColour),
                                        El(28, kCol, kIndices), El(32, kCol, kWeight), El(36, kF2, kTex),
                                        D3DDECL_END()};
// The four-component position takes 16 bytes, so everything after it starts 4 bytes later than in
// PCT1.
const D3DVERTEXELEMENT9 kListP4CT[] = {El(0, kF4, kPos), El(16, kCol, kColour), El(20, kF2, kTex), D3DDECL_END()};
// Uses three separate single floats after the normal, at 24, 28 and 32, which makes a vertex of 36
// bytes.
const D3DVERTEXELEMENT9 kListWater[] = {El(0, kF3, kPos),  El(12, kF3, kNorm),       El(24, kF1, kTex),
                                        El(28, kF1, kTex, 1), El(32, kF1, kWeight), D3DDECL_END()};
// The texture coordinate here is a packed colour of 4 bytes, not a pair of floats, so the vertex
// ends at 32.
const D3DVERTEXELEMENT9 kListDrop[] = {El(0, kF4, kPos), El(16, kF3, kNorm), El(28, kCol, kTex), D3DDECL_END()};
const D3DVERTEXELEMENT9 kListPart[] = {El(0, kF3, kPos), El(12, kF3, kNorm), El(24, kCol, kColour),
                                       El(28, kF1, kWeight), D3DDECL_END()};

struct ListInfo {
    const char* name;
    const D3DVERTEXELEMENT9* elements;
};
// The order must follow enum List, since its values are the indices. A new list needs its entry at
// the same position in both places.
const ListInfo kLists[kListCount] = {
    {"P", kListP},         {"PT", kListPT},       {"PC", kListPC},     {"PCT1", kListPCT1},   {"PCT2", kListPCT2},
    {"PCT3", kListPCT3},   {"PCT4", kListPCT4},   {"PNCT", kListPNCT}, {"PNCT2", kListPNCT2}, {"PN", kListPN},
    {"PNT", kListPNT},     {"PB", kListPB},       {"PNB", kListPNB},   {"PNCBT", kListPNCBT}, {"P4CT", kListP4CT},
    {"WATER", kListWater}, {"DROP", kListDrop},   {"PART", kListPart},
};

}  // namespace

const D3DVERTEXELEMENT9* Elements(u32 list) { return list < kListCount ? kLists[list].elements : nullptr; }

const char* Name(u32 list) { return list < kListCount ? kLists[list].name : "?"; }

// Takes the furthest element end rather than the last one listed, so the order within a list does
// not matter. For PCT2 the second coordinates end at 24 + 8 = 32. Stream 0xFF is the end marker,
// and a null list gives 0.
u32 VertexSize(u32 list) {
    const D3DVERTEXELEMENT9* e = Elements(list);
    u32 size = 0;
    for (; e && e->Stream != 0xFF; ++e) {
        const u32 end = e->Offset + Gfx::DeclTypeBytes(e->Type);
        if (end > size) size = end;
    }
    return size;
}

}  // namespace VertexDecl
