/*
 * Holds the service pointers, null until installed, and plays a cue through its pointer when one
 * is set.
 */
#include "ui/ui_services.h"

namespace UiServices {

void (*playCue)(u32) = nullptr;
void (*saveChanged)() = nullptr;
i32 (*localPlayers)(i32*) = nullptr;
bool (*holdSelectSound)() = nullptr;
void (*drawBackdrop)(f32) = nullptr;
void (*drawFront)() = nullptr;

}  // namespace UiServices

namespace UiCue {

void Play(u32 sampleId) {
    if (UiServices::playCue) UiServices::playCue(sampleId);
}

}  // namespace UiCue
