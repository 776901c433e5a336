// The video codec under the video player: Ogg Theora movies (".vid" files)
// opened whole, their frames counted once at open, decoded one at a time and
// copied out as 16-bit 5-6-5 pixels. Game code reaches it only through
// ui/video_player.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Plat {

struct Movie;

struct MovieInfo {
    std::uint32_t width = 0;         // the picture's size in pixels
    std::uint32_t height = 0;
    std::uint32_t frameCount = 0;    // frames in the file, counted at open
    std::uint32_t currentFrame = 0;  // the frame the next decode shows (frameCount past the end)
};

// Opens a movie file; null with the reason in *error when the file cannot
// be read or holds no playable Theora stream.
Movie* OpenMovie(const char* path, std::string* error);
// The same over bytes in memory (copied).
Movie* OpenMovieBytes(const std::uint8_t* data, std::size_t size, std::string* error);
const MovieInfo& Info(const Movie* movie);
// Decodes the current frame; true when there is a picture to copy.
bool DecodeFrame(Movie* movie);
// Copies the last decoded picture as 5-6-5 pixels into rows of pitch bytes,
// at most rows rows and pitch / 2 pixels across.
void CopyFrameRgb565(const Movie* movie, std::uint8_t* destination, std::uint32_t pitch, std::uint32_t rows);
// Moves to the next frame; past the last one to the first when wrap is set,
// else it stays past the end.
void NextFrame(Movie* movie, bool wrap);
void CloseMovie(Movie* movie);

}  // namespace Plat
