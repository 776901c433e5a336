/*
 * Collects the files a race needs and loads them in one pass. AddTexture and AddZonedTexture queue
 * a path and a destination with the matching loader as callback, and LoadAll sorts the queue and
 * hands each entry to its callback, which writes the result through the entry's target. The
 * destination must therefore stay alive until LoadAll has run.
 */
#include "hud/race_load_list.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/files/file_task.h"
#include "graphics/device.h"
#include "graphics/texture.h"
#include "ui/zoned_texture.h"

RaceLoadList RaceLoadList::race;

namespace {

// The data mount's path of an entry.
void DataPath(const RaceLoadList::Entry& entry, char* out, size_t size) {
    std::snprintf(out, size, "data|%s", entry.path);
}

void LoadTexture(const RaceLoadList::Entry& entry) {
    // The prefix takes 5 characters, the longest path 255 and the terminator 1: 261 bytes, within
    // the 264 here.
    char path[RaceLoadList::kPathSize + 8];
    DataPath(entry, path, sizeof path);
    FileReader reader;
    Texture* texture = nullptr;
    if (reader.Open(path) && reader.Stream()) {
        // Without a graphics device (the race programs and tests that do not
        // draw) the texture is read past, not made.
        if (Device::device) {
            texture = Texture::Load(reader.Stream(), false);
        } else {
            Texture::Skip(reader.Stream());
        }
    }
    *static_cast<Texture**>(entry.target) = texture;
}

void LoadZonedTexture(const RaceLoadList::Entry& entry) {
    char path[RaceLoadList::kPathSize + 8];
    DataPath(entry, path, sizeof path);
    // Emptied first, so a failed open or a missing device leaves no old contents behind.
    ZonedTexture* slot = static_cast<ZonedTexture*>(entry.target);
    *slot = ZonedTexture{};
    FileReader reader;
    if (reader.Open(path) && reader.Stream() && Device::device) ZonedTexture::Read(*slot, reader.Stream(), false);
}

}  // namespace

void RaceLoadList::Add(const char* path, void* target, Callback callback) {
    Entry entry;
    std::snprintf(entry.path, sizeof entry.path, "%s", path ? path : "");
    entry.target = target;
    entry.callback = callback;
    entries_.push_back(entry);
}

void RaceLoadList::AddTexture(const char* path, Texture** slot) { Add(path, slot, LoadTexture); }

void RaceLoadList::AddZonedTexture(const char* path, ZonedTexture* slot) { Add(path, slot, LoadZonedTexture); }

void RaceLoadList::LoadAll() {
    // The stable sort keeps entries with equal paths in the order they were queued.
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const Entry& a, const Entry& b) { return std::strcmp(a.path, b.path) < 0; });
    // A callback may queue more; those wait for the next LoadAll.
    std::vector<Entry> run;
    run.swap(entries_);
    for (const Entry& e : run) {
        if (e.callback) e.callback(e);
    }
}
