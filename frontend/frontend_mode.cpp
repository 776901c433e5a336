#include "frontend/frontend_mode.h"

namespace FrontendMode {
void Init() {}
void Update() {}
void Render() {}
}  // namespace FrontendMode
