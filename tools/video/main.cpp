// velkor_video OUT.vid [FRAMES [WIDTH HEIGHT]]: writes the test-pattern clip
// (the frame number in digits and code cells, 25 frames a second).
// velkor_video --corpus FOLDER: writes the movie reader's fuzz seeds.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/video/movie_writer.h"

int main(int argc, char** argv) {
    std::string error;
    // Tested before the clip's own arguments, because OUT.vid FRAMES also makes an argc of 3.
    if (argc == 3 && std::string(argv[1]) == "--corpus") {
        if (Movie::WriteCorpus(argv[2], &error)) return 0;
        std::fprintf(stderr, "velkor_video: %s\n", error.c_str());
        return 1;
    }
    // An argc of 4 is refused: a width needs its height.
    if (argc != 2 && argc != 3 && argc != 5) {
        std::fprintf(stderr, "usage: velkor_video OUT.vid [FRAMES [WIDTH HEIGHT]] | --corpus FOLDER\n");
        return 2;
    }
    // Arguments left out keep the defaults of ClipShape.
    Movie::ClipShape shape;
    if (argc >= 3) shape.frames = std::uint32_t(std::strtoul(argv[2], nullptr, 10));
    if (argc == 5) {
        shape.width = std::uint32_t(std::strtoul(argv[3], nullptr, 10));
        shape.height = std::uint32_t(std::strtoul(argv[4], nullptr, 10));
    }
    // Text that is not a number reads as 0 from strtoul, so it is refused here as well.
    if (shape.frames == 0 || shape.frames > 255) {
        std::fprintf(stderr, "velkor_video: 1 to 255 frames (the code cells hold eight bits)\n");
        return 2;
    }
    std::vector<std::uint8_t> bytes;
    if (!Movie::EncodeTestClip(shape, &bytes, &error)) {
        std::fprintf(stderr, "velkor_video: %s\n", error.c_str());
        return 1;
    }
    std::FILE* f = std::fopen(argv[1], "wb");
    // The result of fclose counts too, since buffered bytes may reach the disk only then and a
    // full disk would show up there.
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0) {
        std::fprintf(stderr, "velkor_video: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
