// Drawing a mesh group: the level of detail of each set (the override, the
// argument or the set's sector), the sector filter, the buffers bound only
// when they change, the material state of each part and the passes.
#include "core/maths/matrix.h"
#include "core/tweak/tweak_kinds.h"
#include "graphics/device.h"
#include "graphics/lod/frustum.h"
#include "graphics/material_state.h"
#include "graphics/mesh.h"
#include "graphics/shader_select.h"
#include "graphics/shader_values.h"
#include "graphics/texture.h"
#include "graphics/vertex_constants.h"

namespace mesh_draw {

// From 0 up this replaces the level of every set, even one that would not be drawn; -1 leaves
// levels alone.
TweakInt lodOverride("lod/override", -1, -1, 2);
TweakInt lodSector("lod/sector", -1, -1, 1000);
TweakBool debugDxMesh("debug/dxmesh", false);

// Indexed by MeshBatch::primitive, which must be 0 to 2.
constexpr D3DPRIMITIVETYPE kPrimitives[3] = {D3DPT_TRIANGLELIST, D3DPT_TRIANGLESTRIP, D3DPT_TRIANGLEFAN};

// Whether the batch's box lies wholly outside the clip volume of toClip.
bool OutOfView(const MeshBatch& b, const Matrix44& toClip) { return b.boxed && Frustum::ClassifyBox(b.box, toClip) == 0; }

}  // namespace mesh_draw

// Walks the group's parts, their sets and the batches of the level chosen for each set, drawing a
// batch once for each pass of its material.
void Mesh::Draw(i32 group, u32 flags, i32 level, const Matrix44* toClip) const {
    using namespace mesh_draw;
    Render::SetShaderValueZ(shaderValues[1]);
    if (group < 0 || group >= groupCount) return;
    IDirect3DDevice9* device = Device::device;
    const MeshGroup& g = groups[group];
    // No buffer has index -1, so the first batch drawn binds both. The memory lasts for one call,
    // since other code may bind its own buffers in between.
    i32 lastVertexBuffer = -1, lastIndexBuffer = -1;
    for (i32 pi = 0; pi < g.partCount; ++pi) {
        const MeshPart& part = g.parts[pi];
        for (i32 si = 0; si < part.setCount; ++si) {
            const MeshSet& set = part.sets[si];
            if (sectorCount > 0 && lodSector.Get() != -1 && set.sector != lodSector.Get()) continue;
            i32 l = level;
            if (lodOverride.Get() >= 0) {
                l = lodOverride.Get();
            } else if (l == -2) {
                // A set whose sector is not in the mesh falls back to the finest slot, level 0.
                l = sectorCount > 0 && set.sector >= 0 && set.sector < sectorCount ? sectors[set.sector].level : 0;
            }
            if (l < 0) continue;
            // A level beyond those the mesh has becomes its last one: level 2 of a two-level mesh
            // draws level 1. The next limit keeps the index inside batchCounts.
            if (l >= levelCount) l = levelCount - 1;
            if (l >= i32(kMaxLevels)) l = kMaxLevels - 1;
            u32 first = 0;
            // The levels' batches lie one after the other: with counts 4, 3, 2, level 2 starts at
            // batch 7 and draws 7 and 8.
            for (i32 k = 0; k < l; ++k) first += set.batchCounts[k];
            for (u32 bi = first; bi < first + set.batchCounts[l]; ++bi) {
                const MeshBatch& b = set.batches[bi];
                if (toClip && OutOfView(b, *toClip)) continue;
                if (b.vertexBuffer != lastVertexBuffer) {
                    Render::SetStream(vertexBuffers[b.vertexBuffer], u32(vertexStrides[b.vertexBuffer]));
                    lastVertexBuffer = b.vertexBuffer;
                }
                if (b.indexBuffer != lastIndexBuffer) {
                    Render::SetIndexBuffer(indexBuffers[b.indexBuffer]);
                    lastIndexBuffer = b.indexBuffer;
                }
                // Set for each batch, not once a part: without pixel shaders the passes of the
                // batch before leave the last layer's state in force.
                Render::SetMaterialState(textures, part.textureIndex, part.modes, flags, groupKeys[group], nullptr);
                // 36 indices make 12 triangles as a list, but 34 as a strip or fan, where each
                // index after the second adds one.
                const i32 primitives = b.primitive == 0 ? b.indexCount / 3 : b.indexCount - 2;
                if (primitives <= 0 || !device) {
                    // Runs through the remaining passes even with nothing to draw, so the material
                    // is finished as after a real draw.
                    while (Render::CommitState()) {
                    }
                    continue;
                }
                do {
                    device->DrawIndexedPrimitive(kPrimitives[b.primitive], 0, u32(b.minIndex), u32(b.vertexCount),
                                                 u32(b.firstIndex), u32(primitives));
                } while (Render::CommitState());
            }
        }
    }
}

