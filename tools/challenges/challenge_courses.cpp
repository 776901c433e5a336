/*
 * Lays challenge courses along the circuits' splines, turns them into files, and builds seed
 * inputs for the box and arrow readers. MakeAll loads a Ground once for each table group that has
 * entries. It then fills Course objects in memory, by hand-made lessons through Dress for the
 * stunt group and by evenly spaced gates through GateRun for the others. WriteAll stores finished
 * courses and the arrow pictures, and CorpusSeeds stands apart from both. Folder and file names
 * are joined by plain concatenation, so dataFolder must end with "/".
 */
#include "tools/challenges/challenge_courses.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>

#include "career/challenge_table.h"
#include "core/files/le_bytes.h"
#include "tools/textures/tex_writer.h"
#include "track/circuit_table.h"
#include "track/spline_sample.h"

namespace challenge_courses {

using BoxFiles::ArrowRecord;
using BoxFiles::BoxRecord;
using ChallengeCourses::Course;

// What a course is laid on: the circuit's spline samples with the
// distance along it, and its pole position.
struct Ground {
    std::vector<SplineSample> samples;
    std::vector<f64> distance;  // from sample 0
    // Includes the closing stretch from the last sample back to sample 0, so it is longer than the
    // last entry of distance.
    f64 lapLength = 0;
    Vec3 pole;
    Vec3 poleDirection{0, 0, 1};
    // Index of the sample nearest the pole, from which the courses measure their distances.
    i32 poleSample = 0;
};

// An empty file still gives true with an empty vector, so callers must check the size before they
// index into it.
bool ReadBytes(const std::string& path, std::vector<u8>* out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// Drops the height and scales the rest to length 1: (3, 5, 4) becomes (0.6, 0, 0.8). A vector with
// almost no horizontal part gives +z, which avoids a division by zero and keeps every box axis
// horizontal and unit.
Vec3 Flat(const Vec3& v) {
    const f32 l = std::sqrt(v.x * v.x + v.z * v.z);
    return l > 1e-6f ? Vec3(v.x / l, 0.0f, v.z / l) : Vec3(0, 0, 1);
}

// Fills g from the circuit's ".spline" and ".start" files. On false, why names the file, and g may
// be partly filled, so it must not be used.
bool LoadGround(const std::string& dataFolder, const CircuitRow& row, Ground* g, std::string* why) {
    const std::string base = dataFolder + "tracks/" + row.identifier + "/" + row.identifier;
    std::vector<u8> bytes;
    // Four bytes come before the records, and at least three samples are required. This also keeps
    // the n - 1 index and the modulo in SampleAhead valid.
    if (!ReadBytes(base + ".spline", &bytes) || bytes.size() < 4 + 3 * SplineSample::kBytes) {
        *why = "cannot read " + base + ".spline";
        return false;
    }
    // The count comes from the file's size, and the division drops an incomplete record at the
    // end.
    const size_t n = (bytes.size() - 4) / SplineSample::kBytes;
    g->samples.clear();
    for (size_t i = 0; i < n; ++i) g->samples.push_back(SplineSample::Decode(bytes.data() + 4 + i * SplineSample::kBytes));
    g->distance.assign(n, 0.0);
    for (size_t i = 1; i < n; ++i) {
        g->distance[i] = g->distance[i - 1] + Vec3::Length(g->samples[i].centre - g->samples[i - 1].centre);
    }
    // The lap is a closed loop, so the chord from the last sample to the first has to be added.
    g->lapLength = g->distance[n - 1] + Vec3::Length(g->samples[0].centre - g->samples[n - 1].centre);
    if (!ReadBytes(base + ".start", &bytes) || bytes.size() < 4 + 36) {
        *why = "cannot read " + base + ".start";
        return false;
    }
    // The position lies at bytes 4 to 15 and the direction at 16 to 27, the same layout StartFile
    // writes. The last three floats are not used here.
    g->pole = Vec3(LeBytes::LoadF32(&bytes[4]), LeBytes::LoadF32(&bytes[8]), LeBytes::LoadF32(&bytes[12]));
    g->poleDirection = Flat(Vec3(LeBytes::LoadF32(&bytes[16]), LeBytes::LoadF32(&bytes[20]), LeBytes::LoadF32(&bytes[24])));
    // Squared distances are enough to find the nearest sample. The strict comparison keeps the
    // first of two equally near ones.
    f32 best = 1e30f;
    for (size_t i = 0; i < n; ++i) {
        const Vec3 d = g->samples[i].centre - g->pole;
        const f32 d2 = Vec3::Dot(d, d);
        if (d2 < best) best = d2, g->poleSample = i32(i);
    }
    return true;
}

// The sample metres ahead of sample `from` along the lap.
i32 SampleAhead(const Ground& g, i32 from, f64 metres) {
    // Walks whole samples, so the result is the first one at or beyond the distance. With samples
    // 4 m apart, 30 m takes eight steps and ends 32 m ahead. A distance of zero or less returns
    // from itself.
    const i32 n = i32(g.samples.size());
    f64 walked = 0;
    i32 i = from;
    while (walked < metres) {
        const i32 next = (i + 1) % n;
        walked += Vec3::Length(g.samples[next].centre - g.samples[i].centre);
        i = next;
        // Coming round to the starting sample ends the walk, so a distance beyond one lap returns
        // from and the loop cannot run for ever.
        if (i == from) break;
    }
    return i;
}

// The box is centred on the spline, so the wider side sets the half width for both. Edges at -6
// and 5 give 6 + 1 = 7 m.
f32 HalfWidth(const SplineSample& s) { return std::max(-s.negativeEdge, s.positiveEdge) + 1.0f; }

// Builds an upright box across the track at a valid sample index. With its centre 2 m up and a
// half height of 3 m, it reaches from 1 m below the spline to 5 m above. halfLength runs along the
// track, so 4 makes a box 8 m long.
BoxRecord Box(const Ground& g, i32 sample, const char* kind, f32 halfLength) {
    const SplineSample& s = g.samples[size_t(sample)];
    BoxRecord r;
    std::snprintf(r.kind, sizeof r.kind, "%s", kind);
    r.centre = s.centre + Vec3(0, 2.0f, 0);
    r.half = Vec3(HalfWidth(s), 3.0f, halfLength);
    r.axis = Flat(s.forward);
    return r;
}

void Param(BoxRecord& r, const char* key, const char* value) { r.AddParam(key, value); }

// Puts an arrow at the box's centre and links the two by number. The "arrow" parameter goes to the
// last box of the course, so box must be the one just pushed. Numbers start at 1 because the lint
// takes only a number above 0 as naming an arrow.
void ArrowOver(Course& c, const BoxRecord& box, const char* kind) {
    ArrowRecord a;
    a.position = box.centre;
    std::snprintf(a.kind, sizeof a.kind, "%s", kind);
    a.number = i32(c.arrows.size()) + 1;
    c.arrows.push_back(a);
    char number[16];
    std::snprintf(number, sizeof number, "%d", a.number);
    c.boxes.back().AddParam("arrow", number);
}

// A bend: the spline turns by more than this (the dot of the directions
// 30 m apart).
bool OnBend(const Ground& g, i32 sample) {
    // The limit 0.985 is about the cosine of 10 degrees. Only the directions at the two ends are
    // compared, with slopes flattened out, so a left and right that cancel within the 30 m do not
    // count.
    const i32 ahead = SampleAhead(g, sample, 30.0);
    return Vec3::Dot(Flat(g.samples[size_t(sample)].forward), Flat(g.samples[size_t(ahead)].forward)) < 0.985f;
}

void StartAt(Course& c, const Ground& g, i32 sample) {
    const SplineSample& s = g.samples[size_t(sample)];
    c.start = s.centre;
    c.startDirection = Flat(s.forward);
}

// Makes the text of "game.cfg". extra is appended as it stands, so each of its lines must bring
// its own line break.
std::string Settings(f32 seconds, const std::string& extra = "") {
    char text[256];
    std::snprintf(text, sizeof text,
                  "# Written by the challenge course generator.\n"
                  "challenge/time_limit = %.1f\n"
                  "challenge/timed = on\n",
                  double(seconds));
    return text + extra;
}

// The stunt school's first lesson: full throttle down the straight from
// the pole, through three gates, before the clock runs out.
void StraightLesson(Course& c, const Ground& g) {
    // This lesson starts on the grid slot itself, while StartAt puts the others on the spline's
    // centre.
    c.start = g.pole;
    c.startDirection = g.poleDirection;
    const i32 s0 = g.poleSample;
    // The clock starts at once: the bike stands in this box.
    c.boxes.push_back(Box(g, s0, "start_timer", 4.0f));
    c.boxes.back().AddParam("when", "entering");
    // Gates stand 45, 90 and 135 m ahead, each measured from s0, so the rounding up to a whole
    // sample does not add up from gate to gate.
    for (i32 k = 1; k <= 3; ++k) {
        c.boxes.push_back(Box(g, SampleAhead(g, s0, 45.0 * k), "enter", 4.0f));
        ArrowOver(c, c.boxes.back(), "down");
    }
    c.gameCfg = Settings(11.0f);
}

// A lesson of one box kind, after the start gate, half a lap in.
void KindLesson(Course& c, const Ground& g, i32 lesson, const char* kind,
                void (*dress)(BoxRecord&), const char* arrow, f32 seconds, const std::string& extra) {
    // Each lesson starts 60 m beyond the one before: lesson 1 is 180 m past the pole and lesson 12
    // is 840 m past it.
    const i32 s0 = SampleAhead(g, g.poleSample, 120.0 + 60.0 * lesson);
    StartAt(c, g, s0);
    c.boxes.push_back(Box(g, s0, "start_timer", 4.0f));
    const i32 s1 = SampleAhead(g, s0, 60.0);
    c.boxes.push_back(Box(g, s1, kind, 6.0f));
    // Runs on the stored box, after the push, because push_back keeps a copy. Kinds that need no
    // parameters pass null.
    if (dress) dress(c.boxes.back());
    ArrowOver(c, c.boxes.back(), arrow);
    // A plain gate 50 m beyond the lesson's box closes the course.
    const i32 s2 = SampleAhead(g, s1, 50.0);
    c.boxes.push_back(Box(g, s2, "direction", 4.0f));
    ArrowOver(c, c.boxes.back(), "down");
    c.gameCfg = Settings(seconds, extra);
}

// A run of gates along the spline.
void GateRun(Course& c, const Ground& g, i32 startSample, i32 gates, f64 spacing) {
    StartAt(c, g, startSample);
    c.boxes.push_back(Box(g, startSample, "start_timer", 4.0f));
    i32 s = startSample;
    // Each gate is measured from the one before, so the rounding to whole samples adds up along
    // the run. Even gates are "enter" and odd ones "direction". On a bend, gates 2, 5, 8 and so on
    // get the "uturn" arrow and the others "down".
    for (i32 k = 0; k < gates; ++k) {
        s = SampleAhead(g, s, spacing);
        c.boxes.push_back(Box(g, s, k % 2 ? "direction" : "enter", 4.0f));
        if (OnBend(g, s)) ArrowOver(c, c.boxes.back(), k % 3 == 2 ? "uturn" : "down");
    }
    // Fast enough at 25 m/s, with room for a mistake.
    c.gameCfg = Settings(f32(gates * spacing / 25.0 + 12.0));
}

// Fills the course of one stunt lesson. lesson must lie between 0 and 13, since it indexes
// kLessons directly.
void Dress(Course& c, i32 lesson, const Ground& g) {
    struct Lesson {
        const char* kind;
        // Adds the parameters this kind of box needs, or null for none. Lambdas without captures
        // convert to this pointer type.
        void (*dress)(BoxRecord&);
        const char* arrow;
        f32 seconds;
        // More "game.cfg" lines for Settings to append, each ending in a line break.
        const char* extra;
    };
    // A row's position is its lesson number, so a row put in between moves the later lessons along
    // the track. Rows 0 and 13 only hold their places: the branches below build those lessons
    // without reading them.
    static const Lesson kLessons[] = {
        {"enter", nullptr, "down", 0, ""},  // the straight, made apart
        {"direction", nullptr, "down", 25, ""},
        {"direction", nullptr, "360", 25, ""},
        {"wheelie", nullptr, "down", 25, ""},
        {"start_timer", [](BoxRecord& r) { r.AddParam("when", "entering"); }, "uturn", 25, ""},
        {"powerslide", nullptr, "down", 30, "challenge/stay_on_track = on\n"},
        {"rumblestrip", nullptr, "down", 25, ""},
        {"burnout", nullptr, "down", 30, ""},
        {"endo", nullptr, "down", 30, ""},
        {"speed", [](BoxRecord& r) { r.AddParam("speed", "40"); }, "down", 25, ""},
        {"any_bike_enter", nullptr, "down", 30, "challenge/instance_penalty = 2\n"},
        {"follow", [](BoxRecord& r) {
             r.AddParam("delay", "20");
             r.AddParam("min_distance", "6000");
         }, "down", 40, ""},
        {"brake", nullptr, "down", 30, "challenge/torvin/active = on\nchallenge/torvin/min_speed_mph = 20\n"},
        {"enter", nullptr, "uturn", 0, ""},  // a lap, made apart
    };
    if (lesson == 0) {
        StraightLesson(c, g);
    } else if (lesson == 13) {
        // Sixteen gates at a seventeenth of the lap leave about one spacing between the last gate
        // and the start. A lap of 3400 m gives gates 200 m apart and a limit of 3200 / 25 + 12 =
        // 140 s.
        GateRun(c, g, g.poleSample, 16, g.lapLength / 17.0);
    } else {
        const Lesson& l = kLessons[lesson];
        KindLesson(c, g, lesson, l.kind, l.dress, l.arrow, l.seconds, l.extra);
    }
}

// The three arrow pictures: a yellow arrow with a dark rim on a clear ground.
TexWriter::Rgba ArrowPixel(i32 kind, i32 x, i32 y, i32 w, i32 h) {
    // Samples the middle of the pixel, so in a picture 64 wide u runs from -0.984 to 0.984, evenly
    // about 0. The shapes below use min to intersect edges and max to join parts.
    const f32 u = (f32(x) + 0.5f) / f32(w) * 2.0f - 1.0f;  // -1..1 left to right
    const f32 v = (f32(y) + 0.5f) / f32(h) * 2.0f - 1.0f;  // -1..1 top to bottom
    f32 inside = 0;  // signed: > 0 inside the shape
    if (kind == 2) {
        // Down: a shaft over a head pointing down.
        const f32 shaft = std::min(0.28f - std::fabs(u), std::min(v + 0.9f, 0.1f - v));
        // The head is widest at v = 0, where it reaches about 0.95 to each side, and narrows to a
        // point at v = 0.9.
        const f32 head = std::min(v - 0.0f, 0.9f - v - std::fabs(u) * 0.95f);
        inside = std::max(shaft, head);
    } else {
        // A ring with a head: the u-turn's half ring, the 360's whole one.
        const f32 r = std::sqrt(u * u + v * v);
        f32 ring = std::min(r - 0.42f, 0.78f - r);
        // v grows downward, so this removes the ring's lower left quarter for the u-turn. Kind 0
        // keeps the whole ring.
        if (kind == 1 && v > 0.05f && u < 0) ring = -1;
        const f32 head = std::min(std::min(u - 0.3f, 0.95f - u + (v + 0.1f) * 0.0f), 0.45f - std::fabs(v + 0.1f) - (u - 0.3f) * 0.7f);
        // Outside this band of v the head counts as -1, which leaves the ring alone to decide.
        inside = std::max(ring, (v > -0.3f && v < 0.4f) ? head : -1.0f);
    }
    if (inside <= 0) return {0, 0, 0, 0};
    // The thin band just within the edge becomes the dark rim. On the shaft's sides 0.06 is about
    // two pixels of a picture 64 wide.
    if (inside < 0.06f) return {40, 30, 10, 255};
    return {255, 210, 20, 255};
}

bool WriteArrowPictures(const std::string& dataFolder, std::string* why) {
    // The order matters: the index is the kind ArrowPixel draws, 0 for the whole ring, 1 for the
    // u-turn and 2 for down.
    static const char* kFiles[3] = {"360_arrow.tex", "uturn_arrow.tex", "down_arrow.tex"};
    for (i32 k = 0; k < 3; ++k) {
        const TexWriter::TexDesc desc = TexWriter::MakeDesc(
            10, 64, 64, 1, [k](u32, u32, i32 x, i32 y, i32 w, i32 h) { return ArrowPixel(k, x, y, w, h); });
        if (!TexWriter::Write(desc, dataFolder + "challenges/arrows/" + kFiles[k], why)) return false;
    }
    return true;
}

// Flushing before the test brings out errors that buffering would hide until the stream closes. A
// failed open also ends in false, since the stream stays in its failed state.
bool WriteBytes(const std::string& path, const std::vector<u8>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out.flush());
}

}  // namespace challenge_courses

