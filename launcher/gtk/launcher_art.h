// The launcher's picture and window icons, made at build time by our art
// tool (tools/launcher_art) and compiled in.
#pragma once

namespace LauncherArtData {

struct ArtImage {
    int width;
    int height;
    int channels;  // 3: RGB, 4: RGBA
    const unsigned char* pixels;
};

constexpr int kIconCount = 3;

extern const ArtImage kPicture;
// 16, 32 and 48 pixels square.
extern const ArtImage kIcons[kIconCount];

}  // namespace LauncherArtData