void Mesh::SetupPartState(const SkinPose& pose, i32 group, u32 flags, i32 level) const {
    // Bones beyond the limit are not uploaded; 24 bones of three registers fill c24 to c95.
    const u32 bones = pose.boneCount < kMaxBones ? pose.boneCount : kMaxBones;
    const f32 s = pose.scale;
    // Hands over the inverse of the scale put into the rotations below; a scale of 0 gives 1 to
    // avoid the division.
    Render::SetShaderValueW(s != 0.0f ? 1.0f / s : 1.0f);
    if (bones > 0 && pose.matrices) {
        if (f32* r = Render::MarkVertexRange(kFirstBoneRegister, bones * 3, true)) {
            for (u32 b = 0; b < bones; ++b) {
                const f32* m = pose.matrices + 12 * b;
                for (u32 row = 0; row < 3; ++row) {
                    f32* reg = r + 4 * (3 * b + row);
                    // Each register takes a column of the matrix with its translation in the last
                    // place, so one dot product with a position gives one coordinate. The scale
                    // applies to the rotation, not the translation.
                    reg[0] = s * m[row];
                    reg[1] = s * m[3 + row];
                    reg[2] = s * m[6 + row];
                    reg[3] = m[9 + row];
                }
            }
        }
    }
    // Without a clip matrix no batch is culled: the boxes fit the stored vertices, which the bones
    // move.
    Draw(group, flags, level);
}

// Rewrites the layers' placeholders to real indices, which Draw needs because it treats negative
// ones as no texture. With 5 file textures, slot 1 turns -3 into 6; later calls find nothing to
// rewrite and just swap the texture.
void Mesh::SetPartValue(Texture* texture, i32 k) {
    if (k < 0 || k >= extraSlots) return;
    SetPartValueRaw(texture, k);
    for (i32 gi = 0; gi < groupCount; ++gi) {
        for (i32 pi = 0; pi < groups[gi].partCount; ++pi) {
            for (i32& index : groups[gi].parts[pi].textureIndex) {
                if (index == -2 - k) index = textureCount + k;
            }
        }
    }
}

void Mesh::SetPartValueRaw(Texture* texture, i32 k) {
    if (k < 0 || k >= extraSlots || !textures) return;
    // The extra slots follow the file's textures in the same array.
    textures[textureCount + k] = texture;
}

bool Mesh::FirstLayersOpaque(i32 group) const {
    if (!textures || group >= groupCount) return false;
    const i32 first = group < 0 ? 0 : group, last = group < 0 ? groupCount : group + 1;
    for (i32 gi = first; gi < last; ++gi) {
        for (i32 pi = 0; pi < groups[gi].partCount; ++pi) {
            const MeshPart& part = groups[gi].parts[pi];
            i32 index = part.textureIndex[0];
            // A layer not yet pointed at its slot is looked up the same way: -3 means slot 1. A
            // slot still null makes the answer false.
            if (index <= -2) index = textureCount + (-2 - index);
            if (part.modes[0] == 0 || index < 0 || index >= textureCount + extraSlots) return false;
            const Texture* t = textures[index];
            if (!t || !t->opaque) return false;
        }
    }
    // False for a mesh without groups, where the loop checked nothing.
    return first < last;
}

Texture* Mesh::GetPartValue(i32 k) const {
    if (k < 0 || k >= extraSlots || !textures) return nullptr;
    return textures[textureCount + k];
}
