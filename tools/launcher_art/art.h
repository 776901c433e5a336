// The launcher's picture (above its buttons) and its window icon, drawn from
// code: a road running to a sunset horizon under the game's name, and a tyre
// with the name's initial.
#pragma once

#include <cstdint>
#include <vector>

namespace LauncherArt {

struct Image {
    int width = 0;
    int height = 0;
    int channels = 0;  // 3 (RGB) or 4 (RGBA, not premultiplied)
    std::vector<std::uint8_t> pixels;  // rows top to bottom
};

constexpr int kPictureWidth = 512;
constexpr int kPictureHeight = 200;
constexpr int kIconSizes[] = {16, 32, 48};

// RGB, kPictureWidth x kPictureHeight.
Image DrawPicture();
// RGBA, size x size, transparent around the round tyre.
Image DrawIcon(int size);

}  // namespace LauncherArt
