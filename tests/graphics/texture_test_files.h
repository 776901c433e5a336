// Texture tests' helpers: ".tex" bytes written into a temporary data folder
// and read back through the game's loader, and the bytes of a loaded level.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/files/file_error.h"
#include "core/files/file_task.h"
#include "core/files/stream.h"
#include "graphics/texture.h"
#include "platform/gfx/device.h"
#include "tests/support/temp_mounts.h"
#include "tools/textures/tex_writer.h"

namespace TexTest {

struct Loaded {
    Texture* texture = nullptr;
    u32 error = 0;       // the stream's error after the load
    u64 position = 0;    // the stream's position after the load
    u64 size = 0;        // the file's size
};

// Writes bytes as "pcdata/t/NAME" and loads `count` textures from it one
// after the other; the result of the last.
inline Loaded LoadBytes(TempMounts& mounts, const std::vector<u8>& bytes, bool keep = false, int count = 1,
                        const std::string& name = "t.tex") {
    mounts.Put("pcdata/t/" + name, std::string(bytes.begin(), bytes.end()));
    FileReader reader;
    Loaded out;
    if (!reader.Open(("data(noassert)|t/" + name).c_str())) {
        ADD_FAILURE() << "cannot open " << name;
        return out;
    }
    out.size = bytes.size();
    for (int i = 0; i < count; ++i) out.texture = Texture::Load(reader.Stream(), keep);
    out.error = reader.Stream()->Error();
    out.position = reader.Stream()->Tell();
    return out;
}

// The bytes of a level (face) of a loaded texture, row by row, rowBytes each.
inline std::vector<u8> LevelBytes(IDirect3DBaseTexture9* t, u32 level, u32 rowBytes, u32 rows, u32 face = 0) {
    std::vector<u8> out;
    D3DLOCKED_RECT lr{};
    HRESULT hr;
    if (t->GetType() == D3DRTYPE_CUBETEXTURE) {
        hr = static_cast<IDirect3DCubeTexture9*>(t)->LockRect(D3DCUBEMAP_FACES(face), level, &lr, nullptr,
                                                              D3DLOCK_READONLY);
    } else {
        hr = static_cast<IDirect3DTexture9*>(t)->LockRect(level, &lr, nullptr, D3DLOCK_READONLY);
    }
    if (FAILED(hr)) return out;
    for (u32 r = 0; r < rows; ++r) {
        const u8* row = static_cast<const u8*>(lr.pBits) + size_t(r) * u32(lr.Pitch);
        out.insert(out.end(), row, row + rowBytes);
    }
    if (t->GetType() == D3DRTYPE_CUBETEXTURE) {
        static_cast<IDirect3DCubeTexture9*>(t)->UnlockRect(D3DCUBEMAP_FACES(face), level);
    } else {
        static_cast<IDirect3DTexture9*>(t)->UnlockRect(level);
    }
    return out;
}

inline D3DSURFACE_DESC LevelDesc(IDirect3DBaseTexture9* t, u32 level) {
    D3DSURFACE_DESC d{};
    if (t->GetType() == D3DRTYPE_CUBETEXTURE) {
        static_cast<IDirect3DCubeTexture9*>(t)->GetLevelDesc(level, &d);
    } else {
        static_cast<IDirect3DTexture9*>(t)->GetLevelDesc(level, &d);
    }
    return d;
}

inline u32 LevelCount(IDirect3DBaseTexture9* t) { return t->GetLevelCount(); }

// A texture recipe of one colour function.
inline TexWriter::TexDesc Desc(u8 type, i32 w, i32 h, u8 levels, TexWriter::PixelFn pixel, u16 flags = 0) {
    return TexWriter::MakeDesc(type, w, h, levels, std::move(pixel), flags);
}

}  // namespace TexTest
