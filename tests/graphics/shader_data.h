// The shader files the sample-data build made, copied into a temporary
// program folder, and the shader tables and dynamic vertex rings made from
// them on the current device, as game initialisation makes them.
#pragma once

#include <filesystem>

#include "graphics/dynamic_vertices.h"
#include "graphics/shader_select.h"
#include "graphics/shader_tables.h"
#include "tests/support/temp_mounts.h"

namespace GfxTest {

class ShaderData {
public:
    ShaderData() : mounts_("shader_data") {
        namespace fs = std::filesystem;
        const fs::path built = fs::path(VELKOR_BINARY_DIR) / "pcdata";
        for (const char* folder : {"vshader", "pshader"}) {
            fs::copy(built / folder, mounts_.Data() / folder, fs::copy_options::recursive);
        }
    }
    ~ShaderData() { Render::ForgetMissingKeys(); }
    ShaderData(const ShaderData&) = delete;
    ShaderData& operator=(const ShaderData&) = delete;

    // Both tables built and loaded, the rings made, the frame's shader state reset.
    void Load() {
        Shaders::LoadAllAndMakeRings();
        Render::DiscardDynamicVertices();
        Render::ResetShaderState();
        Render::ResetPixelShaderState();
    }
    const TempMounts& Mounts() const { return mounts_; }

private:
    TempMounts mounts_;
};

}  // namespace GfxTest
