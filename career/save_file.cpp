#include "career/save_file.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/files/file_error.h"
#include "core/files/file_find.h"
#include "core/files/file_task.h"
#include "core/files/save_pair.h"
#include "core/shell/log.h"
#include "core/files/stream.h"
#include "core/shell/app.h"
#include "core/text/text.h"
#include "core/text/text_ids.h"
#include "core/tweak/tweak_kinds.h"
#include "platform/window.h"
#include "ui/alert_screen.h"

namespace {

TweakBool g_doLoad("load/do_load", true);
TweakBool g_doSave("load/do_save", true);

constexpr const char* kChecksumMount = "checksum(noassert)|";

using SavePair::Quiet;

// The folder part of a save's name: cut at the last "/" or "\" after its
// last "|"; empty when there is none.
std::string FolderOf(const std::string& name) {
    const size_t bar = name.rfind('|');
    const size_t from = bar == std::string::npos ? 0 : bar + 1;
    const size_t cut = name.find_last_of("/\\");
    if (cut == std::string::npos || cut < from) return "";
    return name.substr(0, cut);
}

struct LoadJob {
    bool active = false;
    u32 generation = 0;
    std::string name;
    void* header = nullptr;
    u32 headerSize = 0;
    void* data = nullptr;
    u32 dataSize = 0;
    u16 version = 0;
    SaveFile::Callback callback = nullptr;
    std::string text1, text2;
    std::uintptr_t user1 = 0, user2 = 0;
    u8 mustExist = 0;
    u8 quiet = 0;
    std::string icon;
    bool madeFolder = false;
};

LoadJob g_job;

void Finish(i32 result) {
    SaveFile::Record record;
    SaveJob::Clear(&record);
    record.words[4] = g_job.user1;
    record.words[5] = g_job.user2;
    const SaveFile::Callback callback = g_job.callback;
    g_job.active = false;
    if (callback) callback(&record, result);
}

// The alerts carry the job's generation as their first extra word, so an
// answer that arrives after a newer load replaced the job is dropped.
bool Current(const ScreenParams* params) { return g_job.active && params->words[4] == std::uintptr_t(g_job.generation); }

// The answer items of the alerts, kept while the alerts show.
UiMenuItem g_corruptAnswers[3];
UiMenuItem g_writeFailedAnswers[2];

void SetAnswer(UiMenuItem& item, TextId text) {
    item.flags = UiMenuFlag::kString;
    item.text = reinterpret_cast<std::uintptr_t>(Text::Lookup(text));
    item.value = 0;
}

void ShowNamed(TextId text, const UiMenuItem* answers, u32 firstAnswer, ScreenCallback callback) {
    ScreenStack::AlertText message;
    message.format = "%(%s%s)s";
    message.args[0] = g_job.text1.c_str();
    message.args[1] = g_job.text2.c_str();
    message.args[2] = Text::Lookup(text);
    ScreenStack::AlertMenu menu;
    menu.items = answers;
    menu.flags = firstAnswer;
    ScreenStack::ShowAlert(message, menu, callback, 3, -1, std::uintptr_t(g_job.generation), 0);
}

void OnWriteFailedAnswer(ScreenParams*, i32) {
    // Nothing sensible can follow a save that cannot be written: the game ends.
    Plat::DestroyWindow();
}

// The alert text: the notice's first line as it stands (a text from a file
// is never a format), the cause under it.
std::string g_noticeText;

void ShowNotice(TextId text, u32 error, ScreenCallback callback) {
    const char* first = Text::Lookup(text);
    const char* cause = Text::Lookup(SaveFile::CauseText(error));
    g_noticeText = first ? first : "";
    if (cause && cause[0]) g_noticeText += std::string("\n") + cause;
    ScreenStack::AlertText message;
    message.format = "%s";
    message.args[0] = g_noticeText.c_str();
    SetAnswer(g_writeFailedAnswers[0], TextIds::kOk);
    g_writeFailedAnswers[1] = UiMenuItem{};
    ScreenStack::AlertMenu menu;
    menu.items = g_writeFailedAnswers;
    ScreenStack::ShowAlert(message, menu, callback, 3, -1, 0, 0);
}

void Recreate() {
    const std::string folder = FolderOf(g_job.name);
    g_job.madeFolder = false;
    u32 folderError = FileError::OK;
    if (!folder.empty()) {
        bool found;
        {
            FindTask find(Quiet(folder).c_str(), FindObject::kFolders, 0);
            found = find.Next(nullptr);
        }
        if (!found) {
            MakeDirectoryTask make;
            g_job.madeFolder = make.Run(Quiet(folder).c_str());
            if (!g_job.madeFolder) folderError = make.Error() != FileError::OK ? make.Error() : FileError::UNKNOWN_ERROR;
        }
    }
    u32 error = FileError::OK;
    bool written = false;
    if (folderError && SaveFile::SavingOn()) {
        // The folder could not be made: that is the cause, not the write
        // into a folder that is not there.
        error = folderError;
    } else {
        written = SaveFile::SaveWithChecksum(g_job.name.c_str(), g_job.header, g_job.headerSize, g_job.data,
                                             g_job.dataSize, g_job.version, &error);
    }
    if (written) {
        Finish(SaveFile::kLoaded);
        return;
    }
    SaveFile::LogWriteFailure(g_job.name.c_str(), error);
    SavePair::RemoveAll(g_job.name);
    if (g_job.madeFolder) {
        RemoveDirectoryTask removeFolder;
        removeFolder.Run(Quiet(folder).c_str());
    }
    g_job.active = false;  // the callback is not called: the game ends
    SaveFile::ShowWriteFailed(error);
}

void OnNotLoadedClosed(ScreenParams* params, i32) {
    if (Current(params)) Finish(SaveFile::kGivenUp);
}

void Missing() {
    if (!g_job.mustExist) {
        Recreate();
    } else if (g_job.quiet) {
        Finish(SaveFile::kGivenUp);
    } else {
        ShowNamed(TextIds::kSaveNotLoaded, nullptr, 0, OnNotLoadedClosed);
    }
}

void OnCorruptAnswer(ScreenParams* params, i32 answer) {
    if (!Current(params)) return;
    if (answer == 0) {
        Recreate();
    } else {
        Finish(SaveFile::kDeclined);
    }
}

void Corrupt() {
    if (g_job.mustExist) {
        Missing();
        return;
    }
    SetAnswer(g_corruptAnswers[0], TextIds::kSaveOverwrite);
    SetAnswer(g_corruptAnswers[1], TextIds::kSaveKeep);
    g_corruptAnswers[2] = UiMenuItem{};
    // Keeping the old save is the safe choice, selected first.
    ShowNamed(TextIds::kSaveCorrupt, g_corruptAnswers, 1, OnCorruptAnswer);
}

// Only a save that is not there is written afresh without asking: any other
// failure to open it may hide a save worth keeping.
bool NotThere(u32 error) { return error == FileError::FILE_NOT_FOUND || error == FileError::PATH_NOT_FOUND; }

void RunLoad() {
    std::vector<u8> header;
    std::vector<u8> data;
    {
        FileReader reader;
        if (!reader.Open((kChecksumMount + g_job.name).c_str())) {
            const u32 error = reader.Error();
            Log::Printf("Save: %s: %s\n", g_job.name.c_str(), FileError::Name(error));
            if (NotThere(error)) {
                Missing();
            } else {
                Corrupt();
            }
            return;
        }
        if (!SavePair::ReadHeader(reader.Stream(), g_job.version, g_job.headerSize, &header)) {
            Log::Printf("Save: %s: wrong version or size\n", g_job.name.c_str());
            Corrupt();
            return;
        }
    }
    // Only the data that belongs to this header will do: a header beside
    // another save's data is no save.
    const u64 tag = SavePair::HeaderTag(g_job.version, header.data(), g_job.headerSize);
    if (g_job.data && !SavePair::ReadData(g_job.name, g_job.version, g_job.dataSize, tag, &data)) {
        Log::Printf("Save: %s: bad data file\n", g_job.name.c_str());
        Corrupt();
        return;
    }
    // Everything was read and checked: only now do the caller's buffers
    // change, so a recovery after a failure writes the caller's own values.
    if (g_job.headerSize) std::memcpy(g_job.header, header.data(), g_job.headerSize);
    if (g_job.data && g_job.dataSize) std::memcpy(g_job.data, data.data(), g_job.dataSize);
    Finish(SaveFile::kLoaded);
}

}  // namespace

