// The crowd, the tannoy and the race's ambience. A stand-in until they are
// built: the race resets and steps it, and nothing is heard.
#pragma once

namespace Crowd {
void Reset();
void Update();
}  // namespace Crowd
