#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/error.h"
#include "platform/file_for_reading.h"
#include "platform/file_identity.h"
#include "platform/moment.h"
#include "run/settings/run_settings.h"
#include "run/settings/utc_zone.h"

namespace tolvane {

class DatedSidecars;
class OffsetPhotos;

// What a file's shot moment was taken from: its content (EXIF, a video
// container), an XMP packet (in the file or a sidecar), a Takeout JSON
// file, the file's name, or its last-write time.
enum class MomentSource { Exif, Media, Xmp, Json, Name, File };

// "exif", "media", "xmp", "json", "name" or "file".
std::string_view MomentSourceName(MomentSource source);

// Where the shot moments of a run come from.
struct MomentRules {
    explicit MomentRules(VideoTime video = VideoTime::File,
                         PhotoFormats photos = PhotoFormats::Common)
        : videoTime(video), photoFormats(photos) {}

    static MomentRules Of(const RunSettings& settings) {
        MomentRules rules(settings.videoTime, settings.photoFormats);
        rules.shiftSeconds = settings.shiftSeconds;
        rules.shiftCamera = settings.shiftCamera;
        if (settings.mode == NamingMode::PrefixShotTime ||
            settings.mode == NamingMode::PrefixDateNumber)
            rules.ownPrefix = settings.prefix;
        rules.zone = settings.zone;
        return rules;
    }

    VideoTime videoTime;
    PhotoFormats photoFormats;
    // Added to every moment found, whatever its source (see RunSettings).
    std::int64_t shiftSeconds = 0;
    // The camera the shift is for, by EXIF Model; empty: every file.
    std::string shiftCamera;
    // More dates: a file whose content gives none takes one from an XMP
    // packet in it, an XMP sidecar or a Takeout JSON file among these, or
    // its name, before its last-write time. Null: no more dates.
    const DatedSidecars* moreDates = nullptr;
    // Now, for the names' dates: a name may not be dated after it.
    FileTime now;
    // The prefix the run's names begin with (modes 2 and 4): a name of this
    // program with it is read as such before any phone's (NameShotMoment).
    std::optional<std::string> ownPrefix;
    // The zone a moment known only as a UTC instant is shown in; none: the
    // computer's.
    std::optional<UtcZone> zone;
    // With the auto zone: the run's photos that state their offset. Null:
    // none known (the computer's zone).
    const OffsetPhotos* offsetPhotos = nullptr;
};

// The shot moment of one file, or why it has none.
struct ShotMoment {
    // None when the file has no moment: error says why.
    std::optional<Moment> moment;
    MomentSource source = MomentSource::File;
    // Without a moment: why there is none; Interrupted when a signal broke
    // off the reading of the file's content (the moment is then unknown,
    // not missing). With a moment from the file's last-write time: why its
    // content, where the moment was first sought, could not be read; none
    // when it was read or not needed.
    Error error;
    // The file as it was opened to read its content, when it was: a regular
    // file under the name itself, never through a link.
    std::optional<FileIdentity> opened{};
    // The camera, as a photo's EXIF stores it (Make "Canon", Model "Canon
    // EOS 80D"), read with its moment; empty when the content was not read
    // or stores none.
    std::string make;
    std::string model;
    // The shift would have taken the moment out of the years 1 to 9999:
    // the moment is the file's own, unshifted.
    bool shiftRefused = false;
    // The moment was known only as a UTC instant (a video container's time,
    // a UTC name, a Takeout JSON): its offset is the zone it is shown in.
    bool utcOnly = false;

    bool Interrupted() const { return error.kind == Error::Kind::Interrupted; }
};

// Works out a file's shot moment: a JPEG's EXIF date when it has a usable
// one (with more photo formats, any other photo's too, its format told from
// its content, and a ".jpg" holding another photo format is read as that);
// a video's recording moment from its container when the rules ask for it
// and the container holds one; else, with more dates, the first of the XMP
// packet in the file, an XMP sidecar, a Takeout JSON and the name that gives
// one; else the file's last-write time in local time; then moved by the
// rules' shift (limited to a camera: only a photo whose EXIF Model names
// it), unless the moment came from a name this program gave, which the
// shift of the run that gave it moved already, or the shift would take it
// out of the years 1 to 9999 (shiftRefused). A moment known only as a UTC
// instant is shown, before the shift, in the rules' zone: the offset of the
// photo shot nearest to it within twelve hours with the auto zone, else the
// computer's. A file that cannot be opened for reading (or
// is no regular file) is never waited for: its moment is its last-write time. Keeps no state but
// folder, the folder its caller keeps open to read from: safe to call from several threads at once,
// each with a folder of its own, as the look-ahead of a run does.
ShotMoment ShotMomentOf(const std::string& path, const MomentRules& rules,
                        ReadingFolder* folder = nullptr);

// Whether a moment carries the offset of the clock that wrote it (an EXIF
// OffsetTimeOriginal, an XMP offset, a camera's local date in a video), not
// the computer's.
bool StatesOwnOffset(const ShotMoment& shot);

}  // namespace tolvane
