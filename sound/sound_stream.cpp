#include "sound/sound_stream.h"

namespace SoundStream {

void Start() {}

void StopAll() {}

void MixPlayers(i32*, u32) {}

}  // namespace SoundStream
