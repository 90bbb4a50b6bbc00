#pragma once

#include <string>

#include "platform/file_identity.h"

namespace tolvane {

// Where the acts on the disk say which files their fallbacks create under
// names of their own: each name before it is created, and which file it is
// once it exists. target is the act's target (a copy's, below the save
// folder; else a rename's); name is the file's name in the target's folder.
class ScratchNotes {
public:
    virtual ~ScratchNotes() = default;
    // false: the name must not be created.
    virtual bool Creating(const std::string& target, bool copy, const std::string& name) = 0;
    // false: the file is removed again, and the act fails.
    virtual bool Created(const std::string& target, bool copy, const std::string& name,
                         const FileIdentity& identity) = 0;
};

}  // namespace tolvane
