// --contact-sheet FILE: one picture of every camera kind from one race,
// 22 tiles labelled 0 to 21. The start camera's tile is taken during the
// start sequence, the others one at a time once the race runs, each kind
// switched in with a snap on the first camera.
#pragma once

#include <string>
#include <vector>

#include "core/types.h"

namespace RaceSim {

class ContactSheet {
public:
    static constexpr i32 kKinds = 22;
    static constexpr i32 kColumns = 6;
    static constexpr i32 kRows = 4;
    static constexpr u32 kTileWidth = 160;
    static constexpr u32 kTileHeight = 120;
    // Steps between the racing tiles: a kind runs this long before its
    // picture, so the view has settled.
    static constexpr i32 kStepsPerKind = 20;
    // Steps into the start sequence before the start camera's tile.
    static constexpr i32 kStartSteps = 150;

    explicit ContactSheet(std::string path) : path_(std::move(path)) {}
    // After each race step; false when a tile could not be drawn.
    bool Step();
    bool Done() const { return taken_ == kKinds; }
    // Writes the sheet (tiles not taken stay black); false on failure.
    bool Write(std::string* why) const;

    // A tile from a frame: box-averaged down to the tile size, the kind's
    // number drawn in its top-left corner.
    static void MakeTile(const std::vector<u8>& rgba, u32 width, u32 height, i32 kind, std::vector<u8>* tile);
    // Draws a number with a 3x5 digit font, scaled, white on a dark box.
    static void DrawNumber(std::vector<u8>* rgba, u32 width, u32 x, u32 y, i32 number, u32 scale);

private:
    bool Take(i32 kind);
    std::string path_;
    std::vector<u8> tiles_[kKinds];
    bool took_[kKinds] = {};
    i32 taken_ = 0;
    i32 racingSteps_ = 0;
    i32 startSteps_ = 0;
    i32 next_ = 0;  // the next racing kind to switch in
};

}  // namespace RaceSim
