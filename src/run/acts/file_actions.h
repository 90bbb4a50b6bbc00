#pragma once

#include <string>

#include "platform/file_ops.h"

namespace tolvane {

// The acts the name builder offers as it looks for free names. Rename and
// Copy refuse a taken name with ActStatus::Taken, so the act is also the
// name builder's probe for a free name. A group of files named as one takes
// a copy back with RemoveCopy when a later member cannot follow it.
class FileActions {
public:
    virtual ~FileActions() = default;
    virtual ActResult Rename(const std::string& from, const std::string& to) = 0;
    virtual ActResult Copy(const std::string& from, const std::string& to) = 0;
    // Removes the copy "to" of from that this run made.
    virtual ActResult RemoveCopy(const std::string& from, const std::string& to) = 0;
};

}  // namespace tolvane
