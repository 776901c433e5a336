// velkor_livery BASE COLOURS NUMBER INITIALS [--logo FILE] [--preview] OUT:
// builds a custom livery through the game's code on the headless OpenGL
// device (VELKOR_HEADLESS=1 without a display) from the sample data beside
// the program, and writes OUT_bike.png and OUT_rider.png (level 0 decoded)
// and OUT_levels.png (the bike's levels side by side). BASE is 0..8 or a
// base name, COLOURS "RRGGBB,RRGGBB,RRGGBB" (A, B, C), NUMBER up to three
// digits, INITIALS up to three letters; --preview builds the frontend's
// preview form. A logo file holds eight lines, one element each:
//   TYPE R G B SCALEX SCALEY ANGLE SLANTX SLANTY OFFSETX OFFSETY [TEXT]
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/files/file_system.h"
#include "graphics/device.h"
#include "graphics/game_targets.h"
#include "graphics/shader_select.h"
#include "ui/font.h"
#include "core/memory/memory_context.h"
#include "platform/gfx/png_writer.h"
#include "racers/livery/livery.h"
#include "tools/gl_pictures/gl_pictures.h"
#include "tools/liveries/livery_pictures.h"

namespace {

int Usage() {
    std::fprintf(stderr, "usage: velkor_livery BASE RRGGBB,RRGGBB,RRGGBB NUMBER INITIALS [--logo FILE] [--preview] OUT\n");
    return 2;
}

bool ReadLogo(const std::string& path, Livery::LogoText logo[Livery::kLogoElements]) {
    std::ifstream in(path);
    std::string line;
    for (u32 i = 0; i < Livery::kLogoElements; ++i) {
        if (!std::getline(in, line)) return false;
        std::istringstream words(line);
        int v[11];
        for (int& x : v) {
            if (!(words >> x)) return false;
        }
        Livery::LogoText& e = logo[i];
        e.type = u32(v[0]);
        e.colour = Livery::Colour{u8(v[1]), u8(v[2]), u8(v[3]), 255};
        e.scaleX = u8(v[4]);
        e.scaleY = u8(v[5]);
        e.angle = u8(v[6]);
        e.slantX = i8(v[7]);
        e.slantY = i8(v[8]);
        e.offsetX = i8(v[9]);
        e.offsetY = i8(v[10]);
        std::string text;
        words >> text;
        std::memset(e.text, 0, sizeof e.text);
        std::memcpy(e.text, text.data(), std::min<size_t>(text.size(), sizeof e.text));
    }
    return true;
}

bool Write(const std::string& path, const LiveryPictures::Level& level) {
    return Gfx::WritePng(path, u32(level.width), u32(level.height), level.rgba);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> words;
    std::string logoFile;
    bool preview = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--logo" && i + 1 < argc) {
            logoFile = argv[++i];
        } else if (a == "--preview") {
            preview = true;
        } else {
            words.push_back(a);
        }
    }
    if (words.size() != 5) return Usage();
    Livery::Record bike, rider;
    if (!LiveryPictures::ParseBase(words[0], &bike.base) || !LiveryPictures::ParseColours(words[1], &bike)) return Usage();
    rider = bike;
    LiveryPictures::SetText(words[2], &bike);
    LiveryPictures::SetText(words[3], &rider);
    Livery::LogoText logo[Livery::kLogoElements];
    if (!logoFile.empty() && !ReadLogo(logoFile, logo)) {
        std::fprintf(stderr, "velkor_livery: %s is not eight logo lines\n", logoFile.c_str());
        return 1;
    }
    const std::string program = std::string(argv[0]).substr(0, std::string(argv[0]).find_last_of('/') + 1);
    FileSystem::SetProgramFolder(program.empty() ? "./" : program.c_str());
    FileSystem::Start();
    std::string why;
    if (!GlPictures::StartWindowed(64, 64, &why)) {
        std::fprintf(stderr, "velkor_livery: %s\n", why.c_str());
        return 1;
    }
    // The working and shared targets the logo borrows, as the game makes them,
    // and the shaders' colour scale as a frame of the game has it.
    GameTargets::Create();
    Render::ResetPixelShaderState();
    Livery::dataPrefix = "data(noassert)|";
    // The logo's text elements draw with the game's font.
    Font::Load("fonts/eurostile_bold_26pt", 1);
    Livery::LoadCustom(preview);
    // A preview is built inside the frontend's frame.
    if (preview) Device::device->BeginScene();
    Texture* b = Livery::BuildForBike(bike, logoFile.empty() ? nullptr : logo, preview);
    if (preview) Device::device->EndScene();
    Texture* r = Livery::BuildForRider(rider, preview);
    if (!b || !r) {
        std::fprintf(stderr, "velkor_livery: the livery's files do not read\n");
        return 1;
    }
    const std::vector<LiveryPictures::Level> bikeLevels = LiveryPictures::ReadLevels(b);
    const std::vector<LiveryPictures::Level> riderLevels = LiveryPictures::ReadLevels(r);
    if (bikeLevels.empty() || riderLevels.empty()) {
        std::fprintf(stderr, "velkor_livery: the built textures do not read back\n");
        return 1;
    }
    const std::string out = words[4];
    if (!Write(out + "_bike.png", bikeLevels[0]) || !Write(out + "_rider.png", riderLevels[0]) ||
        !Write(out + "_levels.png", LiveryPictures::SideBySide(bikeLevels))) {
        std::fprintf(stderr, "velkor_livery: cannot write %s_*.png\n", out.c_str());
        return 1;
    }
    std::printf("%s: bike %dx%d, %zu levels; rider %dx%d, %zu levels\n", out.c_str(), bikeLevels[0].width,
                bikeLevels[0].height, bikeLevels.size(), riderLevels[0].width, riderLevels[0].height, riderLevels.size());
    Livery::UnloadCustom();
    return 0;
}
