// The vertex layouts of the shader table: eighteen Direct3D 9 declaration
// lists, all in stream 0 with the default method, each ended by the end
// marker. A vertex shader entry names the list its vertices follow.
#pragma once

#include "platform/gfx/d3d_types.h"

namespace VertexDecl {

enum List : u8 {
    kP,
    kPT,
    kPC,
    kPCT1,
    kPCT2,
    kPCT3,
    kPCT4,
    kPNCT,
    kPNCT2,
    kPN,
    kPNT,
    kPB,
    kPNB,
    kPNCBT,
    kP4CT,
    kWater,
    kDrop,
    kPart,
    kListCount
};

// The elements of a list, the end marker included; null past the lists.
const D3DVERTEXELEMENT9* Elements(u32 list);
// "P", "PT", ... "PART" (tests and messages).
const char* Name(u32 list);
// The bytes of one vertex: the end of the last element.
u32 VertexSize(u32 list);

}  // namespace VertexDecl
