// Our movie encoder: RGB pictures into an Ogg Theora ".vid" file, and the
// test pattern every sample clip shows (the frame number in digits, and in a
// row of eight black-or-white cells that programs read back).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Movie {

// One picture: width x height pixels of 0xRRGGBB.
struct Picture {
    std::uint32_t width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
};

struct ClipShape {
    std::uint32_t width = 320, height = 240;  // multiples of 16
    std::uint32_t frames = 75;                 // 3 seconds at 25 a second
    int quality = 48;                          // Theora's 0..63
};

// The code cells: eight cells across the top, bit 7 first, white for 1.
constexpr std::uint32_t kCodeCells = 8;
constexpr std::uint32_t kCellSize = 24;
constexpr std::uint32_t kCellTop = 12;
// The centre of cell i in a picture of width w.
std::uint32_t CellCentreX(std::uint32_t width, std::uint32_t i);
constexpr std::uint32_t CellCentreY() { return kCellTop + kCellSize / 2; }

// The test pattern of frame n: colour bars below, the number in digits in
// the middle and as code cells along the top.
Picture TestPattern(std::uint32_t width, std::uint32_t height, std::uint32_t frame);

// Encodes the pictures (all of one size, multiples of 16) at 25 frames a
// second; false with the reason on failure.
bool EncodeMovie(const std::vector<Picture>& pictures, int quality, std::uint32_t serial,
                 std::vector<std::uint8_t>* out, std::string* error);

// The sample clip: the test pattern over shape.frames frames.
bool EncodeTestClip(const ClipShape& shape, std::vector<std::uint8_t>* out, std::string* error);

// The champion's reward clip ("end.vid"): the winner's trophy on the top
// step of the podium under fireworks, confetti falling, over shape.frames
// frames.
bool EncodeChampionClip(const ClipShape& shape, std::vector<std::uint8_t>* out, std::string* error);
Picture ChampionPicture(std::uint32_t width, std::uint32_t height, std::uint32_t frame);

// The reward video of the circuit table's row (its flight, made with the
// circuits), as a path below the program folder; empty past the table.
std::string CircuitMovieFile(int row);

// Every name the game opens a movie by, as a path below the program folder.
std::vector<std::string> GameMovieFiles();

// Writes the fuzz seeds of the movie reader into folder (which exists).
bool WriteCorpus(const std::string& folder, std::string* error);

}  // namespace Movie
