// The videos: the champion's clip under "end.vid", and our test-pattern
// clip (tools/video) under any other name the game opens a movie by that
// has no clip of its own: the logos and the title (datagen/title_pages.cpp),
// the frontend's background (datagen/frontend.cpp) and the circuits'
// flights (datagen/circuits.cpp) are made elsewhere.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/datagen/generator.h"
#include "tools/frontend_art/frontend_art.h"
#include "tools/title_pages/title_pages.h"
#include "tools/video/movie_writer.h"
#include "track/circuit_table.h"

namespace {

bool GenerateVideos(const std::string& root) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!Movie::EncodeTestClip(Movie::ClipShape{}, &bytes, &error)) {
        std::fprintf(stderr, "datagen: videos: %s\n", error.c_str());
        return false;
    }
    Movie::ClipShape champion;
    champion.width = 256;
    champion.height = 192;
    champion.frames = 100;
    champion.quality = 40;
    std::vector<std::uint8_t> end;
    if (!Movie::EncodeChampionClip(champion, &end, &error)) {
        std::fprintf(stderr, "datagen: videos: %s\n", error.c_str());
        return false;
    }
    const std::string endName = "pcdata/videos/end.vid";
    if (!DataGen::WriteFile(root + endName, end.data(), end.size())) return false;
    std::vector<std::string> own = TitlePages::VideoFiles();
    for (const std::string& name : FrontendArt::VideoFiles()) own.push_back(name);
    for (i32 row = 0; row < CircuitTable::kRows; ++row) own.push_back(Movie::CircuitMovieFile(row));
    own.push_back(endName);
    for (const std::string& name : Movie::GameMovieFiles()) {
        if (std::find(own.begin(), own.end(), name) != own.end()) continue;
        if (!DataGen::WriteFile(root + name, bytes.data(), bytes.size())) return false;
    }
    return true;
}

DataGen::Generator g_videos("videos", GenerateVideos);

}  // namespace
