/*
 * Reads and writes the box and arrow files of a course, between raw bytes and records. A cursor
 * walks the bytes and checks the space left before each read; the parsers build records from it
 * and stop at the first violation with a reason. ReadWhole stands between the parsers and the
 * caller, so that a list is handed over complete or empty. The writers put the same fields in the
 * same order, and a change to one side's layout needs the same change on the other.
 */
#include "career/challenges/box_files.h"

#include <cstdio>
#include <cstring>

#include "core/files/le_bytes.h"

namespace box_files {

// Only searched by name, so the order here is free. A name must fit in 15 characters, or the
// string reader refuses it before the search.
constexpr const char* kKinds[] = {"enter",          "direction", "rumblestrip", "powerslide", "start_timer", "wheelie",
                                  "speed",          "follow",    "any_bike_enter", "burnout", "endo",        "brake"};

// The smallest records a count can stand for: an empty kind name, P, the
// three vectors and the unused word; a position, an empty name and a number.
constexpr size_t kMinBoxBytes = 1 + 4 + 36 + 4;
constexpr size_t kMinArrowBytes = 12 + 1 + 4;

// The position never passes the size, so Left cannot wrap below zero. A number that does not fit
// leaves both the position and the output untouched.
class Cursor {
public:
    Cursor(const u8* data, size_t size) : data_(data), size_(size) {}
    size_t Left() const { return size_ - at_; }
    bool I32(i32* out) {
        if (Left() < 4) return false;
        *out = i32(LeBytes::LoadU32(data_ + at_));
        at_ += 4;
        return true;
    }
    bool F32(f32* out) {
        if (Left() < 4) return false;
        *out = LeBytes::LoadF32(data_ + at_);
        at_ += 4;
        return true;
    }
    // May have read x or y when it fails; the parsers give up on the whole file then, so the
    // half-read vector is not used.
    bool Vec(Vec3* out) { return F32(&out->x) && F32(&out->y) && F32(&out->z); }
    // A zero-ended string of at most kMaxString characters.
    bool String(char (&out)[BoxFiles::kStringSize], std::string* why, const char* what) {
        for (u32 n = 0;; ++n) {
            // Comes before the byte is looked at, so a string without its zero cannot lead past
            // the data.
            if (at_ + n >= size_) {
                *why = std::string(what) + " runs past the end";
                return false;
            }
            if (data_[at_ + n] == 0) {
                std::memcpy(out, data_ + at_, n);
                out[n] = 0;
                at_ += n + 1;
                return true;
            }
            // Tested after the zero: with 15 characters the zero is found at n = 15 and the text
            // fills all 16 bytes of out, while a sixteenth character is refused before anything is
            // copied.
            if (n >= BoxFiles::kMaxString) {
                *why = std::string(what) + " is longer than 15 characters";
                return false;
            }
        }
    }

private:
    const u8* data_;
    size_t size_;
    size_t at_ = 0;
};

void PutI32(std::vector<u8>& out, i32 v) {
    const size_t at = out.size();
    // The address is taken after the resize, since growing may move the bytes.
    out.resize(at + 4);
    LeBytes::StoreU32(out.data() + at, u32(v));
}
void PutF32(std::vector<u8>& out, f32 v) {
    const size_t at = out.size();
    out.resize(at + 4);
    LeBytes::StoreF32(out.data() + at, v);
}
void PutVec(std::vector<u8>& out, const Vec3& v) {
    PutF32(out, v.x);
    PutF32(out, v.y);
    PutF32(out, v.z);
}
void PutString(std::vector<u8>& out, const char* s) {
    out.insert(out.end(), s, s + std::strlen(s));
    out.push_back(0);
}

std::string Numbered(const char* what, size_t i) {
    char text[64];
    std::snprintf(text, sizeof text, "%s %zu", what, i);
    return text;
}

}  // namespace box_files

