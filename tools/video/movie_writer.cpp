/*
 * Paints pictures in memory and encodes them as Theora video in an Ogg stream at 25 frames a
 * second. Small drawing helpers fill a Picture of 0xRRGGBB pixels; TestPattern and ChampionPicture
 * build a whole frame from nothing but its size and number, so frames can be made in any order.
 * The two clip functions collect the frames and hand them to EncodeMovie, which checks them,
 * converts the colours and appends the finished pages to a byte vector. WriteCorpus encodes small
 * test clips and derives damaged copies from one of them, and the file name functions list where
 * the game's movies go.
 */
#include "tools/video/movie_writer.h"

#include <theora/theoraenc.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "track/circuit_table.h"
#include "core/maths/random.h"

namespace Movie {

namespace {

// Seven-segment digits: bits a (top), b (top right), c (bottom right),
// d (bottom), e (bottom left), f (top left), g (middle).
constexpr std::uint8_t kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

// The right and bottom edges are exclusive, so neighbouring rectangles can share an edge value
// without overlapping. Parts outside the picture are clipped, and a rectangle with x1 <= x0 or y1
// <= y0 draws nothing.
void FillRect(Picture& p, int x0, int y0, int x1, int y1, std::uint32_t colour) {
    for (int y = y0 < 0 ? 0 : y0; y < y1 && y < int(p.height); ++y)
        for (int x = x0 < 0 ? 0 : x0; x < x1 && x < int(p.width); ++x) p.pixels[size_t(y) * p.width + size_t(x)] = colour;
}

// The digit fills the box w by h from its top left corner with strokes t thick. The upright
// strokes meet at mid, so a digit with both on one side shows an unbroken line.
void DrawDigit(Picture& p, int x, int y, int w, int h, int t, int digit, std::uint32_t colour) {
    const std::uint8_t s = kSegments[digit % 10];
    const int mid = y + h / 2;
    if (s & 0x01) FillRect(p, x, y, x + w, y + t, colour);
    if (s & 0x02) FillRect(p, x + w - t, y, x + w, mid, colour);
    if (s & 0x04) FillRect(p, x + w - t, mid, x + w, y + h, colour);
    if (s & 0x08) FillRect(p, x, y + h - t, x + w, y + h, colour);
    if (s & 0x10) FillRect(p, x, mid, x + t, y + h, colour);
    if (s & 0x20) FillRect(p, x, y, x + t, mid, colour);
    // Centred on mid without losing a pixel when t is odd: t = 5 runs from mid - 2 to mid + 3.
    if (s & 0x40) FillRect(p, x, mid - t / 2, x + w, mid + t - t / 2, colour);
}

std::uint8_t Clamp8(double v) { return std::uint8_t(v < 0.0 ? 0.0 : v > 255.0 ? 255.0 : v + 0.5); }

std::uint32_t Rgb(double r, double g, double b) {
    return std::uint32_t(Clamp8(r)) << 16 | std::uint32_t(Clamp8(g)) << 8 | Clamp8(b);
}

void Channels(std::uint32_t c, double* rgb) {
    rgb[0] = (c >> 16) & 0xFF;
    rgb[1] = (c >> 8) & 0xFF;
    rgb[2] = c & 0xFF;
}

// Blends colour over the pixel by cover (0..1).
void Put(Picture& p, int x, int y, const double* rgb, double cover) {
    if (x < 0 || y < 0 || x >= int(p.width) || y >= int(p.height) || cover <= 0) return;
    std::uint32_t& px = p.pixels[size_t(y) * p.width + size_t(x)];
    double old[3];
    Channels(px, old);
    const double a = cover > 1 ? 1 : cover;
    px = Rgb(old[0] + (rgb[0] - old[0]) * a, old[1] + (rgb[1] - old[1]) * a, old[2] + (rgb[2] - old[2]) * a);
}

// A soft-edged ellipse, its colour shaded by light(dx, dy) over -1..1.
template <typename Light>
void Ellipse(Picture& p, double cx, double cy, double rx, double ry, Light light) {
    // The box is a pixel larger on each side, to take in the soft edge that lies outside the
    // outline.
    for (int y = int(cy - ry) - 1; y <= int(cy + ry) + 1; ++y)
        for (int x = int(cx - rx) - 1; x <= int(cx + rx) + 1; ++x) {
            const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
            const double d = std::sqrt(dx * dx + dy * dy);
            double rgb[3];
            light(dx, dy, rgb);
            // The distance to the outline in pixels, roughly, plus a half. With both radii 10, d =
            // 0.95 gives full cover, d = 1 gives 0.5 and d = 1.05 gives none, so the edge fades
            // over one pixel.
            Put(p, x, y, rgb, (1 - d) * (rx < ry ? rx : ry) + 0.5);
        }
}

// Takes the low 16 bits of the mixed seed, so the result lies in 0..1 with both ends possible.
double Unit(std::uint32_t seed) { return (MixBits(seed) & 0xFFFF) / 65535.0; }

// Gold, lit from the upper left, brighter where the glint passes.
void Gold(double dx, double dy, double glint, double* rgb) {
    // The centre gets 0.55, and a point at (-0.6, -0.5) about 0.82. The glint can lift the light
    // above 1, where red would pass 255; Put packs the blend through Rgb, which clamps it.
    const double light = 0.55 + 0.45 * (-0.6 * dx - 0.5 * dy) + (std::fabs(dx - glint) < 0.12 ? 0.5 : 0.0);
    rgb[0] = 250 * light;
    rgb[1] = 196 * light;
    rgb[2] = 60 * light;
}

}  // namespace

// Paints from back to front: sky, fireworks, podium, ground, trophy, confetti. Each layer covers
// the ones before it, so the order of the blocks matters. t is the time in seconds, so frame 50 is
// drawn at 2.0.
Picture ChampionPicture(std::uint32_t width, std::uint32_t height, std::uint32_t frame) {
    Picture p;
    p.width = width;
    p.height = height;
    p.pixels.resize(size_t(width) * height);
    const double w = width, h = height, t = frame / 25.0;
    // The night sky over the stands, glowing low down from the floodlights.
    for (std::uint32_t y = 0; y < height; ++y) {
        const double v = y / h;
        for (std::uint32_t x = 0; x < width; ++x) p.pixels[size_t(y) * width + x] = Rgb(10 + 60 * v, 14 + 50 * v, 40 + 70 * v);
    }
    // Fireworks: bursts of sparks spreading and falling, one every second.
    for (std::uint32_t b = 0; b < 6; ++b) {
        // Bursts start 0.8 seconds apart and last 1.6, so neighbours overlap. The sixth starts at
        // 4.0 seconds and has faded out at 5.6, and later frames have no fireworks.
        const double start = b * 0.8, age = t - start;
        if (age < 0 || age > 1.6) continue;
        // The seeds come from the burst's number and not from the frame, so a burst keeps its
        // centre while it ages.
        const double cx = w * (0.15 + 0.7 * Unit(b * 7 + 1)), cy = h * (0.12 + 0.25 * Unit(b * 7 + 2));
        const double hue[3][3] = {{255, 80, 60}, {90, 220, 255}, {255, 230, 90}};
        const double* colour = hue[b % 3];
        const double fade = 1 - age / 1.6;
        for (std::uint32_t k = 0; k < 40; ++k) {
            // The square root makes the sparks shoot out fast and then slow down: a quarter of the
            // way through its life a burst has half its full reach. The fall below grows with the
            // square of the age and is in pixels, whatever the picture's size.
            const double angle = k * 6.2831853 / 40, reach = w * 0.16 * std::sqrt(age / 1.6);
            const double x = cx + std::cos(angle) * reach, y = cy + std::sin(angle) * reach + 14 * age * age;
            const double rgb[3] = {colour[0], colour[1], colour[2]};
            // Each spark is a block of 2 by 2 pixels.
            for (int d = 0; d < 4; ++d) Put(p, int(x) + d % 2, int(y) + d / 2, rgb, fade);
        }
    }
    // The podium: second, first and third.
    const double base = h * 0.92, step = w * 0.2;
    // The three arrays share an index that runs from left to right, so entry 1 is the middle and
    // highest step, on which the trophy stands.
    const double heights[3] = {h * 0.16, h * 0.26, h * 0.11};
    const double lefts[3] = {w * 0.5 - step * 1.5, w * 0.5 - step * 0.5, w * 0.5 + step * 0.5};
    const int numbers[3] = {2, 1, 3};
    for (int i = 0; i < 3; ++i) {
        FillRect(p, int(lefts[i]), int(base - heights[i]), int(lefts[i] + step), int(base), Rgb(200, 204, 212));
        FillRect(p, int(lefts[i]), int(base - heights[i]), int(lefts[i] + step), int(base - heights[i]) + 3,
                 Rgb(240, 242, 246));
        const int dw = int(step * 0.22), dh = int(heights[i] * 0.5);
        // The digit starts three quarters of the way up the step and is half as high as it, which
        // centres it. At a width of 640 a step is 128 wide, the digit 28 and its strokes 7.
        DrawDigit(p, int(lefts[i] + step / 2) - dw / 2, int(base - heights[i] * 0.75), dw, dh, dw / 4 > 1 ? dw / 4 : 2,
                  numbers[i], Rgb(40, 60, 150));
    }
    FillRect(p, 0, int(base), int(width), int(height), Rgb(40, 90, 44));
    // The trophy on the top step: base, stem, cup and handles, a glint
    // crossing it.
    const double glint = std::fmod(t * 0.7, 2.4) - 1.2;
    const double tx = w * 0.5, top = base - heights[1];
    const double cupR = w * 0.075;
    FillRect(p, int(tx - cupR * 0.8), int(top - h * 0.04), int(tx + cupR * 0.8), int(top), Rgb(70, 44, 24));
    Ellipse(p, tx, top - h * 0.09, cupR * 0.18, h * 0.06, [&](double dx, double dy, double* c) { Gold(dx, dy, glint, c); });
    Ellipse(p, tx - cupR, top - h * 0.2, cupR * 0.45, h * 0.05, [&](double dx, double dy, double* c) { Gold(dx, dy, glint, c); });
    Ellipse(p, tx + cupR, top - h * 0.2, cupR * 0.45, h * 0.05, [&](double dx, double dy, double* c) { Gold(dx, dy, glint, c); });
    // Turns the gold disc into a ring by painting its middle in the sky's colour. The formula
    // repeats the gradient above, taken at the height of the handle's centre, so a change to the
    // sky has to be made here and in the other handle too.
    Ellipse(p, tx - cupR, top - h * 0.2, cupR * 0.22, h * 0.025, [&](double, double, double* c) {
        Channels(Rgb(10 + 60 * (top - h * 0.2) / h, 14 + 50 * (top - h * 0.2) / h, 40 + 70 * (top - h * 0.2) / h), c);
    });
    Ellipse(p, tx + cupR, top - h * 0.2, cupR * 0.22, h * 0.025, [&](double, double, double* c) {
        Channels(Rgb(10 + 60 * (top - h * 0.2) / h, 14 + 50 * (top - h * 0.2) / h, 40 + 70 * (top - h * 0.2) / h), c);
    });
    // The cup comes last because the handles are centred on its left and right edges: it hides
    // their inner halves.
    Ellipse(p, tx, top - h * 0.2, cupR, h * 0.1, [&](double dx, double dy, double* c) { Gold(dx, dy, glint, c); });
    // Confetti drifting down in the floodlights.
    for (std::uint32_t k = 0; k < 90; ++k) {
        const double speed = 18 + 30 * Unit(k * 3 + 11);
        // fmod brings a piece that leaves at the bottom back in at the top. Speeds run from 18 to
        // 48 pixels a second.
        const double y = std::fmod(Unit(k * 3 + 12) * h + t * speed, h);
        const double x = Unit(k * 3 + 13) * w + 6 * std::sin(t * 3 + k);
        const double colours[4][3] = {{240, 60, 60}, {60, 200, 90}, {250, 220, 60}, {80, 140, 250}};
        const double* c = colours[k % 4];
        const double rgb[3] = {c[0], c[1], c[2]};
        // Each piece is two pixels, side by side or one above the other; switching between the two
        // as time passes makes it seem to tumble.
        const bool flat = std::sin(t * 6 + k) > 0;
        Put(p, int(x), int(y), rgb, 1);
        Put(p, int(x) + (flat ? 1 : 0), int(y) + (flat ? 0 : 1), rgb, 1);
    }
    return p;
}

bool EncodeChampionClip(const ClipShape& shape, std::vector<std::uint8_t>* out, std::string* error) {
    std::vector<Picture> pictures;
    for (std::uint32_t n = 0; n < shape.frames; ++n) pictures.push_back(ChampionPicture(shape.width, shape.height, n));
    // The serial number is 2 here and 1 for the test clip, which keeps the two kinds of Ogg stream
    // apart.
    return EncodeMovie(pictures, shape.quality, 2, out, error);
}

std::uint32_t CellCentreX(std::uint32_t width, std::uint32_t i) {
    const std::uint32_t left = (width - kCodeCells * kCellSize) / 2;
    return left + i * kCellSize + kCellSize / 2;
}

Picture TestPattern(std::uint32_t width, std::uint32_t height, std::uint32_t frame) {
    Picture p;
    p.width = width;
    p.height = height;
    p.pixels.assign(size_t(width) * height, 0x303848);
    // Colour bars along the bottom quarter.
    const std::uint32_t bars[6] = {0xC0C0C0, 0xC0C000, 0x00C0C0, 0x00C000, 0xC000C0, 0xC00000};
    // Multiplying before dividing lets each bar end where the next begins, and the last one at the
    // full width: at 64 wide the edges are 0, 10, 21, 32, 42, 53 and 64.
    for (int i = 0; i < 6; ++i)
        FillRect(p, int(width) * i / 6, int(height) * 3 / 4, int(width) * (i + 1) / 6, int(height), bars[i]);
    // The code cells on a black band.
    const int left = int(CellCentreX(width, 0) - kCellSize / 2);
    FillRect(p, left - 4, int(kCellTop) - 4, left + int(kCodeCells * kCellSize) + 4, int(kCellTop + kCellSize) + 4,
             0x000000);
    for (std::uint32_t i = 0; i < kCodeCells; ++i) {
        // The highest bit is on the left. Frame 5 lights the last cell and the third from last.
        const bool one = (frame >> (kCodeCells - 1 - i)) & 1u;
        const int x = int(CellCentreX(width, i) - kCellSize / 2);
        FillRect(p, x + 2, int(kCellTop) + 2, x + int(kCellSize) - 2, int(kCellTop + kCellSize) - 2,
                 one ? 0xFFFFFF : 0x000000);
    }
    // The number in three digits.
    const int dw = int(width) / 10, dh = int(height) / 3, t = dw / 6 > 2 ? dw / 6 : 2;
    const int gap = dw / 3, total = 3 * dw + 2 * gap;
    const int x0 = (int(width) - total) / 2, y0 = (int(height) * 3 / 4 - dh) / 2 + int(kCellTop + kCellSize) / 2;
    const int digits[3] = {int(frame / 100 % 10), int(frame / 10 % 10), int(frame % 10)};
    for (int i = 0; i < 3; ++i) DrawDigit(p, x0 + i * (dw + gap), y0, dw, dh, t, digits[i], 0xF0F0F0);
    return p;
}

// Clears out first and then appends to it, so after a failure it may hold the beginning of a
// stream; use it only when the result is true. On failure error says why.
bool EncodeMovie(const std::vector<Picture>& pictures, int quality, std::uint32_t serial,
                 std::vector<std::uint8_t>* out, std::string* error) {
    out->clear();
    if (pictures.empty()) {
        *error = "no pictures";
        return false;
    }
    const std::uint32_t w = pictures[0].width, h = pictures[0].height;
    // Theora codes frames in blocks of 16 by 16. With sizes that fit, the picture can fill the
    // whole frame and needs no crop offsets.
    if (w == 0 || h == 0 || w % 16 || h % 16) {
        *error = "picture size must be a multiple of 16";
        return false;
    }
    th_info info;
    th_info_init(&info);
    info.frame_width = w;
    info.frame_height = h;
    info.pic_width = w;
    info.pic_height = h;
    info.pic_x = info.pic_y = 0;
    info.fps_numerator = 25;
    info.fps_denominator = 1;
    info.aspect_numerator = info.aspect_denominator = 1;
    info.colorspace = TH_CS_UNSPECIFIED;
    info.pixel_fmt = TH_PF_420;
    // With no target bitrate the encoder goes by the quality instead.
    info.target_bitrate = 0;
    info.quality = quality;
    info.keyframe_granule_shift = 6;
    th_enc_ctx* enc = th_encode_alloc(&info);
    th_info_clear(&info);
    if (!enc) {
        *error = "encoder refused the settings";
        return false;
    }
    ogg_stream_state stream;
    ogg_stream_init(&stream, int(serial));
    ogg_page page;
    // Copies the page at once, because libogg keeps its bytes only until the stream is next used.
    auto append = [&](const ogg_page& pg) {
        out->insert(out->end(), pg.header, pg.header + pg.header_len);
        out->insert(out->end(), pg.body, pg.body + pg.body_len);
    };
    th_comment comment;
    th_comment_init(&comment);
    ogg_packet packet;
    bool first = true;
    while (th_encode_flushheader(enc, &comment, &packet) > 0) {
        ogg_stream_packetin(&stream, &packet);
        if (first) {
            // The first header alone on the first page.
            while (ogg_stream_flush(&stream, &page)) append(page);
            // Theora's Ogg mapping wants the identification header alone on the first page, so
            // that a reader can recognise the stream from it. The other headers may share pages,
            // and the flush after the loop makes the video data start on a fresh one.
            first = false;
        }
    }
    while (ogg_stream_flush(&stream, &page)) append(page);
    th_comment_clear(&comment);

    std::vector<unsigned char> yPlane(size_t(w) * h), uPlane(size_t(w / 2) * (h / 2)), vPlane(uPlane.size());
    bool ok = true;
    for (size_t n = 0; n < pictures.size() && ok; ++n) {
        const Picture& p = pictures[n];
        if (p.width != w || p.height != h || p.pixels.size() != size_t(w) * h) {
            *error = "pictures differ in size";
            ok = false;
            break;
        }
        for (std::uint32_t y = 0; y < h; ++y)
            for (std::uint32_t x = 0; x < w; ++x) {
                const std::uint32_t c = p.pixels[size_t(y) * w + x];
                const double r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
                // Video range: black gives 16 and white 235, not 0 and 255.
                yPlane[size_t(y) * w + x] = Clamp8(16.0 + 0.257 * r + 0.504 * g + 0.098 * b);
            }
        for (std::uint32_t y = 0; y < h / 2; ++y)
            for (std::uint32_t x = 0; x < w / 2; ++x) {
                double r = 0, g = 0, b = 0;
                for (std::uint32_t k = 0; k < 4; ++k) {
                    // k walks the 2 by 2 block that shares one colour sample: k / 2 is the row and
                    // k % 2 the column. The even size checked above keeps this inside the picture.
                    const std::uint32_t c = p.pixels[size_t(2 * y + k / 2) * w + 2 * x + k % 2];
                    r += (c >> 16) & 0xFF;
                    g += (c >> 8) & 0xFF;
                    b += c & 0xFF;
                }
                r /= 4;
                g /= 4;
                b /= 4;
                // The factors add up to zero in both lines, so any grey gives 128, which means no
                // colour.
                uPlane[size_t(y) * (w / 2) + x] = Clamp8(128.0 - 0.148 * r - 0.291 * g + 0.439 * b);
                vPlane[size_t(y) * (w / 2) + x] = Clamp8(128.0 + 0.439 * r - 0.368 * g - 0.071 * b);
            }
        th_ycbcr_buffer buffer;
        buffer[0] = {int(w), int(h), int(w), yPlane.data()};
        buffer[1] = {int(w / 2), int(h / 2), int(w / 2), uPlane.data()};
        buffer[2] = {int(w / 2), int(h / 2), int(w / 2), vPlane.data()};
        if (th_encode_ycbcr_in(enc, buffer) != 0) {
            *error = "encoder refused a picture";
            ok = false;
            break;
        }
        // Tells the encoder that no picture follows, so that it marks the final packet as the end
        // of the stream.
        const int last = n + 1 == pictures.size() ? 1 : 0;
        while (th_encode_packetout(enc, last, &packet) > 0) ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page)) append(page);
    }
    while (ogg_stream_flush(&stream, &page)) append(page);
    // A refused picture leaves the loop by break and not by return, so the stream and the encoder
    // are released on that path as well.
    ogg_stream_clear(&stream);
    th_encode_free(enc);
    return ok;
}

