// The message files: every language's text source compiled into
// pcdata/text/<Language>.msg, with the English texts standing in wherever a
// language has no translation yet.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "core/text/text_ids.h"
#include "tools/datagen/generator.h"
#include "tools/msgc/msgc.h"

namespace {

// Compiles one message file per language, stopping at the first source that cannot be read or
// parsed or the first output that cannot be written. GenerateTexts loads English before the loop
// because each merge needs it as the fallback. English then goes through the loop like the others,
// so its source is read twice.
const char* const kLanguages[] = {"English", "German", "French", "Spanish", "Italian", "Japanese"};

bool ReadSource(const std::string& language, Msgc::Source* source) {
    const std::string path = std::string(VELKOR_TEXT_SOURCE_DIR) + "/" + language + ".txt";
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "datagen: cannot read %s\n", path.c_str());
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    if (!Msgc::Parse(text.str(), source, &error)) {
        std::fprintf(stderr, "datagen: %s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

bool GenerateTexts(const std::string& root) {
    Msgc::Source english;
    if (!ReadSource("English", &english)) return false;
    for (const char* language : kLanguages) {
        Msgc::Source source;
        if (!ReadSource(language, &source)) return false;
        // Placeholder problems are only printed; the language is still built.
        for (const std::string& warning : Msgc::CheckPlaceholders(source, TextIds::PlaceholdersOf)) {
            std::fprintf(stderr, "datagen: %s.txt: warning: %s\n", language, warning.c_str());
        }
        // The merge comes after the check, so the warnings concern the language's own source and
        // not texts borrowed from English.
        const std::vector<u8> bytes = Msgc::Build(Msgc::Merge(source, english));
        if (!DataGen::WriteFile(root + "pcdata/text/" + language + ".msg", bytes.data(), bytes.size())) return false;
    }
    return true;
}

DataGen::Generator g_texts("message texts", GenerateTexts);

}  // namespace
