/*
 * Turns the text of a script into commands and commands back into text. Reading goes from the file
 * to its lines, then to a byte check, a split into words and a match of those words against the
 * grammar of the line's first word. The first error ends the reading, with its line number and a
 * reason, and the caller's list is then left as it was. Writing uses the same name tables and
 * leaves out a step count that equals the default the reader would fill in, so the defaults of
 * both directions must agree.
 */
#include "platform/input/script_reader.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/input/script_keys.h"

namespace Plat::Input {

namespace {

// The index in this table is the number stored in ScriptCommand::what, so "dpup" is control 11.
// Reordering entries changes what a command means. A kScriptControlCount larger than the list
// would compile and leave null pointers at the end.
const char* const kControlNames[kScriptControlCount] = {
    "a",         "b",          "x",           "y",          "back",      "guide",     "start",
    "leftstick", "rightstick", "leftshoulder", "rightshoulder", "dpup",   "dpdown",    "dpleft",
    "dpright",   "up",         "down",        "left",       "right",     "accelerate", "brake",
};
const char* const kSideNames[2] = {"left", "right"};
// The order is left 0, right 1, middle 2, and ScriptCommand::what carries that index.
const char* const kButtonNames[3] = {"left", "right", "middle"};

struct OpName {
    const char* name;
    ScriptOp op;
};
// Both directions use this table: an op without an entry here can't be read, and OpNameOf would
// write it as an empty name.
const OpName kOps[] = {
    {"wait", ScriptOp::Wait},         {"press", ScriptOp::Press},         {"hold", ScriptOp::Hold},
    {"release", ScriptOp::Release},   {"stick", ScriptOp::Stick},         {"trigger", ScriptOp::Trigger},
    {"key", ScriptOp::Key},           {"keydown", ScriptOp::KeyDown},     {"keyup", ScriptOp::KeyUp},
    {"type", ScriptOp::Type},         {"mouse", ScriptOp::Mouse},         {"mousedown", ScriptOp::MouseDown},
    {"mouseup", ScriptOp::MouseUp},   {"click", ScriptOp::Click},         {"wheel", ScriptOp::Wheel},
    {"connect", ScriptOp::Connect},   {"disconnect", ScriptOp::Disconnect}, {"grab", ScriptOp::Grab},
    {"set", ScriptOp::Set},           {"log", ScriptOp::Log},             {"await", ScriptOp::Await},
    {"quit", ScriptOp::Quit},
};

const char* OpNameOf(ScriptOp op) {
    for (const OpName& o : kOps) {
        if (o.op == op) return o.name;
    }
    return "";
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Strict UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
bool IsUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        const u8 c = u8(s[i]);
        size_t n;
        u32 cp;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            // n counts the continuation bytes after the lead byte, not the length of the whole
            // sequence.
            n = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            n = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            n = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // The bytes left include the lead byte, so they must exceed n. A lead byte E2 (n = 2) with
        // 2 bytes left is cut short and fails here, before the loop below could read past the end.
        if (s.size() - i <= n) return false;
        for (size_t k = 1; k <= n; ++k) {
            const u8 d = u8(s[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        // Indexed by n: the least code point that needs that many continuation bytes. C0 80
        // decodes to 0, which is below 0x80, so it is refused as overlong. Lead bytes F5 to F7
        // pass the masks above and are caught by the upper limit.
        static const u32 kLeast[4] = {0, 0x80, 0x800, 0x10000};
        if (cp < kLeast[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += n + 1;
    }
    return true;
}

// One word of a line: a run of characters up to a blank or a comment, in
// which quoted parts keep blanks and "#". A word that is one quoted part
// alone is a quoted text, with its escapes undone in `text`.
struct Word {
    // Byte offsets into the line, end exclusive. They cover the word as written, with its quotes
    // and backslashes.
    size_t begin = 0;
    size_t end = 0;
    bool quoted = false;
    std::string text;
};

struct Lexed {
    std::vector<Word> words;
    // Blanks before the comment still lie in front of this offset; ReadLine trims them.
    size_t end = 0;  // where the comment (or the line) begins
};

// Splits a line into words; false with a reason for an open quote or an
// unknown escape.
bool Lex(std::string_view line, Lexed* out, std::string* reason) {
    size_t i = 0;
    for (;;) {
        while (i < line.size() && IsBlank(line[i])) ++i;
        if (i >= line.size() || line[i] == '#') break;
        Word w;
        w.begin = i;
        // Stays true only while the word has no character outside quotes. Together with the count
        // of quoted parts it tells "a b" (a quoted text) from x="a b" and from "a""b", which are
        // ordinary words.
        bool onlyQuote = line[i] == '"';
        int quotes = 0;
        std::string decoded;
        // A "#" ends a word even without a blank before it: ab#c gives the word ab and a comment.
        // Inside quotes the inner loop consumes blanks and "#", so they don't end the word.
        while (i < line.size() && !IsBlank(line[i]) && line[i] != '#') {
            if (line[i] != '"') {
                onlyQuote = false;
                ++i;
                continue;
            }
            ++quotes;
            ++i;
            for (;;) {
                if (i >= line.size()) {
                    *reason = "open quote";
                    return false;
                }
                const char c = line[i];
                if (c == '"') {
                    ++i;
                    break;
                }
                if (c == '\\') {
                    // A backslash as the last character has nothing to escape, and the closing
                    // quote can't follow either, so it counts as an open quote.
                    if (i + 1 >= line.size()) {
                        *reason = "open quote";
                        return false;
                    }
                    // Escapes are checked in the quoted parts of mixed words too, although their
                    // decoded form is dropped. A settings value in quotes therefore has to use the
                    // same three escapes.
                    const char e = line[i + 1];
                    if (e == '"' || e == '\\') {
                        decoded += e;
                    } else if (e == 'n') {
                        // The one way a line break gets into a text, since ReadLine refuses raw
                        // control characters other than tabs.
                        decoded += '\n';
                    } else {
                        *reason = std::string("unknown escape '\\") + e + "'";
                        return false;
                    }
                    i += 2;
                    continue;
                }
                decoded += c;
                ++i;
            }
        }
        w.end = i;
        w.quoted = onlyQuote && quotes == 1;
        if (w.quoted) w.text = std::move(decoded);
        out->words.push_back(std::move(w));
    }
    out->end = i;
    return true;
}

// Matches the words of one line from left to right. The small readers below look at the word at
// next_, step past it on success and otherwise set the reason and return false, so a chain of &&
// checks the words in order and stops at the first bad one. The line and the words are only
// referenced and must outlive the reader. A failed read can leave the command partly filled;
// ReadScript discards it then.
class LineReader {
public:
    LineReader(std::string_view line, const Lexed& lexed, ScriptCommand* command)
        : line_(line), words_(lexed.words), c_(*command) {}

    // Needs at least one word, which ReadLine ensures by returning early on blank and comment
    // lines. The reason pointer is set first because Fail writes through it.
    bool Read(std::string* reason) {
        reason_ = reason;
        const std::string_view first = Raw(0);
        const OpName* op = nullptr;
        for (const OpName& o : kOps) {
            // A command name in quotes isn't accepted as a command.
            if (!words_[0].quoted && ScriptWordIs(first, o.name)) op = &o;
        }
        if (!op) return Fail("unknown command '" + std::string(first) + "'");
        c_.op = op->op;
        next_ = 1;
        switch (c_.op) {
        // The last argument is the default for an absent count; it has no effect here because wait
        // requires one.
        case ScriptOp::Wait: return Steps(&c_.steps, "N", false, 0) && End();
        case ScriptOp::Press: return Pad() && Control() && Steps(&c_.steps, "N", true, 1) && End();
        case ScriptOp::Hold:
        case ScriptOp::Release: return Pad() && Control() && End();
        case ScriptOp::Stick:
            // Default 0 means that no count was given. It can't be confused with a typed count,
            // since Steps accepts nothing below 1. Press and key default to a single step instead.
            return Pad() && Side("stick") && Number(&c_.x, "X", -127, 127) && Number(&c_.y, "Y", -127, 127) &&
                   Steps(&c_.steps, "N", true, 0) && End();
        case ScriptOp::Trigger:
            return Pad() && Side("trigger") && Number(&c_.x, "V", 0, 255) && Steps(&c_.steps, "N", true, 0) && End();
        case ScriptOp::Key: return Key() && Steps(&c_.steps, "N", true, 1) && End();
        case ScriptOp::KeyDown:
        case ScriptOp::KeyUp: return Key() && End();
        case ScriptOp::Type: return Quoted() && End();
        case ScriptOp::Log: return Quoted() && End();
        // Unlike type and log, an await refuses an empty text.
        case ScriptOp::Await: return Quoted() && NonEmpty() && Steps(&c_.steps, "N", true, kScriptAwaitDefault) && End();
        case ScriptOp::Mouse: return Number(&c_.x, "X", 0, 32767) && Number(&c_.y, "Y", 0, 32767) && End();
        case ScriptOp::MouseDown:
        case ScriptOp::MouseUp:
        case ScriptOp::Click: return Button() && End();
        case ScriptOp::Wheel: return Number(&c_.x, "N", -100, 100) && End();
        case ScriptOp::Connect:
        case ScriptOp::Disconnect: return Pad() && End();
        case ScriptOp::Grab: return Name() && End();
        // No End() here: Setting takes all the words that remain.
        case ScriptOp::Set: return Setting();
        case ScriptOp::Quit: return End();
        }
        // Reached only by an op that has an entry in kOps but no case above.
        return Fail("unknown command");
    }

private:
    // The word as written, quotes and escapes included, as a view into the line. The decoded form
    // of a quoted text is in Word::text.
    std::string_view Raw(size_t i) const { return line_.substr(words_[i].begin, words_[i].end - words_[i].begin); }
    bool More() const { return next_ < words_.size(); }

    bool Fail(const std::string& reason) {
        *reason_ = reason;
        return false;
    }
    bool Missing(const char* what) { return Fail(std::string("missing ") + what); }

    // Closes a line's grammar: words left over are an error rather than being ignored.
    bool End() {
        if (More()) return Fail("unexpected '" + std::string(Raw(next_)) + "'");
        return true;
    }

    bool Pad() {
        if (!More()) return Missing("PAD");
        const std::string_view w = Raw(next_);
        // The pad's number is built as one digit, which holds for up to ten pads. The message
        // below spells out the range pad0..pad3 and has to follow a change of kScriptPads.
        for (u8 p = 0; p < kScriptPads; ++p) {
            if (!words_[next_].quoted && ScriptWordIs(w, std::string("pad") + char('0' + p))) {
                c_.pad = p;
                ++next_;
                return true;
            }
        }
        return Fail("unknown pad '" + std::string(w) + "' (pad0..pad3)");
    }

    bool Control() {
        if (!More()) return Missing("CONTROL");
        const std::string_view w = Raw(next_);
        if (!words_[next_].quoted) {
            for (u16 i = 0; i < kScriptControlCount; ++i) {
                if (ScriptWordIs(w, kControlNames[i])) return Take(i);
            }
            // Aliases are resolved here and not remembered, so WriteScriptCommand writes the table
            // name of the control instead of "confirm" or "cancel". The line as typed survives
            // only in the command's source.
            if (ScriptWordIs(w, "confirm")) return Take(kScriptA);
            if (ScriptWordIs(w, "cancel")) return Take(kScriptB);
        }
        return Fail("unknown control '" + std::string(w) + "'");
    }

    // The argument only names the thing in the error message; the result is 0 for left and 1 for
    // right.
    bool Side(const char* what) {
        if (!More()) return Missing("left or right");
        const std::string_view w = Raw(next_);
        for (u16 i = 0; i < 2; ++i) {
            if (!words_[next_].quoted && ScriptWordIs(w, kSideNames[i])) return Take(i);
        }
        return Fail(std::string("unknown ") + what + " '" + std::string(w) + "' (left or right)");
    }

    bool Button() {
        if (!More()) return Missing("mouse button");
        const std::string_view w = Raw(next_);
        for (u16 i = 0; i < 3; ++i) {
            if (!words_[next_].quoted && ScriptWordIs(w, kButtonNames[i])) return Take(i);
        }
        return Fail("unknown mouse button '" + std::string(w) + "' (left, right or middle)");
    }

    bool Key() {
        if (!More()) return Missing("KEY");
        const std::string_view w = Raw(next_);
        // A quoted word gets the same -1 that marks an unknown name, so both end in the same
        // error.
        const int key = words_[next_].quoted ? -1 : ScriptKeyByName(w);
        if (key < 0) return Fail("unknown key '" + std::string(w) + "'");
        return Take(u16(key));
    }

    bool Take(u16 what) {
        c_.what = what;
        ++next_;
        return true;
    }

    // A decimal number with an optional sign, within lo..hi.
    bool Number(i32* out, const char* what, i32 lo, i32 hi) {
        if (!More()) return Missing(what);
        const std::string_view w = Raw(next_);
        size_t i = 0;
        bool negative = false;
        // A quoted number needs no check of its own: its raw form starts with a quote, which fails
        // the digit test below.
        if (!w.empty() && (w[0] == '-' || w[0] == '+')) {
            negative = w[0] == '-';
            i = 1;
        }
        // A sign alone is no number.
        if (i >= w.size()) return Fail(std::string("expected a number for ") + what + ", got '" + std::string(w) + "'");
        i64 v = 0;
        for (; i < w.size(); ++i) {
            if (w[i] < '0' || w[i] > '9') {
                return Fail(std::string("expected a number for ") + what + ", got '" + std::string(w) + "'");
            }
            // Stops adding digits once the value has 12 of them, so a long run can't overflow i64.
            // Twenty nines stop at 999999999999, which is still outside any i32 range and is
            // reported as out of range. The remaining characters are still checked for being
            // digits.
            if (v < 100000000000LL) v = v * 10 + (w[i] - '0');
        }
        if (negative) v = -v;
        if (v < lo || v > hi) {
            return Fail(std::string(what) + " out of range (" + std::to_string(lo) + ".." + std::to_string(hi) +
                        "): " + std::string(w));
        }
        *out = i32(v);
        ++next_;
        return true;
    }

    // A step count; when optional and absent, the default.
    bool Steps(u32* out, const char* what, bool optional, u32 otherwise) {
        if (!More()) {
            // Only the end of the line counts as absent. A word that is there but isn't a number
            // is an error, not a reason to use the default.
            if (!optional) return Missing(what);
            *out = otherwise;
            return true;
        }
        i32 v = 0;
        // The least count is 1, so a typed 0 is refused even where 0 is the default.
        if (!Number(&v, what, 1, i32(kScriptStepsMax))) return false;
        *out = u32(v);
        return true;
    }

    bool Quoted() {
        if (!More()) return Missing("quoted text");
        // The word must be one quoted part and nothing else: x"y" is refused here.
        if (!words_[next_].quoted) return Fail("expected a quoted text, got '" + std::string(Raw(next_)) + "'");
        c_.text = words_[next_].text;
        ++next_;
        return true;
    }

    // Looks at the text Quoted has just stored, so it has to come after it in the chain.
    bool NonEmpty() { return c_.text.empty() ? Fail("empty text") : true; }

    bool Name() {
        if (!More()) return Missing("NAME");
        const Word& w = words_[next_];
        // A quoted name has its escapes undone, while a bare one is taken byte for byte: shots\new
        // keeps its backslash and gains no line break.
        if (w.quoted) {
            c_.text = w.text;
        } else {
            const std::string_view raw = Raw(next_);
            if (raw.find('"') != std::string_view::npos) return Fail("quote inside a name");
            c_.text = std::string(raw);
        }
        if (c_.text.empty()) return Fail("empty name");
        ++next_;
        return true;
    }

    // The rest of the line, as written, is the settings line.
    bool Setting() {
        if (!More()) return Fail("set needs PATH=VALUE");
        // Runs from the first word after "set" to the end of the last one, so blanks between words
        // stay and a trailing comment goes. For set a.b = "x y"  # note the text is a.b = "x y",
        // quotes included.
        const size_t begin = words_[next_].begin;
        const size_t end = words_.back().end;
        c_.text = std::string(line_.substr(begin, end - begin));
        const size_t equals = c_.text.find('=');
        // Something must stand before the "=", so =5 is refused, as is a line that begins with a
        // quote.
        if (equals == std::string::npos || equals == 0 || c_.text[0] == '"') return Fail("set needs PATH=VALUE");
        // Marks all words as used, since the text above already covers them.
        next_ = words_.size();
        return true;
    }

    std::string_view line_;
    const std::vector<Word>& words_;
    ScriptCommand& c_;
    size_t next_ = 0;
    std::string* reason_ = nullptr;
};

// Reads one line; false with a reason. A blank or comment line gives no
// command (*has false).
bool ReadLine(std::string_view line, ScriptCommand* command, bool* has, std::string* reason) {
    *has = false;
    if (line.size() > kScriptLineMax) {
        *reason = "line longer than " + std::to_string(kScriptLineMax) + " bytes";
        return false;
    }
    for (char c : line) {
        // Tabs pass because they are blanks. A carriage return is refused here unless it was the
        // line's last character, which ReadScript has removed.
        if ((u8(c) < 0x20 && c != '\t') || c == 0x7F) {
            *reason = "control character in line";
            return false;
        }
    }
    if (!IsUtf8(line)) {
        *reason = "line is not UTF-8";
        return false;
    }
    Lexed lexed;
    if (!Lex(line, &lexed, reason)) return false;
    if (lexed.words.empty()) return true;
    LineReader reader(line, lexed, command);
    if (!reader.Read(reason)) return false;
    // Steps back over the blanks before the comment, so "  wait 5  # pause" is kept as "wait 5".
    size_t end = lexed.end;
    while (end > 0 && IsBlank(line[end - 1])) --end;
    command->source = std::string(line.substr(lexed.words[0].begin, end - lexed.words[0].begin));
    *has = true;
    return true;
}

// A text in quotes with its escapes.
std::string Quote(const std::string& text) {
    // The reverse of the decoding in Lex: these three escapes are the ones it accepts, so a change
    // to either side needs the other.
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// A grab name as a word where it can be one (a word keeps backslashes as
// they are), else quoted.
std::string NameText(const std::string& name) {
    // Characters that would end a bare word or be refused in one force the quoted form. A
    // backslash doesn't, since Name leaves it alone in a bare word.
    bool plain = !name.empty();
    for (char c : name) {
        if (IsBlank(c) || c == '#' || c == '"' || c == '\n') plain = false;
    }
    return plain ? name : Quote(name);
}

std::string PadText(u8 pad) { return std::string("pad") + char('0' + pad); }

}  // namespace

// These lookups give an empty string for a number outside the table, never a null pointer, so the
// result can be appended to a string as it is.
const char* ScriptControlName(u16 control) { return control < kScriptControlCount ? kControlNames[control] : ""; }
const char* ScriptSideName(u16 side) { return side < 2 ? kSideNames[side] : ""; }
const char* ScriptButtonName(u16 button) { return button < 3 ? kButtonNames[button] : ""; }

// Commands gather in a local list and reach *out only when the whole text has been read, replacing
// what was there. The error pointer may be null.
bool ReadScript(std::string_view text, std::vector<ScriptCommand>* out, ScriptError* error) {
    std::vector<ScriptCommand> commands;
    u32 number = 0;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        // The last line may lack its line end. A text that does end in one yields no extra empty
        // line, because the loop stops at the text's size.
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        ++number;
        // Takes off the one carriage return of a CRLF line end, which the control character check
        // would otherwise refuse.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        ScriptCommand command;
        bool has = false;
        std::string reason;
        if (!ReadLine(line, &command, &has, &reason)) {
            if (error) {
                error->line = number;
                error->reason = reason;
            }
            return false;
        }
        if (!has) continue;
        command.line = number;
        commands.push_back(std::move(command));
    }
    *out = std::move(commands);
    return true;
}

bool ReadScriptFile(const char* path, std::vector<ScriptCommand>* out, ScriptError* error) {
    constexpr long kMaxBytes = 16L << 20;
    auto fail = [&](const std::string& reason) {
        if (error) {
            error->line = 0;
            error->reason = reason;
        }
        return false;
    };
    std::FILE* f = path ? std::fopen(path, "rb") : nullptr;
    if (!f) return fail(std::strerror(errno));
    std::string text;
    char buffer[65536];
    for (;;) {
        const size_t n = std::fread(buffer, 1, sizeof buffer, f);
        text.append(buffer, n);
        // Checked after each block, so an oversized file is given up at most one 64 KB block past
        // the limit instead of being read to its end.
        if (long(text.size()) > kMaxBytes) {
            std::fclose(f);
            return fail("larger than 16 MB");
        }
        // A short read means the end of the file or an error; ferror tells them apart after the
        // loop.
        if (n < sizeof buffer) break;
    }
    const bool failed = std::ferror(f) != 0;
    // Saved before fclose, which may change errno itself.
    const int cause = errno;
    std::fclose(f);
    if (failed) return fail(std::strerror(cause));
    return ReadScript(text, out, error);
}

std::string WriteScriptCommand(const ScriptCommand& c) {
    std::string s = OpNameOf(c.op);
    // Leaves the count out when it equals the given default. The values passed below must match
    // those in LineReader::Read, or a line would read back with another count: with default 1, a
    // press of 1 step becomes "press pad0 a" and one of 3 "press pad0 a 3".
    auto steps = [&](u32 otherwise) {
        if (c.steps != otherwise) s += " " + std::to_string(c.steps);
    };
    switch (c.op) {
    case ScriptOp::Wait: s += " " + std::to_string(c.steps); break;
    case ScriptOp::Press:
        s += " " + PadText(c.pad) + " " + ScriptControlName(c.what);
        steps(1);
        break;
    case ScriptOp::Hold:
    case ScriptOp::Release: s += " " + PadText(c.pad) + " " + ScriptControlName(c.what); break;
    case ScriptOp::Stick:
        s += " " + PadText(c.pad) + " " + ScriptSideName(c.what) + " " + std::to_string(c.x) + " " + std::to_string(c.y);
        steps(0);
        break;
    case ScriptOp::Trigger:
        s += " " + PadText(c.pad) + " " + ScriptSideName(c.what) + " " + std::to_string(c.x);
        steps(0);
        break;
    case ScriptOp::Key:
        s += std::string(" ") + ScriptKeyName(c.what);
        steps(1);
        break;
    case ScriptOp::KeyDown:
    case ScriptOp::KeyUp: s += std::string(" ") + ScriptKeyName(c.what); break;
    case ScriptOp::Type:
    case ScriptOp::Log: s += " " + Quote(c.text); break;
    case ScriptOp::Await:
        s += " " + Quote(c.text);
        steps(kScriptAwaitDefault);
        break;
    case ScriptOp::Mouse: s += " " + std::to_string(c.x) + " " + std::to_string(c.y); break;
    case ScriptOp::MouseDown:
    case ScriptOp::MouseUp:
    case ScriptOp::Click: s += std::string(" ") + ScriptButtonName(c.what); break;
    case ScriptOp::Wheel: s += " " + std::to_string(c.x); break;
    case ScriptOp::Connect:
    case ScriptOp::Disconnect: s += " " + PadText(c.pad); break;
    case ScriptOp::Grab: s += " " + NameText(c.text); break;
    // Written without quoting, since Setting kept the line in its raw form with its own quotes and
    // escapes.
    case ScriptOp::Set: s += " " + c.text; break;
    case ScriptOp::Quit: break;
    }
    return s;
}

// Comments and blank lines have no command and are lost, so line numbers can differ when the
// result is read again.
std::string WriteScript(const std::vector<ScriptCommand>& commands) {
    std::string out;
    for (const ScriptCommand& c : commands) out += WriteScriptCommand(c) + "\n";
    return out;
}

// Leaves out the line number and the source text, so "press pad0 a 1" equals "press pad0 a"
// wherever they stand. That makes it fit for comparing a script with its rewritten form. A new
// field that changes what a command does has to be added here.
bool SameScriptEvents(const ScriptCommand& a, const ScriptCommand& b) {
    return a.op == b.op && a.pad == b.pad && a.what == b.what && a.x == b.x && a.y == b.y && a.steps == b.steps &&
           a.text == b.text;
}

}  // namespace Plat::Input
