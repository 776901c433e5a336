/*
 * Packs 16-bit PCM samples into one wave bank in memory and writes it to disk. MakeBankFile parses
 * the recipe text, MakeBank synthesises the samples in recipe order, and BuildBank lays out
 * header, entry table and wave data. A step that fails returns false with the reason in the shared
 * error string, and MakeBankFile puts the recipe's path in front when parsing or building failed.
 * The target is replaced only after the whole bank has been written beside it.
 */
#include "tools/xwb/bank_writer.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/files/le_bytes.h"
#include "sound/wave_bank_format.h"
#include "tools/xwb/synth.h"

namespace Xwb {

bool BuildBank(const std::string& name, const std::vector<BankSample>& samples, std::vector<u8>* out,
               std::string* error) {
    if (samples.size() > WaveBank::kMaxEntries) {
        *error = "more samples than sample numbers (" + std::to_string(samples.size()) + ")";
        return false;
    }
    u64 waveBytes = 0;
    for (const BankSample& s : samples) waveBytes += u64(s.pcm.size()) * 2;
    if (waveBytes > WaveBank::kWaveBufferBytes) {
        *error = "wave data larger than the game's wave buffer";
        return false;
    }
    const u32 count = u32(samples.size());
    const size_t tableEnd = WaveBank::kHeaderBytes + size_t(WaveBank::kEntryBytes) * count;
    // Zero-filled, so a name cut to kNameBytes - 1 characters still ends in a zero byte.
    std::vector<u8> bank(tableEnd + size_t(waveBytes), 0);

    std::memcpy(bank.data(), "VKWB", 4);
    LeBytes::StoreU32(bank.data() + 4, 1);
    LeBytes::StoreU32(bank.data() + WaveBank::kCountOffset, count);
    std::strncpy(reinterpret_cast<char*>(bank.data() + WaveBank::kNameOffset), name.c_str(), WaveBank::kNameBytes - 1);

    // Counts from the start of the wave data, not of the bank: mono samples of 100 and 50 values
    // get offsets 0 and 200, lengths 200 and 100.
    u32 offset = 0;
    for (u32 i = 0; i < count; ++i) {
        const BankSample& s = samples[i];
        if (s.pcm.empty() || (s.stereo && s.pcm.size() % 2 != 0) || s.rate == 0 || s.rate > 0x7FFFFFF) {
            *error = "sample " + std::to_string(i) + " is empty or malformed";
            return false;
        }
        SampleRecord record;
        record.format = WaveBank::MakeFormat(s.stereo, s.rate);
        record.offset = offset;
        record.bytes = u32(s.pcm.size() * 2);
        WaveBank::WriteEntry(record, bank.data() + WaveBank::kHeaderBytes + WaveBank::kEntryBytes * i);
        u8* data = bank.data() + tableEnd + offset;
        // Low byte first whatever the host's byte order: -2 is stored as FE FF.
        for (size_t k = 0; k < s.pcm.size(); ++k) {
            data[2 * k] = u8(u16(s.pcm[k]));
            data[2 * k + 1] = u8(u16(s.pcm[k]) >> 8);
        }
        offset += record.bytes;
    }
    *out = std::move(bank);
    return true;
}

bool MakeBank(const BankRecipe& recipe, const std::string& folder, std::vector<u8>* out, std::string* error) {
    std::vector<BankSample> samples;
    for (const SampleRecipe& r : recipe.samples) {
        BankSample s;
        s.rate = r.rate;
        s.stereo = r.stereo;
        if (!Synthesise(r, folder, &s.pcm, error)) return false;
        samples.push_back(std::move(s));
    }
    return BuildBank(recipe.name, samples, out, error);
}

bool MakeBankFile(const std::string& recipePath, const std::string& outPath, std::string* error) {
    std::ifstream in(recipePath, std::ios::binary);
    if (!in) {
        *error = "cannot read " + recipePath;
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    BankRecipe recipe;
    if (!ParseRecipe(text.str(), &recipe, error)) {
        *error = recipePath + ": " + *error;
        return false;
    }
    std::vector<u8> bank;
    // Empty for a recipe named without a folder; wav layers then use their path as written.
    const std::string folder = std::filesystem::path(recipePath).parent_path().string();
    if (!MakeBank(recipe, folder, &bank, error)) {
        *error = recipePath + ": " + *error;
        return false;
    }
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path target(outPath);
    // A failure here surfaces below, when the temporary file cannot be opened.
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    const std::string temporary = outPath + ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bank.data()), std::streamsize(bank.size()));
        // Flushed before the test so that buffered write errors count too; the block then closes
        // the file ahead of the rename.
        file.flush();
        if (!file) {
            *error = "cannot write " + temporary;
            return false;
        }
    }
    fs::rename(temporary, target, ec);
    if (ec) {
        *error = "cannot replace " + outPath + ": " + ec.message();
        return false;
    }
    return true;
}

}  // namespace Xwb
