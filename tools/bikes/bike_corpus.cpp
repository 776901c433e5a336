/*
 * Writes seeds for the readers of the bike and cockpit data files. Good files are made from the
 * models first, then damaged copies are derived from them, and at the end all are written in one
 * loop. Each output file starts with one byte for the kind, which says what the bytes after it are
 * meant to be.
 */
#include "tools/bikes/bike_corpus.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "core/files/le_bytes.h"
#include "tools/bikes/bike_model.h"
#include "tools/bikes/cockpit_model.h"

namespace BikeCorpus {

bool Write(const std::string& folder, std::string* why) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const BikeModel::Built two = BikeModel::Make(BikeModel::Looks()[1]);   // two exhausts
    const BikeModel::Built none = BikeModel::Make(BikeModel::Looks()[5]);  // none
    const CockpitModel::Built cockpit = CockpitModel::Make();
    struct Seed {
        const char* name;
        Kind kind;
        std::vector<u8> bytes;
    };
    std::vector<Seed> seeds = {
        {"bounds", kBounds, BikeModel::BoundsBytes(two.bounds)},
        {"pivots_nine", kPivots, BikeModel::PivotsBytes(two.pivots)},
        {"pivots_seven", kPivots, BikeModel::PivotsBytes(none.pivots)},
        {"cockpit_pivots", kCockpitPivots, CockpitModel::PivotsBytes(cockpit)},
        {"revpoints", kRevPoints, CockpitModel::RevPointsBytes(cockpit.revPoints)},
        {"revpoints_reversed", kRevPoints,
         CockpitModel::RevPointsBytes({cockpit.revPoints.rbegin(), cockpit.revPoints.rend()})},
        {"speedopoints", kSpeedoPoints, CockpitModel::SpeedoPointsBytes(cockpit.speedoPoints)},
    };
    // Damaged copies: each good file cut by a byte, and counts that lie.
    const size_t good = seeds.size();
    // The count was taken before the loop because the loop itself grows the list. The seed is
    // copied, not referenced, since push_back may move the elements. All copies are named "cut",
    // and the number in front of the file name keeps them apart.
    for (size_t i = 0; i < good; ++i) {
        Seed cut = seeds[i];
        cut.bytes.pop_back();
        cut.name = "cut";
        seeds.push_back(cut);
    }
    std::vector<u8> many = BikeModel::PivotsBytes(two.pivots);
    // Overwrites the count in the first four bytes and leaves the entries alone. A size worked out
    // in 32 bits wraps with this count: times 12 it gives 0xFFFFFFF4.
    LeBytes::StoreU32(many.data(), 0xFFFFFFFFu);
    seeds.push_back({"pivots_count_huge", kPivots, many});
    std::vector<u8> revs = CockpitModel::RevPointsBytes(cockpit.revPoints);
    LeBytes::StoreU32(revs.data(), 200);
    seeds.push_back({"revpoints_count_huge", kRevPoints, revs});
    // Padding past the end is read past: the files are read from their start.
    std::vector<u8> padded = BikeModel::BoundsBytes(two.bounds);
    padded.resize(padded.size() + 5, 0xAB);
    seeds.push_back({"bounds_padded", kBounds, padded});
    // Four zero bytes are a complete count of 0 with no entries behind it.
    seeds.push_back({"pivots_empty_count", kPivots, std::vector<u8>(4, 0)});
    for (size_t i = 0; i < seeds.size(); ++i) {
        char name[96];
        std::snprintf(name, sizeof name, "%02zu_%s_%u", i, seeds[i].name, unsigned(seeds[i].kind));
        std::ofstream out(folder + "/" + name, std::ios::binary);
        // The kind goes in as a single byte, so its values must fit in one.
        out.put(char(seeds[i].kind));
        out.write(reinterpret_cast<const char*>(seeds[i].bytes.data()), std::streamsize(seeds[i].bytes.size()));
        if (!out.good()) {
            *why = std::string("cannot write ") + name;
            return false;
        }
    }
    return true;
}

}  // namespace BikeCorpus
