// Our challenge courses: every folder of the challenge table written into
// "pcdata/challenges/<identifier>/" ("game.cfg", "boxes", "arrows",
// "instances", "start"), with the three arrow pictures in
// "pcdata/challenges/arrows/". Made from the generated circuits' spline and
// grid, so the circuits must be written first.
//
// The stunt school's courses are designed by hand, at least one for each
// kind of box; its first is a short straight that full throttle wins in
// time. Every circuit challenge is a run of "enter" and "direction" boxes
// laid along the racing spline, 2 m above it, with arrows on the bends.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "career/challenges/box_files.h"
#include "core/types.h"

namespace ChallengeCourses {

struct Course {
    std::string identifier;
    i32 circuit = 0;
    std::string gameCfg;
    std::vector<BoxFiles::BoxRecord> boxes;
    std::vector<BoxFiles::ArrowRecord> arrows;
    Vec3 start;
    Vec3 startDirection{0, 0, 1};
};

// The course of every table entry; false with why when a circuit's files
// cannot be read.
bool MakeAll(const std::string& dataFolder, std::vector<Course>* out, std::string* why);
// Writes the courses and the arrow pictures below dataFolder.
bool WriteAll(const std::string& dataFolder, const std::vector<Course>& courses, std::string* why);
// The bytes of a challenge's "start" file: one grid slot.
std::vector<u8> StartFile(const Course& course);

// The good and damaged inputs the fuzz target starts from (a reader byte,
// 0 boxes or 1 arrows, then the file), by name; and written into folder.
std::map<std::string, std::vector<u8>> CorpusSeeds();
bool WriteCorpus(const std::string& folder, std::string* why);

}  // namespace ChallengeCourses
