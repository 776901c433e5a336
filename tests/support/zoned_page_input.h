// Zoned pages (".tpage": a version, a texture, then the zone table) as fuzz
// seeds: the sample data's pages with their zone tables changed.
#pragma once

#include <vector>

#include "core/files/le_bytes.h"
#include "core/types.h"
#include "tools/textures/tex_writer.h"

namespace TestSupport {

// Where the zone table's count lies: the table ends the page, its count
// followed by eight floats a zone. 0 when no count fits.
inline size_t ZoneCountAt(const std::vector<u8>& page) {
    for (size_t p = page.size() >= 4 ? page.size() - 4 : 0; p >= 4; --p) {
        const u32 count = LeBytes::LoadU32(page.data() + p);
        if (count > 0 && u64(count) * 32 == page.size() - p - 4) return p;
    }
    return 0;
}

// The page with every `every`th float of its zone table set to value.
inline std::vector<u8> WithZoneValues(std::vector<u8> page, f32 value, u32 every) {
    for (size_t i = ZoneCountAt(page) + 4; i + 4 <= page.size(); i += 4 * every) LeBytes::StoreF32(page.data() + i, value);
    return page;
}

// The page with a zone count of its own (its zones left as they are).
inline std::vector<u8> WithZoneCount(std::vector<u8> page, u32 count) {
    LeBytes::StoreU32(page.data() + ZoneCountAt(page), count);
    return page;
}

// A sample page made small: its version and zone table around a 64 x 32
// texture of our writer (the zones are fractions of the texture), so that
// seeds made of it stay small. Empty when the page has no zone table.
inline std::vector<u8> SmallPage(const std::vector<u8>& page) {
    const size_t table = ZoneCountAt(page);
    if (table == 0) return {};
    std::vector<u8> out(page.begin(), page.begin() + 4);
    const std::vector<u8> tex = TexWriter::Encode(TexWriter::MakeDesc(
        10, 64, 32, 1, [](u32, u32, i32 x, i32 y, i32, i32) { return TexWriter::Rgba{u8(x * 4), u8(y * 8), 90, 255}; }));
    out.insert(out.end(), tex.begin(), tex.end());
    out.insert(out.end(), page.begin() + long(table), page.end());
    return out;
}

}  // namespace TestSupport
