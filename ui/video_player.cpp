/*
 * Plays one movie at a time into a texture and draws that texture as a quad. Init creates the
 * texture and comes first, Open attaches a movie, and Decode, meant to run once per 1/60 s step,
 * advances it and uploads new pictures for Draw. They share the one state g, so opening a movie
 * closes the one before, while the texture stays for the next.
 */
#include "ui/video_player.h"

#include <string>

#include "core/files/file_system.h"
#include "core/shell/log.h"
#include "graphics/device.h"
#include "graphics/device_resources.h"
#include "graphics/dynamic_vertices.h"
#include "graphics/render_flags.h"
#include "graphics/texture.h"
#include "platform/video/movie_decoder.h"
#include "ui/colour.h"
#include "ui/draw_2d.h"
#include "ui/sprites.h"

namespace VideoPlayer {

namespace {

// The steps of a second that show no new frame: one in six is skipped and
// every other one of the rest shows the frame, 60 x 5/6 x 1/2 = 25.
constexpr i32 kSkipAfter = 5;

struct State {
    Plat::Movie* movie = nullptr;
    bool loop = false;
    bool paused = false;
    bool frameShown = true;
    i32 stepCounter = 0;
    u32 width = 0, height = 0;
    f32 duration = 0.0f;
    f32 remaining = 0.0f;
    f32 x = 0.0f, y = 0.0f, w = 1.0f, h = 0.75f;
    u8 brightness = 255, fade = 0;
    Texture* texture = nullptr;
};
State g;

// Copies the decoded picture into level 0 of the texture.
void Upload() {
    if (!g.texture || !g.texture->texture) return;
    auto* texture = static_cast<IDirect3DTexture9*>(g.texture->texture);
    IDirect3DSurface9* surface = nullptr;
    if (FAILED(texture->GetSurfaceLevel(0, &surface)) || !surface) return;
    D3DLOCKED_RECT locked{};
    if (SUCCEEDED(surface->LockRect(&locked, nullptr, 0)) && locked.pBits && locked.Pitch > 0) {
        // The picture may be taller than the texture; rows past its height are left out so that
        // the copy stays inside the locked memory.
        const u32 rows = g.height < kTextureHeight ? g.height : kTextureHeight;
        Plat::CopyFrameRgb565(g.movie, static_cast<u8*>(locked.pBits), u32(locked.Pitch), rows);
        surface->UnlockRect();
    }
    surface->Release();
}

}  // namespace

void Init() {
    Close();
    // The movie is closed before this, since the reset drops the pointer to it.
    g = State{};
    // A managed texture: the processor rewrites it every frame and it
    // outlives a device reset.
    IDirect3DTexture9* texture = Device::CreateTexture(kTextureWidth, kTextureHeight, 1, 5);
    g.texture = texture ? Texture::WrapDeviceTexture(texture, Texture::kDynamicFlag) : nullptr;
}

void Open(const char* name, bool loop) {
    Close();
    g.loop = loop;
    g.paused = false;
    g.frameShown = true;
    g.stepCounter = 0;
    char path[512];
    // Logged as it stands when the path cannot be resolved, because OpenMovie is then not reached.
    std::string error = "unknown mount";
    if (name && FileSystem::RealPath(name, path, sizeof path)) g.movie = Plat::OpenMovie(path, &error);
    if (!g.movie) {
        Log::Printf("Failed to open video \"%s\": %s\n", name ? name : "", error.c_str());
        g.width = g.height = 0;
        g.duration = g.remaining = 0.0f;
        return;
    }
    const Plat::MovieInfo& info = Plat::Info(g.movie);
    g.width = info.width;
    g.height = info.height;
    g.duration = f32(info.frameCount) * kFrameSeconds;
    g.remaining = g.duration;
}

void Decode() {
    if (!g.movie) return;
    const Plat::MovieInfo& info = Plat::Info(g.movie);
    if (!g.loop && info.currentFrame >= info.frameCount) {
        // Past the last frame the duration shrinks by one step per call, so TimeLeft keeps falling
        // after the end. This comes before the pause test and so goes on while paused.
        g.duration -= 1.0f / 60.0f;
        return;
    }
    if (g.paused) return;
    // Steps 1 to 5 pass and the sixth is dropped. Of 12 steps ten pass, and frameShown alternates
    // across them, giving 5 frames.
    if (++g.stepCounter > kSkipAfter) {
        g.stepCounter = 0;
        return;
    }
    // True after Open, so the first step clears it and the second one decodes.
    if (g.frameShown) {
        g.frameShown = false;
        return;
    }
    g.frameShown = true;
    // A failed decode keeps the old picture, but the movie still moves on, which holds the timing.
    if (Plat::DecodeFrame(g.movie)) Upload();
    Plat::NextFrame(g.movie, g.loop);
}

void TextureRect(u32 width, u32 height, f32* u0, f32* v0, f32* u1, f32* v1) {
    *u0 = 0.01f;
    *v0 = 0.01f;
    *u1 = f32(i32(width) - 1) / f32(kTextureWidth) - 0.01f;
    *v1 = f32(i32(height) - 1) / f32(kTextureHeight) - 0.01f;
}

void Draw() {
    if (!g.movie || !g.texture) return;
    // Primitives already pending are flushed before the flags change, so that they do not take on
    // the movie's blend mode.
    Render::FlushDynamicVertices(2);
    const u32 saved = Render::GetRenderFlags();
    Render::SetRenderFlags(RenderFlags::BlendMode(5), RenderFlags::kBlendBits);
    Vec2 uvMin{}, uvMax{};
    TextureRect(g.width, g.height, &uvMin.x, &uvMin.y, &uvMax.x, &uvMax.y);
    Colour colour;
    // Full brightness gives 127 per channel, and a fade of 255 gives alpha 0.
    Colour::Set(colour, u8(g.brightness / 2), u8(g.brightness / 2), u8(g.brightness / 2), u8(255 - g.fade));
    UiSprite::DrawEx(Vec2{g.x, g.y}, Vec2{g.x + g.w, g.y + g.h}, g.texture, uvMin, uvMax, colour, 0);
    Ui2D::End();
    Render::SetRenderFlags(saved);
}

void SetRect(f32 x, f32 y, f32 w, f32 h) {
    g.x = x;
    g.y = y;
    g.w = w;
    g.h = h;
}

void SetFlags(u8 brightness, u8 fade) {
    g.brightness = brightness;
    g.fade = fade;
}

void Pause() { g.paused = true; }

void Resume() { g.paused = false; }

f32 TimeLeft() {
    // Refreshed while a movie is open; after Close the last computed value is returned.
    if (g.movie) g.remaining = g.duration - f32(Plat::Info(g.movie).currentFrame) * kFrameSeconds;
    return g.remaining;
}

f32 Position() { return g.movie ? f32(Plat::Info(g.movie).currentFrame) * kFrameSeconds : 0.0f; }

void Close() {
    if (g.movie) Plat::CloseMovie(g.movie);
    // Cleared so that a second Close does nothing; the texture, size and times remain.
    g.movie = nullptr;
}

void Shutdown() { Close(); }

bool IsOpen() { return g.movie != nullptr; }

Texture* GetTexture() { return g.texture; }

u32 MovieWidth() { return g.width; }

u32 MovieHeight() { return g.height; }

}  // namespace VideoPlayer
