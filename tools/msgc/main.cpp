// velkor_msgc [-f FALLBACK.txt] -o OUT.msg SOURCE.txt: compiles a text source
// into a message file; texts the source lacks come from the fallback source
// (the English texts, for a language not yet fully translated).
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "core/text/text_ids.h"
#include "tools/msgc/msgc.h"

namespace {

// Reports its own errors, so main only has to turn false into an exit code. The file is read as
// raw bytes; Parse drops the carriage returns of Windows line ends itself.
bool ReadSource(const std::string& path, Msgc::Source* source) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "velkor_msgc: cannot read %s\n", path.c_str());
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    if (!Msgc::Parse(text.str(), source, &error)) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

}  // namespace

// Exits with 2 for a bad command line and 1 when a file cannot be read, parsed or written.
// Placeholder warnings leave the exit code at 0.
int main(int argc, char** argv) {
    std::string fallbackPath, outPath, sourcePath;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-f" && i + 1 < argc) {
            fallbackPath = argv[++i];
        } else if (arg == "-o" && i + 1 < argc) {
            outPath = argv[++i];
        } else if (sourcePath.empty() && arg[0] != '-') {
            sourcePath = arg;
        } else {
            // A second source, an unknown option or an option without its value ends up here; the
            // empty path then leads to the usage text.
            sourcePath.clear();
            break;
        }
    }
    if (sourcePath.empty() || outPath.empty()) {
        std::fprintf(stderr, "usage: velkor_msgc [-f FALLBACK.txt] -o OUT.msg SOURCE.txt\n");
        return 2;
    }
    Msgc::Source source;
    if (!ReadSource(sourcePath, &source)) return 1;
    if (!fallbackPath.empty()) {
        Msgc::Source fallback;
        if (!ReadSource(fallbackPath, &fallback)) return 1;
        // Merging comes before the check and the build, so fallback texts are checked for
        // placeholders as well.
        source = Msgc::Merge(source, fallback);
    }
    for (const std::string& warning : Msgc::CheckPlaceholders(source, TextIds::PlaceholdersOf)) {
        std::fprintf(stderr, "%s: warning: %s\n", sourcePath.c_str(), warning.c_str());
    }
    const std::vector<u8> bytes = Msgc::Build(source);
    std::FILE* out = std::fopen(outPath.c_str(), "wb");
    bool ok = out && std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    // Closing flushes the last buffered bytes and can itself fail, so its result counts. It stands
    // left of the && so that the file is closed even after a short write.
    if (out) ok = std::fclose(out) == 0 && ok;
    if (!ok) {
        std::fprintf(stderr, "velkor_msgc: cannot write %s\n", outPath.c_str());
        return 1;
    }
    return 0;
}
