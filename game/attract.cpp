#include "game/attract.h"

#include "game/mode_switch.h"

namespace Attract {

namespace {
void Init() {}
void Update() {}
void Render() {}
}  // namespace

void Start(i32) { MainLoop::EnterMode(Init, Update, Render); }

}  // namespace Attract
