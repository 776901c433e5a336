// The videos: our test-pattern clip (tools/video) under every name the game
// opens a movie by, but the logos and the title (datagen/title_pages.cpp).
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/datagen/generator.h"
#include "tools/title_pages/title_pages.h"
#include "tools/video/movie_writer.h"

namespace {

bool GenerateVideos(const std::string& root) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!Movie::EncodeTestClip(Movie::ClipShape{}, &bytes, &error)) {
        std::fprintf(stderr, "datagen: videos: %s\n", error.c_str());
        return false;
    }
    const std::vector<std::string> own = TitlePages::VideoFiles();
    for (const std::string& name : Movie::GameMovieFiles()) {
        // The logos and the title have clips of their own.
        if (std::find(own.begin(), own.end(), name) != own.end()) continue;
        if (!DataGen::WriteFile(root + name, bytes.data(), bytes.size())) return false;
    }
    return true;
}

DataGen::Generator g_videos("videos", GenerateVideos);

}  // namespace
