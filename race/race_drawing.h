// What the race draws beyond the track, loaded once the bikes exist when the
// race has a graphics device: the bikes' shared textures and models, the
// riders' meshes and suits, the grid characters' figure and sprites, their
// shadows and the cockpit. The circuit's own drawing comes with its load.
#pragma once

namespace RaceDrawing {

// The mount prefix the race's drawing files are read through.
constexpr const char* kPrefix = "(noassert)|";

// Loads what is missing (nothing without a device); a file that does not
// read leaves its part undrawn, with a log line.
void Load();
// Forgets it all (its memory went with the race's level).
void Forget();
// Whether the bikes' drawing is loaded.
bool Loaded();

}  // namespace RaceDrawing
