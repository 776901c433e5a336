// Helpers of the launcher's tests: a temporary folder, whole-file reads and
// writes, and fakes of the desktop and the program starter that record what
// the launcher asked of them.
#pragma once

#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "launcher/controller/controller_probe.h"
#include "launcher/dialog_model.h"
#include "launcher/launcher_app.h"
#include "launcher/launcher_session.h"
#include "launcher/machine.h"
#include "launcher/video/display_probe.h"
#include "platform/gfx/caps_profile.h"
#include "platform/gfx/recording/recorder.h"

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
    bool AskOkCancel(const std::string& text, const std::string& title) override {
        questions.push_back(Message{text, title});
        return answer;
    }
    int RunDialog(Launcher::DialogModel& model) override {
        ++dialogsRun;
        model.Open();
        // A dialog goes to the handler of its resource, if any, else to user.
        const auto nested = nestedUsers.find(model.Resource());
        if (nested != nestedUsers.end()) {
            nested->second(model);
        } else if (user) {
            user(model);
        }
        return model.Result();
    }
    void BringToFront() override { ++broughtToFront; }

    int colourBits = 24;
    bool answer = true;
    std::function<void(Launcher::DialogModel&)> user;
    std::map<int, std::function<void(Launcher::DialogModel&)>> nestedUsers;
    std::vector<Message> messages;
    std::vector<Message> questions;
    int dialogsRun = 0;
    std::atomic<int> broughtToFront{0};
};

// The display: a recording graphics object posing as the card of a caps
// profile (none at all when noGraphics), and a set processor clock.
class FakeDisplay : public Launcher::DisplayProbe {
public:
    IDirect3D9* OpenGraphics() override {
        ++opened;
        return noGraphics ? nullptr : Gfx::CreateRecordingDirect3D(card);
    }
    float CpuMhz() override { return mhz; }

    Gfx::CapsProfile card = Gfx::CapsProfile::Full();
    float mhz = 1500;
    bool noGraphics = false;
    int opened = 0;
};

// The attached devices: the keyboard and the mouse unless the test says
// otherwise; afterDialog, when set, is what is attached once the dialog
// has closed (a device taken out meanwhile).
class FakeControllers : public Launcher::ControllerProbe {
public:
    FakeControllers() {
        devices.push_back(Device(Plat::Input::kSysKeyboard, Plat::Input::DeviceKind::Keyboard, "Keyboard"));
        devices.push_back(Device(Plat::Input::kSysMouse, Plat::Input::DeviceKind::Mouse, "Mouse"));
    }
    std::vector<Plat::Input::DeviceInfo> Devices() override {
        ++calls;
        if (calls > 1 && !afterDialog.empty()) return afterDialog;
        return devices;
    }
    static Plat::Input::DeviceInfo Device(const Plat::Input::Guid& g, Plat::Input::DeviceKind kind, const char* name) {
        Plat::Input::DeviceInfo d;
        d.instance = g;
        d.kind = kind;
        std::snprintf(d.name, sizeof d.name, "%s", name);
        return d;
    }
    // A game controller whose identifier ends in n.
    static Plat::Input::DeviceInfo Pad(unsigned n, const char* name = "Pad") {
        return Device({0x1234ABCDu, 0x045E, 0x028E, {'V', 'K', 'P', 'D', std::uint8_t(n), 0, 0, 0}},
                      Plat::Input::DeviceKind::Controller, name);
    }

    std::vector<Plat::Input::DeviceInfo> devices;
    std::vector<Plat::Input::DeviceInfo> afterDialog;
    int calls = 0;
};

// A launcher session over fakes in a temporary game folder, as the dialogs
// share it; releases counts how often the single-instance name was let go.
struct FakeSession {
    TempFolder folder;
    Launcher::Config config;
    Launcher::Texts texts;
    FakeFrontEnd desktop;
    FakeStarter starter;
    FakeDisplay display;
    FakeControllers controllers;
    int releases = 0;
    Launcher::LauncherSession session{config,      texts,           desktop, starter, display,
                                      controllers, folder.Prefix(), 9,       [this] { ++releases; }};
};

}  // namespace LauncherTest
