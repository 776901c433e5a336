// Button pictures inside text: codes 1792..1919 name icons; the 11 in use
// have textures, which the text drawing queues and draws after the text,
// and three single pictures (network signal, transmitter, small padlock).
#pragma once

#include "core/types.h"

class Texture;

namespace FrontendIcons {

constexpr u32 kFirstIconCode = 1792;
constexpr u32 kLastIconCode = 1919;
constexpr u32 kIconCount = 11;
// Half the size of an icon on screen.
constexpr f32 kHalfSize = 0.02f;

// The 11 icon codes, in table order.
extern const u32 kIconCodes[kIconCount];
// The single textures (null until loaded).
extern Texture* networkSignal;
extern Texture* networkTransmitter;
extern Texture* padlockSmall;

// Allocates the 11-entry texture table (from the current memory level).
void Alloc();
// Loads the 14 textures, sorted by file name, into their slots; a missing
// file leaves its slot empty.
void Load();
// Forgets the table without freeing it (its memory level is gone).
void Forget();
// The texture of icon slot i (tests).
void SetTexture(u32 slot, Texture* texture);

// 1792 <= code <= 1919 and in the table.
bool IsIcon(u32 code);
// The texture of icon code c + 1792, or null.
Texture* TextureForButton(u32 c);

}  // namespace FrontendIcons

namespace UiText {

constexpr u32 kMaxQueuedIcons = 10;

// Queues an icon centred at (x, y); alpha times the global alpha factor.
// A queue already full drops it.
void QueueIcon(f32 x, f32 y, u32 code, f32 alpha);
// Draws the queued icons as sprites in grey 128 with their alphas.
void DrawQueuedIcons();
void ClearIcons();
u32 QueuedIconCount();

}  // namespace UiText