bool EncodeTestClip(const ClipShape& shape, std::vector<std::uint8_t>* out, std::string* error) {
    std::vector<Picture> pictures;
    pictures.reserve(shape.frames);
    for (std::uint32_t n = 0; n < shape.frames; ++n) pictures.push_back(TestPattern(shape.width, shape.height, n));
    return EncodeMovie(pictures, shape.quality, 1, out, error);
}

// A row for which the table has no entry gives an empty string, which GameMovieFiles leaves out.
// The identifier "circuit03_2002" gives "pcdata/videos/colors_circuit03_2002.vid".
std::string CircuitMovieFile(int row) {
    const CircuitRow* r = CircuitTable::Row(i32(row));
    return r ? std::string("pcdata/videos/colors_") + r->identifier + ".vid" : std::string();
}

std::vector<std::string> GameMovieFiles() {
    std::vector<std::string> names = {"pcdata/videos/velkor.vid", "pcdata/videos/pellar.vid",
                                      "pcdata/videos/halvex.vid", "pcdata/videos/end.vid",
                                      "pcdata/videos/frontend.vid", "pcdata/frontend.vid"};
    // The reward videos of the circuits, by the circuit's identifier.
    for (i32 i = 0; i < CircuitTable::kRows; ++i) {
        const std::string name = CircuitMovieFile(i);
        if (!name.empty()) names.push_back(name);
    }
    return names;
}

