#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

#include "platform/cancel_event.h"
#include "run/acts/name_index.h"
#include "run/collect/file_groups.h"
#include "run/collect/file_list.h"
#include "run/journal/act_strategy.h"
#include "run/moment/moment_lookahead.h"
#include "run/progress_bar.h"
#include "run/run_host.h"
#include "run/run_result.h"
#include "run/settings/run_settings.h"

namespace tolvane {

// The files per batch of a journalled run: the first batch holds
// kFirstActBatch, each further one kActBatchGrowth times its forerunner's,
// up to kLargestActBatch. A small first batch lets a run begin at once;
// large later ones make the journal's syncs few (6 for 10,000 files, and
// one at the end). The largest stays at a couple of thousand: every file
// planned holds its names and acts until its batch is done, and memory the
// process touches for the first time costs a page fault, some 14 µs on a
// virtual machine, about what a rename takes (on two virtual cores, 8,192
// files a batch touched 1,500 pages more than 2,048 and made a warm run of
// 10,000 files 15% slower, far more than the three syncs it saved). A batch
// whose names took longer than kActBatchTime to work out ends there, so
// that the progress moves on a slow disk too.
constexpr std::size_t kFirstActBatch = 256;
constexpr std::size_t kActBatchGrowth = 8;
constexpr std::size_t kLargestActBatch = 2048;
constexpr std::chrono::milliseconds kActBatchTime{500};

// What a run needs to give its collected files their names.
struct RenameLoopParts {
    const RunSettings& settings;
    CancelEvent& cancel;
    RunHost& host;
    NameIndex& names;
    // How the planned acts are carried out: listed in a journal and done on
    // the disk, or, in a dry run, only tried on a model of the disk.
    ActStrategy& acts;
    // Keeping files together: the groups of the list, each named as one.
    // Else each file's sidecars, counted when the file is renamed without them.
    const FileGroups& groups;
};

// Gives the collected files their names, in order, asking the stop question
// before each file whose cancel event is set. result gets the end, the done
// count and the next sequence number.
//
// The names of a batch of files are worked out first, against the name
// index and without changing anything; their acts are
// listed in the journal, forced to the disk together, and only then acted
// on. However the process or the machine stops, the journal on disk lists
// every act that may have happened. An act that meets a name something
// outside the run took since it was planned is marked refused, and its file
// is given a name again with each further act forced to the disk first; the
// acts planned but never begun (the run stopped or failed) are marked
// refused. An act is listed with its file's identity as it is then; a file
// that cannot be reached by then is not listed, and the run fails at it
// without acting. A journal that fails once it exists ends the run, failed,
// before its next act. A dry run takes the same path: its model of the disk
// refuses or fails an act as the name builder offers it, and nothing is
// listed or done.
//
// Keeping files together, the unit of all this is a group: its members'
// and sidecars' acts are planned and listed together, and when one of them
// meets a taken name or fails, the group's acts already done are taken
// back (each listed first) before it is named again or the run fails.
void RenameCollected(const RenameLoopParts& parts, const CFileList& files, MomentLookahead& moments,
                     ProgressBar& bar, RunResult& result);

}  // namespace tolvane
