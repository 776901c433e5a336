// velkor_ark_pack [--members auto|stored|lzss|lzhuf] [--index stored|lzss|lzhuf] OUT.ark FOLDER
// Packs the files directly inside FOLDER into the archive OUT.ark.
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/ark_pack/ark_writer.h"

namespace {

// Returns -1 for auto and -2 for an unknown name, so callers can accept or refuse auto by
// comparing against -1 or 0.
int MethodByName(const char* name) {
    if (std::strcmp(name, "auto") == 0) return -1;
    if (std::strcmp(name, "stored") == 0) return 0;
    if (std::strcmp(name, "lzss") == 0) return 1;
    if (std::strcmp(name, "lzhuf") == 0) return 2;
    return -2;
}

int Usage() {
    std::fprintf(stderr, "usage: velkor_ark_pack [--members auto|stored|lzss|lzhuf] [--index stored|lzss|lzhuf] "
                         "OUT.ark FOLDER\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    ArkPack::Options options;
    int i = 1;
    // Options come in pairs, so the loop needs a value after each name before it reads one.
    for (; i + 1 < argc && argv[i][0] == '-' && argv[i][1] == '-'; i += 2) {
        const int method = MethodByName(argv[i + 1]);
        // Only --members takes auto; "--index auto" gives -1, fails both tests and ends in the
        // usage text.
        if (std::strcmp(argv[i], "--members") == 0 && method >= -1) {
            options.memberMethod = method;
        } else if (std::strcmp(argv[i], "--index") == 0 && method >= 0) {
            options.indexMethod = u32(method);
        } else {
            return Usage();
        }
    }
    // Exactly two arguments must remain: the archive first, then the folder, which PackFolder
    // takes in the opposite order.
    if (argc - i != 2) return Usage();
    std::string error;
    if (!ArkPack::PackFolder(argv[i + 1], argv[i], options, &error)) {
        std::fprintf(stderr, "velkor_ark_pack: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
