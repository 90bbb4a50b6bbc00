/*
 * Trims a folder path so that '/' and a name can follow; "/" becomes empty.
 */
#include "run/naming/name_parts.h"

namespace tolvane {

std::string WithoutTrailingSlashes(const std::string& folder) {
    const std::size_t end = folder.find_last_not_of('/');
    return end == std::string::npos ? std::string() : folder.substr(0, end + 1);
}

}  // namespace tolvane