namespace BoxFiles {

// With a repeated key the first one wins. The text found belongs to the record, so the pointer is
// good only as long as the record stays where it is.
const char* BoxRecord::Param(const char* key) const {
    for (i32 i = 0; i < paramCount && i < kMaxParams; ++i) {
        if (std::strcmp(params[i].key, key) == 0) return params[i].value;
    }
    return "";
}

bool BoxRecord::AddParam(const char* key, const char* value) {
    // Both lengths are checked before anything is written: a refused parameter leaves the record
    // as it was, and the copies below never cut a text short.
    if (paramCount >= kMaxParams || std::strlen(key) > kMaxString || std::strlen(value) > kMaxString) return false;
    std::snprintf(params[paramCount].key, kStringSize, "%s", key);
    std::snprintf(params[paramCount].value, kStringSize, "%s", value);
    ++paramCount;
    return true;
}

bool KnownKind(const char* name) {
    for (const char* k : box_files::kKinds) {
        if (std::strcmp(k, name) == 0) return true;
    }
    return false;
}

namespace {

bool ParseBoxes(const u8* data, size_t size, std::vector<BoxRecord>* out, std::string* why) {
    box_files::Cursor in(data, size);
    i32 unused0 = 0, unused1 = 0, n = 0;
    if (!in.I32(&unused0) || !in.I32(&unused1) || !in.I32(&n)) {
        *why = "the header is cut short";
        return false;
    }
    // Dividing the bytes left, rather than multiplying the count, cannot overflow. A box takes at
    // least 45 bytes, so 100 bytes left allow a count of 2 and refuse 3. It also keeps a damaged
    // count from making the reserve below ask for a huge block.
    if (n < 0 || size_t(n) > in.Left() / box_files::kMinBoxBytes) {
        *why = "the box count " + std::to_string(n) + " is more than the file holds";
        return false;
    }
    out->reserve(size_t(n));
    for (i32 i = 0; i < n; ++i) {
        BoxRecord r;
        const std::string box = box_files::Numbered("box", size_t(i));
        if (!in.String(r.kind, why, (box + "'s kind").c_str())) return false;
        if (!KnownKind(r.kind)) {
            *why = box + " has the unknown kind \"" + r.kind + "\"";
            return false;
        }
        if (!in.I32(&r.paramCount)) {
            *why = box + " is cut short";
            return false;
        }
        // Must come before the loop, which writes into an array of 16 parameters by this count.
        if (r.paramCount < 0 || r.paramCount > kMaxParams) {
            *why = box + " has " + std::to_string(r.paramCount) + " parameters (at most 16)";
            return false;
        }
        for (i32 p = 0; p < r.paramCount; ++p) {
            if (!in.String(r.params[p].key, why, (box + "'s key").c_str()) ||
                !in.String(r.params[p].value, why, (box + "'s value").c_str())) {
                return false;
            }
        }
        if (!in.Vec(&r.centre) || !in.Vec(&r.half) || !in.Vec(&r.axis) || !in.I32(&r.spare)) {
            *why = box + " is cut short";
            return false;
        }
        out->push_back(r);
    }
    return true;
}

bool ParseArrows(const u8* data, size_t size, std::vector<ArrowRecord>* out, std::string* why) {
    box_files::Cursor in(data, size);
    i32 n = 0;
    if (!in.I32(&n)) {
        *why = "the arrow count is missing";
        return false;
    }
    // The same bound as for boxes, with at least 17 bytes to an arrow.
    if (n < 0 || size_t(n) > in.Left() / box_files::kMinArrowBytes) {
        *why = "the arrow count " + std::to_string(n) + " is more than the file holds";
        return false;
    }
    out->reserve(size_t(n));
    for (i32 i = 0; i < n; ++i) {
        ArrowRecord a;
        const std::string arrow = box_files::Numbered("arrow", size_t(i));
        if (!in.Vec(&a.position)) {
            *why = arrow + " is cut short";
            return false;
        }
        if (!in.String(a.kind, why, (arrow + "'s kind").c_str())) return false;
        if (!in.I32(&a.number)) {
            *why = arrow + " is cut short";
            return false;
        }
        out->push_back(a);
    }
    return true;
}

// The records go to the caller's list only when the whole file read: a
// refused file leaves the list empty, never half filled.
template <typename Record, typename Parse>
bool ReadWhole(const u8* data, size_t size, std::vector<Record>* out, std::string* why, Parse parse) {
    // The parser fills a local list, as it may fail after some records are already in. The
    // caller's old contents go in either case.
    std::vector<Record> records;
    const bool ok = parse(data, size, &records, why);
    out->clear();
    if (ok) out->swap(records);
    return ok;
}

}  // namespace

bool ReadBoxes(const u8* data, size_t size, std::vector<BoxRecord>* out, std::string* why) {
    return ReadWhole(data, size, out, why, ParseBoxes);
}

bool ReadArrows(const u8* data, size_t size, std::vector<ArrowRecord>* out, std::string* why) {
    return ReadWhole(data, size, out, why, ParseArrows);
}

std::vector<u8> WriteBoxes(const std::vector<BoxRecord>& boxes) {
    std::vector<u8> out;
    // Two words that ParseBoxes reads and ignores; they must be there for the count to sit at byte
    // 8.
    box_files::PutI32(out, 0);
    box_files::PutI32(out, 0);
    box_files::PutI32(out, i32(boxes.size()));
    for (const BoxRecord& r : boxes) {
        box_files::PutString(out, r.kind);
        // The count is written as it stands but at most 16 pairs follow, so it has to be within
        // 0..16 for the file to read back.
        box_files::PutI32(out, r.paramCount);
        for (i32 p = 0; p < r.paramCount && p < kMaxParams; ++p) {
            box_files::PutString(out, r.params[p].key);
            box_files::PutString(out, r.params[p].value);
        }
        box_files::PutVec(out, r.centre);
        box_files::PutVec(out, r.half);
        box_files::PutVec(out, r.axis);
        box_files::PutI32(out, r.spare);
    }
    return out;
}

std::vector<u8> WriteArrows(const std::vector<ArrowRecord>& arrows) {
    std::vector<u8> out;
    box_files::PutI32(out, i32(arrows.size()));
    for (const ArrowRecord& a : arrows) {
        // Position, name, number: the order ParseArrows reads them in.
        box_files::PutVec(out, a.position);
        box_files::PutString(out, a.kind);
        box_files::PutI32(out, a.number);
    }
    return out;
}

}  // namespace BoxFiles
