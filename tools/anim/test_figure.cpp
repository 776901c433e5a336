/*
 * Builds a small jointed figure and its animation from code and writes them as sample files. The
 * table in Bones() feeds the skeleton, the mesh and the rest pose, so a change to a joint reaches
 * all three. The clips start from that rest pose in Make, which calls a pose function for each
 * frame, and WriteAll encodes everything to disk. Chain and ChainClip stand apart from the table
 * and have to agree with each other instead.
 */
#include "tools/anim/test_figure.h"

#include <cmath>

namespace TestFigure {

namespace {

constexpr f32 kPi = 3.14159265358979f;
// The z of every joint. It lies inside Direct3D's clip depth range of 0 to 1, so the figure stays
// visible under identity transforms.
constexpr f32 kDepth = 0.5f;

// A rotation of angle about a unit axis, as x, y, z, w.
void AxisAngle(f32 ax, f32 ay, f32 az, f32 angle, f32 out[4]) {
    // A quaternion holds the sine and cosine of half the angle. The axis must have unit length, or
    // the result would not.
    const f32 s = std::sin(0.5f * angle);
    out[0] = ax * s;
    out[1] = ay * s;
    out[2] = az * s;
    out[3] = std::cos(0.5f * angle);
}

// Every bone at rest: its bind offset and no rotation.
std::vector<ClipEncoder::BonePose> RestFrame() {
    std::vector<ClipEncoder::BonePose> frame(kBones);
    for (u32 b = 0; b < kBones; ++b) LocalOffset(b, frame[b].position);
    return frame;
}

// Each frame starts from a fresh rest pose, so a pose function sets only the bones it moves and
// may add to a position without the sums building up from frame to frame.
ClipEncoder::Clip Make(u32 frames, void (*pose)(u32 frame, u32 frames, std::vector<ClipEncoder::BonePose>& bones)) {
    ClipEncoder::Clip clip;
    clip.channelCount = kBones;
    for (u32 f = 0; f < frames; ++f) {
        std::vector<ClipEncoder::BonePose> bones = RestFrame();
        pose(f, frames, bones);
        clip.poses.insert(clip.poses.end(), bones.begin(), bones.end());
    }
    return clip;
}

}  // namespace

const std::vector<BoneShape>& Bones() {
    // The rows must follow the order of enum Bone, whose values index this table, the frames and
    // the mesh groups. Left and right limbs name each other as partner; the pelvis, spine and head
    // name themselves.
    static const std::vector<BoneShape> bones = {
        {"pelvis", -1, kPelvis, {0.0f, 0.0f, kDepth}, -0.15f, -0.1f, 0.15f, 0.1f},
        {"spine", kPelvis, kSpine, {0.0f, 0.1f, kDepth}, -0.15f, 0.0f, 0.15f, 0.45f},
        {"head", kSpine, kHead, {0.0f, 0.6f, kDepth}, -0.1f, 0.0f, 0.1f, 0.2f},
        {"left arm", kSpine, kRightArm, {-0.2f, 0.55f, kDepth}, -0.04f, -0.45f, 0.04f, 0.0f},
        {"right arm", kSpine, kLeftArm, {0.2f, 0.55f, kDepth}, -0.04f, -0.45f, 0.04f, 0.0f},
        {"left leg", kPelvis, kRightLeg, {-0.1f, -0.1f, kDepth}, -0.05f, -0.7f, 0.05f, 0.0f},
        {"right leg", kPelvis, kLeftLeg, {0.1f, -0.1f, kDepth}, -0.05f, -0.7f, 0.05f, 0.0f},
    };
    return bones;
}

void LocalOffset(u32 bone, f32 out[3]) {
    const BoneShape& b = Bones()[bone];
    // Plain subtraction is enough because the bind pose has no rotations. The head gets 0.6 - 0.1
    // = 0.5 in y and 0 in z; the pelvis, having no parent, keeps its own joint and so brings in
    // the depth once for the whole figure.
    for (int k = 0; k < 3; ++k) out[k] = b.joint[k] - (b.parent >= 0 ? Bones()[u32(b.parent)].joint[k] : 0.0f);
}

std::vector<SkeletonWriter::Bone> Skeleton() {
    std::vector<SkeletonWriter::Bone> out;
    for (const BoneShape& b : Bones()) {
        // Joints go in here in model space, not relative to the parent as in LocalOffset.
        out.push_back(SkeletonWriter::BoneAt(b.parent, b.joint[0], b.joint[1], b.joint[2], b.partner));
    }
    return out;
}

MeshWriter::MeshDesc Mesh() {
    // Skinned positions only: drawn white by the plain skinned vertex kind.
    MeshWriter::MeshDesc recipe;
    MeshWriter::VertexBuffer buffer;
    buffer.flags = 0x20;
    std::vector<u16> indices;
    for (u32 b = 0; b < kBones; ++b) {
        const BoneShape& s = Bones()[b];
        MeshWriter::AddRect(buffer, s.joint[0] + s.x0, s.joint[1] + s.y0, s.joint[0] + s.x1, s.joint[1] + s.y1,
                            s.joint[2], 0xFFFFFFFFu);
        // The last four vertices are the ones AddRect has just appended; they are bound to bone b
        // alone.
        for (size_t v = buffer.vertices.size() - 4; v < buffer.vertices.size(); ++v) {
            buffer.vertices[v].blendIndices[0] = u8(b);
        }
        // Four vertices a bone: the head (b = 2) owns 8 to 11, and its two triangles are 8, 9, 10
        // and 10, 9, 11.
        const u16 first = u16(4 * b);
        for (u16 i : {0, 1, 2, 2, 1, 3}) indices.push_back(u16(first + i));
    }
    // This needs a second loop, since every set records the vertex count of the finished buffer,
    // 28. Group b draws the six indices from 6 x b on, so a group number is also a bone number.
    for (u32 b = 0; b < kBones; ++b) {
        MeshWriter::Group group;
        MeshWriter::Part part;
        part.flags = 0x20;
        MeshWriter::Set set;
        set.levels[0].push_back({0, 0, 0, 0, u32(buffer.vertices.size()), 6 * b, 6});
        part.sets.push_back(set);
        group.parts.push_back(part);
        recipe.groups.push_back(group);
    }
    recipe.vertexBuffers.push_back(buffer);
    recipe.indexBuffers.push_back(indices);
    return recipe;
}

ClipEncoder::Clip Walk() {
    // One stride: the legs swing forwards and back about x in turn, the arms
    // against them, the pelvis bobbing twice a stride.
    return Make(60, [](u32 f, u32 frames, std::vector<ClipEncoder::BonePose>& bones) {
        // Dividing by frames and not frames - 1 leaves the last frame one step short of the first,
        // so the cycle repeats without a doubled pose.
        const f32 phase = 2.0f * kPi * f32(f) / f32(frames);
        const f32 swing = 0.5f * std::sin(phase);
        AxisAngle(1, 0, 0, swing, bones[kLeftLeg].rotation);
        AxisAngle(1, 0, 0, -swing, bones[kRightLeg].rotation);
        AxisAngle(1, 0, 0, -0.6f * swing, bones[kLeftArm].rotation);
        AxisAngle(1, 0, 0, 0.6f * swing, bones[kRightArm].rotation);
        // The pelvis is highest at frames 0 and 30, when the legs pass each other, and back at its
        // rest height at 15 and 45, when they are furthest apart.
        bones[kPelvis].position[1] += 0.03f * std::fabs(std::cos(phase));
    });
}

ClipEncoder::Clip Lean() {
    // Into a sideways lean and out of it: the spine tilts about z, the head
    // keeps more upright, the pelvis shifts the other way; still at either
    // end.
    return Make(45, [](u32 f, u32 frames, std::vector<ClipEncoder::BonePose>& bones) {
        // Here the last frame reaches t = 1 exactly.
        const f32 t = f32(f) / f32(frames - 1);
        // Frames 0 to 8 and 36 to 44 stand still and the lean peaks at frame 22. The sine is 0 at
        // t = 0.2 and at 0.8, so the motion joins the still parts without a jump.
        const f32 amount = t < 0.2f ? 0.0f : t > 0.8f ? 0.0f : std::sin(kPi * (t - 0.2f) / 0.6f);
        AxisAngle(0, 0, 1, 0.45f * amount, bones[kSpine].rotation);
        // The head turns relative to the spine, so at the peak it is still tilted by 0.45 - 0.25 =
        // 0.2 radians.
        AxisAngle(0, 0, 1, -0.25f * amount, bones[kHead].rotation);
        bones[kPelvis].position[0] -= 0.05f * amount;
    });
}

ClipEncoder::Clip Wave() {
    // The right arm rises sideways to above the shoulder, waves three times
    // and stays up; the rest of the figure stands still.
    return Make(90, [](u32 f, u32, std::vector<ClipEncoder::BonePose>& bones) {
        const f32 raise = f < 30 ? 2.6f * f32(f) / 30.0f : 2.6f;
        // A wave takes 20 frames, so frames 30 to 89 hold three. It starts from 0, which carries
        // on smoothly from the raise; at frame 35 the angle is 2.6 + 0.35 = 2.95 radians.
        const f32 wave = f < 30 ? 0.0f : 0.35f * std::sin(2.0f * kPi * f32(f - 30) / 20.0f);
        AxisAngle(0, 0, 1, raise + wave, bones[kRightArm].rotation);
    });
}

std::vector<ClipFile> Clips() { return {{"walk", Walk()}, {"lean", Lean()}, {"wave", Wave()}}; }

bool WriteAll(const std::string& dataFolder, std::string* error) {
    // The paths are joined as they are, so dataFolder must end in a separator.
    const std::string folder = dataFolder + kFolder;
    if (!SkeletonWriter::WriteBytes(SkeletonWriter::Encode(Skeleton()), dataFolder + kSkeletonPath, error)) return false;
    if (!MeshWriter::Write(Mesh(), dataFolder + kMeshPath, error)) return false;
    for (const ClipFile& c : Clips()) {
        // Both files come from the same quantised clip and so hold the same values.
        const ClipEncoder::Quantised q = ClipEncoder::Quantise(c.clip);
        if (!SkeletonWriter::WriteBytes(ClipEncoder::EncodePlain(q), folder + c.name + ".animclip", error) ||
            !SkeletonWriter::WriteBytes(ClipEncoder::EncodePacked(q), folder + c.name + ".animclipz", error)) {
            return false;
        }
    }
    return true;
}

std::vector<SkeletonWriter::Bone> Chain(u32 count) {
    std::vector<SkeletonWriter::Bone> out;
    for (u32 b = 0; b < count; ++b) {
        // Bone 0 gets parent -1 and is the root; bone 3 hangs from bone 2 at y = -0.15. Each bone
        // is its own partner.
        out.push_back(SkeletonWriter::BoneAt(i32(b) - 1, 0.0f, -0.05f * f32(b), kDepth, i32(b)));
    }
    return out;
}

ClipEncoder::Clip ChainClip(u32 count, u32 frames) {
    ClipEncoder::Clip clip;
    clip.channelCount = count;
    for (u32 f = 0; f < frames; ++f) {
        for (u32 b = 0; b < count; ++b) {
            ClipEncoder::BonePose p;
            // These local offsets must match the joint spacing in Chain.
            p.position[1] = b == 0 ? 0.0f : -0.05f;
            p.position[2] = b == 0 ? kDepth : 0.0f;
            // Each bone runs 0.3 radians ahead of its parent in phase, so the sway travels along
            // the chain.
            const f32 angle = 0.2f * std::sin(2.0f * kPi * f32(f) / f32(frames) + 0.3f * f32(b));
            AxisAngle(0.6f, 0.0f, 0.8f, angle, p.rotation);
            clip.poses.push_back(p);
        }
    }
    return clip;
}

}  // namespace TestFigure
