// The reward videos of the sample data, read back through the game's movie
// reader: every circuit's clip and the champion's clip open on a picture of
// their own, and each circuit's clip opens on that circuit seen from above,
// its centre line (read from the circuit's own spline file) lying on the
// lap drawn over it.
// The first frames are kept side by side as reward_videos_first.png, and a
// circuit's flight as reward_video_flight.png, in the build folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/gfx/png_writer.h"
#include "platform/video/movie_decoder.h"
#include "tools/circuit/circuit_rows.h"
#include "tools/circuit/flight_video.h"
#include "tools/video/movie_writer.h"
#include "track/spline_sample.h"

namespace reward_videos_test {

struct Frame {
    u32 width = 0, height = 0;
    std::vector<u8> rgba;
};

// Frames 0, step, 2 step ... of the movie (as many as count), decoded by
// the game's reader and widened from 5-6-5.
std::vector<Frame> FramesOf(const std::string& path, u32 step, u32 count, u32* frameCount) {
    std::vector<Frame> frames;
    std::string error;
    Plat::Movie* movie = Plat::OpenMovie(path.c_str(), &error);
    EXPECT_NE(movie, nullptr) << path << ": " << error;
    if (!movie) return frames;
    const Plat::MovieInfo& info = Plat::Info(movie);
    *frameCount = info.frameCount;
    for (u32 n = 0; n < info.frameCount && frames.size() < count; ++n) {
        const bool shown = Plat::DecodeFrame(movie);
        if (n % step == 0 && shown) {
            Frame f{info.width, info.height, std::vector<u8>(size_t(info.width) * info.height * 4)};
            std::vector<u8> packed(size_t(info.width) * info.height * 2);
            Plat::CopyFrameRgb565(movie, packed.data(), info.width * 2, info.height);
            for (size_t i = 0; i < size_t(info.width) * info.height; ++i) {
                const u32 c = u32(packed[i * 2]) | u32(packed[i * 2 + 1]) << 8;
                f.rgba[i * 4] = u8((c >> 11) * 255 / 31);
                f.rgba[i * 4 + 1] = u8(((c >> 5) & 63) * 255 / 63);
                f.rgba[i * 4 + 2] = u8((c & 31) * 255 / 31);
                f.rgba[i * 4 + 3] = 255;
            }
            frames.push_back(std::move(f));
        }
        Plat::NextFrame(movie, false);
    }
    Plat::CloseMovie(movie);
    return frames;
}

f64 MeanDifference(const Frame& a, const Frame& b) {
    if (a.width != b.width || a.height != b.height) return 255.0;
    f64 sum = 0;
    for (size_t i = 0; i < a.rgba.size(); ++i) sum += std::abs(int(a.rgba[i]) - int(b.rgba[i]));
    return sum / f64(a.rgba.size() / 4 * 3);
}

// Pictures side by side, `across` a row, on black.
void WriteSheet(const std::vector<Frame>& frames, u32 across, const std::string& name) {
    if (frames.empty()) return;
    const u32 w = frames[0].width, h = frames[0].height, rows = u32(frames.size() + across - 1) / across;
    std::vector<u8> sheet(size_t(w) * across * h * rows * 4, 0);
    for (size_t k = 0; k < frames.size(); ++k) {
        const u32 ox = u32(k % across) * w, oy = u32(k / across) * h;
        for (u32 y = 0; y < h && y < frames[k].height; ++y)
            for (u32 x = 0; x < w && x < frames[k].width; ++x)
                for (int c = 0; c < 4; ++c)
                    sheet[((size_t(oy + y) * w * across) + ox + x) * 4 + c] = frames[k].rgba[(size_t(y) * w + x) * 4 + c];
    }
    Gfx::WritePng(std::string(VELKOR_BINARY_DIR) + "/tests/" + name, w * across, h * rows, sheet);
}

std::string SampleFile(const std::string& path) { return std::string(VELKOR_BINARY_DIR) + "/" + path; }

// The circuit's centre line, from its spline file in the sample data.
std::vector<SplineSample> CentreLine(u32 row) {
    const std::string name = Circuit::FolderOf(row);
    std::ifstream in(SampleFile("pcdata/tracks/" + name + "/" + name + ".spline"), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<SplineSample> line;
    for (size_t at = 4; at + SplineSample::kBytes <= bytes.size(); at += SplineSample::kBytes)
        line.push_back(SplineSample::Decode(reinterpret_cast<const u8*>(bytes.data() + at)));
    return line;
}

// The share of the line's points that fall on the light ribbon of the lap
// drawn over the view from above (the ground is never that light).
f64 OnCircuit(const Frame& frame, const std::vector<SplineSample>& line) {
    const Circuit::OverviewFraming framing = Circuit::FramingOf(line);
    int road = 0, all = 0;
    for (const SplineSample& s : line) {
        const int x = int(std::floor(framing.PixelX(s.centre.x))), y = int(std::floor(framing.PixelY(s.centre.z)));
        if (x < 0 || y < 0 || x >= int(frame.width) || y >= int(frame.height)) continue;
        ++all;
        const u8* p = &frame.rgba[(size_t(y) * frame.width + size_t(x)) * 4];
        road += std::min({p[0], p[1], p[2]}) > 150 ? 1 : 0;
    }
    return all ? f64(road) / f64(all) : 0.0;
}

TEST(RewardVideos, EachOpensOnAPictureOfItsOwnAndCircuitsShowTheirOutline) {
    std::vector<std::string> names;
    for (u32 row = 0; row < Circuit::kCircuitRows; ++row) names.push_back(Movie::CircuitMovieFile(int(row)));
    names.push_back("pcdata/videos/end.vid");
    std::vector<Frame> first;
    for (const std::string& name : names) {
        u32 count = 0;
        std::vector<Frame> frames = FramesOf(SampleFile(name), 1, 1, &count);
        ASSERT_EQ(frames.size(), 1u) << name;
        // Short clips: two to eight seconds.
        EXPECT_GE(count, 50u) << name;
        EXPECT_LE(count, 200u) << name;
        first.push_back(std::move(frames[0]));
    }
    WriteSheet(first, 6, "reward_videos_first.png");
    for (size_t i = 0; i < first.size(); ++i) {
        for (size_t j = i + 1; j < first.size(); ++j)
            EXPECT_GT(MeanDifference(first[i], first[j]), 4.0) << names[i] << " and " << names[j] << " open alike";
    }

    // Each circuit's clip opens on its own lap, and on no other circuit's.
    std::vector<std::vector<SplineSample>> lines;
    for (u32 row = 0; row < Circuit::kCircuitRows; ++row) {
        lines.push_back(CentreLine(row));
        ASSERT_GE(lines.back().size(), 100u) << Circuit::FolderOf(row);
    }
    for (u32 row = 0; row < Circuit::kCircuitRows; ++row) {
        const f64 own = OnCircuit(first[row], lines[row]);
        EXPECT_GT(own, 0.9) << names[row];
        for (u32 other = 0; other < Circuit::kCircuitRows; ++other) {
            if (other != row) {
                EXPECT_LT(OnCircuit(first[row], lines[other]), own - 0.25) << names[row] << " " << other;
            }
        }
    }

    // The flight: from above, down over the track, the sky coming into view.
    u32 count = 0;
    const std::vector<Frame> flight = FramesOf(SampleFile(names[0]), 10, 20, &count);
    ASSERT_GE(flight.size(), 12u);
    WriteSheet(flight, 4, "reward_video_flight.png");
    for (size_t k = 3; k < flight.size(); ++k) EXPECT_GT(MeanDifference(flight[k], flight[k - 1]), 2.0) << k;
    auto skyRows = [](const Frame& f) {
        int blue = 0;
        for (u32 x = 0; x < f.width; ++x) {
            const u8* p = &f.rgba[x * 4];
            blue += p[2] > p[0] + 20 && p[2] > 150 ? 1 : 0;
        }
        return blue;
    };
    EXPECT_LT(skyRows(flight[0]), int(flight[0].width) / 10) << "straight down: no sky";
    EXPECT_GT(skyRows(flight.back()), int(flight.back().width) * 9 / 10) << "flying: the sky above";
}

}  // namespace reward_videos_test
