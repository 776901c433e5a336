// The bike parameter files, in the settings syntax. Each bike runs the
// generic file and then its model's file; computer riders run the generic
// file, one fixed model's file (whatever bike they show) and the computer
// riders' file.
#pragma once

namespace BikeFiles {

constexpr const char* kGeneric = "bikes_2002/generic.params";
constexpr const char* kComputerRiders = "bikes_2002/ai.params";
// Formatted with the bike model's name.
constexpr const char* kModelFormat = "bikes_2002/%s.params";
// The model every computer rider rides.
constexpr const char* kComputerRiderModel = "testbike";

}  // namespace BikeFiles
