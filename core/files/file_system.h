// Room core/files: paths and the mount table, file drivers and file objects,
// file tasks, streams (plain, written and checksummed), saves, archives and
// their decoders, and the file cache.
// This header is the room's front door.
//
// The mount table and the file system's start-up.
//
// Mounts, in the order FileSystem::Start registers them:
//   "data"        the data folder (program folder + "pcdata/"), 64 KB buffers
//   ""            paths without a mount: the data archives when
//                 "data|bikes_2002.ark" exists and an archive driver has
//                 been provided, else the data folder
//   "lzss", "lzhuf", "cache"  filters over a full inner path (read only)
//   "stdio"       the program folder through the C library, 1 KB buffers
//   "music"       program folder + "pcdata/music/"
//   "video"       program folder + "pcdata/videos/", 128 KB buffers
//   "settings", "save", "replay"  program folder + "save/"
//   "checksum"    filter that appends and checks a checksum (read, write)
//   "exe"         the program folder
//   "soundtracks" program folder + "soundtracks/"
// Folder mounts use 16 KB buffers unless said. The filter mounts are
// served by drivers that other modules provide (FileSystem::Provide); until
// one is provided the mount is registered but offers no operation, so a
// task on it fails with INVALID_ARGUMENT.
//
// The table is filled on the main thread at start-up and only read after.
#pragma once

#include "core/types.h"

class FileDriver;

namespace FileSystem {

constexpr u32 kMaxMounts = 16;

// The registered driver whose name is the path's text before its first "|"
// or "(" (exactly, case-sensitive), or the empty-named one for a path with
// neither; null when none is registered.
FileDriver* FindMount(const char* path);
// Replaces a registered driver of the same name in place, else appends.
// False when the table is full.
bool RegisterMount(FileDriver* driver);
// Empties the table (tests).
void ClearMounts();
u32 MountCount();
FileDriver* MountAt(u32 index);

// Sets the folder roots, registers the mounts and makes the save folder.
// Safe to call again (the drivers are replaced in place).
void Start();
// True when Start chose the archive driver for the empty-named mount.
bool ArchivesInUse();

// The folder every root is under: the program's folder unless overridden
// (tests point it at a temporary folder; null restores the program's).
// Takes effect at the next Start. The text ends with "/".
void SetProgramFolder(const char* folder);
const char* ProgramFolder();

// A driver another module offers for one of the mounts above ("lzss",
// "lzhuf", "cache", "checksum", or "" for the archive driver). Call it
// before Start, from a static initialiser or an init function; Start then
// registers it in the mount's place. False when the list is full.
bool Provide(FileDriver* driver);
// Takes a provided driver back (the next Start registers the stand-in).
void Withdraw(FileDriver* driver);

// Replaces the file at to by the file at from; both paths must be on the
// same folder mount ("exe|velkor.cfg.tmp" -> "exe|velkor.cfg"). The new
// file is flushed to the disk before it takes the name. Returns a FileError
// code.
u32 Rename(const char* from, const char* to);

// The real path a mount path names (root included, tidied), or false when
// the mount is unknown or the path does not build.
bool RealPath(const char* path, char* out, u32 outSize);

}  // namespace FileSystem
