// A temporary program folder for file tests: every mount's root is pointed
// under it and the file system is started there; the destructor removes the
// folder and leaves the file system unstarted, as a test program begins.
#pragma once

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/files/file_system.h"

class TempMounts {
public:
    explicit TempMounts(const std::string& tag) {
        static std::atomic<int> counter{0};
        folder_ = std::filesystem::temp_directory_path() /
                  ("velkor_" + tag + "_" + std::to_string(getpid()) + "_" + std::to_string(counter++));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_ / "pcdata");
        FileSystem::SetProgramFolder(folder_.string().c_str());
        FileSystem::Start();
    }
    ~TempMounts() {
        FileSystem::ClearMounts();
        FileSystem::SetProgramFolder(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    TempMounts(const TempMounts&) = delete;
    TempMounts& operator=(const TempMounts&) = delete;

    // Points the file system at this folder again, when another one was
    // made since (fuzz targets replayed in one program keep one each).
    void MakeCurrent() const {
        if (FileSystem::ProgramFolder() == folder_.string() + "/") return;
        FileSystem::SetProgramFolder(folder_.string().c_str());
        FileSystem::Start();
    }

    // The program folder (every root is under it).
    const std::filesystem::path& Folder() const { return folder_; }
    std::filesystem::path Data() const { return folder_ / "pcdata"; }

    // Writes a file below the program folder, making its folders.
    void Put(const std::string& relative, const std::string& bytes) const {
        const auto path = folder_ / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    std::string Get(const std::string& relative) const {
        std::ifstream in(folder_ / relative, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    std::filesystem::path folder_;
};

// A program folder made once and kept for the rest of the process, as a fuzz
// target keeps its own: the file system is left as it is at exit, but the
// folder is removed then, so replaying a corpus leaves nothing behind.
inline TempMounts* KeptTempMounts(const std::string& tag) {
    static std::vector<std::filesystem::path> folders;
    static const bool removeAtExit = [] {
        std::atexit([] {
            std::error_code ignored;
            for (const auto& folder : folders) std::filesystem::remove_all(folder, ignored);
        });
        return true;
    }();
    (void)removeAtExit;
    auto* mounts = new TempMounts(tag);
    folders.push_back(mounts->Folder());
    return mounts;
}

