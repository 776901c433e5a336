/*
 * Defines the single hook pointer, initially null, that Progress() checks before calling.
 */
#include "core/files/loader_progress.h"

namespace Loader {
ProgressHook progressHook = nullptr;
}
