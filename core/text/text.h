// Room core/text: the game's formatter, strings, UTF-8, the localised texts
// with their identifiers, and the language choice.
// This header is the room's front door.
//
// Localised text: every text the player reads comes from a message table
// loaded at start-up in the user's language; code names texts only by
// TextId (core/text/text_ids.h lists the identifiers).
//
// A TextId's high 16 bits, read as a signed number, select the table, the
// low 16 bits the string; all ones means no text. Only table 0 is loaded by
// the game, from "text/<Language>.msg":
//
//   offset 0          count (i32, little-endian)
//   offset 4          count offsets (u32), each relative to offset 4
//   offset 4+4*count  the strings, zero-terminated UTF-8
//
// A table is checked whole when it is registered (the count fits the file,
// every offset points into the string area and every string ends before the
// file does), so a lookup never reads outside it.
#pragma once

#include <string>

#include "core/types.h"

using TextId = u32;

namespace Text {

constexpr TextId kNoText = 0xFFFFFFFFu;
constexpr i32 kMaxTables = 16;

// Loads table from "text/<Language>.msg" (Language::FromUser).
bool LoadLanguage(i32 table);
// Loads table from "text<set>/<Language>.msg": read whole through a reading
// task and registered. False, with the reason in *error when error is not
// null, when the file is missing, unreadable or malformed; the table is then
// left as it was.
bool LoadTable(const char* set, i32 table, std::string* error = nullptr);
// Registers a copy of a message file's bytes as table. False (with the
// reason) when the bytes are not a well-formed message file or table is out
// of range; the table is left as it was.
bool RegisterTable(const void* data, size_t size, i32 table, std::string* error = nullptr);
// Forgets a table (tests); its lookups give "" again.
void UnregisterTable(i32 table);
// Number of strings in a table; 0 when it is not loaded.
u32 Count(i32 table);

// The text of an identifier, as stored (UTF-8). Null for kNoText; "" for an
// index at or beyond its table's count or a table that is not loaded.
const char* Lookup(TextId textId);

// Replaces the lookup (tests supply their own texts); null restores it.
using LookupHook = const char* (*)(TextId textId);
void SetLookupHook(LookupHook hook);

}  // namespace Text

// A record member naming one text: screens, challenges and unlockables keep
// their captions this way.
struct TextHandle {
    TextId id = Text::kNoText;

    void Set(TextId textId) { id = textId; }
    const char* Get() const { return Text::Lookup(id); }
};