namespace ChallengeCourses {

// Stores a 1, then nine floats: position, direction and the vector (0, 1, 0). That makes 40 bytes,
// and the lint checks the size and the leading 1.
std::vector<u8> StartFile(const Course& c) {
    std::vector<u8> out(4 + 36);
    LeBytes::StoreU32(out.data(), 1);
    const f32 v[9] = {c.start.x, c.start.y, c.start.z, c.startDirection.x, c.startDirection.y, c.startDirection.z,
                      0.0f, 1.0f, 0.0f};
    for (i32 i = 0; i < 9; ++i) LeBytes::StoreF32(out.data() + 4 + 4 * i, v[i]);
    return out;
}

bool MakeAll(const std::string& dataFolder, std::vector<Course>* out, std::string* why) {
    namespace cc = challenge_courses;
    out->clear();
    // Must come before the counts and entries are asked for below.
    Challenges::BuildTable();
    for (i32 group = 0; group < Challenges::kGroups; ++group) {
        const CircuitRow* row = CircuitTable::Row(group);
        // The group number is also the circuit's row number. A group without a row gives no
        // courses here, and the lint reports it if the table has entries for it.
        if (!row) continue;
        cc::Ground ground;
        // A circuit without challenges needs no files. On failure, out keeps the courses of the
        // groups already done.
        if (Challenges::CountInGroup(group) > 0 && !cc::LoadGround(dataFolder, *row, &ground, why)) return false;
        for (i32 n = 0; n < Challenges::CountInGroup(group); ++n) {
            Course c;
            c.identifier = Challenges::Entry(group, n)->identifier;
            c.circuit = group;
            if (group == Challenges::kStuntGroup) {
                cc::Dress(c, n, ground);
            } else {
                // Spread round the lap, each a little longer than the last.
                const i32 from = cc::SampleAhead(ground, ground.poleSample, ground.lapLength * 0.21 * n);
                // Challenge 0 has 6 gates over 420 m. Challenge 3 has 12 gates over 840 m, starts
                // 63% of a lap past the pole and gets 45.6 s.
                cc::GateRun(c, ground, from, 6 + 2 * n, 70.0);
            }
            out->push_back(c);
        }
    }
    return true;
}

bool WriteAll(const std::string& dataFolder, const std::vector<Course>& courses, std::string* why) {
    namespace cc = challenge_courses;
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(dataFolder + "challenges/arrows", ec);
    // The folder must exist before the pictures can be written, so ec is tested first. The line
    // below sets why only for a folder error and otherwise leaves it to the picture writer.
    if (ec || !cc::WriteArrowPictures(dataFolder, why)) {
        if (ec) *why = "cannot make " + dataFolder + "challenges/arrows";
        return false;
    }
    for (const Course& c : courses) {
        const std::string folder = dataFolder + "challenges/" + c.identifier + "/";
        fs::create_directories(folder, ec);
        const std::vector<u8> cfg(c.gameCfg.begin(), c.gameCfg.end());
        // The chain stops at the first failure, and files already written stay on disk. The four
        // zero bytes for "instances" are a set count of 0.
        const bool ok = !ec && cc::WriteBytes(folder + "game.cfg", cfg) &&
                        cc::WriteBytes(folder + "boxes", BoxFiles::WriteBoxes(c.boxes)) &&
                        cc::WriteBytes(folder + "arrows", BoxFiles::WriteArrows(c.arrows)) &&
                        cc::WriteBytes(folder + "instances", std::vector<u8>(4, 0)) &&
                        cc::WriteBytes(folder + "start", StartFile(c));
        if (!ok) {
            *why = "cannot write " + folder;
            return false;
        }
    }
    return true;
}

std::map<std::string, std::vector<u8>> CorpusSeeds() {
    // A good course: every kind with its parameters, and its arrows.
    std::vector<BoxFiles::BoxRecord> boxes;
    // "enter" must stay first and "arrow" must stay its first parameter, because the byte offsets
    // below are worked out from them.
    for (const char* kind : {"enter", "direction", "rumblestrip", "powerslide", "start_timer", "wheelie", "speed",
                             "follow", "any_bike_enter", "burnout", "endo", "brake"}) {
        BoxFiles::BoxRecord r;
        std::snprintf(r.kind, sizeof r.kind, "%s", kind);
        r.centre = Vec3(1, 2, 3);
        r.half = Vec3(5, 3, 4);
        r.AddParam("arrow", "1");
        r.AddParam("speed", "40");
        boxes.push_back(r);
    }
    std::vector<BoxFiles::ArrowRecord> arrows(3);
    const char* kinds[3] = {"down", "uturn", "360"};
    for (i32 i = 0; i < 3; ++i) {
        std::snprintf(arrows[size_t(i)].kind, sizeof arrows[0].kind, "%s", kinds[i]);
        arrows[size_t(i)].number = i + 1;
    }
    const std::vector<u8> goodBoxes = BoxFiles::WriteBoxes(boxes);
    const std::vector<u8> goodArrows = BoxFiles::WriteArrows(arrows);
    // Seventeen parameters, a sixteen-character value, an unknown kind,
    // huge counts, files cut short.
    std::vector<u8> many = goodBoxes;
    // The first box's parameter count follows the 12 header bytes and "enter" with its closing
    // zero, at byte 12 + 5 + 1 = 18. The record itself holds two parameters.
    LeBytes::StoreU32(many.data() + 12 + std::strlen("enter") + 1, 17);
    BoxFiles::BoxRecord longValue = boxes[0];
    std::snprintf(longValue.params[0].value, sizeof longValue.params[0].value, "%s", "123456789012345");
    std::vector<u8> longBytes = BoxFiles::WriteBoxes({longValue});
    // After the header, "enter", P, "arrow" and the fifteen characters.
    longBytes.insert(longBytes.begin() + long(12 + 6 + 4 + 6 + 15), u8('6'));
    BoxFiles::BoxRecord odd = boxes[0];
    std::snprintf(odd.kind, sizeof odd.kind, "%s", "hover");
    std::vector<u8> huge = goodBoxes;
    // The box count is the last four bytes of the 12-byte header, while an arrows file begins with
    // its count.
    LeBytes::StoreU32(huge.data() + 8, 0x7FFFFFFFu);
    std::vector<u8> hugeArrows = goodArrows;
    LeBytes::StoreU32(hugeArrows.data(), 0x40000000u);
    // A name must contain "arrows" exactly when its bytes are for the arrows reader, since the
    // loop below derives the reader byte from the name. Names must also differ, or the later seed
    // replaces the earlier one in the map.
    const std::pair<const char*, std::vector<u8>> files[] = {
        {"good_boxes", goodBoxes},
        {"good_boxes_none", BoxFiles::WriteBoxes({})},
        {"good_arrows", goodArrows},
        {"bad_boxes_cut", std::vector<u8>(goodBoxes.begin(), goodBoxes.begin() + long(goodBoxes.size() / 2))},
        {"bad_arrows_cut", std::vector<u8>(goodArrows.begin(), goodArrows.end() - 3)},
        {"bad_boxes_p17", many},
        {"bad_boxes_long_value", longBytes},
        {"bad_boxes_unknown_kind", BoxFiles::WriteBoxes({odd})},
        // A good box before the bad one: the refused file keeps neither.
        {"bad_boxes_second_unknown", BoxFiles::WriteBoxes({boxes[0], odd})},
        {"bad_boxes_huge_count", huge},
        {"bad_arrows_huge_count", hugeArrows},
    };
    std::map<std::string, std::vector<u8>> out;
    for (const auto& [name, bytes] : files) {
        // The first byte tells the fuzz target which reader takes the rest.
        std::vector<u8> input{u8(std::strstr(name, "arrows") ? 1 : 0)};
        input.insert(input.end(), bytes.begin(), bytes.end());
        out[name] = input;
    }
    return out;
}

bool WriteCorpus(const std::string& folder, std::string* why) {
    std::error_code ec;
    // ec is not looked at here: if the folder could not be made, the first write below fails and
    // gives the message.
    std::filesystem::create_directories(folder, ec);
    for (const auto& [name, bytes] : CorpusSeeds()) {
        if (!challenge_courses::WriteBytes(folder + "/" + name, bytes)) {
            *why = "cannot write " + folder + "/" + name;
            return false;
        }
    }
    return true;
}

}  // namespace ChallengeCourses
