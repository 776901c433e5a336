// Writes the launcher's picture and icons as a C++ source file that the
// launcher compiles in: velkor_launcher_art OUT.cpp
#include <cstdio>
#include <string>

#include "tools/launcher_art/art.h"

namespace {

// Every byte as a three-digit octal escape, so no escape runs into the next
// character; lines of 32 bytes.
void WritePixels(std::FILE* out, const LauncherArt::Image& image) {
    const std::size_t n = image.pixels.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i % 32 == 0) std::fputs(i ? "\"\n    \"" : "    \"", out);
        std::fprintf(out, "\\%03o", unsigned(image.pixels[i]));
    }
    std::fputs("\"", out);
}

void WriteImage(std::FILE* out, const LauncherArt::Image& image) {
    std::fprintf(out, "{%d, %d, %d,\n   reinterpret_cast<const unsigned char*>(\n", image.width, image.height,
                 image.channels);
    WritePixels(out, image);
    std::fputs(")}", out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: velkor_launcher_art OUT.cpp\n");
        return 2;
    }
    const std::string path = argv[1];
    const std::string temp = path + ".tmp";
    std::FILE* out = std::fopen(temp.c_str(), "w");
    if (!out) {
        std::perror(temp.c_str());
        return 1;
    }
    std::fputs("// Made by velkor_launcher_art from tools/launcher_art: not to be edited.\n"
               "#include \"launcher/gtk/launcher_art.h\"\n\nnamespace LauncherArtData {\n\nconst ArtImage kPicture = ",
               out);
    WriteImage(out, LauncherArt::DrawPicture());
    std::fputs(";\n\nconst ArtImage kIcons[kIconCount] = {\n", out);
    for (int size : LauncherArt::kIconSizes) {
        WriteImage(out, LauncherArt::DrawIcon(size));
        std::fputs(",\n", out);
    }
    std::fputs("};\n\n}  // namespace LauncherArtData\n", out);
    const bool ok = std::ferror(out) == 0;
    if (std::fclose(out) != 0 || !ok || std::rename(temp.c_str(), path.c_str()) != 0) {
        std::perror(path.c_str());
        return 1;
    }
    return 0;
}
