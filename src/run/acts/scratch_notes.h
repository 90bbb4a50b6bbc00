#pragma once

#include <string>

#include "platform/file_identity.h"

namespace tolvane {

// Where the acts on the disk say which files they create before they are
// seen under their target names: the names the fallbacks create files
// under, each before it is created, and which file it is once it exists;
// and which file a copy is before it gets its name. target is the act's
// target (a copy's, below the save folder; else a rename's); name is the
// file's name in the target's folder.
class ScratchNotes {
public:
    virtual ~ScratchNotes() = default;
    // false: the name must not be created.
    virtual bool Creating(const std::string& target, bool copy, const std::string& name) = 0;
    // false: the file is removed again, and the act fails.
    virtual bool Created(const std::string& target, bool copy, const std::string& name,
                         const FileIdentity& identity) = 0;
    // A copy, made under no name or a hidden one, is about to get the
    // target's name, with this identity. false: it must not get it, and the
    // act fails.
    virtual bool Naming(const std::string& target, const FileIdentity& copy) = 0;
};

}  // namespace tolvane
