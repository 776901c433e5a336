// The drawing files' lint: every file a circuit's drawing reads goes back
// through the game's own readers (the mesh reader for the track, the sky
// and the object types; the texture reader for every texture; the weather
// files' readers for counts, colours and sphere sets), on the recording
// graphics device, which keeps what it is given. It checks that:
// - the track mesh has the thirteen groups and three levels, every set
//   names a sector, and every vertex a set draws lies in its sector's box;
// - every part names textures of the weather's list, and the road its
//   detail noise; the grandstand's seats are there, full and empty;
// - every texture's sides are powers of two, the cube maps are cube maps,
//   and the list holds exactly one texture with the detail flag, the one
//   the road's second layer names;
// - the speed blur holds its 64 bins, the colours are colours 0..255;
// - every object type placed on the circuit has its mesh, a settings file
//   of registered variables and two sphere sets.
#pragma once

#include <string>
#include <vector>

namespace TrackRender {

// Lints the drawing files of "tracks/<name>/" through the file system,
// which must be started on the program folder. Starts the recording
// graphics device when none is there (and leaves it). Failures as
// "file: what"; none when all is well.
std::vector<std::string> LintRender(const std::string& name);

// Lints the effects' pictures below "misc/" the same way.
std::vector<std::string> LintEffectTextures();

}  // namespace TrackRender
