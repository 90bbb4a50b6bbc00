#pragma once

#include <cstdint>
#include <string>

namespace tolvane {

// Settles the groups that runs which did not come to their end (killed, or
// their journals failed; no process writes their journals any more) left
// half done: a group of files named as one whose acts happened for some of
// its files and not for others. Each such group is taken back as its own
// failure would have taken it back: its renamed files get their old names
// again, its copies are removed, each act listed first in the dead run's
// journal, which is then marked settled. A file changed since, or whose old
// name is taken, is left as it is. Only the journals whose folders overlap
// the given ones are looked at. Called as a run or an undo starts, before
// it looks at the files. Returns how many groups were taken back.
std::uint32_t SettleKilledGroups(const std::string& journalFolder, const std::string& sourceDir,
                                 const std::string& saveDir);

}  // namespace tolvane
