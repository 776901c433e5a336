// The assignment of devices to the four players as the settings store
// keeps it ("PCcontrol/<p>/count" and each device's four portion words, the
// keys the game reads), and the user names the controller dialog gives the
// devices it assigns ("Player 1" .. "Player 4" in the chosen language).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/input/controller_record.h"
#include "launcher/config_store.h"
#include "platform/input/input.h"

namespace Launcher::ControllerAssignment {

using PlayerLists = std::array<std::vector<Guid>, Controller::kPlayers>;

// Every player's devices as the store gives them, at most four each (the
// game reads no more). A store that never had the controllers configured
// (no "PCcontrol/0/count") gives player 1 the keyboard.
PlayerLists ReadWanted(const Config& config);
// Writes every player's count and devices. A player is written with at
// most four devices, the ones the game reads; keys of devices beyond the
// count from an earlier save are left as they are.
void Write(Config& config, const PlayerLists& lists);

// The name the dialog shows for player 0..3: the player word and the
// number ("Player 1").
std::string DisplayName(const std::string& playerWord, int player);
// The player 0..3 a device's user name gives it: the number after the
// player word (or, for a name in another language, after its first seven
// characters, as in "PLAYER 2"), less one. -1 for a name that names no
// player 1 to 4: such a device is given to nobody.
int PlayerOfUserName(const std::string& userName, const std::string& playerWord);
// The players' devices from the user names of the attached devices
// (userNames[i] belongs to devices[i]; an empty name is no player).
PlayerLists FromUserNames(const std::vector<Plat::Input::DeviceInfo>& devices,
                          const std::vector<std::string>& userNames, const std::string& playerWord);

// Keys a system shortcut uses (Tab, Ctrl, Alt, F4, Delete): an action on
// one of them risks quitting the game by accident.
bool IsShortcutKey(u32 control);

}  // namespace Launcher::ControllerAssignment
