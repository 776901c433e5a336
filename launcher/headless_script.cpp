/*
 * Turns script text into a list of commands, one per line, skipping blank lines and comments.
 * ParseScript cuts the text into lines and words, lets the verb set the command's kind and how
 * many words and numbers it needs, then checks them all in one place. It stops at the first bad
 * line with a message naming that line; whether a control exists or fits the command is left to
 * whoever runs the script.
 */
#include "launcher/headless_script.h"

#include <charconv>

namespace Launcher {

namespace {

// The words are views into the line, not copies, so they live only as long as the script text.
// Counting '\r' as a blank lets lines that end in "\r\n" parse the same.
std::vector<std::string_view> ScriptWords(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        // Blanks at the end of a line leave start at its end, and no empty word is added.
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

bool ScriptNumber(std::string_view word, int* value) {
    const char* end = word.data() + word.size();
    const auto [ptr, ec] = std::from_chars(word.data(), end, *value);
    // The whole word has to be a number that fits an int: "-3" passes, while "12a" stops before
    // the end and a number too large gives an error code.
    return ec == std::errc() && ptr == end;
}

}  // namespace

// On failure the list still holds the commands from the lines before the bad one; error is written
// only then.
bool ParseScript(std::string_view text, std::vector<ScriptCommand>* commands, std::string* error) {
    commands->clear();
    int lineNumber = 0;
    std::size_t start = 0;
    // With <= the last line is read even without a newline. Empty text gives one blank line, so no
    // commands and success.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        // A '#' starts a comment anywhere in the line, so the text of a "choose" cannot contain
        // one.
        if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        const std::vector<std::string_view> words = ScriptWords(line);
        if (words.empty()) continue;

        ScriptCommand c;
        c.line = lineNumber;
        const std::string_view verb = words[0];
        std::size_t wanted = 1;  // words, the verb included
        // Counts the verb too: 2 means that word 1 is a number, 3 that words 1 and 2 are.
        std::size_t numbers = 0;
        if (verb == "click") {
            c.kind = ScriptCommand::Kind::Click;
            wanted = numbers = 2;
        } else if (verb == "select") {
            c.kind = ScriptCommand::Kind::Select;
            wanted = numbers = 3;
        } else if (verb == "slide") {
            c.kind = ScriptCommand::Kind::Slide;
            wanted = numbers = 3;
        } else if (verb == "choose") {
            // The entry's text is the rest of the line.
            c.kind = ScriptCommand::Kind::Choose;
            numbers = 2;
            // A "choose" takes any number of words from three up; with fewer, wanted stays at 3
            // and the check below fails.
            wanted = words.size() >= 3 ? words.size() : 3;
            if (words.size() >= 3) {
                const char* from = words[2].data();
                const char* to = words.back().data() + words.back().size();
                // Copied from the line itself and not joined from the words, so the spacing inside
                // the entry's text is kept.
                c.text.assign(from, std::size_t(to - from));
            }
        } else if (verb == "answer") {
            c.kind = ScriptCommand::Kind::Answer;
            wanted = 2;
            if (words.size() == 2 && (words[1] == "ok" || words[1] == "cancel")) {
                c.index = words[1] == "ok" ? 1 : 0;
            } else {
                *error = "line " + std::to_string(lineNumber) + ": \"answer\" takes ok or cancel";
                return false;
            }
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
        // The word count is tested first, which makes words[1] and words[2] safe to read in the
        // tests after it.
        const bool wellFormed = words.size() == wanted && (numbers < 2 || ScriptNumber(words[1], &c.control)) &&
                                (numbers < 3 || ScriptNumber(words[2], &c.index));
        if (!wellFormed) {
            *error = "line " + std::to_string(lineNumber) + ": \"" + std::string(verb) + "\" takes " +
                     (c.kind == ScriptCommand::Kind::Choose ? std::string("a number and a text")
                                                            : std::to_string(numbers ? numbers - 1 : 0) + " number(s)");
            return false;
        }
        commands->push_back(c);
    }
    return true;
}

}  // namespace Launcher
