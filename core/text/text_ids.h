// Every text identifier of table 0, each with its number fixed here: the
// number is the string's position in the message files (text/<Language>.msg),
// so the two must agree. Numbers never change once given; a new text takes a
// free number below kTextCount.
//
// The wording lives in the message compiler's sources
// (tools/msgc/text/<Language>.txt), keyed by these numbers.
#pragma once

#include "core/text/text.h"

namespace TextIds {

// The number of identifiers: every message file holds this many strings.
constexpr u32 kTextCount = 1472;

constexpr TextId kOk = 132;                    // the single answer of a notice
constexpr TextId kSaveCorrupt = 653;           // %1%2: a damaged save; overwrite it?
constexpr TextId kSaveKeep = 654;              // answer: leave the damaged save alone
constexpr TextId kSaveOverwrite = 655;         // answer: overwrite the damaged save
constexpr TextId kPressStart = 657;            // the attract sequence's prompt
constexpr TextId kReadError = 663;             // the read-error box's message
constexpr TextId kReadErrorTitle = 664;        // the read-error box's title
constexpr TextId kLoading = 809;               // the loading screen's caption
constexpr TextId kSaveNotLoaded = 1310;        // %1%2: a save that had to exist could not be loaded
constexpr TextId kSaveWriteFailed = 1465;      // a save could not be written; the game ends

// How many placeholders ("%1" to "%4") the callers of a text fill; texts not
// listed get none and are shown as they stand. The message compiler warns
// about any other placeholder a text holds.
struct TextPlaceholders {
    TextId id;
    u32 count;
};
constexpr TextPlaceholders kPlaceholders[] = {{kSaveCorrupt, 2}, {kSaveNotLoaded, 2}};

constexpr u32 PlaceholdersOf(TextId id) {
    for (const TextPlaceholders& p : kPlaceholders) {
        if (p.id == id) return p.count;
    }
    return 0;
}

// Every identifier above, for checks that walk them all.
constexpr TextId kAll[] = {kOk,        kSaveCorrupt,     kSaveKeep, kSaveOverwrite, kPressStart,
                           kReadError, kReadErrorTitle,  kLoading,  kSaveNotLoaded, kSaveWriteFailed};

}  // namespace TextIds
