/*
 * Loads message tables and returns their strings by text identifier. LoadTable builds a path from
 * the set and the user's language, reads the file and hands the block to RegisterTable, which
 * checks the layout before filling a slot of g_tables. Lookup reads those slots, unless a hook is
 * set, which then answers instead.
 */
#include "core/text/text.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "core/shell/app.h"
#include "core/files/file_task.h"
#include "core/text/format.h"
#include "core/memory/memory_context.h"
#include "core/files/stream.h"

namespace Text {

namespace {

// The pointers in strings lead into bytes, so the two must change together; a text from Lookup may
// dangle once its table is replaced or unregistered.
struct Table {
    std::vector<char> bytes;
    std::vector<const char*> strings;
};

Table g_tables[kMaxTables];
LookupHook g_hook = nullptr;

// Built byte by byte, so neither alignment nor the host's byte order matters.
u32 ReadLe32(const unsigned char* p) { return u32(p[0]) | u32(p[1]) << 8 | u32(p[2]) << 16 | u32(p[3]) << 24; }

bool Fail(std::string* error, const char* why) {
    if (error) *error = why;
    return false;
}

}  // namespace

void SetLookupHook(LookupHook hook) { g_hook = hook; }

bool RegisterTable(const void* data, size_t size, i32 table, std::string* error) {
    if (table < 0 || table >= kMaxTables) return Fail(error, "table number out of range");
    if (!data || size < 4) return Fail(error, "shorter than its count");
    const auto* bytes = static_cast<const unsigned char*>(data);
    const i32 count = i32(ReadLe32(bytes));
    if (count < 0) return Fail(error, "negative count");
    const size_t base = 4;  // offsets count from the start of their array
    // With a count of 2 the offsets take 8 bytes, so the lowest valid offset is 8, which is byte
    // 12 of the block.
    const size_t stringsStart = size_t(count) * 4;
    if (stringsStart > size - base) return Fail(error, "the offsets run past the end");
    for (i32 i = 0; i < count; ++i) {
        const size_t offset = ReadLe32(bytes + base + size_t(i) * 4);
        if (offset < stringsStart || offset >= size - base) return Fail(error, "an offset points outside the strings");
    }
    // Every string starts inside the file; a zero as the last byte ends the
    // last one, and with it every string before.
    if (count > 0 && bytes[size - 1] != 0) return Fail(error, "the last string has no terminator");

    // Nothing is stored before this point, so a rejected block leaves the previous table in place.
    Table& t = g_tables[table];
    t.bytes.assign(bytes, bytes + size);
    t.strings.resize(size_t(count));
    for (i32 i = 0; i < count; ++i) {
        // Points into the table's own copy, not the caller's block, which is why LoadTable can
        // free it afterwards.
        t.strings[size_t(i)] = t.bytes.data() + base + ReadLe32(bytes + base + size_t(i) * 4);
    }
    return true;
}

void UnregisterTable(i32 table) {
    if (table < 0 || table >= kMaxTables) return;
    g_tables[table] = Table{};
}

u32 Count(i32 table) {
    if (table < 0 || table >= kMaxTables) return 0;
    return u32(g_tables[table].strings.size());
}

bool LoadTable(const char* set, i32 table, std::string* error) {
    char path[256];
    // An empty or null set gives a path such as "text/German.msg".
    Format::Sprintf(path, sizeof path, "text%s/%s.msg", set ? set : "", Language::FromUser());
    FileReader reader;
    if (!reader.Open(path)) {
        if (error) *error = std::string(path) + ": cannot be opened";
        return false;
    }
    std::string why;
    if (reader.Stream()->Size() < 4) {
        if (error) *error = std::string(path) + ": shorter than its count";
        return false;
    }
    u32 size = 0;
    void* block = Stream::ReadAll(reader.Stream(), true, &size);
    reader.Close();
    if (!block) {
        if (error) *error = std::string(path) + ": cannot be read";
        return false;
    }
    const bool ok = RegisterTable(block, size, table, &why);
    Mem::Free(block);
    if (!ok && error) *error = std::string(path) + ": " + why;
    return ok;
}

bool LoadLanguage(i32 table) { return LoadTable("", table); }

const char* Lookup(TextId textId) {
    if (g_hook) return g_hook(textId);
    if (textId == kNoText) return nullptr;
    // The high half is read as signed: 0x00020005 means table 2, index 5, while 0xFFFF0000 means
    // table -1 and yields an empty text.
    const i32 table = i32(i16(u16(textId >> 16)));
    const u32 index = textId & 0xFFFF;
    if (table < 0 || table >= kMaxTables) return "";
    const Table& t = g_tables[table];
    return index < t.strings.size() ? t.strings[index] : "";
}

}  // namespace Text
