/*
 * Renders the clip in software by tracing rays from a moving camera onto a flat picture of the
 * circuit laid at the centre line's mean height. FlightFrames builds that picture once, draws the
 * view from above once and repeats it, then draws each later frame from its own camera. Draw sends
 * the rays through each pixel, Shade turns a ray into sky or ground colour, and Ground blends the
 * texels where it lands. The overhead camera's height and DrawLap's projection come from the same
 * framing, so the ribbon falls on the drawn road.
 */
#include "tools/circuit/flight_video.h"

#include <algorithm>
#include <cmath>

#include "tools/circuit/circuit_generator.h"

namespace Circuit {

namespace flight_video {

struct V3 {
    double x = 0, y = 0, z = 0;
};
V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator*(V3 a, double k) { return {a.x * k, a.y * k, a.z * k}; }
V3 Cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double Dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// A vector too short to have a direction becomes +z, which avoids dividing by almost nothing when
// two points coincide.
V3 Unit(V3 a) {
    const double l = std::sqrt(Dot(a, a));
    return l > 1e-9 ? a * (1.0 / l) : V3{0, 0, 1};
}
V3 Mix(V3 a, V3 b, double t) { return a + (b - a) * t; }

// A camera without roll: where it stands, the compass direction it faces
// (0 towards -z, growing towards +x) and how far it looks down (radians).
struct Camera {
    V3 position;
    double yaw = 0, pitch = 0;
    V3 Heading() const { return {std::sin(yaw), 0, -std::cos(yaw)}; }
    V3 Forward() const { return Heading() * std::cos(pitch) + V3{0, -std::sin(pitch), 0}; }
    // Forward and Up turn together in Heading's vertical plane, so they stay perpendicular at
    // every pitch. Looking straight down, Up equals Heading: at yaw 0 that puts -z at the top of
    // the picture and still leaves Draw a right axis, which a fixed vertical up would not.
    V3 Up() const { return Heading() * std::sin(pitch) + V3{0, std::cos(pitch), 0}; }
};
constexpr double kPi = 3.14159265358979323846;

// The vertical field of view's half angle's tangent (50 degrees in all).
constexpr double kTanHalf = 0.46630765815;
constexpr double kAspect = double(kFlightWidth) / double(kFlightHeight);
// Ground the top view does not cover, and the sky.
constexpr V3 kOutside{44, 96, 40};
constexpr V3 kHaze{196, 212, 226};
constexpr V3 kZenith{92, 144, 212};

// Eases with zero slope at both ends, so the swoop starts and stops without a jerk: 0.25 gives
// about 0.16, 0.5 gives 0.5.
double Smooth(double t) {
    t = std::clamp(t, 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

class Ground {
public:
    Ground(const GeneratedCircuit& c, double height) : height_(height) {
        // About a metre and a half a texel: sharp enough from the camera's height.
        const TopViewFrame frame = FrameOf(c);
        // An extent of 1500 m gives 1000 texels a side; beyond 2304 m the upper limit holds and
        // the texels grow coarser instead.
        const u32 size = u32(std::clamp(frame.Extent() / 1.5, 256.0, 1536.0));
        map_ = TopView(c, size, false);
        minX_ = frame.minX;
        minZ_ = frame.minZ;
        scale_ = size / frame.Extent();
    }
    double Height() const { return height_; }
    // Blends the four texels around a world point. The half subtracted puts whole numbers at texel
    // centres, so a point exactly on a centre takes that texel alone.
    V3 At(double x, double z) const {
        const double u = (x - minX_) * scale_ - 0.5, v = (z - minZ_) * scale_ - 0.5;
        const int x0 = int(std::floor(u)), y0 = int(std::floor(v));
        const double fx = u - x0, fy = v - y0;
        V3 sum;
        for (int k = 0; k < 4; ++k) {
            const double w = (k % 2 ? fx : 1 - fx) * (k / 2 ? fy : 1 - fy);
            sum = sum + Texel(x0 + k % 2, y0 + k / 2) * w;
        }
        return sum;
    }

private:
    V3 Texel(int x, int y) const {
        if (x < 0 || y < 0 || x >= int(map_.width) || y >= int(map_.height)) return kOutside;
        const u8* p = &map_.rgba[(size_t(y) * map_.width + size_t(x)) * 4];
        // Pure magenta counts as ground the picture does not cover. It is replaced here, before At
        // blends, so no pink bleeds into the edges.
        if (p[0] == 255 && p[1] == 0 && p[2] == 255) return kOutside;
        return {double(p[0]), double(p[1]), double(p[2])};
    }
    Picture map_;
    double height_, minX_ = 0, minZ_ = 0, scale_ = 1;
};

// The colour seen along one ray.
V3 Shade(const Ground& ground, V3 from, V3 direction) {
    const V3 d = Unit(direction);
    // Rays level with the horizon or barely below it count as sky. This keeps the division below
    // away from zero and bounds the distance: from 70 m up, a ground ray travels at most 35 km.
    // The sky starts at kHaze, the colour distant ground fades to, so no seam shows.
    if (d.y > -0.002) {
        const double t = std::pow(std::clamp(d.y, 0.0, 1.0), 0.6);
        return Mix(kHaze, kZenith, t);
    }
    const double distance = (ground.Height() - from.y) / d.y;
    const V3 hit = from + d * distance;
    const V3 colour = ground.At(hit.x, hit.z);
    // Haze by the distance across the ground: clear below, thick towards
    // the horizon.
    const double across = std::hypot(hit.x - from.x, hit.z - from.z) / 2500.0;
    // The square keeps near ground clear: at 250 m the haze is about 1%, at 2500 m about 63%.
    const double haze = 1.0 - std::exp(-across * across);
    return Mix(colour, kHaze, haze);
}

Picture Draw(const Ground& ground, const Camera& camera) {
    Picture p{kFlightWidth, kFlightHeight, std::vector<u8>(size_t(kFlightWidth) * kFlightHeight * 4)};
    const V3 forward = camera.Forward();
    const V3 right = Unit(Cross(forward, camera.Up()));
    const V3 up = Cross(right, forward);
    for (u32 y = 0; y < kFlightHeight; ++y) {
        for (u32 x = 0; x < kFlightWidth; ++x) {
            // Four rays a pixel.
            V3 sum;
            for (int s = 0; s < 4; ++s) {
                // The samples sit a quarter and three quarters of the way across the pixel. sx
                // runs from -1 at the left to 1 at the right; sy is flipped because rows count
                // from the top.
                const double sx = (x + 0.25 + 0.5 * (s % 2)) / kFlightWidth * 2 - 1;
                const double sy = 1 - (y + 0.25 + 0.5 * (s / 2)) / kFlightHeight * 2;
                sum = sum + Shade(ground, camera.position, forward + right * (sx * kTanHalf * kAspect) + up * (sy * kTanHalf));
            }
            u8* out = &p.rgba[(size_t(y) * kFlightWidth + x) * 4];
            out[0] = u8(std::clamp(sum.x / 4 + 0.5, 0.0, 255.0));
            out[1] = u8(std::clamp(sum.y / 4 + 0.5, 0.0, 255.0));
            out[2] = u8(std::clamp(sum.z / 4 + 0.5, 0.0, 255.0));
            out[3] = 255;
        }
    }
    return p;
}

// The lap drawn over the view from above as a light ribbon a few pixels
// wide, so that the circuit's shape reads at the picture's size.
void DrawLap(Picture& p, const std::vector<SplineSample>& line, const OverviewFraming& framing) {
    // Half the ribbon's width in pixels. With the soft edge below, cover is full up to 1.1 pixels
    // from the line, a half at 1.6 and nothing from 2.1, which the 3 pixel margin round each
    // segment's box allows for.
    constexpr double kHalf = 1.6;
    for (size_t i = 0; i < line.size(); ++i) {
        const SplineSample& a = line[i];
        // The last sample joins the first, closing the lap.
        const SplineSample& b = line[(i + 1) % line.size()];
        const double ax = framing.PixelX(a.centre.x), ay = framing.PixelY(a.centre.z);
        const double bx = framing.PixelX(b.centre.x), by = framing.PixelY(b.centre.z);
        const double dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
        for (int y = int(std::min(ay, by) - 3); y <= int(std::max(ay, by) + 3); ++y) {
            for (int x = int(std::min(ax, bx) - 3); x <= int(std::max(ax, bx) + 3); ++x) {
                if (x < 0 || y < 0 || x >= int(p.width) || y >= int(p.height)) continue;
                const double px = x + 0.5, py = y + 0.5;
                // The nearest point along the segment, held between its ends; two samples on the
                // same spot have no direction and are drawn as a dot.
                const double t = len2 > 0 ? std::clamp(((px - ax) * dx + (py - ay) * dy) / len2, 0.0, 1.0) : 0.0;
                const double d = std::hypot(px - (ax + dx * t), py - (ay + dy * t));
                const double cover = std::clamp(kHalf - d + 0.5, 0.0, 1.0);
                u8* out = &p.rgba[(size_t(y) * p.width + size_t(x)) * 4];
                const u8 ribbon[3] = {238, 236, 226};
                for (int k = 0; k < 3; ++k) {
                    const double mixed = out[k] + (ribbon[k] - out[k]) * cover;
                    // Taking the larger value means the ribbon only ever lightens a channel, so
                    // neighbouring segments that overlap at a joint cannot darken each other's
                    // pixels.
                    out[k] = u8(std::min(255.0, std::max(double(out[k]), mixed) + 0.5));
                }
            }
        }
    }
}

// The centre line at a fractional sample position, blended between two neighbours. The line must
// not be empty.
V3 CentreOf(const std::vector<SplineSample>& line, double at) {
    const size_t n = line.size();
    // The second fmod brings negative positions into range: with 1000 samples, -3 becomes 997. The
    // camera needs this at the start line, where it looks back 60 m.
    const double wrapped = std::fmod(std::fmod(at, double(n)) + double(n), double(n));
    const size_t i = size_t(wrapped) % n, j = (i + 1) % n;
    const double f = wrapped - std::floor(wrapped);
    const Vec3& a = line[i].centre;
    const Vec3& b = line[j].centre;
    return Mix(V3{a.x, a.y, a.z}, V3{b.x, b.y, b.z}, f);
}

// The chase camera of the flight at sample position at: high behind the
// point, looking down the track ahead (the heading smoothed over a stretch).
Camera FlightCamera(const std::vector<SplineSample>& line, double at, double samplesPerMetre, double ground) {
    const V3 here = CentreOf(line, at);
    const V3 ahead = CentreOf(line, at + 120 * samplesPerMetre);
    // A chord from 60 m behind to 120 m ahead, so small bends do not shake the view. It is
    // flattened before normalising to keep the heading level.
    V3 heading = ahead - CentreOf(line, at - 60 * samplesPerMetre);
    heading.y = 0;
    heading = Unit(heading);
    Camera c;
    // The camera stands 140 m behind the point and aims 120 m ahead of it, hence the 260 m in the
    // pitch, about 15 degrees down. Its height is taken from the plane, not from the road, so
    // hills do not move it.
    c.position = here - heading * 140.0;
    c.position.y = ground + 70.0;
    // The inverse of Camera::Heading.
    c.yaw = std::atan2(heading.x, -heading.z);
    // Looking at the ground 120 m ahead of the point.
    c.pitch = std::atan2(70.0, 260.0);
    return c;
}

}  // namespace flight_video

// The scale is the larger of the two axes' needs, so both fit: a lap 1024 m by 600 m needs 5 and
// about 3.9 metres per pixel, and gets 5. The floor of 0.5 keeps PixelX and PixelY from dividing
// by zero when the samples coincide.
OverviewFraming FramingOf(const std::vector<SplineSample>& line) {
    double minX = 1e30, maxX = -1e30, minZ = 1e30, maxZ = -1e30;
    for (const SplineSample& s : line) {
        minX = std::min(minX, double(s.centre.x));
        maxX = std::max(maxX, double(s.centre.x));
        minZ = std::min(minZ, double(s.centre.z));
        maxZ = std::max(maxZ, double(s.centre.z));
    }
    OverviewFraming f;
    if (line.empty()) return f;
    f.centreX = (minX + maxX) / 2;
    f.centreZ = (minZ + maxZ) / 2;
    // A tenth of the picture kept clear on every side.
    f.metresPerPixel = std::max({(maxX - minX) / (kFlightWidth * 0.8), (maxZ - minZ) / (kFlightHeight * 0.8), 0.5});
    return f;
}

std::vector<Picture> FlightFrames(const GeneratedCircuit& c) {
    using namespace flight_video;
    const std::vector<SplineSample>& line = c.spline.samples;
    std::vector<Picture> frames;
    if (line.size() < 3) return frames;
    double ground = 0;
    for (const SplineSample& s : line) ground += s.centre.y;
    ground /= double(line.size());
    const Ground map(c, ground);
    const OverviewFraming framing = FramingOf(line);
    Camera above;
    // At this height half the field of view spans half the picture's height in metres: at 5 metres
    // per pixel, 480 m of ground from about 1029 m up. Draw then agrees with PixelX and PixelY.
    above.position = {framing.centreX, ground + framing.metresPerPixel * kFlightHeight * 0.5 / kTanHalf,
                      framing.centreZ};
    above.pitch = kPi / 2;
    const double lap = std::max(1.0, double(c.spline.lapLength));
    const double samplesPerMetre = double(line.size()) / lap;
    // The flight covers a kilometre of the lap from the start line.
    const u32 flying = kFlightFrames - kFlightOverviewFrames;
    // A hundred flying frames at 10 m each; along converts this to sample positions, as CentreOf
    // expects.
    const double metresPerFrame = 1000.0 / flying;
    for (u32 f = 0; f < kFlightFrames; ++f) {
        if (f < kFlightOverviewFrames) {
            // The view from above stands still.
            if (f == 0) {
                frames.push_back(Draw(map, above));
                DrawLap(frames.back(), line, framing);
            } else {
                frames.push_back(frames.front());
            }
            continue;
        }
        const double along = (f - kFlightOverviewFrames) * metresPerFrame * samplesPerMetre;
        Camera camera = FlightCamera(line, along, samplesPerMetre, ground);
        // 0 on the first flying frame, which therefore starts from the overhead pose, and 1 from
        // kFlightSwoopFrames later. The chase camera moves along the lap meanwhile, so the blend
        // meets it already in motion.
        const double swoop = Smooth(double(f - kFlightOverviewFrames) / kFlightSwoopFrames);
        if (swoop < 1) {
            camera.position = Mix(above.position, camera.position, swoop);
            // The shorter way round to the flight's heading.
            const double turn = std::remainder(camera.yaw - above.yaw, 2 * kPi);
            camera.yaw = above.yaw + turn * swoop;
            camera.pitch = above.pitch + (camera.pitch - above.pitch) * swoop;
        }
        frames.push_back(Draw(map, camera));
    }
    return frames;
}

}  // namespace Circuit
