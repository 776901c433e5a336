// The game's mapping store and its file, through the game's file system.
#include "core/files/file_text.h"
#include "core/input/controller_map_store.h"

bool ControllerMapStore::Load(const char* path, std::vector<std::string>* errors) {
    std::string text;
    if (!FileText::ReadAll(path, &text)) return false;
    Parse(text.data(), text.size(), errors);
    return true;
}

bool ControllerMapStore::Save(const char* path) const { return FileText::WriteReplacing(path, Format()); }

ControllerMapStore& ControllerMapStore::Global() {
    static ControllerMapStore store;
    return store;
}