bool WriteCorpus(const std::string& folder, std::string* error) {
    ClipShape small;
    small.width = 64;
    small.height = 48;
    small.frames = 6;
    small.quality = 30;
    std::vector<std::uint8_t> good;
    if (!EncodeTestClip(small, &good, error)) return false;
    auto write = [&](const char* name, const std::vector<std::uint8_t>& bytes) {
        const std::string path = folder + "/" + name;
        std::FILE* f = std::fopen(path.c_str(), "wb");
        if (!f) return false;
        const bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
        // fclose stands first so that the file is closed even when the write fell short.
        return std::fclose(f) == 0 && ok;
    };
    std::vector<std::uint8_t> truncated(good.begin(), good.begin() + long(good.size() * 2 / 3));
    // The first 3000 bytes, or a quarter of a clip shorter than that: 2000 bytes would leave 500.
    std::vector<std::uint8_t> headersOnly(good.begin(), good.begin() + long(good.size() < 3000 ? good.size() / 4 : 3000));
    std::vector<std::uint8_t> flipped = good;
    // Changes bytes 200, 297, 394 and so on, leaving the first 200 as they were. XOR with a value
    // other than zero is sure to alter each byte it touches.
    for (size_t i = 200; i < flipped.size(); i += 97) flipped[i] ^= 0x5A;
    std::vector<std::uint8_t> garbage = good;
    for (int i = 0; i < 500; ++i) garbage.push_back(std::uint8_t(i * 37));
    std::vector<std::uint8_t> notOgg(400);
    for (size_t i = 0; i < notOgg.size(); ++i) notOgg[i] = std::uint8_t(i * 13 + 7);
    std::vector<std::uint8_t> twice = good;
    // Two complete streams one after the other, both with the same serial number.
    twice.insert(twice.end(), good.begin(), good.end());
    ClipShape odd = small;
    odd.width = 48;
    odd.height = 32;
    odd.frames = 3;
    std::vector<std::uint8_t> oddClip;
    if (!EncodeTestClip(odd, &oddClip, error)) return false;
    // The chain stops at the first file that fails; those written before it stay in the folder.
    bool ok = write("good.vid", good) && write("truncated.vid", truncated) && write("headers_only.vid", headersOnly) &&
              write("flipped.vid", flipped) && write("garbage_after.vid", garbage) && write("not_ogg.vid", notOgg) &&
              write("empty.vid", {}) && write("twice.vid", twice) && write("small.vid", oddClip);
    if (!ok) *error = "cannot write into " + folder;
    return ok;
}

}  // namespace Movie
