#pragma once

#include <string>

#include "platform/file_ops.h"
#include "run/acts/file_actions.h"
#include "run/acts/name_index.h"

namespace tolvane {

// Takes back one act of a run that happened: renames the file back, or
// removes the copy, and the name index learns it. Failed with the errno
// when it cannot be (EEXIST when something took the old name since).
ActResult TakeBackAct(bool copy, const std::string& from, const std::string& to,
                      FileActions& actions, NameIndex& names);

}  // namespace tolvane
