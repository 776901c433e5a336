// A skinned mesh (".animmesh", the mesh file's layout with skinned parts)
// and the pose holder whose skinning matrices it draws with.
#pragma once

#include "core/types.h"
#include "graphics/mesh.h"

class AnimChannels;

class AnimMesh {
public:
    // Groups beyond this many are refused by the default part table.
    static constexpr i32 kDefaultGroups = 16;

    // Builds the mesh from path with one vertex key a group (keyCount of
    // them); colourSet as for Mesh::Build. A mesh that cannot be read draws
    // nothing (IsLoaded is false).
    AnimMesh(const char* path, AnimChannels* channels, const u32* groupKeys, i32 keyCount, i32 colourSet);
    // The same with every group drawn as a skinned part of vertex kind
    // kind (12 the lit skinned parts, 14 their shadow volume); extraSlots
    // texture slots for the owner's own textures (Mesh::SetPartValue).
    AnimMesh(const char* path, AnimChannels* channels, u8 kind, i32 colourSet, i32 extraSlots = 0);

    bool IsLoaded() const { return loaded; }
    // Uploads the pose's skinning matrices and draws group (every set at its
    // sector's level).
    void Draw(i32 group, u32 flags) const;

    Mesh mesh;
    AnimChannels* channels = nullptr;
    // The scale of the bones' rotations (the file gives none: 1).
    f32 scale = 1.0f;
    bool loaded = false;

private:
    void Build(const char* path, const u32* groupKeys, i32 keyCount, i32 colourSet, i32 extraSlots);
};
