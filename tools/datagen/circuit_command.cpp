/*
 * Runs the command-line jobs that make and check circuits. The entry point tests the arguments
 * with IsCircuitCommand first, since the parsing behind RunCircuitCommand reads argv[1] without a
 * check. Parsed options then take one of two paths: linting named circuits one after another, or
 * building a job list that goes through one batch call, for a single circuit as for the whole set.
 * The exit code is 2 for bad arguments, 1 for a failed job and 0 for success.
 */
#include "tools/datagen/circuit_command.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/files/file_system.h"
#include "tools/circuit/circuit_batch.h"
#include "tools/circuit/circuit_lint.h"
#include "tools/circuit/circuit_rows.h"
#include "tools/track_render/render_batch.h"
#include "tools/track_render/render_lint.h"

namespace DataGen {

namespace circuit_command {

struct Args {
    std::string command;
    std::vector<std::string> circuits;
    std::string out = ".";
    std::string png;
    bool lint = false;
    // Kept apart from the value so that "--seed 0" differs from no seed at all, which falls back
    // to the row's own.
    bool seedGiven = false;
    u32 seed = 0;
    u32 threads = 2;
};

int Usage() {
    std::fprintf(stderr,
                 "usage: velkor_datagen circuit ROW|NAME [--seed S] [--out PROGRAM_FOLDER] [--lint] [--png FILE]\n"
                 "       velkor_datagen circuits [--out PROGRAM_FOLDER] [--threads N] [--png FOLDER]\n"
                 "       velkor_datagen lint ROW|NAME... [--out PROGRAM_FOLDER]\n");
    return 2;
}

// Takes the text only if strtoul consumed it to the end: "12" passes, while "12a" and the empty
// text fail. *out is left alone on failure.
bool Number(const char* text, u32* out) {
    char* end = nullptr;
    const unsigned long v = std::strtoul(text, &end, 10);
    if (!end || *end != '\0' || end == text || v > 0xFFFFFFFFul) return false;
    *out = u32(v);
    return true;
}

// A row number or a folder name.
bool RowOf(const std::string& text, u32* row) {
    // Digits always mean a row, so a number out of range fails here and is not tried as a folder
    // name.
    if (Number(text.c_str(), row)) return *row < Circuit::kCircuitRows;
    const i32 r = Circuit::RowOf(text);
    if (r < 0) return false;
    *row = u32(r);
    return true;
}

bool Parse(int argc, char** argv, Args* a) {
    a->command = argv[1];
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option that comes last without its value matches none of the value branches and ends
        // in the "--" branch below, which refuses it.
        const bool hasValue = i + 1 < argc;
        if (arg == "--seed" && hasValue) {
            if (!Number(argv[++i], &a->seed)) return false;
            a->seedGiven = true;
        } else if (arg == "--out" && hasValue) {
            a->out = argv[++i];
        } else if (arg == "--png" && hasValue) {
            a->png = argv[++i];
        } else if (arg == "--threads" && hasValue) {
            if (!Number(argv[++i], &a->threads) || a->threads == 0) return false;
        } else if (arg == "--lint") {
            a->lint = true;
        } else if (arg.rfind("--", 0) == 0) {
            return false;
        } else {
            a->circuits.push_back(arg);
        }
    }
    // back() on an empty string is undefined, so this test has to come first. The closing slash
    // lets callers append directly: "build" becomes "build/", then "build/pcdata".
    if (a->out.empty()) return false;
    if (a->out.back() != '/') a->out += '/';
    if (a->command == "circuit") return a->circuits.size() == 1;
    // Options that a command has no use for are refused here, though "--threads" passes for all
    // three and matters only to "circuits".
    if (a->command == "circuits") return a->circuits.empty() && !a->lint && !a->seedGiven;
    return !a->circuits.empty() && a->png.empty() && !a->seedGiven;  // lint
}

}  // namespace circuit_command

bool IsCircuitCommand(int argc, char** argv) {
    if (argc < 2) return false;
    const std::string c = argv[1];
    return c == "circuit" || c == "circuits" || c == "lint";
}

