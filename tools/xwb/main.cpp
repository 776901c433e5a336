// velkor_xwb RECIPE OUT.xwb: makes a wave bank from a recipe (the recipe's
// syntax is in tools/xwb/recipe.h).
#include <cstdio>
#include <string>

#include "tools/xwb/bank_writer.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: velkor_xwb RECIPE OUT.xwb\n");
        return 2;
    }
    std::string error;
    if (!Xwb::MakeBankFile(argv[1], argv[2], &error)) {
        std::fprintf(stderr, "velkor_xwb: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
