/*
 * Packs named blocks of data into one archive and can gather them from a folder. PackFolder reads
 * the files and hands them to BuildArchive, which checks and sorts the names, packs each member,
 * works out every offset and only then writes the bytes, because the index stands before the data
 * it points to. The sorted lists hold member numbers, so blocks, methods, hashes and offsets all
 * stay in the caller's order.
 */
#include "tools/ark_pack/ark_writer.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

#include "core/files/archive_index.h"
#include "core/text/utf8.h"
#include "tools/ark_pack/lz_encode.h"

namespace ArkPack {

namespace {

// Appends the low 32 bits, lowest byte first: 0x01020304 goes out as 04 03 02 01. Higher bits are
// dropped, so BuildArchive checks its sizes before the first call.
void Put32(std::vector<u8>& out, u64 value) {
    for (int i = 0; i < 4; ++i) out.push_back(u8(value >> (8 * i)));
}

std::vector<u8> PackMember(const Member& member, int method) {
    const u8* data = member.data.data();
    const size_t size = member.data.size();
    // A forced method returns the bare block, without the extra byte that the automatic choice
    // appends below.
    if (method >= 0) return Pack(u32(method), data, size);
    std::vector<u8> best;
    const u32 bestMethod = PackAuto(data, size, &best);
    best.push_back(u8(bestMethod));  // carried out on the end, taken off by the caller
    return best;
}

}  // namespace

u32 PackAuto(const u8* data, size_t size, std::vector<u8>* out) {
    out->assign(data, data + size);
    u32 bestMethod = 0;
    for (u32 m = 1; m <= 2; ++m) {
        std::vector<u8> packed = Pack(m, data, size);
        // Only a strictly smaller block wins, so a tie keeps the lower method number and empty
        // data stays stored.
        if (packed.size() < out->size()) {
            *out = std::move(packed);
            bestMethod = m;
        }
    }
    // For 1000 bytes the limit is 800: a block of 800 is kept, one of 801 is stored instead. Below
    // five bytes the division gives 0 and any saving counts.
    if (bestMethod != 0 && out->size() > size - size / kStoreBelowSaving) {
        out->assign(data, data + size);
        bestMethod = 0;
    }
    return bestMethod;
}

bool BuildArchive(const std::vector<Member>& members, const Options& options, std::vector<u8>* out,
                  std::string* error) {
    // Nothing is added to out before the last step, so a failure leaves it empty.
    out->clear();
    // Any negative memberMethod passes, as PackMember takes it to mean the automatic choice.
    if (options.memberMethod > 2 || options.indexMethod > 2) {
        *error = "unknown packing method";
        return false;
    }
    const size_t count = members.size();
    for (const Member& m : members) {
        // A zero byte inside a name would cut it short, both in the comparisons below and in the
        // index, where names end in a zero.
        if (m.name.empty() || m.name.size() > 255 || m.name.find_first_of("/\\|") != std::string::npos ||
            m.name.find('\0') != std::string::npos) {
            *error = "bad member name \"" + m.name + "\"";
            return false;
        }
    }
    // Named order; two names that differ only in case could not both be found.
    std::vector<size_t> named(count);
    for (size_t i = 0; i < count; ++i) named[i] = i;
    std::stable_sort(named.begin(), named.end(), [&](size_t a, size_t b) {
        return Utf8::CompareNoCase(members[a].name.c_str(), members[b].name.c_str()) < 0;
    });
    // Equal names are neighbours after the sort, so comparing each with the one before finds them
    // all, exact duplicates included.
    for (size_t i = 1; i < count; ++i) {
        if (Utf8::CompareNoCase(members[named[i - 1]].name.c_str(), members[named[i]].name.c_str()) == 0) {
            *error = "member names \"" + members[named[i - 1]].name + "\" and \"" + members[named[i]].name +
                     "\" differ only in case";
            return false;
        }
    }
    // Hashed order, without the hashes more than one member shares.
    std::map<u32, u32> hashUses;
    std::vector<u32> hashes(count);
    for (size_t i = 0; i < count; ++i) {
        hashes[i] = ArchiveIndex::HashName(members[i].name.c_str());
        ++hashUses[hashes[i]];
    }
    std::vector<size_t> hashed;
    for (size_t i = 0; i < count; ++i) {
        // A hashed entry carries no name, so it could not tell two members with the same hash
        // apart; neither of them is listed.
        if (hashUses[hashes[i]] == 1) hashed.push_back(i);
    }
    std::sort(hashed.begin(), hashed.end(), [&](size_t a, size_t b) { return hashes[a] < hashes[b]; });

    // Packed members and their methods.
    std::vector<std::vector<u8>> blocks(count);
    std::vector<u32> methods(count);
    for (size_t i = 0; i < count; ++i) {
        if (members[i].data.size() >= 0xFFFFFFF0ull) {
            *error = "member \"" + members[i].name + "\" is too large";
            return false;
        }
        blocks[i] = PackMember(members[i], options.memberMethod);
        if (options.memberMethod >= 0) {
            methods[i] = u32(options.memberMethod);
        } else {
            // The method byte has to come off before the block sizes are used for the offsets and
            // the tables.
            methods[i] = blocks[i].back();
            blocks[i].pop_back();
        }
    }

    // Index layout: header, hashed table, named table, names.
    const u64 hashedOffset = ArchiveIndex::kHeaderSize;
    const u64 namedOffset = hashedOffset + hashed.size() * ArchiveIndex::kEntrySize;
    const u64 namesOffset = namedOffset + count * ArchiveIndex::kEntrySize;
    std::vector<u64> nameAt(count);
    u64 indexSize = namesOffset;
    for (size_t i : named) {
        nameAt[i] = indexSize;
        indexSize += members[i].name.size() + 1;
    }
    // Member positions in the shared stream: the file when the index is
    // stored (after the method word), else the unpacked block.
    const u64 dataStart = (options.indexMethod == 0 ? 4 : 0) + 4 + indexSize;
    std::vector<u64> offsets(count);
    u64 at = dataStart;
    for (size_t i = 0; i < count; ++i) {
        offsets[i] = at;
        at += blocks[i].size();
    }
    // No offset or size written below exceeds this total, so the one check keeps them all within
    // 32 bits.
    if (at >= 0xFFFFFFF0ull) {
        *error = "archive larger than 4 GB";
        return false;
    }

    std::vector<u8> body;
    body.reserve(size_t(at));
    Put32(body, indexSize);
    Put32(body, hashed.size());
    Put32(body, hashedOffset);
    Put32(body, count);
    Put32(body, namedOffset);
    // Both tables point at the same block; they differ in the last word, a hash here and the
    // offset of the name in the named table.
    for (size_t i : hashed) {
        Put32(body, methods[i]);
        Put32(body, offsets[i]);
        Put32(body, blocks[i].size());
        Put32(body, hashes[i]);
    }
    for (size_t i : named) {
        Put32(body, methods[i]);
        Put32(body, offsets[i]);
        Put32(body, blocks[i].size());
        Put32(body, nameAt[i]);
    }
    // The names must go out in the order in which nameAt was filled, each with its closing zero.
    for (size_t i : named) {
        body.insert(body.end(), members[i].name.begin(), members[i].name.end());
        body.push_back(0);
    }
    // Blocks follow in the caller's order, as the offsets were counted, not in either sorted
    // order.
    for (size_t i = 0; i < count; ++i) body.insert(body.end(), blocks[i].begin(), blocks[i].end());

    // The method word stays outside the packing, since a reader needs it to unpack the rest.
    Put32(*out, options.indexMethod);
    if (options.indexMethod == 0) {
        out->insert(out->end(), body.begin(), body.end());
    } else {
        const std::vector<u8> packed = Pack(options.indexMethod, body.data(), body.size());
        out->insert(out->end(), packed.begin(), packed.end());
    }
    return true;
}

bool PackFolder(const std::string& folder, const std::string& outPath, const Options& options, std::string* error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<fs::path> files;
    // When the folder cannot be opened the loop runs zero times and ec is tested after it.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
        if (!entry.is_regular_file()) continue;
        if (entry.path().extension() == ".ark") continue;
        files.push_back(entry.path());
    }
    if (ec) {
        *error = "cannot list " + folder + ": " + ec.message();
        return false;
    }
    // Directory order is unspecified; sorting makes the same files give the same archive.
    std::sort(files.begin(), files.end());
    std::vector<Member> members;
    for (const fs::path& path : files) {
        std::ifstream in(path, std::ios::binary);
        Member m;
        m.name = path.filename().string();
        m.data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // A file that did not open has failed without reaching its end and stops here; an empty
        // file passes as a member without data.
        if (!in.good() && !in.eof()) {
            *error = "cannot read " + path.string();
            return false;
        }
        members.push_back(std::move(m));
    }
    std::vector<u8> bytes;
    if (!BuildArchive(members, options, &bytes, error)) return false;

    // A half-written archive never replaces a good one.
    const std::string temporary = outPath + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        // Flushing first brings a failed write of buffered bytes into the stream's state before it
        // is tested.
        out.flush();
        if (!out) {
            *error = "cannot write " + temporary;
            fs::remove(temporary, ec);
            return false;
        }
    }
    // The inner scope has closed the file by now; Windows can refuse to rename one that is still
    // open.
    fs::rename(temporary, outPath, ec);
    if (ec) {
        *error = "cannot rename " + temporary + ": " + ec.message();
        // The message is built before this call because remove overwrites ec.
        fs::remove(temporary, ec);
        return false;
    }
    return true;
}

}  // namespace ArkPack
