/*
 * Moves the assignment between three forms: count and portion keys in the settings store, lists of
 * device identifiers per player, and the user names the dialog works with. ReadWanted and Write go
 * through the same keys in opposite directions. FromUserNames builds the lists from names by way
 * of PlayerOfUserName, which undoes DisplayName.
 */
#include "launcher/controller/controller_assignment.h"

#include <algorithm>

namespace Launcher::ControllerAssignment {

PlayerLists ReadWanted(const Config& config) {
    PlayerLists lists;
    for (int p = 0; p < Controller::kPlayers; ++p) {
        // A negative count reads as no devices, and one above kMaxDevices reads as kMaxDevices.
        const int count = std::clamp(config.GetInt(Controller::CountKey(p), 0), 0, Controller::kMaxDevices);
        for (int c = 0; c < count; ++c) {
            i32 portions[4];
            for (int k = 0; k < 4; ++k) portions[k] = config.GetInt(Controller::PortionKey(p, c, k), 0);
            lists[std::size_t(p)].push_back(Controller::GuidFromPortions(portions));
        }
    }
    // The default of -1 tells a missing count from a stored 0: a player 1 saved with no devices
    // stays without the keyboard.
    if (config.GetInt(Controller::CountKey(0), -1) == -1) lists[0].push_back(Plat::Input::kSysKeyboard);
    return lists;
}

void Write(Config& config, const PlayerLists& lists) {
    for (int p = 0; p < Controller::kPlayers; ++p) {
        const std::vector<Guid>& devices = lists[std::size_t(p)];
        const int count = std::min(int(devices.size()), Controller::kMaxDevices);
        config.SetInt(Controller::CountKey(p), count);
        for (int c = 0; c < count; ++c) {
            i32 portions[4];
            Controller::PortionsFromGuid(devices[std::size_t(c)], portions);
            for (int k = 0; k < 4; ++k) config.SetInt(Controller::PortionKey(p, c, k), portions[k]);
        }
    }
}

std::string DisplayName(const std::string& playerWord, int player) {
    return playerWord + " " + std::to_string(player + 1);
}

int PlayerOfUserName(const std::string& userName, const std::string& playerWord) {
    std::string_view number = userName;
    if (!playerWord.empty() && number.starts_with(playerWord)) {
        number.remove_prefix(playerWord.size());
    } else {
        // The minimum keeps a name shorter than seven characters from being cut past its end,
        // which string_view does not allow.
        number.remove_prefix(std::min<std::size_t>(number.size(), 7));  // "PLAYER "
    }
    // Only the word was removed, so "Player 2" leaves " 2" with its blank, and the result is 2 - 1
    // = 1.
    const int player = ConfigNumber(number) - 1;
    // Only four lists of players exist.
    return player >= 0 && player < Controller::kPlayers ? player : -1;
}

PlayerLists FromUserNames(const std::vector<Plat::Input::DeviceInfo>& devices,
                          const std::vector<std::string>& userNames, const std::string& playerWord) {
    PlayerLists lists;
    for (std::size_t i = 0; i < devices.size() && i < userNames.size(); ++i) {
        if (userNames[i].empty()) continue;
        const int player = PlayerOfUserName(userNames[i], playerWord);
        // Devices keep their attached order within a player, so when there are too many, Write
        // drops the last ones.
        if (player >= 0) lists[std::size_t(player)].push_back(devices[i].instance);
    }
    return lists;
}

bool IsShortcutKey(u32 control) {
    if (Plat::Input::ControlTypeOf(control) != Plat::Input::kControlKey) return false;
    // Tab, left Ctrl, left Alt, F4, keypad Delete, right Ctrl, right Alt, Delete.
    static const u32 kShortcutKeys[] = {15, 29, 56, 62, 83, 157, 184, 211};
    const u32 key = Plat::Input::ControlIndexOf(control);
    return std::find(std::begin(kShortcutKeys), std::end(kShortcutKeys), key) != std::end(kShortcutKeys);
}

}  // namespace Launcher::ControllerAssignment
