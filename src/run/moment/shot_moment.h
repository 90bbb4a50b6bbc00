#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/error.h"
#include "platform/file_for_reading.h"
#include "platform/file_identity.h"
#include "run/settings/run_settings.h"

namespace tolvane {

// What a file's shot moment was taken from.
enum class MomentSource { Exif, Media, File };

// "exif", "media" or "file".
std::string_view MomentSourceName(MomentSource source);

// The shot moment of one file, or why it has none.
struct ShotMoment {
    std::string text;  // YYYYMMDD_hhmmss, or the EXIF date's own text; empty on failure
    MomentSource source = MomentSource::File;
    int error = 0;  // errno of the failure when text is empty
    // Why the file's content, where its moment is first sought, could not be
    // read; none when it was read or not needed. The moment is then the
    // last-write time.
    Error unreadable{};
    // A signal broke off the reading of the file's content: the moment is
    // unknown, and text is empty.
    bool interrupted = false;
    // The file as it was opened to read its content, when it was: a regular
    // file under the name itself, never through a link.
    std::optional<FileIdentity> opened{};
};

// Works out a file's shot moment: a JPEG's EXIF date when it has a usable
// one (with more photo formats, any other photo's too, its format told from
// its content, a ".jpg" holding another format's content too); a video's recording moment from its
// container when videoTime asks for it and the container holds one; else the file's last-write time
// in local time. A file that cannot be opened for reading (or is no regular file) is never waited
// for: its moment is its last-write time. Keeps no state but folder, the folder its caller keeps
// open to read from: safe to call from several threads at once, each with a folder of its own, as
// the look-ahead of a run does.
ShotMoment ShotMomentOf(const std::string& path, VideoTime videoTime,
                        PhotoFormats photoFormats = PhotoFormats::Common,
                        ReadingFolder* folder = nullptr);

}  // namespace tolvane
