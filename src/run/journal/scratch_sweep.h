#pragma once

#include <cstddef>
#include <string>

namespace tolvane {

// Removes the files that the fallbacks of a run or undo which died (its
// journal has no end, and no process writes it any more) created under names
// of their own and left behind: hidden copies under their temporary names,
// and claims on target names, empty files a photo's name would have
// followed. Only the journals in the folder whose folders overlap the given
// ones are read; the ones that ended are known by their last line alone.
// Journals left empty by a run or undo that died before its first line are
// removed too, whatever their folders. Called as a run or an undo starts,
// before it looks at the files. Returns how many files of the folders it
// removed.
std::size_t SweepScratch(const std::string& journalFolder, const std::string& sourceDir,
                         const std::string& saveDir);

}  // namespace tolvane