int RunCircuitCommand(int argc, char** argv) {
    using namespace circuit_command;
    Args args;
    if (!Parse(argc, argv, &args)) return Usage();
    // The lint calls below get just a circuit's name, so the folder from "--out" has to be set
    // here, ahead of them.
    FileSystem::SetProgramFolder(args.out.c_str());
    FileSystem::Start();

    if (args.command == "lint") {
        int failed = 0;
        for (const std::string& text : args.circuits) {
            u32 row = 0;
            // Names are resolved one by one, so a bad second name ends the run with code 2 after
            // the first circuit's result is already printed.
            if (!RowOf(text, &row)) return Usage();
            const std::string name = Circuit::FolderOf(row);
            Circuit::LintResult r = Circuit::LintCircuit(name, row == Circuit::kTrainingRow);
            // The render lint's findings join the circuit's own list before the verdict and the
            // list are printed.
            for (std::string& f : TrackRender::LintRender(name)) r.failures.push_back(std::move(f));
            std::printf("%s: lint %s (%d samples, %d triangles, a lap at computer riders' speeds %.1f s)\n",
                        name.c_str(), r.Passed() ? "passed" : "FAILED", r.samples, r.triangles, r.lapSeconds);
            for (const std::string& f : r.failures) std::printf("  %s\n", f.c_str());
            failed += r.Passed() ? 0 : 1;
        }
        return failed ? 1 : 0;
    }

    std::vector<Circuit::CircuitJob> jobs;
    Circuit::BatchOptions options;
    options.threads = args.threads;
    if (args.command == "circuit") {
        u32 row = 0;
        if (!RowOf(args.circuits[0], &row)) return Usage();
        jobs.push_back({row, args.seedGiven ? args.seed : Circuit::SeedOf(row)});
        // There is just one job, so this overrides any "--threads".
        options.threads = 1;
        options.lint = args.lint;
        if (!args.png.empty()) {
            // One file: its folder, under the circuit's name, then renamed.
            const size_t slash = args.png.find_last_of('/');
            // The batch takes a folder, not a file name: "shots/a.png" gives "shots", and a bare
            // "a.png" gives ".".
            options.pictureFolder = slash == std::string::npos ? "." : args.png.substr(0, slash);
        }
    } else {
        jobs = Circuit::AllCircuits();
        options.pictureFolder = args.png;
    }
    const auto start = std::chrono::steady_clock::now();
    Circuit::BatchReport report;
    std::string why;
    // Receives the options by pointer, so it must run before MakeCircuits uses them; its time
    // counts in the total.
    if (!TrackRender::JoinBatch(args.out + "pcdata", &options, &why)) {
        std::fprintf(stderr, "%s\n", why.c_str());
        return 1;
    }
    const bool ok = Circuit::MakeCircuits(args.out + "pcdata", jobs, options, &report, &why);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Printed before ok is looked at, so a failed batch still shows its lines and timings.
    for (const std::string& line : report.lines) std::printf("%s\n", line.c_str());
    if (ok && args.command == "circuit" && !args.png.empty()) {
        // With "shots/a.png" the picture is expected at "shots/", the circuit's folder name and
        // ".png", and is then renamed to "shots/a.png".
        const std::string made = options.pictureFolder + "/" + Circuit::FolderOf(jobs[0].row) + ".png";
        if (made != args.png && std::rename(made.c_str(), args.png.c_str()) != 0) {
            std::fprintf(stderr, "velkor_datagen: cannot name the picture %s\n", args.png.c_str());
            return 1;
        }
    }
    std::printf("%zu circuit%s in %.2f s: generated in %.2f s on %u thread%s, trees %.2f s, writing %.2f s, lint %.2f s\n",
                jobs.size(), jobs.size() == 1 ? "" : "s", seconds, report.generateSeconds, options.threads,
                options.threads == 1 ? "" : "s", report.collisionSeconds, report.writeSeconds, report.lintSeconds);
    if (!ok) {
        std::fprintf(stderr, "velkor_datagen: %s\n", why.c_str());
        return 1;
    }
    return 0;
}

}  // namespace DataGen
