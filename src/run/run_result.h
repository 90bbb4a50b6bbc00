#pragma once

#include <cstddef>
#include <cstdint>

namespace tolvane {

// How a run ended and what it did.
enum class RunEnd {
    Completed,     // every collected file was done
    NothingFound,  // no file matched
    Stopped,       // the user confirmed the stop question
    Failed,        // a file could not be renamed or copied
};

struct RunResult {
    RunEnd end = RunEnd::Completed;
    std::uint32_t doneCount = 0;
    std::uint32_t nextSequence = 0;
    std::uint32_t linksLeftOut = 0;     // links to files that were not collected
    std::size_t unreadableFolders = 0;  // folders that could not be read
    // Keeping files together: sidecar files that moved with their files, and
    // collected files left alone because a file of their stem was not collected.
    std::uint32_t sidecarsMoved = 0;
    std::uint32_t leftAlone = 0;
    // Not keeping them together: sidecar files of renamed files that stayed,
    // and the other halves (a video or photo of the same stem that the run
    // did not collect) of renamed photos.
    std::uint32_t sidecarsLeftBehind = 0;
    std::uint32_t companionsLeftBehind = 0;
    // Keeping files together: members named on their own, since their own
    // moment lies more than a minute away from their group's.
    std::uint32_t notShotTogether = 0;
    // Groups that runs which did not come to their end left half done, taken
    // back before this run began.
    std::uint32_t groupsSettled = 0;
    // Copying with skipCopied: files not copied, since an earlier copy of
    // theirs is in the save folder.
    std::uint32_t copiedBefore = 0;
    // Keeping them together as well: sidecar files of those not copied,
    // changed or new since, copied beside the earlier copies.
    std::uint32_t sidecarsUpdated = 0;
};

}  // namespace tolvane
