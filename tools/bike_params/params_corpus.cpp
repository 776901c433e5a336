/*
 * Builds the seeds in memory and writes each one to its own file. The list opens with the text of
 * the files MakeFiles gives, one by one and then joined, and goes on with small hand-made texts
 * that each gather one family of damage. Nothing is parsed here, so a seed carries no expected
 * result. The bytes depend on MakeFiles alone, and a change to a model's values therefore changes
 * the good seeds too.
 */
#include "tools/bike_params/params_corpus.h"

#include <filesystem>
#include <fstream>

#include "tools/bike_params/bike_models.h"

namespace BikeParamsGen {

std::vector<std::pair<std::string, std::string>> CorpusSeeds() {
    std::vector<std::pair<std::string, std::string>> seeds;
    std::string all;
    for (const ParamsFile& f : MakeFiles()) {
        seeds.emplace_back("good_" + f.Name(), f.Text());
        // ParamsFile ends each of its lines with a newline, so the texts can be joined without a
        // separator and no two settings run together.
        all += f.Text();
    }
    seeds.emplace_back("good_all_files_in_one.params", all);
    seeds.emplace_back("empty.params", "");
    // These are well-formed numbers of absurd size. 99999999999 does not fit a 32-bit integer,
    // while 1e38 still fits a 32-bit float but overflows to infinity once it is squared.
    seeds.emplace_back("out_of_range.params",
                       "bike/data/body/Mass = 1e30\n"
                       "bike/data/body/Width = -1e30\n"
                       "bike/data/gearbox/NGears = 99999999999\n"
                       "bike/data/gearbox/Ratio = [ -50, 50, 1e38, -1e38, 0 ]\n"
                       "bike/data/engine/MaxRevs = -20000\n"
                       "bike/coll/num_spheres = 1000\n"
                       "bike/coll/sphere/3/r = -4\n"
                       "bike/data/wheels/0/Axis = ( 1e38, -1e38, 1e38 )\n"
                       "brindle/slipstream/peak_speed = 5000\n");
    // The C library's strtod accepts "nan" and "inf", and NaN fails every ordered comparison, so a
    // plain range test can let it through. The rest start like numbers and stop short, or are
    // words.
    seeds.emplace_back("not_numbers.params",
                       "bike/data/body/Mass = nan\n"
                       "bike/data/body/Friction = inf\n"
                       "bike/data/body/Hardness = -\n"
                       "bike/data/body/Width = 1e\n"
                       "bike/data/engine/BinData = [ abc, -, ., 1.2.3, --4 ]\n"
                       "bike/data/wheels/1/Offset = ( x, , )\n"
                       "bike/data/gearbox/NGears = seven\n"
                       "bike/coll/activate = maybe\n");
    // The first line comes to 2034 characters and 401 values. The Mass line after it exercises how
    // reading goes on behind an overlong line.
    std::string longList = "bike/data/brakes/0/BinData = [ ";
    for (int i = 0; i < 400; ++i) longList += "0.5, ";
    longList += "1 ]\nbike/data/body/Mass = 1.5\n";
    seeds.emplace_back("long_line_and_list.params", longList);
    // The clauses lack in turn a key, the values, a known key, the colon, a closing bracket, the
    // second value and the right number of components. The last lines have a clause without a
    // setting, then no path.
    seeds.emplace_back("broken_blends.params",
                       "bike/data/body/Mass = 1 #!\n"
                       "bike/data/body/Mass = 1 #! ca\n"
                       "bike/data/body/Mass = 1 #! zz: 0.5 1.5\n"
                       "bike/data/body/Mass = 1 #! n 0.5 1.5\n"
                       "bike/data/lean/angle/Curve = [ 1 ] #! th: [ 0.5, 0.6\n"
                       "bike/data/lean/angle/Max = 50 #! bt: 40\n"
                       "bike/data/wheels/0/Offset = ( 0, 1, 0 ) #! tr: ( 1 ) ( 2, 3, 4, 5 )\n"
                       "#! ca: 1 2\n"
                       "= 5\n"
                       " = \n");
    // Zeros stand where a range or a scale is expected, and counts disagree with their tables: ten
    // gears with an empty Ratio list, ten spheres with none described. The second brake's range
    // runs backwards, from 100 down to 0.
    seeds.emplace_back("zero_ranges_and_empty_tables.params",
                       "bike/data/lean/angle/VelMax = 0\n"
                       "bike/data/lean/angle/Max = 0\n"
                       "bike/data/lean/angle/Curve = [ ]\n"
                       "bike/data/engine/MaxRevs = 0\n"
                       "bike/data/engine/BinData = [ 1 ]\n"
                       "bike/data/gearbox/NGears = 10\n"
                       "bike/data/gearbox/Ratio = [ ]\n"
                       "bike/data/gearbox/UpShiftRPM = [ ]\n"
                       "bike/data/gearbox/RatioMultiplier = 0\n"
                       "bike/data/brakes/0/MaxVel = 0\n"
                       "bike/data/brakes/1/MinVel = 100\n"
                       "bike/data/brakes/1/MaxVel = 0\n"
                       "bike/data/engine/TorqueBoost = [ ]\n"
                       "bike/data/body/Mass = 0\n"
                       "bike/data/body/Length = 0\n"
                       "bike/data/coll/length = -5\n"
                       "bike/coll/num_spheres = 10\n");
    seeds.emplace_back("crlf_line_ends.params",
                       "bike/data/body/Mass = 1.2\r\nbike/data/engine/MaxRevs = 13000\r\n"
                       "bike/data/gearbox/Ratio = [ 0, 3, 2 ]\r\n");
    // There is no newline character in this seed, so a reader that splits at newlines alone sees
    // both settings as one line.
    seeds.emplace_back("cr_only_line_ends.params", "bike/data/body/Mass = 0.8\rbike/data/engine/MinRevs = 900\r");
    std::string binary;
    // 37 is odd, so each run of 256 steps meets every byte value once: 11, 48, 85 and so on. The
    // 512 bytes hold each value twice, zero bytes and line ends included.
    for (int i = 0; i < 512; ++i) binary += char((i * 37 + 11) & 0xFF);
    seeds.emplace_back("binary.params", binary);
    return seeds;
}

bool WriteCorpus(const std::string& folder, std::string* why) {
    std::error_code ec;
    // The overload with an error code does not throw. If the folder cannot be made, opening the
    // first file below fails and that is what gets reported.
    std::filesystem::create_directories(folder, ec);
    for (const auto& [name, bytes] : CorpusSeeds()) {
        // Binary mode keeps the line ends of the CR and CRLF seeds as they are on platforms that
        // translate newlines.
        std::ofstream out(folder + name, std::ios::binary);
        out << bytes;
        // A stream that failed to open stays failed, so one test covers opening and writing. The
        // first failure stops the run and leaves the earlier seeds on disk.
        if (!out.good()) {
            *why = "cannot write " + folder + name;
            return false;
        }
    }
    return true;
}

}  // namespace BikeParamsGen
