/*
 * Loads a skinned mesh and draws its groups with the matrices of a pose holder it points to but
 * does not free. Both constructors end in Build, and Draw does nothing unless that succeeded.
 */
#include "racers/animation/anim_mesh.h"

#include "core/files/file_task.h"
#include "graphics/shader_keys.h"
#include "racers/animation/anim_channels.h"

AnimMesh::AnimMesh(const char* path, AnimChannels* c, const u32* groupKeys, i32 keyCount, i32 colourSet)
    : channels(c) {
    Build(path, groupKeys, keyCount, colourSet, 0);
}

AnimMesh::AnimMesh(const char* path, AnimChannels* c, u8 kind, i32 colourSet, i32 extraSlots) : channels(c) {
    u32 keys[kDefaultGroups];
    for (u32& k : keys) k = ShaderKey(kind, 0, 0, 0);
    Build(path, keys, kDefaultGroups, colourSet, extraSlots);
}

void AnimMesh::Build(const char* path, const u32* groupKeys, i32 keyCount, i32 colourSet, i32 extraSlots) {
    FileReader reader;
    loaded = reader.Open(path, 1) && reader.Stream() && mesh.Read(reader.Stream(), groupKeys, keyCount, extraSlots, colourSet);
}

void AnimMesh::Draw(i32 group, u32 flags) const {
    if (!loaded || !channels) return;
    SkinPose pose;
    pose.boneCount = channels->BoneCount();
    pose.scale = scale;
    // Passed as they stand at this call, so the pose holder's skinning matrices must be built
    // before drawing.
    pose.matrices = channels->skin;
    mesh.SetupPartState(pose, group, flags, -2);
}
