#include "tools/racesim/contact_sheet.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "core/maths/vec3.h"
#include "graphics/device.h"
#include "graphics/render_frame.h"
#include "platform/gfx/png_writer.h"
#include "race/state/camera.h"
#include "race/cameras/camera_vars.h"
#include "race/state/race_clock.h"
#include "racers/bike.h"
#include "tools/gl_pictures/gl_pictures.h"

namespace RaceSim {

namespace contact_sheet {

// The kinds filmed once the race runs, in turn; the start camera (19) has
// its tile from the start sequence.
constexpr i32 kRacingKinds[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 20, 21};
constexpr i32 kRacingCount = i32(sizeof kRacingKinds / sizeof kRacingKinds[0]);

// Digits 0-9 in 3x5 cells, one row of three bits a line, top first.
constexpr u8 kDigits[10][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
};

Camera* First() { return Cameras::activeCount > 0 ? Cameras::active[0] : nullptr; }

// Switches the first camera to a kind at once, the view snapping to it.
void SwitchTo(Camera* c, i32 kind) {
    if (kind == Camera::kFreeDebug && c->target) {
        // The free camera stays where it is put: above and behind the
        // bike, looking down at it.
        const Vec3 at = c->target->position;
        c->position = at + Vec3(0, 18, 0) - c->target->forward * 22.0f;
        Vec3 look = at - c->position;
        c->forward = Vec3::Normalize(look, look);
        c->up = Vec3(0, 1, 0);
    }
    c->SetKind(kind);
    c->snap = 1;
    c->Update(false);
}

void PutPixel(std::vector<u8>* rgba, u32 width, u32 x, u32 y, u8 v) {
    const size_t i = (size_t(y) * width + x) * 4;
    if (i + 3 >= rgba->size()) return;
    (*rgba)[i] = (*rgba)[i + 1] = (*rgba)[i + 2] = v;
    (*rgba)[i + 3] = 255;
}

}  // namespace contact_sheet

void ContactSheet::DrawNumber(std::vector<u8>* rgba, u32 width, u32 x, u32 y, i32 number, u32 scale) {
    namespace cs = contact_sheet;
    char text[8];
    const i32 n = std::snprintf(text, sizeof text, "%d", std::max(number, 0));
    const u32 w = u32(n) * 4 * scale + scale, h = 7 * scale;
    for (u32 j = 0; j < h; ++j) {
        for (u32 i = 0; i < w; ++i) cs::PutPixel(rgba, width, x + i, y + j, 16);
    }
    for (i32 c = 0; c < n; ++c) {
        const u8* glyph = cs::kDigits[text[c] - '0'];
        for (u32 row = 0; row < 5; ++row) {
            for (u32 col = 0; col < 3; ++col) {
                if (!(glyph[row] & (4u >> col))) continue;
                for (u32 j = 0; j < scale; ++j) {
                    for (u32 i = 0; i < scale; ++i) {
                        cs::PutPixel(rgba, width, x + scale + (u32(c) * 4 + col) * scale + i,
                                     y + scale + row * scale + j, 255);
                    }
                }
            }
        }
    }
}

void ContactSheet::MakeTile(const std::vector<u8>& rgba, u32 width, u32 height, i32 kind, std::vector<u8>* tile) {
    tile->assign(size_t(kTileWidth) * kTileHeight * 4, 0);
    if (width == 0 || height == 0 || rgba.size() < size_t(width) * height * 4) return;
    for (u32 ty = 0; ty < kTileHeight; ++ty) {
        const u32 y0 = ty * height / kTileHeight, y1 = std::max(y0 + 1, (ty + 1) * height / kTileHeight);
        for (u32 tx = 0; tx < kTileWidth; ++tx) {
            const u32 x0 = tx * width / kTileWidth, x1 = std::max(x0 + 1, (tx + 1) * width / kTileWidth);
            u32 sum[3] = {0, 0, 0}, count = 0;
            for (u32 y = y0; y < y1; ++y) {
                for (u32 x = x0; x < x1; ++x) {
                    const u8* p = &rgba[(size_t(y) * width + x) * 4];
                    for (int k = 0; k < 3; ++k) sum[k] += p[k];
                    ++count;
                }
            }
            u8* q = &(*tile)[(size_t(ty) * kTileWidth + tx) * 4];
            for (int k = 0; k < 3; ++k) q[k] = u8(sum[k] / count);
            q[3] = 255;
        }
    }
    DrawNumber(tile, kTileWidth, 2, 2, kind, 2);
}

bool ContactSheet::Take(i32 kind) {
    Render::RenderFrame(true);
    const u32 w = Device::presentParams.BackBufferWidth, h = Device::presentParams.BackBufferHeight;
    std::vector<u8> rgba;
    if (!GlPictures::ReadFrontRgba(w, h, &rgba)) return false;
    MakeTile(rgba, w, h, kind, &tiles_[kind]);
    if (!took_[kind]) ++taken_;
    took_[kind] = true;
    return true;
}

bool ContactSheet::Step() {
    namespace cs = contact_sheet;
    Camera* c = cs::First();
    if (!c || Done()) return true;
    // The kinds are the sheet's: the director neither cuts nor changes bikes.
    CameraVars::autoswitchCamera.Set(false);
    CameraVars::autoswitchBike.Set(false);
    const i32 phase = RaceClock::phase;
    // The start camera well into the start sequence, once the picture has
    // faded in.
    if (!took_[Camera::kStart] && phase >= RaceClock::kUmbrellaGirls && phase <= RaceClock::kStartingLights &&
        c->kind == Camera::kStart && ++startSteps_ == kStartSteps) {
        return Take(Camera::kStart);
    }
    if (phase < RaceClock::kRacing) return true;
    const i32 s = racingSteps_++;
    const i32 slot = s / kStepsPerKind, within = s % kStepsPerKind;
    // After the racing kinds, the start camera when the race had no start
    // sequence to film.
    const i32 kind = slot < cs::kRacingCount ? cs::kRacingKinds[slot] : Camera::kStart;
    if (slot > cs::kRacingCount) return true;
    if (within == 0) {
        cs::SwitchTo(c, kind);
    } else if (c->kind != kind) {
        c->requestedKind = kind;  // a kind that let go of its view is held
    }
    if (within == kStepsPerKind - 1 && !took_[kind]) return Take(kind);
    return true;
}

bool ContactSheet::Write(std::string* why) const {
    const u32 w = kTileWidth * kColumns, h = kTileHeight * kRows;
    std::vector<u8> sheet(size_t(w) * h * 4, 0);
    for (size_t i = 3; i < sheet.size(); i += 4) sheet[i] = 255;
    for (i32 k = 0; k < kKinds; ++k) {
        if (!took_[k]) continue;
        const u32 ox = u32(k % kColumns) * kTileWidth, oy = u32(k / kColumns) * kTileHeight;
        for (u32 y = 0; y < kTileHeight; ++y) {
            std::copy_n(&tiles_[k][size_t(y) * kTileWidth * 4], kTileWidth * 4, &sheet[(size_t(oy + y) * w + ox) * 4]);
        }
    }
    if (!Gfx::WritePng(path_, w, h, sheet)) {
        *why = path_ + " could not be written";
        return false;
    }
    return true;
}

}  // namespace RaceSim
