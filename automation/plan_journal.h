#pragma once
// The journal of a running plan, beside "Script.ini": which frames are on
// the disk. After a crash or a power cut it tells how far the plan came, so a
// resumed run takes exactly the frames still missing and overwrites nothing.
//
//   VESTO plan journal 1
//   plan <identity of the script, 16 hex digits> <frames of the whole plan>
//   pending <ordinal> <path>      the frame about to be written, at that free name
//   saved <ordinal> <path>        the frame is there under its name
//
// Lines are appended and flushed to the disk one by one; a last line torn by
// a crash (no "\n") is ignored. A pending frame whose file stands at its
// name counts as saved: the name was free when the frame began and FITS
// files only reach their names complete. A plan that ends (its last frame
// or Force STOP) removes its journal.
#include <functional>
#include <string>
#include <vector>

#include "automation/plan_table.h"
#include "files/frame_save.h"
#include "platform/atomic_file.h"

namespace vesto {

inline constexpr const char* kPlanJournalFileName = "Script.journal";
inline constexpr const char* kPlanJournalMagic = "VESTO plan journal 1";

// What makes two scripts the same plan: file head, passes, every line.
std::string planIdentity(const PlanScript& script);

struct PlanJournalState {
    bool present = false;  // a journal is there: a plan did not end
    std::string identity;
    long long planFrames = 0;
    long long framesDone = 0;  // frames 0 .. framesDone-1 are on the disk
    std::vector<std::string> savedPaths;
    std::string message;  // why the journal cannot be used; empty when it can
    bool usable() const { return present && message.empty(); }
};
PlanJournalState readPlanJournal(const std::string& path);

class PlanJournal {
public:
    PlanJournal() = default;
    PlanJournal(const PlanJournal&) = delete;
    PlanJournal& operator=(const PlanJournal&) = delete;
    ~PlanJournal();

    // A new journal for the script (any old one is replaced).
    FileOutcome start(const std::string& path, const PlanScript& script);
    // Carries on the journal there (a resumed plan).
    FileOutcome resume(const std::string& path);
    FileOutcome pending(long long ordinal, const std::string& path);
    FileOutcome saved(long long ordinal, const std::string& path);
    // The plan ended: the journal goes.
    void finish();
    bool open() const { return fd_ >= 0; }

private:
    FileOutcome append(const std::string& line);
    std::string path_;
    int fd_ = -1;
};

// Removes the unfinished temporary files that frames named after fileHead
// left in their folder when a run was killed while writing. Returns the
// paths removed.
std::vector<std::string> removeStaleFrameParts(const std::string& fileHead);

// Writes the held Capture frame as the plan's `ordinal`-th: noted pending at
// the free name it will take, written, noted saved. A journal that cannot be
// written does not hold the frame back (the plan only cannot be resumed); its
// messages and the writer's go to `warn`. The path written, empty when
// nothing was.
std::string writeJournaledFrame(PlanJournal& journal, const std::string& name, long long ordinal,
                                const HeldFrameSave& options,
                                const std::function<void(const std::string&)>& warn);

}  // namespace vesto
