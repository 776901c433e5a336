// The loader progress hook: called by streams whenever they refill a buffer
// and by long builders between their steps, so that a loading mode keeps its
// screen and the network alive. Null when nothing is installed.
#pragma once

namespace Loader {

using ProgressHook = void (*)();
extern ProgressHook progressHook;

// Set by a thread other than the main one that reads files (the music
// stream thread): the hook draws and pumps the network, which only the main
// thread may do, so such a thread never calls it.
inline thread_local bool quietThread = false;

// Calls the hook when one is installed, on the main thread.
inline void Progress() {
    if (!quietThread && progressHook) progressHook();
}

}  // namespace Loader
