#include "hud/logo_wipe.h"

namespace LogoWipe {

namespace {
constexpr f32 kSpeed = 0.02f;
}

void LoadMesh() {}

i32 Length() { return i32(0.5f / kSpeed); }

LogoWipeRecord global;

void Init(i32) { global = LogoWipeRecord(); }

void Update(LogoWipeRecord* record) {
    if (!record || !record->active) return;
    if (++record->t >= 2 * Length()) *record = LogoWipeRecord();
}

void Draw(const LogoWipeRecord*, f32) {}

void Start(LogoWipeRecord* record) {
    if (!record || record->active) return;
    record->active = 1;
    record->t = 0;
}

}  // namespace LogoWipe
