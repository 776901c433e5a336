// The loader progress hook: called by streams whenever they refill a buffer
// and by long builders between their steps, so that a loading mode keeps its
// screen and the network alive. Null when nothing is installed.
#pragma once

namespace Loader {

using ProgressHook = void (*)();
extern ProgressHook progressHook;

// Calls the hook when one is installed.
inline void Progress() {
    if (progressHook) progressHook();
}

}  // namespace Loader
