// Writes ".ark" archives in the layout the game reads (core/files/archive.h): the
// index method word, then the index size, the index (hashed table, named
// table, names) and every member's packed block.
//
// Members whose name hash collides with another member's stay out of the
// hashed table; the game finds them through the named table.
#pragma once

#include <string>
#include <vector>

#include "core/types.h"

namespace ArkPack {

struct Member {
    std::string name;  // the file name, no folders
    std::vector<u8> data;
};

struct Options {
    // The member method: -1 chooses per member (PackAuto); 0, 1 or 2 forces
    // one.
    int memberMethod = -1;
    // The method the index and the members behind it are packed with as a
    // whole (0 leaves them stored, so members can be reached by seeking).
    u32 indexMethod = 0;
};

// The automatic member method: the smallest of stored, LZSS and LZHUF, but
// a member that packing shrinks by less than 1/kStoreBelowSaving of its size
// is stored. Unpacking costs time at every load (the adaptive-Huffman
// decoder most), and for data that is dense already (sound banks, packed
// textures) the few bytes saved are quicker to read than to unpack. The
// block goes to out; returns its method.
constexpr size_t kStoreBelowSaving = 5;
u32 PackAuto(const u8* data, size_t size, std::vector<u8>* out);

// The archive's bytes; false with error set for a bad member list (empty,
// over-long or duplicate names, names with folders, too much data).
bool BuildArchive(const std::vector<Member>& members, const Options& options, std::vector<u8>* out,
                  std::string* error);

// Packs the files directly inside folder (not its sub-folders, and no
// ".ark" files) into the archive at outPath, written to a temporary file
// and renamed over the old one. False with error set on failure.
bool PackFolder(const std::string& folder, const std::string& outPath, const Options& options, std::string* error);

}  // namespace ArkPack
