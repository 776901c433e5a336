/*
 * Readies what the circuits share before setting any of the batch's hooks, so a false return
 * leaves options unchanged.
 */
#include "tools/track_render/render_batch.h"

#include "tools/track_render/render_files.h"
#include "tools/track_render/render_lint.h"
#include "tools/track_render/render_pictures.h"

namespace TrackRender {

bool JoinBatch(const std::string& dataFolder, Circuit::BatchOptions* options, std::string* why) {
    // An empty folder stays empty and so means the current one; adding a slash would turn it into
    // the root.
    const std::string folder = dataFolder.empty() || dataFolder.back() == '/' ? dataFolder : dataFolder + "/";
    if (!WriteSharedRenderFiles(folder, why)) return false;
    if (options->lint) {
        const std::vector<std::string> failures = LintEffectTextures();
        if (!failures.empty()) {
            *why = "the effects' pictures fail their lint: " + failures.front();
            return false;
        }
    }
    SharedBytes();  // encoded here, before the worker threads read them
    options->moreFiles = RenderFiles;
    options->moreLint = LintRender;
    options->morePictures = WriteRenderPictures;
    return true;
}

}  // namespace TrackRender
