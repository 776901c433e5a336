/*
 * Builds a list of named byte strings from synthesised tunes. Three base streams are encoded
 * first, and the cut, spoilt and joined entries are made from copies of them, so one entry's
 * damage does not reach another. AudioStart finds the border between headers and audio, which
 * decides where several of the cuts and spoilt bytes fall. Names, lengths and serial numbers are
 * constants, and the filler bytes are computed rather than drawn at random.
 */
#include "tools/music/ogg_corpus.h"

#include <cstring>

#include "tools/music/music_files.h"
#include "tools/music/ogg_writer.h"
#include "tools/music/tune.h"

namespace Music {

namespace {

// An empty result stands for failure; the error text is dropped.
std::vector<u8> Tune(const char* name, f64 seconds, u32 channels, u32 rate, u32 serial) {
    std::vector<u8> bytes;
    std::string error;
    if (!EncodeTune(name, {seconds, channels, rate}, serial, &bytes, &error)) bytes.clear();
    return bytes;
}

// A tune in small pages of four packets.
std::vector<u8> SmallPages(const char* name, f64 seconds, u32 serial) {
    OggSettings settings;
    settings.channels = 1;
    settings.serial = serial;
    settings.packetsPerPage = 4;
    std::vector<u8> bytes;
    std::string error;
    if (!EncodeOgg(MakeTune(name, {seconds, 1, 44100}), settings, &bytes, &error)) bytes.clear();
    return bytes;
}

std::vector<u8> Join(std::vector<u8> a, const std::vector<u8>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<u8> Cut(std::vector<u8> bytes, size_t size) {
    if (bytes.size() > size) bytes.resize(size);
    return bytes;
}

// Where the audio pages start: after the third "OggS" (the headers take
// the first two pages).
size_t AudioStart(const std::vector<u8>& bytes) {
    // Fewer than three matches give the full size, so a caller sees a stream with no audio part.
    int seen = 0;
    for (size_t i = 0; i + 4 <= bytes.size(); ++i) {
        if (std::memcmp(bytes.data() + i, "OggS", 4) == 0 && ++seen == 3) return i;
    }
    return bytes.size();
}

}  // namespace

std::vector<std::pair<std::string, std::vector<u8>>> OggCorpus() {
    std::vector<std::pair<std::string, std::vector<u8>>> corpus;
    const std::vector<u8> mono = Tune("corpus_mono", 0.3, 1, 44100, 11);
    const std::vector<u8> stereo = Tune("corpus_stereo", 0.3, 2, 44100, 12);
    // Long enough for several audio pages (and, first in a chain, for the
    // decoder to play it before the next part: a very short first part is
    // passed over).
    const std::vector<u8> longer = SmallPages("corpus_longer", 1.0, 17);
    // The damaged and chained entries are built from these three, so without them the list stays
    // empty.
    if (mono.empty() || stereo.empty() || longer.empty()) return corpus;

    corpus.push_back({"good_mono.ogg", mono});
    corpus.push_back({"good_stereo.ogg", stereo});
    corpus.push_back({"rate_48000.ogg", Tune("corpus_48k", 0.2, 2, 48000, 13)});
    corpus.push_back({"rate_22050.ogg", Tune("corpus_22k", 0.2, 1, 22050, 14)});
    corpus.push_back({"three_channels.ogg", Tune("corpus_3ch", 0.2, 3, 44100, 15)});
    corpus.push_back({"no_audio.ogg", Tune("corpus_empty", 0.0, 2, 44100, 16)});
    corpus.push_back({"empty.ogg", {}});
    const char* text = "RIFF....WAVEfmt this is not an Ogg stream at all";
    corpus.push_back({"not_ogg.ogg", std::vector<u8>(text, text + std::strlen(text))});

    // The product comes first: 9000 bytes give 18000 / 3 = 6000, whereas 2 / 3 alone would be 0 in
    // integers.
    corpus.push_back({"truncated_audio.ogg", Cut(longer, longer.size() * 2 / 3)});
    corpus.push_back({"truncated_headers.ogg", Cut(stereo, AudioStart(stereo) / 2)});
    corpus.push_back({"headers_only.ogg", Cut(stereo, AudioStart(stereo))});

    std::vector<u8> flipped = longer;
    // Five bytes spoilt in the middle of the audio.
    const size_t middle = (AudioStart(flipped) + flipped.size()) / 2;
    // The offsets from the middle are 0, 97, 194, 291 and 388. The page checksums are left as they
    // were, so they no longer match the altered bytes.
    for (size_t i = middle; i < middle + 5 * 97 && i < flipped.size(); i += 97) flipped[i] ^= 0x5a;
    corpus.push_back({"flipped_audio.ogg", flipped});
    std::vector<u8> badBooks = stereo;
    // The bound is searched for again on each pass, in the buffer being altered. It stays put
    // because the changes begin halfway through the headers and stop short of the third "OggS".
    for (size_t i = AudioStart(badBooks) / 2; i < AudioStart(badBooks); i += 13) badBooks[i] ^= 0xff;
    corpus.push_back({"broken_codebooks.ogg", badBooks});
    std::vector<u8> lostPage = longer;
    const size_t audio = AudioStart(lostPage);
    // The first audio page's capture pattern spoilt: the stream has a gap.
    if (audio + 4 <= lostPage.size()) lostPage[audio + 1] = 'x';
    corpus.push_back({"lost_page.ogg", lostPage});

    // The first part is mono at 44100 Hz with serial 17. The second parts carry other serials, and
    // the two entries after this one change just the rate or just the channel count.
    corpus.push_back({"chained_same_format.ogg", Join(longer, Tune("corpus_mono_b", 0.2, 1, 44100, 21))});
    corpus.push_back({"chained_rate_change.ogg", Join(longer, Tune("corpus_48k_b", 0.2, 1, 48000, 22))});
    corpus.push_back({"chained_channel_change.ogg", Join(longer, Tune("corpus_stereo_b", 0.2, 2, 44100, 23))});

    std::vector<u8> tail = mono;
    // The product wraps at 32 bits and its top byte is kept: 0 for i = 0, 0x9E for i = 1, 0x3C for
    // i = 2.
    for (u32 i = 0; i < 3000; ++i) tail.push_back(u8(i * 2654435761u >> 24));
    corpus.push_back({"garbage_after.ogg", tail});
    std::vector<u8> captures;
    for (u32 i = 0; i < 200; ++i) {
        // A 28-byte page header that announces one segment of 255 bytes, though the next header
        // follows at once. A reader that trusts the length finds more capture patterns inside the
        // body. The flag byte, i & 7, runs through the eight combinations of its three bits.
        const u8 page[] = {'O', 'g', 'g', 'S', 0, u8(i & 7), 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, u8(i), 0, 0, 0,
                           0, 0, 0, 0, 1, 255};
        captures.insert(captures.end(), page, page + sizeof page);
    }
    corpus.push_back({"capture_patterns.ogg", captures});
    return corpus;
}

}  // namespace Music
