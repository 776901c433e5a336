// The occlusion queries made at game initialisation: sixteen for the cells
// round the sun and one of the second sun's own, so that neither test takes
// the other's answer. A card without queries leaves them null and every
// result is the caller's default, so effects that test visibility count
// every pixel as visible.
#pragma once

#include "graphics/device_resources.h"

class OcclusionQuery : public DeviceResource {
public:
    static constexpr i32 kCount = 17;
    // The second sun's slot, after the sun's sixteen cells.
    static constexpr i32 kSecondSun = 16;

    void OnDeviceLost() override;
    void OnDeviceReset() override;

    // Makes the queries on the current memory level.
    static void CreateAll();
    static void Begin(i32 slot);
    static void End(i32 slot);
    // 0 with the pixel count in out (the default when the slot has no query);
    // 1 when there is no answer: bad slot, nothing pending, not ready yet.
    static i32 GetResult(i32 slot, u32* out, u32 defaultCount);
    // The query object of a slot, or null.
    static OcclusionQuery* At(i32 slot);
    // Forgets the table (tests, after its memory level was popped).
    static void ForgetAll();

    IDirect3DQuery9* query = nullptr;
    bool pending = false;
};
