// Fuzz target of the track load's own readers: markers, zone sets, screens,
// single points, start positions, the map's bounds and atlas with the track
// sections after them, and the camera sets.
//
// Input: a kind byte, then a file. The kind's low four bits modulo 10
// choose the reader: 0 ".points", 1 a box set (".resets"), 2 ".slow",
// 3 ".screens", 4 a single point, 5 a grid (".start"), 6 ".map", 7
// ".trackcams", 8 ".helicams", 9 ".breltcams" (".skidcams" with bit 4).
// Bit 5 reads with the reverse-track cheat on. Each is read over our
// writer's oval spline; whatever a reader keeps is then walked.
//
// Built with -DVELKOR_FUZZ_TRACK_FILES and -fsanitize=fuzzer it is a
// libFuzzer target; the test below replays the corpus in
// tests/fuzz/corpus/track_files/ (files of our circuit generator, whole and
// damaged).
#include <gtest/gtest.h>

#include <string>

#include "core/files/file_task.h"
#include "core/files/stream.h"
#include "core/memory/memory_context.h"
#include "core/tweak/tweak_kinds.h"
#include "hud/track_map.h"
#include "tests/support/fuzz_corpus.h"
#include "tests/support/temp_mounts.h"
#include "tools/circuit/spline_files.h"
#include "track/cheats.h"
#include "track/spline.h"
#include "track/track.h"
#include "track/track_cameras.h"
#include "track/track_sections.h"
#include "track/track_starts.h"

namespace track_files_fuzz {

TempMounts& Folder() {
    static TempMounts* mounts = [] {
        auto* m = KeptTempMounts("fuzz_track_files");
        std::string error;
        Circuit::WriteSplineFiles(Circuit::OvalPlan(), m->Data().string(), &error);
        return m;
    }();
    return *mounts;
}

// Touches every kept value, so that a record read from outside the file
// shows up under the sanitizers.
f32 Walk(const Track& t) {
    f32 sum = 0;
    for (i32 i = 0; i < t.resetZoneCount; ++i) sum += t.resetZones[i].extentA;
    for (i32 i = 0; i < t.slowZoneCount; ++i) sum += f32(t.slowZones[i].topSpeed);
    for (u32 i = 0; i < t.screenBytes; ++i) sum += t.screens[i];
    for (i32 i = 0; i < TrackGlobals::gridCount; ++i) sum += TrackGlobals::grid[i].position.y;
    for (u32 i = 0; i < TrackMap::data.zoneCount; ++i) sum += TrackMap::data.zones[i].uMax;
    if (t.sections) {
        for (i32 i = 0; i < t.sections->count; ++i) sum += f32(t.sections->sections[i].value);
    }
    for (i32 i = 0; i < TrackCameras::trackCamCount; ++i) sum += f32(TrackCameras::trackCams[i].windowEnd);
    for (i32 i = 0; i < TrackCameras::heliCamCount; ++i) sum += f32(TrackCameras::heliCams[i].trackPos);
    for (const CameraRecords* set : {&TrackCameras::breltCams, &TrackCameras::skidCams}) {
        for (i32 i = 0; i < set->count * i32(set->recordBytes); ++i) sum += set->records[i];
    }
    return sum;
}

bool FuzzOne(const u8* data, size_t size) {
    TempMounts& folder = Folder();
    if (size < 1) return false;
    const u32 kind = (data[0] & 0x0F) % 10;
    folder.Put("pcdata/fuzz/fuzz.track", std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    const bool reverseBefore = Cheats::initReverseTrack.Get();
    Cheats::initReverseTrack.Set((data[0] & 0x20) != 0);
    Mem::MainContext().Push(0);
    Circuit::LoadSpline("oval", Vec3(), "data(noassert)|");
    Track track;
    TrackCameras::Clear();
    TrackMap::Clear();
    TrackGlobals::gridCount = 0;
    bool ok = false;
    {
        FileReader reader;
        reader.Open("data(noassert)|fuzz/fuzz.track", 1);
        Stream& in = *reader.Stream();
        Vec3 point;
        switch (kind) {
            case 0: ok = TrackFiles::LoadMarkers(in, track); break;
            case 1: ok = TrackFiles::LoadBoxes(in, &track.resetZoneCount, &track.resetZones); break;
            case 2: ok = TrackFiles::LoadSlowZones(in, &track.slowZoneCount, &track.slowZones); break;
            case 3: ok = TrackFiles::LoadScreens(in, &track.screenCount, &track.screens, &track.screenBytes); break;
            case 4: ok = TrackFiles::LoadNamedPoint(in, &point); break;
            case 5:
                ok = TrackStarts::Load(in, track, TrackGlobals::grid, TrackGlobals::kMaxStarts, &TrackGlobals::gridCount,
                                       data[0] >> 4);
                break;
            case 6:
                ok = TrackMap::SetBounds(in) && (track.sections = TrackSections::Load(in, Spline::count)) != nullptr;
                break;
            case 7: ok = TrackCameras::LoadTrackCams(in); break;
            case 8: ok = TrackCameras::LoadHeliCams(in); break;
            default:
                ok = (data[0] & 0x10) ? TrackCameras::LoadSkidCams(in) : TrackCameras::LoadBreltCams(in);
                break;
        }
    }
    Walk(track);
    TrackCameras::Clear();
    TrackMap::Clear();
    TrackGlobals::gridCount = 0;
    Mem::MainContext().Pop();
    Cheats::initReverseTrack.Set(reverseBefore);
    return ok;
}

TEST(TrackFilesFuzz, TheCorpusReadsWithoutReadingOutsideIt) {
    int files = 0, read = 0;
    for (const auto& [name, bytes] : TestSupport::FuzzCorpus("track_files")) {
        const bool ok = FuzzOne(bytes.data(), bytes.size());
        if (name.rfind("good_", 0) == 0) {
            EXPECT_TRUE(ok) << name;
        }
        read += ok;
        ++files;
    }
    EXPECT_GE(files, 20);
    EXPECT_GE(read, 10);
}

}  // namespace track_files_fuzz

#ifdef VELKOR_FUZZ_TRACK_FILES
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    track_files_fuzz::FuzzOne(data, size);
    return 0;
}
#endif
