/*
 * Takes the processor clock and surveys the adapters into the caller's VideoMachine, turning a
 * failed survey into a message for the user.
 */
#include "launcher/video/video_machine.h"

#include "launcher/video/adapter_survey.h"
#include "launcher/video/display_probe.h"

namespace Launcher {

bool SurveyVideoMachine(LauncherSession& session, VideoMachine* machine) {
    // Read first because the survey takes the clock as an input.
    machine->cpuMhz = session.display.CpuMhz();
    IDirect3D9* d3d = session.display.OpenGraphics();
    const SurveyResult result = SurveyAdapters(d3d, machine->cpuMhz, &machine->adapters);
    // The graphics object is needed only during the survey.
    if (d3d) d3d->Release();
    switch (result) {
    case SurveyResult::Ok: return true;
    case SurveyResult::NoGraphics: session.ShowText(TextId::kNoGraphics); return false;
    case SurveyResult::NoAdapters: session.ShowText(TextId::kNoGraphicsDrivers); return false;
    }
    return false;
}

}  // namespace Launcher
