/*
 * Builds fuzz inputs out of valid encodings and copies of them with one word, the length or the
 * stream bytes altered. Small helpers return changed copies, so a single encoding serves several
 * seeds. Clip files also get a leading kind byte, added after the damage, so offsets count from
 * the start of the file itself. Two-digit number prefixes make the sorted map keep the order in
 * which the seeds are written here.
 */
#include "tools/anim/anim_corpus.h"

#include "core/files/le_bytes.h"
#include "tools/anim/clip_encoder.h"
#include "tools/anim/skeleton_writer.h"
#include "tools/anim/test_figure.h"

namespace AnimCorpus {

namespace {

std::vector<u8> WithWord(std::vector<u8> bytes, size_t offset, u32 value) {
    // A word that would cross the end is not written, and the bytes come back unchanged.
    if (offset + 4 <= bytes.size()) LeBytes::StoreU32(bytes.data() + offset, value);
    return bytes;
}

std::vector<u8> Cut(const std::vector<u8>& bytes, size_t keep) {
    return std::vector<u8>(bytes.begin(), bytes.begin() + std::ptrdiff_t(keep < bytes.size() ? keep : bytes.size()));
}

std::vector<u8> Kind(u8 kind, const std::vector<u8>& file) {
    std::vector<u8> out(1 + file.size(), kind);
    for (size_t i = 0; i < file.size(); ++i) out[1 + i] = file[i];
    return out;
}

}  // namespace

std::map<std::string, std::vector<u8>> SkeletonSeeds() {
    const std::vector<u8> figure = SkeletonWriter::Encode(TestFigure::Skeleton());
    const u32 n = TestFigure::kBones;
    // Word 0 is the bone count and the bones follow from byte 4 at 52 bytes each, so 4 + 52 * n is
    // the first byte after them. Partner n is one past the last valid index, n - 1.
    return {
        {"00_figure", figure},
        {"01_chain24", SkeletonWriter::Encode(TestFigure::Chain(24))},
        {"02_empty", {}},
        {"03_no_bones", WithWord(figure, 0, 0)},
        {"04_cut", Cut(figure, figure.size() - 1)},
        {"05_count_past_end", WithWord(figure, 0, n + 1)},
        {"06_parent_after_bone", WithWord(figure, 8, 5)},
        {"07_partner_past_bones", WithWord(figure, 4 + 52 * n, n)},
        {"08_huge_count", WithWord(figure, 0, 0xFFFFFFFFu)},
    };
}

std::map<std::string, std::vector<u8>> ClipSeeds() {
    std::map<std::string, std::vector<u8>> seeds;
    int i = 0;
    auto add = [&](const std::string& name, const std::vector<u8>& bytes) {
        const std::string number = (i < 10 ? "0" : "") + std::to_string(i);
        ++i;
        seeds[number + "_" + name] = bytes;
    };
    for (const TestFigure::ClipFile& c : TestFigure::Clips()) {
        const ClipEncoder::Quantised q = ClipEncoder::Quantise(c.clip);
        add(std::string(c.name) + "_plain", Kind(0, ClipEncoder::EncodePlain(q)));
        add(std::string(c.name) + "_packed", Kind(1, ClipEncoder::EncodePacked(q)));
    }
    const ClipEncoder::Quantised wave = ClipEncoder::Quantise(TestFigure::Wave());
    const std::vector<u8> plain = ClipEncoder::EncodePlain(wave), packed = ClipEncoder::EncodePacked(wave);
    add("plain_cut", Kind(0, Cut(plain, plain.size() - 3)));
    add("plain_other_bones", Kind(0, WithWord(plain, 0, 24)));
    add("plain_frames_past_end", Kind(0, WithWord(plain, 4, wave.frameCount + 1)));
    // The true stream size is the file size less the 8-byte header, so this claims 8 bytes too
    // many.
    add("packed_size_past_end", Kind(1, WithWord(packed, 4, u32(packed.size()))));
    // The size word is made to agree with the cut, so only decoding finds the shortage: 100 bytes
    // become 50, with a size of 42.
    std::vector<u8> short_stream = WithWord(Cut(packed, packed.size() / 2), 4, u32(packed.size() / 2 - 8));
    add("packed_stream_runs_out", Kind(1, short_stream));
    std::vector<u8> literal_flood = packed;
    // Read as a run byte, 0x80 is -128, the longest literal run.
    for (size_t k = 8; k < literal_flood.size(); k += 5) literal_flood[k] = 0x80;
    add("packed_literal_flood", Kind(1, literal_flood));
    add("packed_empty_stream", Kind(1, WithWord(Cut(packed, 8), 4, 0)));
    return seeds;
}

}  // namespace AnimCorpus
