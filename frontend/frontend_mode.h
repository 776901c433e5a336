// The frontend game mode's (init, update, render) triple.
#pragma once

namespace FrontendMode {
void Init();
void Update();
void Render();
}  // namespace FrontendMode
