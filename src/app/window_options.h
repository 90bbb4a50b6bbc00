#pragma once

#include <span>
#include <string>
#include <string_view>

#include "run/settings/run_settings.h"

namespace tolvane::app {

// The choices beyond the naming itself, all off by default and kept between
// sessions; the options dialog shows them by group.
struct WindowOptions {
    bool morePhotoFormats = false;  // HEIC, camera raw and the like collected too
    bool keepTogether = false;      // files sharing a stem named as one, sidecars following
    bool videoTimeMedia = false;    // videos named by their container's recording time
    bool moreDates = false;         // dates from XMP, Takeout JSON and names before file times
    bool zoneAuto = false;          // UTC-only moments in the nearest photo's offset
    bool shotOrder = false;         // counters and numbers in the order files were shot
    std::string clockShift;         // the clock shift as typed; empty: none
    // Copying: copies go into folders of their shot date, by one of the
    // presets, a day beginning at dayBegins o'clock; files copied before are
    // left out.
    bool dateFolders = false;
    std::string folderPattern{kDateFolderPresets[0]};
    int dayBegins = 0;
    bool skipCopied = false;
};

// The groups of the options dialog, in the order it shows them.
enum class OptionGroup { PhotoFormats, ShotTime, Numbering, Copying };
inline constexpr OptionGroup kOptionGroups[] = {OptionGroup::PhotoFormats, OptionGroup::ShotTime,
                                                OptionGroup::Numbering, OptionGroup::Copying};

// A choice that is on or off: a check box of the options dialog, kept under
// key in the settings file, as onValue and offValue when they are given,
// else as true and false.
struct CheckChoice {
    OptionGroup group;
    int id;  // the check box's control number
    std::string_view text;
    bool WindowOptions::*field;
    const char* key;
    const char* onValue = nullptr;
    const char* offValue = nullptr;
};

// Every check box choice, in the order the dialog shows them within their
// groups.
std::span<const CheckChoice> CheckChoices();

std::string_view OptionGroupTitle(OptionGroup group);

// The options as the settings file holds them, and back.
WindowOptions LoadOptions();
void SaveOptions(const WindowOptions& options);

// The options as a run takes them.
void ApplyOptions(const WindowOptions& options, RunSettings& settings);

}  // namespace tolvane::app
