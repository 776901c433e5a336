// A static model read from a ".mesh" file: groups of parts, each part with
// up to four texture layers and its own vertex layout, and for every part
// sets of indexed draw batches at up to three levels of detail, optionally
// split into sectors. The reader fills the vertex and index buffers straight
// from the file, drops the texture layers the card or split screen cannot
// afford, picks a vertex-colour set and loads only the textures a kept layer
// uses. Every array comes from the memory level current at Build, so a mesh
// lives and dies with the game mode that loaded it.
//
// The file, little-endian:
//   u32 sector count S; S x 6 f32 (two box corners a sector)
//   u32 group count G; u32 level count L (1..3)
//   G groups: u32 part count P; P parts:
//     u32 part flags; 4 u8 layer modes; an i16 texture index for each used
//     layer (layers are used from 0 up to the first mode 0); u32 set count N;
//     N sets: u32 sector; 3 x u16 batch counts of levels 0..2; u16 unused;
//     the batches of level 0, 1 and 2, each 7 x u32 (vertex buffer, index
//     buffer, primitive kind 0 list / 1 strip / 2 fan, minimum vertex index,
//     vertex count, first index, index count)
//   u32 vertex buffer count V; V buffers: u32 vertex count n; n vertices of
//     the stride that the flags and modes of the first part using the buffer
//     give; then (colour sets - 1) blocks of n u32 colours
//   u32 index buffer count I; I buffers: u32 count n; n u16 indices
//   u32 texture count T; T ".tex" textures one after the other
//
// Part flags and the vertex fields they add, in the order of a vertex:
//   0x80 packed position (3 x i16, else 3 x f32); 0x40 a fourth position
//   component (f32); 0x04 normal (3 x f32); 0x03 colour sets 0-3 (a colour,
//   u32, when not 0); 0x20 skinning: blend indices then blend weights (4
//   bytes each); 0x100 packed coordinates (2 x i16 a pair, else 2 x f32);
//   0x1000 << k layer k shares the previous layer's pair (adds none);
//   0x10: when only two layers are allowed, layer 2 takes layer 1's place.
//
// Skinned parts: a vertex's four blend indices name bones of the pose the
// caller gives SetupPartState (at most kMaxBones), its four weights (0..255)
// their shares. The file holds neither the bone count nor a scale: both are
// the skeleton's, which the caller owns.
//
// Whatever the file says is checked before it is trusted: a batch must name
// a vertex buffer below V and an index buffer below I, its index range must
// lie in the index buffer and every index it draws in its vertex range
// inside the vertex buffer; a texture index must be below T (or name an
// extra slot the caller made); a violation is a read error of the stream.
#pragma once

#include "core/types.h"
#include "platform/gfx/device.h"

class Stream;
class Texture;
struct Matrix44;

struct MeshBatch {
    i32 vertexBuffer;
    i32 indexBuffer;
    i32 primitive;  // 0 triangle list, 1 strip, 2 fan
    i32 minIndex;
    i32 vertexCount;
    i32 firstIndex;
    i32 indexCount;
    // The corners of the box round the vertices the batch draws (min x, y,
    // z, then max), in the mesh's space; boxed false when the positions are
    // packed and no box is kept (the batch is then never culled).
    f32 box[6];
    bool boxed;
};

struct MeshSet {
    i32 sector;
    u16 batchCounts[3];
    MeshBatch* batches;  // level 0's, then level 1's, then level 2's
};

struct MeshPart {
    u32 flags;
    i32 textureIndex[4];  // -1 none; -2 - k extra slot k
    u8 modes[4];          // 0 = no layer
    i32 setCount;
    MeshSet* sets;
};

struct MeshGroup {
    i32 partCount;
    MeshPart* parts;
};

struct MeshSector {
    f32 box[6];
    i32 level;  // the level-of-detail slot, written by the level-of-detail code
};

