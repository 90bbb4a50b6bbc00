/*
 * Gives one file a new name built from its shot moment, a prefix and a number, renaming it in its
 * folder or copying it into a save folder. The moment is settled first and the settings are
 * checked next, so a bad mode or prefix leaves the file untouched. A loop then builds one
 * candidate after another and hands it to the caller's FileActions, whose answer tells whether the
 * name was free. The sequence belongs to the caller and carries the numbering of modes 3 and 4
 * from call to call.
 */
#include "name_builder.h"

#include <cerrno>
#include <cstdio>

#include "platform/file_time.h"
#include "run/extension_lists.h"
#include "run/jpeg_step.h"
#include "run/run_settings.h"

namespace tolvane {

namespace {

// Local calendar time of a file time; UTC when the local conversion fails.
bool FileTimeToLocalSystemTime(FileTime time, CalendarTime& calendar) {
    if (ToLocalCalendar(time, calendar)) return true;
    return ToUtcCalendar(time, calendar);
}

// Pads with zeros but never cuts: with minDigits 3, 7 gives 007 and 1000 stays 1000.
std::string Number(unsigned long long value, int minDigits) {
    char text[32];
    std::snprintf(text, sizeof text, "%0*llu", minDigits, value);
    return text;
}

// The candidate name for one number, by mode.
std::string Candidate(int mode, const std::string& folder, const std::string& prefix,
                      const std::string& videoPart, const std::string& moment,
                      const std::string& datePart, unsigned long long number,
                      std::string_view extension) {
    // An empty folder stands for the root, as the added slash makes it /name; DirectoryOf and
    // WithoutTrailingSlashes both return the root that way.
    std::string name = folder + '/';
    switch (mode) {
    case 1: name += videoPart + moment + Number(number, 3); break;
    case 2: name += prefix + '_' + videoPart + moment + Number(number, 3); break;
    case 3: name += prefix + '_' + videoPart + Number(number, 2); break;
    case 4: name += prefix + '_' + videoPart + datePart + '_' + Number(number, 2); break;
    }
    name.append(extension);
    return name;
}

RenameOutcome Failure(std::string reason) { return {false, {}, std::move(reason)}; }

// The save folder without trailing slashes, so that names read folder/name.
std::string WithoutTrailingSlashes(const std::string& folder) {
    const std::size_t end = folder.find_last_not_of('/');
    return end == std::string::npos ? std::string() : folder.substr(0, end + 1);
}

}  // namespace

std::string DirectoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return path.substr(0, slash);
}

std::string ShotMomentText(const std::string& path) {
    FileTime time;
    CalendarTime calendar;
    if (!LastWriteTime(path, time) || !FileTimeToLocalSystemTime(time, calendar)) return {};
    char text[64];
    std::snprintf(text, sizeof text, "%04d%02d%02d_%02d%02d%02d", calendar.year, calendar.month,
                  calendar.day, calendar.hour, calendar.minute, calendar.second);
    return text;
}

RenameOutcome RenameOneFile(const std::string& path, int mode, const std::string& prefix,
                            std::uint32_t* sequence, const std::string& saveDir,
                            FileActions& actions) {
    const std::string_view extension = ExtensionOf(path);
    const bool inPlace = saveDir.empty();
    const std::string folder = inPlace ? DirectoryOf(path) : WithoutTrailingSlashes(saveDir);

    // A photo's shot moment comes from its EXIF date when it has one,
    // everything else's from the file's last-write time.
    std::string moment = IsJpegExtension(extension) ? ShotMomentFromJpeg(path) : std::string();
    if (moment.empty()) moment = ShotMomentText(path);
    if (moment.empty()) return Failure(ErrorText(errno));
    if (mode < 1 || mode > 4) return Failure("unknown naming mode " + std::to_string(mode));
    if (const auto problem = PrefixProblem(prefix)) return Failure(*problem);

    const std::string videoPart = IsVideoFile(path) ? "VID_" : "";
    // The moment 20240102_030405 gives 20240102.
    const std::string datePart = moment.size() > 8 ? moment.substr(0, 8) : std::string();
    const bool numbered = mode == 3 || mode == 4;
    long long counter = 1;
    for (;;) {
        unsigned long long number;
        if (numbered) {
            // The number is spent even when the candidate is taken or the act fails: three tries
            // from 5 leave the sequence at 8.
            number = (*sequence)++;
        } else {
            number = static_cast<unsigned long long>(counter++);
        }
        // Candidates are tried in order, so in mode 1 a file already numbered 002 keeps that name
        // only when 001 is taken; with 001 free it becomes 001.
        const std::string candidate =
            Candidate(mode, folder, prefix, videoPart, moment, datePart, number, extension);
        // A file that already has the name it would be given keeps it.
        if (inPlace && candidate == path) return {true, candidate, {}};
        const ActResult act =
            inPlace ? actions.Rename(path, candidate) : actions.Copy(path, candidate);
        switch (act.status) {
        case ActStatus::Done: return {true, candidate, {}};
        // This continues the for loop, not the switch; the number has already advanced, so the
        // next pass tries another name.
        case ActStatus::Taken: continue;  // the name exists: try the next one
        case ActStatus::Failed: return Failure(ErrorText(act.error));
        }
    }
}

}  // namespace tolvane
