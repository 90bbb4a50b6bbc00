#pragma once

#include <array>
#include <string>

#include "platform/unique_fd.h"

namespace tolvane {

// Where an act on a path happens: the open folder that holds it and its
// name there, or the errno of why the path cannot be reached.
struct PathPlace {
    int folder = -1;  // owned by the RootFolder: the root, or open until its next Locate but one
    std::string name;
    int error = 0;
};

// A folder a run acts below (the source, or the save folder), opened once
// when the run starts. Every path is reached from it one folder at a time,
// never through a link, so a folder swapped for a link during the run leads
// nowhere. The last two folders reached stay open: consecutive files mostly
// share a folder, and an act may need two at once.
class RootFolder {
public:
    // The root as the run's paths spell it; a link given as the root itself
    // is followed (the user chose it). An empty root reaches nothing.
    explicit RootFolder(const std::string& root);
    RootFolder(const RootFolder&) = delete;
    RootFolder& operator=(const RootFolder&) = delete;

    // The folder of path and its name. A path that does not start with the
    // root, or that climbs out of it with "..", fails with EXDEV.
    PathPlace Locate(const std::string& path);
    // Whether the path is spelled as lying below the root.
    bool Holds(const std::string& path) const;

private:
    struct Reached {
        std::string relative;  // the folder's path below the root
        UniqueFd fd;
    };

    bool m_given;
    std::string m_prefix;  // the root's spelling without final slashes, then "/"
    UniqueFd m_root;
    int m_rootError = 0;
    std::array<Reached, 2> m_reached;  // the most recent first
};

}  // namespace tolvane
