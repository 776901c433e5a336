// The frontend's pictures, drawn from code: the bars, the 42 flags, the
// weather and lobby icons, the outfit and bike logos, the locked banner in
// each language, the still picture behind the menus and the small signs.
// Every file of the frontend's file table (frontend/frontend_files.h) is
// written in the ".tex" type its kind suits (DXT1, DXT5, 32- and 16-bit).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frontend/frontend_files.h"
#include "tools/meshes/mesh_writer.h"
#include "tools/textures/tex_writer.h"

namespace FrontendArt {

// The picture of a table entry (the language word for the locked banner).
TexWriter::TexDesc Picture(const FrontendFiles::File& file, const std::string& language);

// The championship map's mesh of a table entry's index (0 the rest of the
// world, 1 to 13 the countries), and the bytes of its file as WriteAll
// writes it.
MeshWriter::MeshDesc MapMesh(i32 index);
std::vector<u8> MapMeshFile(i32 index);

// The circuits' centres on the championship map ("map/tracks.centers"):
// 17 records of three little-endian floats.
std::vector<u8> TrackCentres();

struct Written {
    std::string path;  // below the data folder
    u8 type;
};
// The frontend's moving background: the start straight with its lights
// coming on one by one and going out, four seconds looping, in the band's
// shape; and the paths below the program folder it is written to.
bool EncodeVideo(std::vector<std::uint8_t>* out, std::string* error);
std::vector<std::string> VideoFiles();

// Writes every entry of the table (each language's banner) below
// dataFolder (PROGRAM/pcdata/), and the video beside it; false with *error
// set on failure.
bool WriteAll(const std::string& dataFolder, std::vector<Written>* written, std::string* error);

// Reads every file of the table back through the game's readers (the
// textures, the map's meshes into the graphics device the caller started,
// the circuits' centres) and the frontend's texts, from the data mounts of
// the program folder the caller set up; one line per kind into report.
// Returns the number of read errors.
int Lint(std::vector<std::string>* report);

}  // namespace FrontendArt
