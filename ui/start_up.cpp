#include "ui/start_up.h"

namespace FrontendIcons {
void Alloc() {}
void Load() {}
}  // namespace FrontendIcons

namespace UiBars {
void DrawAll() {}
}  // namespace UiBars