namespace SaveFile {

bool SaveWithChecksum(const char* name, const void* header, u32 headerSize, const void* data, u32 dataSize,
                      u16 version, u32* error) {
    if (error) *error = FileError::OK;
    if (!g_doSave.Get()) return true;
    if (!name || (!header && headerSize)) {
        if (error) *error = FileError::INVALID_ARGUMENT;
        return false;
    }
    return SavePair::Write(name, header, headerSize, data, dataSize, version, error);
}

void LoadWithChecksum(const char* name, void* header, u32 headerSize, void* data, u32 dataSize, u16 version,
                      Callback callback, const char* text1, const char* text2, std::uintptr_t user1,
                      std::uintptr_t user2, u8 mustExist, u8 quiet, const char* icon) {
    if (!g_doLoad.Get()) {
        Record record;
        SaveJob::Clear(&record);
        record.words[4] = user1;
        record.words[5] = user2;
        if (callback) callback(&record, kLoaded);
        return;
    }
    const u32 generation = g_job.generation + 1;
    g_job = LoadJob{};
    g_job.generation = generation;
    g_job.active = true;
    g_job.name = name ? name : "";
    g_job.header = header;
    g_job.headerSize = header ? headerSize : 0;
    g_job.data = data;
    g_job.dataSize = data ? dataSize : 0;
    g_job.version = version;
    g_job.callback = callback;
    g_job.text1 = text1 ? text1 : "";
    g_job.text2 = text2 ? text2 : "";
    g_job.user1 = user1;
    g_job.user2 = user2;
    g_job.mustExist = mustExist;
    g_job.quiet = quiet;
    g_job.icon = icon ? icon : "";
    RunLoad();
}

bool LoadPending() { return g_job.active; }

TextId CauseText(u32 error) {
    switch (error) {
    case FileError::ACCESS_DENIED:
    case FileError::WRITE_PROTECTED:
    case FileError::SHARING_VIOLATION: return TextIds::kSaveCauseNoAccess;
    case FileError::DEVICE_FULL: return TextIds::kSaveCauseDiskFull;
    case FileError::PATH_NOT_FOUND:
    case FileError::FILE_NOT_FOUND:
    case FileError::INVALID_DRIVE: return TextIds::kSaveCauseNoFolder;
    default: return TextIds::kSaveCauseOther;
    }
}

const char* CauseWords(u32 error) {
    switch (CauseText(error)) {
    case TextIds::kSaveCauseNoAccess: return "no permission to write in the save folder";
    case TextIds::kSaveCauseDiskFull: return "the disk is full";
    case TextIds::kSaveCauseNoFolder: return "the save folder does not exist";
    default: return "the system refused the write";
    }
}

void LogWriteFailure(const char* name, u32 error) {
    Log::Printf("Save: %s could not be written: %s (%s)\n", name, CauseWords(error), FileError::Name(error));
}

void ShowWriteFailed(u32 error) {
    // The game ends on the answer, or on any other way out of it: a failure.
    App::exitStatus = 1;
    Log::Printf("Save: the game has to close: %s\n", CauseWords(error));
    ShowNotice(TextIds::kSaveWriteFailed, error, OnWriteFailedAnswer);
}

void ShowNotWritten(u32 error, TextId first) { ShowNotice(first, error, nullptr); }

bool Readable(const char* name, u32 headerSize, u16 version) {
    FileReader reader;
    if (!name || !reader.Open((kChecksumMount + std::string(name)).c_str())) return false;
    std::vector<u8> header;
    return SavePair::ReadHeader(reader.Stream(), version, headerSize, &header);
}

bool CopyIcon() { return true; }
bool LoadingOn() { return g_doLoad.Get(); }
bool SavingOn() { return g_doSave.Get(); }
u32 FreeSpace() { return 0xFFFFFFFFu; }

}  // namespace SaveFile

namespace SaveJob {
void Clear(SaveFile::Record* record) { std::memset(record, 0, sizeof *record); }
}  // namespace SaveJob
