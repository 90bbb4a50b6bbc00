#pragma once

#include <string>

namespace tolvane {

// The shot moment of one file, or why it has none.
struct ShotMoment {
    std::string text;  // YYYYMMDD_hhmmss, or the EXIF date's own text; empty on failure
    int error = 0;     // errno of the failure when text is empty
};

// Works out a file's shot moment: a JPEG's EXIF date when it has a usable
// one, else the file's last-write time in local time. Safe to call from
// several threads at once: the look-ahead of a run does.
ShotMoment ShotMomentOf(const std::string& path);

}  // namespace tolvane
