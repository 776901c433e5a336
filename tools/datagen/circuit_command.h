// The data generator's circuit commands:
//   velkor_datagen circuit ROW|NAME [--seed S] [--out PROGRAM_FOLDER] [--lint] [--png FILE]
//       makes one circuit of the table (from its own seed unless --seed
//       gives another) into PROGRAM_FOLDER/pcdata/tracks/<name>/ (the
//       current folder by default), prints what it made and how long it
//       took, lints it with --lint and draws its top view with --png;
//   velkor_datagen circuits [--out PROGRAM_FOLDER] [--threads N] [--png FOLDER]
//       makes and lints all seventeen, N at a time (2 by default);
//   velkor_datagen lint ROW|NAME... [--out PROGRAM_FOLDER]
//       lints circuits already in the data folder (after a hand edit, say).
// Exit code 0 when everything was made and passed, 1 otherwise, 2 for a
// wrong command line.
#pragma once

namespace DataGen {

// Whether argv names one of the commands above.
bool IsCircuitCommand(int argc, char** argv);
int RunCircuitCommand(int argc, char** argv);

}  // namespace DataGen
