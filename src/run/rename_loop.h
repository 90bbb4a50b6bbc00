#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

#include "platform/cancel_event.h"
#include "run/acts/name_index.h"
#include "run/collect/file_groups.h"
#include "run/collect/file_list.h"
#include "run/journal/act_batches.h"
#include "run/journal/act_strategy.h"
#include "run/journal/earlier_copies.h"
#include "run/moment/moment_lookahead.h"
#include "run/progress_bar.h"
#include "run/run_host.h"
#include "run/run_result.h"
#include "run/settings/run_settings.h"

namespace tolvane {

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
    // Copying with skipCopied: the copies earlier runs made; none otherwise.
    EarlierCopies* earlierCopies = nullptr;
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
