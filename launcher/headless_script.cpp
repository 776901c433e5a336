#include "launcher/headless_script.h"

#include <charconv>

namespace Launcher {

namespace {

std::vector<std::string_view> ScriptWords(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

bool ScriptNumber(std::string_view word, int* value) {
    const char* end = word.data() + word.size();
    const auto [ptr, ec] = std::from_chars(word.data(), end, *value);
    return ec == std::errc() && ptr == end;
}

}  // namespace

bool ParseScript(std::string_view text, std::vector<ScriptCommand>* commands, std::string* error) {
    commands->clear();
    int lineNumber = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        const std::vector<std::string_view> words = ScriptWords(line);
        if (words.empty()) continue;

        ScriptCommand c;
        c.line = lineNumber;
        const std::string_view verb = words[0];
        std::size_t wanted = 1;
        if (verb == "click") {
            c.kind = ScriptCommand::Kind::Click;
            wanted = 2;
        } else if (verb == "select") {
            c.kind = ScriptCommand::Kind::Select;
            wanted = 3;
        } else if (verb == "ok") {
            c.kind = ScriptCommand::Kind::Ok;
        } else if (verb == "cancel") {
            c.kind = ScriptCommand::Kind::Cancel;
        } else if (verb == "show") {
            c.kind = ScriptCommand::Kind::Show;
        } else {
            *error = "line " + std::to_string(lineNumber) + ": unknown command \"" + std::string(verb) + "\"";
            return false;
        }
        const bool wellFormed = words.size() == wanted && (wanted < 2 || ScriptNumber(words[1], &c.control)) &&
                                (wanted < 3 || ScriptNumber(words[2], &c.index));
        if (!wellFormed) {
            *error = "line " + std::to_string(lineNumber) + ": \"" + std::string(verb) + "\" takes " +
                     std::to_string(wanted - 1) + " number(s)";
            return false;
        }
        commands->push_back(c);
    }
    return true;
}

}  // namespace Launcher
