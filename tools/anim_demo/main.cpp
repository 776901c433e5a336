// velkor_anim_demo [CLIP [FOLDER]]: the test figure's skinned mesh played
// through a packed clip of the sample data ("wave" unless told), headless
// on the OpenGL device. The first, middle and last frames are drawn and
// written as FOLDER/anim_demo_CLIP_FRAME.png (FOLDER: the current one); it
// prints each frame it draws and where the player reports finished.
#include <cstdio>
#include <string>

#include "core/files/file_system.h"
#include "racers/animation/anim_channels.h"
#include "racers/animation/anim_clip.h"
#include "racers/animation/anim_mesh.h"
#include "racers/animation/anim_player.h"
#include "racers/animation/skeleton.h"
#include "tools/anim/figure_draw.h"
#include "tools/anim/test_figure.h"

int main(int argc, char** argv) {
    const std::string clipName = argc > 1 ? argv[1] : "wave";
    const std::string folder = argc > 2 ? std::string(argv[2]) + "/" : "";
    FileSystem::Start();
    const std::string data = "data(noassert)|";
    Skeleton* skeleton = Skeleton::Load((data + TestFigure::kSkeletonPath).c_str());
    const std::string clipPath = data + TestFigure::kFolder + clipName + ".animclipz";
    AnimClip* clip = skeleton ? AnimClip::LoadPacked(clipPath.c_str(), skeleton) : nullptr;
    if (!skeleton || !clip) {
        std::fprintf(stderr, "velkor_anim_demo: cannot read the test figure or %s (see velkor.log)\n", clipPath.c_str());
        return 1;
    }
    std::string error;
    if (!FigureDraw::StartDevice(&error)) {
        std::fprintf(stderr, "velkor_anim_demo: %s\n", error.c_str());
        return 1;
    }
    AnimChannels channels(*skeleton);
    AnimMesh mesh((data + TestFigure::kMeshPath).c_str(), &channels, u8(12), 0);
    if (!mesh.IsLoaded()) {
        std::fprintf(stderr, "velkor_anim_demo: cannot read %s\n", TestFigure::kMeshPath);
        return 1;
    }
    AnimPlayer player(*skeleton);
    player.BindClip(clip);
    const i32 frames = i32(clip->header);
    const i32 wanted[3] = {0, frames / 2, frames - 1};
    std::printf("%s: %d frames, %u bytes packed, %u bones\n", clipName.c_str(), frames, clip->streamSize,
                skeleton->boneCount);
    while (const ChannelOutput* out = player.Advance()) {
        const i32 frame = player.frame - 1;
        if (frame != wanted[0] && frame != wanted[1] && frame != wanted[2]) continue;
        channels.ApplyFrame(out, 1.0f, false);
        channels.BuildMatrices();
        const std::string path = folder + "anim_demo_" + clipName + "_" + std::to_string(frame) + ".png";
        if (!FigureDraw::WritePicture(path, FigureDraw::Draw(mesh, 0, i32(TestFigure::kBones)))) {
            std::fprintf(stderr, "velkor_anim_demo: cannot write %s\n", path.c_str());
            return 1;
        }
        std::printf("frame %d drawn: %s\n", frame, path.c_str());
    }
    std::printf("the player reports finished after %d frames\n", player.frame);
    return player.frame == frames ? 0 : 1;
}
