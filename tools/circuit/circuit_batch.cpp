/*
 * Generates a batch of circuits in parallel, then finishes them one at a time. MakeCircuits gives
 * each job a Slot, and Work fills the slots of one Share on each thread. Once the threads are
 * joined, the calling thread goes through the slots in job order, builds the collision bytes and
 * writes files and pictures, stopping at the first failure. The lint comes last, over all
 * circuits, and goes on past a failing one. Threads and caller meet only in the slots, which no
 * two shares have in common, so no lock is taken.
 */
#include "tools/circuit/circuit_batch.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>

#include "platform/thread.h"
#include "tools/circuit/circuit_generator.h"
#include "tools/circuit/circuit_lint.h"
#include "tools/circuit/circuit_rows.h"
#include "tools/circuit/top_view.h"

namespace Circuit {

namespace circuit_batch {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// What becomes of one job. The circuit and files are filled only when ok is true, and why only
// when it is false; both are read after the joins.
struct Slot {
    CircuitJob job;
    GeneratedCircuit circuit;
    std::vector<CircuitFile> files;
    bool ok = false;
    std::string why;
};

// Which slots a thread takes. It holds pointers only, so the slots and options must outlive the
// thread.
struct Share {
    std::vector<Slot>* slots;
    u32 first;
    u32 step;
    const BatchOptions* options;
};

// One thread's share: slots first, first + step, ...; each slot is its own.
void Work(void* arg) {
    const Share& share = *static_cast<const Share*>(arg);
    // With 5 slots and 2 threads, share 0 takes slots 0, 2 and 4 and share 1 takes 1 and 3.
    for (size_t i = share.first; i < share.slots->size(); i += share.step) {
        Slot& slot = (*share.slots)[i];
        slot.ok = GenerateCircuit(slot.job.row, slot.job.seed, &slot.circuit, &slot.why);
        // A failure does not stop the share; MakeCircuits finds it in the slot later.
        if (!slot.ok) continue;
        slot.files = CircuitFiles(slot.circuit);
        if (share.options->moreFiles) {
            for (CircuitFile& f : share.options->moreFiles(slot.circuit)) slot.files.push_back(std::move(f));
        }
    }
}

}  // namespace circuit_batch

std::vector<CircuitJob> AllCircuits() {
    std::vector<CircuitJob> jobs;
    for (u32 row = 0; row < kCircuitRows; ++row) jobs.push_back({row, SeedOf(row)});
    return jobs;
}

bool MakeCircuits(const std::string& dataFolder, const std::vector<CircuitJob>& jobs, const BatchOptions& options,
                  BatchReport* report, std::string* why) {
    using namespace circuit_batch;
    std::vector<Slot> slots(jobs.size());
    for (size_t i = 0; i < jobs.size(); ++i) slots[i].job = jobs[i];

    Clock::time_point start = Clock::now();
    // Never more threads than jobs: 8 asked for 3 jobs gives 3. With no jobs the inner max keeps
    // the upper bound at 1, as clamp needs its bounds in order.
    const u32 threads = std::clamp<u32>(options.threads, 1, u32(std::max<size_t>(1, jobs.size())));
    // Sized once, because running threads hold pointers to its elements.
    std::vector<Share> shares(threads);
    std::vector<std::unique_ptr<Plat::Thread>> workers;
    for (u32 t = 1; t < threads; ++t) {
        shares[t] = {&slots, t, threads, &options};
        workers.push_back(std::make_unique<Plat::Thread>());
        if (!workers.back()->Start(Work, &shares[t], 1 << 20)) {
            // No thread: this one does that share too.
            workers.pop_back();
            Work(&shares[t]);
        }
    }
    // The calling thread takes share 0 itself, after starting the others.
    shares[0] = {&slots, 0, threads, &options};
    Work(&shares[0]);
    // The slots may be read only after this.
    for (auto& w : workers) w->Join();
    report->generateSeconds = Since(start);

    for (Slot& slot : slots) {
        if (!slot.ok) {
            *why = "circuit row " + std::to_string(slot.job.row) + ": " + slot.why;
            return false;
        }
        GeneratedCircuit& c = slot.circuit;
        start = Clock::now();
        std::vector<u8> collision;
        if (!CollisionFileOf(c, &collision, why)) return false;
        slot.files.push_back({c.name + ".collision", std::move(collision)});
        // Summed over the circuits, unlike the generating and lint times, which are each set once.
        report->collisionSeconds += Since(start);

        start = Clock::now();
        // A failure here leaves the folders of earlier circuits on disk.
        if (!WriteCircuitFiles(dataFolder, c.name, slot.files, why)) return false;
        if (!options.pictureFolder.empty() && !WriteTopView(c, options.pictureFolder + "/" + c.name + ".png", why)) {
            return false;
        }
        if (!options.pictureFolder.empty() && options.morePictures && !options.morePictures(c, options.pictureFolder, why)) {
            return false;
        }
        report->writeSeconds += Since(start);
        char line[200];
        std::snprintf(line, sizeof line, "%s: seed %u (attempt %u), %.0f m, %zu control points, %zu samples, %zu turns, %zu triangles",
                      c.name.c_str(), c.seed, c.attempts, c.layout.length, c.layout.points.size(), c.samples.size(),
                      c.turns.size(), c.collision.size());
        report->lines.push_back(line);
    }

    if (!options.lint) return true;
    start = Clock::now();
    bool passed = true;
    // A pass of its own, since the lint reads the written files back.
    for (const Slot& slot : slots) {
        LintResult lint = LintCircuit(slot.circuit.name, slot.circuit.row == kTrainingRow);
        if (options.moreLint) {
            // Joined to the list before the verdict is asked for below.
            for (std::string& f : options.moreLint(slot.circuit.name)) lint.failures.push_back(std::move(f));
        }
        char line[160];
        std::snprintf(line, sizeof line, "%s: lint %s, a lap at computer riders' speeds %.1f s",
                      slot.circuit.name.c_str(), lint.Passed() ? "passed" : "FAILED", lint.lapSeconds);
        report->lines.push_back(line);
        for (const std::string& f : lint.failures) report->lines.push_back("  " + f);
        // Only the first failing circuit sets why; the report lists the failures of each one.
        if (!lint.Passed() && passed) {
            *why = slot.circuit.name + " fails its lint: " + lint.failures.front();
            passed = false;
        }
    }
    report->lintSeconds = Since(start);
    return passed;
}

}  // namespace Circuit
