// The console's file commands ("save", "saveall", "mem FILE") against the
// files a program folder holds: they replace only plain text of their own
// kind, and say why when they refuse.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/console/console_session.h"
#include "core/tweak/tweak_kinds.h"
#include "tests/support/temp_mounts.h"

namespace {

namespace fs = std::filesystem;

// Runs single console lines in-process, without a network, and checks both the exact reply and the
// bytes left on disk. The tests put a file into a temporary program folder, run a command through
// ConsoleFilesRun, then compare the reply with a success text or with ConsoleFilesRefusal. The
// first two tests cover refusals, the last one the writes that must succeed. That last test
// changes the process-wide tweak registry, so it saves the values and flags first and puts them
// back at its end.
const std::string kSettings = "run/speed = 2.0\n";
const std::string kMemoryReport =
    "Total free memory:\t100 (0k)\nLargest free block:\t50 (0k)\nNumber of blocks:\t2\n\n"
    "Total physical memory:\t1000k\nFree physical memory:\t500k\n";

// A new session for each line, so nothing a session remembers can carry over; only the files and
// the tweak registry link one call to the next.
std::string ConsoleFilesRun(const std::string& line) {
    ConsoleSession session;
    Console::Execute(session, line.c_str());
    return session.output;
}

// The whole reply of a refusal, with no "Saving ..." line before it: "run.sh" and "is an
// executable" give "run.sh is an executable: not replaced", in red and then back to green.
std::string ConsoleFilesRefusal(const std::string& name, const std::string& why) {
    return "\033[1;31m" + name + " " + why + ": not replaced\033[0;32m\r\n";
}

TEST(ConsoleFiles, ReplaceOnlyPlainTextOfTheirOwnKind) {
    struct Case {
        const char* name;
        std::string bytes;  // empty: a folder
        bool executable;
        const char* why;     // the reason "save" and "saveall" give; null when they write
        const char* memWhy;  // the reason "mem" gives; null when it writes
    };
    // Several rows fit two kinds and fix which reason wins: odd.cfg holds valid settings but has
    // the execute bit, and velkor.log holds a settings line. Byte strings with NULs pass their
    // length, or picture.tga would stop at its first byte and become the empty string that means a
    // folder. "\x7F" stands apart from "ELF" because a hex escape would take the E as another
    // digit.
    const Case cases[] = {
        {"velkor2", "\x7F" "ELF\x02\x01\x01", true, "is an executable", "is an executable"},
        {"run.sh", "#!/bin/sh\nexec ./velkor2\n", true, "is an executable", "is an executable"},
        {"odd.cfg", kSettings, true, "is an executable", "is an executable"},
        {"unmarked", "\x7F" "ELF\x02\x01\x01", false, "is an executable", "is an executable"},
        {"bikes_2002.ark", std::string("\x02\x00\x00\x00\x10\x00\x00\x00", 8), false, "is an archive",
         "is an archive"},
        {"old.zip", "PK\x03\x04" "a = 1\n", false, "is an archive", "is an archive"},
        {"velkor.log", "Config settings:\nrun/speed = 1.0\n", false, "is a log", "is a log"},
        {"picture.tga", std::string("\x00\x00\x02\x00", 4), false, "is not plain text", "is not plain text"},
        {"readme.txt", "Velkor2\nA racing game.\n", false, "does not read as settings",
         "does not read as a memory report"},
        {"memory.txt", kMemoryReport, false, "does not read as settings", nullptr},
        {"folder", "", false, "is not a plain file", "is not a plain file"},
    };
    for (const Case& c : cases) {
        for (const char* command : {"save", "saveall", "mem"}) {
            // A new folder for each command, so every round starts from the table's bytes and not
            // from what an earlier command wrote.
            TempMounts mounts("console_files");
            const fs::path path = mounts.Folder() / c.name;
            if (c.bytes.empty()) {
                fs::create_directory(path);
            } else {
                mounts.Put(c.name, c.bytes);
            }
            // Adding the bit keeps the read and write permissions, so the refusal is due to the
            // mark and not to a file that cannot be opened.
            if (c.executable) fs::permissions(path, fs::perms::owner_exec, fs::perm_options::add);
            const bool mem = std::string(command) == "mem";
            const char* why = mem ? c.memWhy : c.why;
            const std::string reply = ConsoleFilesRun(std::string(command) + " " + c.name);
            // Reached only by memory.txt with "mem". The new report holds other figures than the
            // sample, so changed bytes prove the write.
            if (!why) {
                EXPECT_EQ(reply.find("not replaced"), std::string::npos) << command << " " << c.name;
                EXPECT_NE(mounts.Get(c.name), c.bytes) << command << " " << c.name;
                continue;
            }
            EXPECT_EQ(reply, ConsoleFilesRefusal(c.name, why)) << command << " " << c.name;
            if (!c.bytes.empty()) {
                EXPECT_EQ(mounts.Get(c.name), c.bytes) << command << " " << c.name;
            }
            // A refusal must come before the temporary is made, or must remove it.
            EXPECT_FALSE(fs::exists(mounts.Folder() / (std::string(c.name) + ".tmp"))) << command << " " << c.name;
        }
    }
}

// The files' case does not matter to the file layer, so it must not matter
// to the check either.
TEST(ConsoleFiles, AnotherCaseNamesTheSameFile) {
    TempMounts mounts("console_files_case");
    mounts.Put("velkor2", "\x7F" "ELF\x02\x01\x01");
    // The reply repeats the name as typed. A check that compared case would take VELKOR2 for a new
    // file, and the write would then replace velkor2.
    EXPECT_EQ(ConsoleFilesRun("save VELKOR2"), ConsoleFilesRefusal("VELKOR2", "is an executable"));
    EXPECT_EQ(mounts.Get("velkor2"), "\x7F" "ELF\x02\x01\x01");
}

TEST(ConsoleFiles, SettingsAndReportsOfTheirOwnKindAreReplaced) {
    TweakFloat* speed = dynamic_cast<TweakFloat*>(TweakRegistry::Find("run/speed"));
    ASSERT_NE(speed, nullptr);
    const f32 oldSpeed = speed->value;
    const u32 oldFlags = speed->flags;
    std::vector<u32> flags;
    // Clearing the flag everywhere leaves run/speed as the one modified variable, which the exact
    // file text below depends on.
    for (TweakVar* var : TweakRegistry::All()) {
        flags.push_back(var->flags);
        var->flags &= ~TweakVar::kModified;
    }
    speed->value = 3.0f;
    // Assigning the value directly goes round the console, so the flag is set by hand; "save"
    // would otherwise leave the variable out.
    speed->flags |= TweakVar::kModified;

    TempMounts mounts("console_files_own");
    // Comments, blank lines, blend clauses and CR LF line ends are settings too.
    mounts.Put("velkor.cfg", "# my settings\r\n\r\nrun/speed = 2.0 # faster\r\nrun/step = 1 #! tr 0 1\r\n");
    EXPECT_EQ(ConsoleFilesRun("save"), "Saving modified settings to velkor.cfg\r\nSaved velkor.cfg\r\n");
    // The file is replaced whole: its comments and the run/step line are gone, not merged.
    EXPECT_EQ(mounts.Get("velkor.cfg"), "run/speed = 3.0\n");
    EXPECT_EQ(ConsoleFilesRun("saveall velkor.cfg"), "Saving all settings to velkor.cfg\r\nSaved velkor.cfg\r\n");

    mounts.Put("memory.txt", kMemoryReport);
    EXPECT_EQ(ConsoleFilesRun("mem memory.txt"), "Saving memory data to memory.txt\r\nSaved memory.txt\r\n");
    EXPECT_NE(mounts.Get("memory.txt"), kMemoryReport);
    // What "mem" wrote, "mem" replaces again; an empty file is anyone's.
    EXPECT_EQ(ConsoleFilesRun("mem memory.txt"), "Saving memory data to memory.txt\r\nSaved memory.txt\r\n");
    mounts.Put("empty.cfg", "");
    EXPECT_EQ(ConsoleFilesRun("save empty.cfg"), "Saving modified settings to empty.cfg\r\nSaved empty.cfg\r\n");
    EXPECT_EQ(ConsoleFilesRun("save new.cfg"), "Saving modified settings to new.cfg\r\nSaved new.cfg\r\n");
    EXPECT_FALSE(fs::exists(mounts.Folder() / "velkor.cfg.tmp"));

    // The one ASSERT stands before the first change, so a failed EXPECT above still reaches this
    // restore.
    speed->value = oldSpeed;
    speed->flags = oldFlags;
    const auto all = TweakRegistry::All();
    for (size_t i = 0; i < all.size() && i < flags.size(); ++i) all[i]->flags = flags[i];
}

}  // namespace
