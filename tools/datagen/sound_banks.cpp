// The wave banks: every bank the game and the mini-games load, made by our
// wave-bank tool from the recipes in tools/xwb/banks into pcdata/sounds/.
// Each recipe must hold its bank's samples in the order of their sample
// numbers, under the names the sample table gives them.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "sound/sample_table.h"
#include "tools/datagen/generator.h"
#include "tools/xwb/bank_writer.h"

namespace {

struct BankFile {
    const char* name;  // recipe and bank file name, without extension
    u32 firstId;
    u32 count;
};

const BankFile kBanks[] = {
    {"samples_velkor", 0, 68}, {"samples_fish", 68, 4},    {"samples_speed", 72, 5},
    {"samples_cupid", 77, 9},  {"samples_pinball", 86, 3},
};

bool CheckNames(const BankFile& bank, const Xwb::BankRecipe& recipe) {
    if (recipe.samples.size() != bank.count) {
        std::fprintf(stderr, "datagen: %s has %zu samples, not %u\n", bank.name, recipe.samples.size(), bank.count);
        return false;
    }
    for (u32 i = 0; i < bank.count; ++i) {
        const char* expected = Sound::NameOf(bank.firstId + i);
        if (recipe.samples[i].name != expected) {
            std::fprintf(stderr, "datagen: %s sample %u is %s, not %s\n", bank.name, bank.firstId + i,
                         recipe.samples[i].name.c_str(), expected);
            return false;
        }
    }
    return true;
}

bool GenerateBanks(const std::string& root) {
    for (const BankFile& bank : kBanks) {
        const std::string recipePath = std::string(VELKOR_XWB_RECIPE_DIR) + "/" + bank.name + ".txt";
        std::ifstream in(recipePath, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        Xwb::BankRecipe recipe;
        std::string error;
        if (!in || !Xwb::ParseRecipe(text.str(), &recipe, &error)) {
            std::fprintf(stderr, "datagen: %s: %s\n", recipePath.c_str(), in ? error.c_str() : "cannot read");
            return false;
        }
        if (!CheckNames(bank, recipe)) return false;
        if (!Xwb::MakeBankFile(recipePath, root + "pcdata/sounds/" + bank.name + ".xwb", &error)) {
            std::fprintf(stderr, "datagen: %s\n", error.c_str());
            return false;
        }
    }
    return true;
}

DataGen::Generator g_banks("wave banks", GenerateBanks);

}  // namespace
