/*
 * Reads the challenge folders back and collects a line of text for each fault found. Run starts
 * the file system, builds the table, and loads each circuit's collision mesh once for the
 * challenges on it. CheckFolder then tests one folder at a time and leaves the settings text to
 * CheckSettings and the ground test to OnGround. They share the problems list, which grows as
 * checking goes on, so one run can report faults from many folders.
 */
#include "tools/challenges/challenge_lint.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <new>
#include <sstream>

#include "career/challenge_table.h"
#include "career/challenges/box_files.h"
#include "career/challenges/challenge_vars.h"
#include "career/challenges/trigger_box.h"
#include "core/files/file_system.h"
#include "core/files/file_task.h"
#include "core/files/stream.h"
#include "core/tweak/tweak_kinds.h"
#include "core/tweak/tweak_var.h"
#include "physics/collision_file.h"
#include "physics/tri_mesh_shape.h"
#include "track/circuit_table.h"
#include "track/track.h"

namespace challenge_lint {

// The whole file through the game's file system (archives or folders).
bool Read(const std::string& path, std::vector<u8>* out) {
    // On a failed open out keeps its former content, so callers may use it only after true.
    FileReader reader;
    if (!reader.Open(path.c_str(), 0) || !reader.Stream()) return false;
    ::Stream* s = reader.Stream();
    out->resize(size_t(s->Size()));
    // An empty file counts as read, and a short read as a failure. Callers that need content must
    // test the size themselves.
    return out->empty() || s->Read(out->data(), u32(out->size())) == u32(out->size());
}

// Removing "\r" lets files with Windows line ends pass. Text made only of blanks gives an empty
// string.
std::string Trim(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    const size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// Only checks the lines against the registered variables and sets none of them. A faulty line is
// reported and the next one is still checked.
void CheckSettings(const std::string& where, const std::string& text, std::vector<std::string>* problems) {
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // The text from the first "#" on is a comment, so a value cannot contain that character.
        const size_t hash = line.find('#');
        if (hash != std::string::npos) line = line.substr(0, hash);
        line = Trim(line);
        if (line.empty()) continue;
        const size_t eq = line.find('=');
        if (eq == std::string::npos) {
            problems->push_back(where + ": no \"=\" in \"" + line + "\"");
            continue;
        }
        // Splits at the first "=", so further ones belong to the value.
        const std::string key = Trim(line.substr(0, eq)), value = Trim(line.substr(eq + 1));
        TweakVar* var = TweakRegistry::Find(key.c_str());
        if (!var) {
            problems->push_back(where + ": \"" + key + "\" is no variable of the game");
            continue;
        }
        char* end = nullptr;
        const double number = std::strtod(value.c_str(), &end);
        // strtod must have used up the whole value: "25s" stops at the "s" and is not numeric. An
        // empty value would also leave end at a zero byte, hence the last test.
        const bool numeric = end && *end == 0 && !value.empty();
        // The variable's type decides the test, and both limits are themselves allowed. A variable
        // that is none of the three types passes with no check of its value.
        if (auto* f = dynamic_cast<TweakFloat*>(var)) {
            if (!numeric || number < f->min || number > f->max) {
                problems->push_back(where + ": " + key + " = " + value + " is outside its range");
            }
        } else if (auto* i = dynamic_cast<TweakInt*>(var)) {
            if (!numeric || number < i->min || number > i->max) {
                problems->push_back(where + ": " + key + " = " + value + " is outside its range");
            }
        } else if (dynamic_cast<TweakBool*>(var)) {
            // The comparison is exact, so "On" or "TRUE" is reported.
            static const char* kWords[] = {"on", "off", "yes", "no", "true", "false", "1", "0", "y", "n"};
            bool known = false;
            for (const char* w : kWords) known = known || value == w;
            if (!known) problems->push_back(where + ": " + key + " = " + value + " is not on or off");
        }
    }
}

// Whether a ray down through the box's centre meets the circuit's ground
// within the box's height and a few metres below.
bool OnGround(const TriMeshShape* mesh, const Vec3& centre, f32 halfHeight) {
    // For a generated box, 2 m above the spline with a half height of 3 m, the ray runs from 6 m
    // above the spline to 7 m below it. fraction is only there for the call; a hit alone decides.
    f32 fraction = 0;
    return Track::RaycastCollision(mesh, centre + Vec3(0, halfHeight + 1.0f, 0), centre - Vec3(0, halfHeight + 6.0f, 0),
                                   &fraction) != nullptr;
}

// mesh may be null, which skips the ground test and leaves the others running. An unreadable file
// adds a line and does not stop the rest.
void CheckFolder(const ChallengeEntry& e, i32 group, const TriMeshShape* mesh, std::vector<std::string>* problems) {
    const std::string folder = std::string("challenges/") + e.identifier + "/";
    std::vector<u8> bytes;
    std::string why;
    if (!Read(folder + "game.cfg", &bytes)) {
        problems->push_back(folder + "game.cfg: cannot be read");
    } else {
        CheckSettings(folder + "game.cfg", std::string(bytes.begin(), bytes.end()), problems);
    }
    // Arrows are read before the boxes, because each box's arrow number is looked up among them.
    std::vector<BoxFiles::ArrowRecord> arrows;
    if (!Read(folder + "arrows", &bytes) || !BoxFiles::ReadArrows(bytes.data(), bytes.size(), &arrows, &why)) {
        problems->push_back(folder + "arrows: " + (why.empty() ? "cannot be read" : why));
    }
    std::vector<BoxFiles::BoxRecord> boxes;
    if (!Read(folder + "boxes", &bytes) || !BoxFiles::ReadBoxes(bytes.data(), bytes.size(), &boxes, &why)) {
        problems->push_back(folder + "boxes: " + (why.empty() ? "cannot be read" : why));
    }
    // A boxes file that cannot be read also ends up here, so it gives two lines.
    if (boxes.empty()) problems->push_back(folder + "boxes: no boxes");
    for (size_t i = 0; i < boxes.size(); ++i) {
        const BoxFiles::BoxRecord& r = boxes[i];
        const std::string box = folder + "boxes: box " + std::to_string(i) + " (" + r.kind + ")";
        const f32 length = Vec3::Length(r.axis);
        // Leaves room for rounding in the stored floats: 0.0001 for the height and 0.001 for the
        // length.
        if (std::fabs(r.axis.y) > 1e-4f || std::fabs(length - 1.0f) > 1e-3f) {
            problems->push_back(box + ": its axis is not horizontal and unit");
        }
        // Written as a negated test so that a size that is not a number fails too.
        if (!(r.half.x > 0 && r.half.y > 0 && r.half.z > 0)) problems->push_back(box + ": an empty box");
        if (mesh && !OnGround(mesh, r.centre, r.half.y)) problems->push_back(box + ": not over the circuit's ground");
        // The game's own factory turns the parameters into an arrow number. The unique_ptr frees
        // the box after each pass, and a null result or a number of 0 or less skips the lookup.
        std::unique_ptr<TriggerBox> made(TriggerBox::Make(r));
        if (made && made->arrowNumber > 0) {
            bool found = false;
            for (const BoxFiles::ArrowRecord& a : arrows) found = found || a.number == made->arrowNumber;
            if (!found) problems->push_back(box + ": names arrow " + std::to_string(made->arrowNumber) + ", not there");
        }
    }
    for (const BoxFiles::ArrowRecord& a : arrows) {
        if (Arrow::KindOf(a.kind) == Arrow::kNone) {
            problems->push_back(folder + "arrows: arrow " + std::to_string(a.number) + " has no picture");
        }
    }
    // Expects four leading bytes and one slot. The first byte must be the low byte of the 1 that
    // StartFile stores.
    if (!Read(folder + "start", &bytes) || bytes.size() != 4 + StartPosition::kBytes || bytes[0] != 1) {
        problems->push_back(folder + "start: not one grid slot");
    }
    // The placed objects: a set count (the courses place none of their own).
    if (!Read(folder + "instances", &bytes) || bytes.size() < 4) problems->push_back(folder + "instances: no set count");
    (void)group;
}

}  // namespace challenge_lint

