/*
 * Turns the generated bikes, textures, cockpit and shadow meshes into named blocks of bytes and
 * stores them on disk. Make builds a model once and encodes its mesh, bounds and pivots from that
 * one result, so that the three files agree. WriteAll writes what Make returns, in the same order,
 * and stops at the first file that fails, leaving the earlier ones in place.
 */
#include "tools/bikes/bike_files.h"

#include <filesystem>
#include <fstream>

#include "tools/bikes/bike_model.h"
#include "tools/bikes/bike_textures.h"
#include "tools/bikes/cockpit_model.h"
#include "tools/bikes/shadow_meshes.h"
#include "tools/meshes/mesh_writer.h"

namespace BikeFiles {

std::vector<FileBytes> Make() {
    std::vector<FileBytes> files;
    for (const BikeModel::Look& look : BikeModel::Looks()) {
        const BikeModel::Built bike = BikeModel::Make(look);
        const std::string base = std::string("bikes/") + look.name;
        files.push_back({base + ".mesh", MeshWriter::Encode(bike.mesh)});
        files.push_back({base + ".bounds", BikeModel::BoundsBytes(bike.bounds)});
        files.push_back({base + ".pivots", BikeModel::PivotsBytes(bike.pivots)});
    }
    for (const BikeTextures::File& t : BikeTextures::All()) files.push_back({t.name, TexWriter::Encode(t.recipe)});
    const CockpitModel::Built cockpit = CockpitModel::Make();
    files.push_back({"cockpit/cockpit.mesh", MeshWriter::Encode(cockpit.mesh)});
    files.push_back({"cockpit/cockpit.pivots", CockpitModel::PivotsBytes(cockpit)});
    files.push_back({"cockpit/cockpit.revpoints", CockpitModel::RevPointsBytes(cockpit.revPoints)});
    files.push_back({"cockpit/cockpit.speedopoints", CockpitModel::SpeedoPointsBytes(cockpit.speedoPoints)});
    for (const ShadowMeshes::File& s : ShadowMeshes::All()) {
        files.push_back({"shadow/" + s.name, MeshWriter::Encode(s.mesh)});
    }
    return files;
}

bool WriteAll(const std::string& folder, std::string* why) {
    for (const FileBytes& f : Make()) {
        // The two names are joined as plain text, so folder has to bring its own closing slash:
        // "out" would give "outbikes/sprint.mesh".
        const std::filesystem::path path = folder + f.name;
        std::error_code ec;
        // An error here is not looked at: without the folder the stream does not open, and the
        // check after the write reports it.
        std::filesystem::create_directories(path.parent_path(), ec);
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(f.bytes.data()), std::streamsize(f.bytes.size()));
        if (!out.good()) {
            *why = "cannot write " + path.string();
            return false;
        }
    }
    return true;
}

}  // namespace BikeFiles