namespace MeshFlag {
constexpr u32 kColourSets = 0x03;
constexpr u32 kNormal = 0x04;
constexpr u32 kSwapLayer2 = 0x10;
constexpr u32 kSkinned = 0x20;
constexpr u32 kPositionW = 0x40;
constexpr u32 kPackedPosition = 0x80;
constexpr u32 kPackedCoords = 0x100;
constexpr u32 kShareShift = 12;  // 0x1000 << k: layer k shares the previous pair
}  // namespace MeshFlag

// A skinned part's bones: count matrices of 12 f32 (a 3x3 rotation by rows,
// then the translation) and the scale of the rotation.
struct SkinPose {
    u32 boneCount = 0;
    f32 scale = 1.0f;
    const f32* matrices = nullptr;
};

class Mesh {
public:
    static constexpr u32 kMaxLevels = 3;
    // Bones fit in the vertex constants from c24 on, three registers each.
    static constexpr u32 kFirstBoneRegister = 24;
    static constexpr u32 kMaxBones = 24;

    // Reads path and creates everything. groupKeys: one vertex key a group,
    // groupKeyCount of them (a file of more groups is refused); extraSlots:
    // texture slots filled later by SetPartValue; colourSet: 0 keeps the
    // colours in the vertices, c above 0 takes block c. A file that cannot
    // be read goes to the stream's read-error handling (the program ends
    // unless the path says "noassert"); false then.
    bool Build(const char* path, const u32* groupKeys, i32 groupKeyCount, i32 extraSlots, i32 colourSet);
    // The same from a stream at its position. (Null groupKeys: key 0 for
    // every group.)
    bool Read(Stream* stream, const u32* groupKeys, i32 groupKeyCount, i32 extraSlots, i32 colourSet);

    // Draws group at level 0-2 (-1 nothing, -2 each set at its sector's
    // level) under the render flags. With toClip (the mesh's space to clip
    // space) a batch whose box lies wholly outside the view is not drawn.
    void Draw(i32 group, u32 flags, i32 level, const Matrix44* toClip = nullptr) const;
    // Uploads the pose's bones for the vertex shader, then draws the group.
    void SetupPartState(const SkinPose& pose, i32 group, u32 flags, i32 level) const;

    // Extra slot k: stores the texture and points every layer that names
    // the slot at it (SetPartValue) or only stores it (Raw).
    void SetPartValue(Texture* texture, i32 k);
    void SetPartValueRaw(Texture* texture, i32 k);
    Texture* GetPartValue(i32 k) const;
    // Whether every part of the group (of every group when group is -1)
    // reads a wholly opaque texture in its first layer (extra slots as they
    // are filled now): an alpha test on that layer's alpha discards nothing.
    bool FirstLayersOpaque(i32 group = -1) const;

    // The vertex stride of a part's flags and layer modes, with its colour
    // sets and the colour's offset.
    static u32 VertexLayout(u32 flags, const u8* modes, i32* colourSets, i32* colourOffset);
    // Drops the layers above the allowed count from a part being read: the
    // bytes of the file to skip behind the kept ones, the bytes to read
    // after the skip, and the change of the stride in memory.
    static void DropTextureLayers(MeshPart& part, u32* skipBytes, u32* extraBytes, i32* strideChange);
    // Red, green and blue of a packed colour through the colour table.
    static void DoubleColour(u8* colour);

    i32 sectorCount = 0;
    MeshSector* sectors = nullptr;
    f32 shaderValues[2] = {1.0f, 1.0f};
    u32* groupKeys = nullptr;
    i32 levelCount = 0;
    i32 vertexBufferCount = 0;
    IDirect3DVertexBuffer9** vertexBuffers = nullptr;
    i32* vertexStrides = nullptr;
    i32* vertexCounts = nullptr;
    i32 indexBufferCount = 0;
    IDirect3DIndexBuffer9** indexBuffers = nullptr;
    i32 textureCount = 0;
    i32 extraSlots = 0;
    Texture** textures = nullptr;
    i32 groupCount = 0;
    MeshGroup* groups = nullptr;

private:
    bool ReadParts(Stream* stream, const u32* keys, i32 keyCount, i32 extra, i32 colourSet);
};
