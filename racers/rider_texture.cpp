// The rider's suit: the roster rider's texture by its key. A player's own
// rider has no key: he starts in the first roster rider's suit, and the
// race's liveries then dress him in his own leathers.
#include <string>

#include "core/files/file_task.h"
#include "core/shell/log.h"
#include "graphics/texture.h"
#include "race/state/entrant.h"
#include "race/state/roster_rider.h"
#include "racers/bike.h"
#include "racers/rider.h"

const char* Rider::TextureKey() const {
    const Entrant* e = bike ? bike->entrant : nullptr;
    const char* key = e && e->rider ? e->rider->Key() : nullptr;
    return key && key[0] ? key : "rider01";
}

void Rider::LoadTexture(const char* prefix) {
    const std::string path = std::string(prefix) + "riders/textures/" + TextureKey() + ".tex";
    FileReader reader;
    texture = reader.Open(path.c_str(), 1) && reader.Stream() ? Texture::Load(reader.Stream(), true) : nullptr;
    if (!texture) Log::Printf("Riders: the suit %s does not read\n", TextureKey());
}
