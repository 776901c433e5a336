/*
 * Finds the pictures for icon codes in text and draws them from a small queue. Alloc makes the
 * texture table, Load fills it and Forget drops it; without the table, Load and SetTexture do
 * nothing. QueueIcon settles an icon's picture and fade at once, and DrawQueuedIcons draws what is
 * waiting. Drawing does not empty the queue, so ClearIcons must be called before the next round.
 */
#include "ui/frontend_icons.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "core/files/file_task.h"
#include "core/memory/memory_context.h"
#include "graphics/texture.h"
#include "ui/draw_2d.h"
#include "ui/key_caps.h"
#include "ui/sprites.h"

namespace FrontendIcons {

// A code's place here is its texture slot, so this order must match the files in Load. A code less
// 1792 is the button's character: 1857 gives 65, 'A'.
const u32 kIconCodes[kIconCount] = {1857, 1858, 1859, 1892, 1902, 1878, 1880, 1881, 1900, 1909, 1877};
Texture* networkSignal = nullptr;
Texture* networkTransmitter = nullptr;
Texture* padlockSmall = nullptr;

namespace {

Texture** g_iconTextures = nullptr;

struct IconTextureFile {
    Texture** slot;
    const char* path;
};

}  // namespace

void Alloc() {
    g_iconTextures = static_cast<Texture**>(Mem::Alloc(sizeof(Texture*) * kIconCount));
    // The slots start null so that a lookup between Alloc and Load finds no picture.
    if (g_iconTextures) std::fill(g_iconTextures, g_iconTextures + kIconCount, nullptr);
}

void Load() {
    // Without the table the three single pictures are not loaded either.
    if (!g_iconTextures) return;
    IconTextureFile files[kIconCount + 3] = {
        {&g_iconTextures[0], "frontend/pc_a_button.tex"},
        {&g_iconTextures[1], "frontend/pc_b_button.tex"},
        {&g_iconTextures[2], "frontend/pc_c_button.tex"},
        {&g_iconTextures[3], "frontend/pc_del_button.tex"},
        {&g_iconTextures[4], "frontend/pc_numpad_button.tex"},
        {&g_iconTextures[5], "frontend/pc_v_button.tex"},
        {&g_iconTextures[6], "frontend/pc_x_button.tex"},
        {&g_iconTextures[7], "frontend/pc_y_button.tex"},
        {&g_iconTextures[8], "frontend/pc_left_right_button.tex"},
        {&g_iconTextures[9], "frontend/pc_up_down_button.tex"},
        {&g_iconTextures[10], "frontend/pc_up_down_left_right_button.tex"},
        {&networkSignal, "frontend/network_signal.tex"},
        {&networkTransmitter, "frontend/network_transmitter.tex"},
        {&padlockSmall, "frontend/padlocksmall.tex"},
    };
    // Sorting changes only the order of loading, as each entry carries the address of its own
    // slot.
    std::sort(std::begin(files), std::end(files),
              [](const IconTextureFile& a, const IconTextureFile& b) { return std::strcmp(a.path, b.path) < 0; });
    for (const IconTextureFile& f : files) {
        char path[128];
        std::snprintf(path, sizeof path, "data(noassert)|%s", f.path);
        FileReader reader;
        *f.slot = nullptr;
        if (!reader.Open(path) || !reader.Stream()) continue;
        Texture* t = Texture::Load(reader.Stream(), false);
        *f.slot = t && t->texture ? t : nullptr;
    }
}

void Forget() {
    g_iconTextures = nullptr;
    networkSignal = networkTransmitter = padlockSmall = nullptr;
}

void SetTexture(u32 slot, Texture* texture) {
    if (g_iconTextures && slot < kIconCount) g_iconTextures[slot] = texture;
}

bool IsIcon(u32 code) {
    if (code < kFirstIconCode || code > kLastIconCode) return false;
    return std::find(std::begin(kIconCodes), std::end(kIconCodes), code) != std::end(kIconCodes);
}

// For 'u', 117 + 1792 = 1909 stands at place 9, the up-down picture.
Texture* TextureForButton(u32 c) {
    if (!g_iconTextures) return nullptr;
    for (u32 i = 0; i < kIconCount; ++i) {
        if (kIconCodes[i] == c + kFirstIconCode) return g_iconTextures[i];
    }
    return nullptr;
}

}  // namespace FrontendIcons

namespace UiText {

namespace {
struct QueuedTextIcon {
    f32 x, y, alpha;
    Texture* texture;
    char glyph;   // the button the icon shows
    bool keyCap;  // drawn as the keyboard's key
};
QueuedTextIcon g_queuedIcons[kMaxQueuedIcons];
u32 g_queuedIconCount = 0;
}  // namespace

void QueueIcon(f32 x, f32 y, u32 code, f32 alpha) {
    if (g_queuedIconCount >= kMaxQueuedIcons) return;
    const char glyph = char(code - FrontendIcons::kFirstIconCode);
    // The global factor is multiplied in now, since it may differ when the queue is drawn. A code
    // not in the table still takes a place, with a null texture.
    g_queuedIcons[g_queuedIconCount++] = {x, y, alpha * Ui2D::alphaFactor,
                                          FrontendIcons::TextureForButton(code - FrontendIcons::kFirstIconCode), glyph,
                                          KeyCaps::Known(glyph) && KeyCaps::Shown()};
}

void DrawQueuedIcons() {
    const f32 saved = Ui2D::alphaFactor;
    // The stored alphas already contain the factor, so leaving it in force would fade the icons
    // twice.
    Ui2D::alphaFactor = 1.0f;
    constexpr f32 h = FrontendIcons::kHalfSize;
    for (u32 i = 0; i < g_queuedIconCount; ++i) {
        const QueuedTextIcon& icon = g_queuedIcons[i];
        // A key cap needs no texture, so it is handled before the texture test.
        if (icon.keyCap) {
            // The key in the icon's square, its name narrowed to fit.
            KeyCaps::Draw(Vec2{icon.x - h, icon.y - h * 0.8f}, Vec2{icon.x + h, icon.y + h * 0.8f}, icon.glyph,
                          icon.alpha);
            continue;
        }
        if (!icon.texture) continue;
        const f32 a = icon.alpha * 255.0f;
        Colour c;
        // The alpha is clamped before the cast, because converting a float outside the range of u8
        // is undefined. An alpha of 0.5 gives 127.5, cut to 127.
        Colour::Set(c, 128, 128, 128, u8(a <= 0.0f ? 0.0f : a >= 255.0f ? 255.0f : a));
        UiSprite::Draw(Vec2{icon.x - h, icon.y - h}, Vec2{icon.x + h, icon.y + h}, icon.texture, c, 0);
    }
    Ui2D::alphaFactor = saved;
}

void ClearIcons() { g_queuedIconCount = 0; }
u32 QueuedIconCount() { return g_queuedIconCount; }

}  // namespace UiText