namespace ChallengeLint {

bool Run(const std::string& programFolder, std::vector<std::string>* problems) {
    namespace cl = challenge_lint;
    problems->clear();
    // The folder is set before the file system starts, and both come before the first Read. main
    // passes the folder with a closing "/".
    FileSystem::SetProgramFolder(programFolder.c_str());
    FileSystem::Start();
    Challenges::BuildTable();
    for (const char* picture : {"challenges/arrows/360_arrow.tex", "challenges/arrows/uturn_arrow.tex",
                                "challenges/arrows/down_arrow.tex"}) {
        std::vector<u8> bytes;
        if (!cl::Read(picture, &bytes) || bytes.empty()) problems->push_back(std::string(picture) + ": missing");
    }
    i32 folders = 0;
    for (i32 group = 0; group < Challenges::kGroups; ++group) {
        const i32 count = Challenges::CountInGroup(group);
        // Skipped before the mesh is loaded, so a circuit without challenges cannot be reported
        // for missing ground.
        if (count == 0) continue;
        const CircuitRow* row = CircuitTable::Row(group);
        TriMeshShape mesh;
        bool haveMesh = false;
        if (row) {
            const std::string path =
                std::string("(noassert)|tracks/") + row->identifier + "/" + row->identifier + ".collision";
            haveMesh = TrackCollision::Load(path.c_str(), &mesh);
        }
        // Reported once for the circuit, whose folders are still checked below with a null mesh.
        if (!haveMesh) problems->push_back(std::string("circuit ") + (row ? row->identifier : "?") + ": no ground to check");
        for (i32 n = 0; n < count; ++n) {
            cl::CheckFolder(*Challenges::Entry(group, n), group, haveMesh ? &mesh : nullptr, problems);
            ++folders;
        }
    }
    // Catches a table whose groups do not add up to the expected total, which the checks of single
    // folders would not show.
    if (folders != Challenges::kCount) problems->push_back("the table lists " + std::to_string(folders) + " folders");
    return problems->empty();
}

}  // namespace ChallengeLint
