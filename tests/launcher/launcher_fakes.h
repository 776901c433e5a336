// Helpers of the launcher's tests: a temporary folder, whole-file reads and
// writes, and fakes of the desktop and the program starter that record what
// the launcher asked of them.
#pragma once

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "launcher/dialog_model.h"
#include "launcher/machine.h"

namespace LauncherTest {

class TempFolder {
public:
    TempFolder() {
        char pattern[] = "/tmp/velkor-launcher-XXXXXX";
        path_ = mkdtemp(pattern);
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder with a trailing "/", as launcher paths are built.
    std::string Prefix() const { return path_.string() + "/"; }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteAll(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A single-instance name no other test (or running game) uses.
inline std::string UniqueInstanceName() {
    static std::atomic<int> counter{0};
    return "velkor-launcher-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
}

struct Message {
    std::string text;
    std::string title;
};

class FakeStarter : public Launcher::ProcessStarter {
public:
    bool Start(const std::string& path) override {
        if (beforeStart) beforeStart();
        started.push_back(path);
        return startSucceeds;
    }
    void OpenWebAddress(const std::string& address) override { opened.push_back(address); }

    bool startSucceeds = true;
    std::function<void()> beforeStart;
    std::vector<std::string> started;
    std::vector<std::string> opened;
};

// The desktop: runs each dialog through a function the test gives.
class FakeFrontEnd : public Launcher::FrontEnd {
public:
    int ColourBits() override { return colourBits; }
    void ShowMessage(const std::string& text, const std::string& title) override {
        messages.push_back(Message{text, title});
    }
    int RunDialog(Launcher::DialogModel& model) override {
        ++dialogsRun;
        model.Open();
        if (user) user(model);
        return model.Result();
    }
    void BringToFront() override { ++broughtToFront; }

    int colourBits = 24;
    std::function<void(Launcher::DialogModel&)> user;
    std::vector<Message> messages;
    int dialogsRun = 0;
    std::atomic<int> broughtToFront{0};
};

}  // namespace LauncherTest
