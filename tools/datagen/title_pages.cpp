// The attract sequence's title pages and its logo and title videos
// (tools/title_pages).
#include <cstdio>
#include <string>

#include "tools/datagen/generator.h"
#include "tools/title_pages/title_pages.h"

namespace {

bool GenerateTitlePages(const std::string& root) {
    std::string error;
    if (!TitlePages::WritePages(root, &error) || !TitlePages::WriteVideos(root, &error)) {
        std::fprintf(stderr, "datagen: title pages: %s\n", error.c_str());
        return false;
    }
    return true;
}

DataGen::Generator g_titlePages("title pages", GenerateTitlePages);

}  // namespace
