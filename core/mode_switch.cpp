/*
 * Swaps the main loop's callbacks around a mode's init.
 */
#include "core/mode_switch.h"

namespace MainLoop {

void EnterMode(ModeFn init, ModeFn newUpdate, ModeFn newRender) {
    update = nullptr;
    render = nullptr;
    // Whatever init stores in update or render is overwritten below.
    if (init) init();
    update = newUpdate;
    render = newRender;
}

}  // namespace MainLoop
