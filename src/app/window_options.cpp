/*
 * Carries the window's options between the stored settings, WindowOptions and the RunSettings of a
 * run. One table ties each check box to its field and key, and loading and saving both walk it, so
 * a new row is stored without further code here. ApplyOptions names each field itself, so a new
 * choice reaches the run only when it is added there too. The clock shift, folder pattern and
 * day's first hour are handled apart from the table.
 */
#include "app/window_options.h"

#include <QSettings>

#include "app/app_settings.h"
#include "app/app_texts.h"
#include "app/control_ids.h"

namespace tolvane::app {

namespace {

// A row that ends in two texts is stored as one of them, on first and off second; the others are
// stored as a bool.
constexpr CheckChoice kCheckChoices[] = {
    {OptionGroup::PhotoFormats, IDC_OPT_MORE_PHOTO_FORMATS, kMorePhotoFormatsChoice,
     &WindowOptions::morePhotoFormats, kMorePhotoFormatsKey},
    {OptionGroup::PhotoFormats, IDC_OPT_KEEP_TOGETHER, kKeepTogetherChoice,
     &WindowOptions::keepTogether, kKeepTogetherKey},
    {OptionGroup::ShotTime, IDC_OPT_VIDEO_TIME, kVideoTimeChoice, &WindowOptions::videoTimeMedia,
     kVideoTimeKey, "media", "file"},
    {OptionGroup::ShotTime, IDC_OPT_MORE_DATES, kMoreDatesChoice, &WindowOptions::moreDates,
     kMoreDatesKey},
    {OptionGroup::ShotTime, IDC_OPT_ZONE_AUTO, kZoneAutoChoice, &WindowOptions::zoneAuto,
     kZoneAutoKey},
    {OptionGroup::Numbering, IDC_OPT_SHOT_ORDER, kShotOrderChoice, &WindowOptions::shotOrder,
     kShotOrderKey},
    {OptionGroup::Copying, IDC_OPT_DATE_FOLDERS, kDateFoldersChoice, &WindowOptions::dateFolders,
     kDateFoldersKey},
    {OptionGroup::Copying, IDC_OPT_SKIP_COPIED, kSkipCopiedChoice, &WindowOptions::skipCopied,
     kSkipCopiedKey},
};

}  // namespace

std::span<const CheckChoice> CheckChoices() { return kCheckChoices; }

std::string_view OptionGroupTitle(OptionGroup group) {
    switch (group) {
    case OptionGroup::PhotoFormats: return kPhotoFormatsGroup;
    case OptionGroup::ShotTime: return kShotTimeGroup;
    case OptionGroup::Numbering: return kNumberingGroup;
    case OptionGroup::Copying: return kCopyingGroup;
    }
    return {};
}

WindowOptions LoadOptions() {
    const QSettings settings = AppSettings();
    WindowOptions options;
    for (const CheckChoice& choice : kCheckChoices) {
        const QVariant stored = settings.value(choice.key);
        // A missing key reads as off in both forms: an empty text differs from "media", and an
        // invalid QVariant gives false.
        options.*choice.field =
            choice.onValue ? stored.toString() == QLatin1String(choice.onValue) : stored.toBool();
    }
    options.clockShift = settings.value(kClockShiftKey).toString().toStdString();
    // A stored shift that does not parse is dropped whole.
    if (!ParseCameraClockShift(options.clockShift)) options.clockShift.clear();
    const std::string pattern = settings.value(kFolderPatternKey).toString().toStdString();
    // Only a pattern equal to a preset is taken; otherwise the field keeps its default.
    for (const std::string_view preset : kDateFolderPresets)
        if (pattern == preset) options.folderPattern = pattern;
    const int dayBegins = settings.value(kDayBeginsKey, 0).toInt();
    // An hour outside the day, such as 24 or -1, leaves the default in place.
    if (dayBegins >= 0 && dayBegins <= 23) options.dayBegins = dayBegins;
    return options;
}

void SaveOptions(const WindowOptions& options) {
    QSettings settings = AppSettings();
    for (const CheckChoice& choice : kCheckChoices) {
        const bool on = options.*choice.field;
        if (choice.onValue) {
            settings.setValue(choice.key,
                              QLatin1String(on ? choice.onValue : choice.offValue).toString());
        } else {
            settings.setValue(choice.key, on);
        }
    }
    settings.setValue(kClockShiftKey, QString::fromStdString(options.clockShift));
    settings.setValue(kFolderPatternKey, QString::fromStdString(options.folderPattern));
    settings.setValue(kDayBeginsKey, options.dayBegins);
}

// The caller fills in settings.saveDir first, as it decides whether the copying choices count.
void ApplyOptions(const WindowOptions& options, RunSettings& settings) {
    settings.photoFormats = options.morePhotoFormats ? PhotoFormats::More : PhotoFormats::Common;
    settings.keepTogether = options.keepTogether;
    settings.videoTime = options.videoTimeMedia ? VideoTime::Media : VideoTime::File;
    settings.moreDates = options.moreDates;
    settings.shotOrder = options.shotOrder;
    // Reset first, so that settings used before do not keep an old zone when the choice is off.
    settings.zone.reset();
    if (options.zoneAuto) settings.zone = UtcZone::Auto();
    const ClockShift shift = ParseCameraClockShift(options.clockShift).value_or(ClockShift());
    settings.shiftSeconds = shift.seconds;
    settings.shiftCamera = shift.camera;
    // The copying choices have nothing to do in place.
    const bool copying = !settings.saveDir.empty();
    settings.dateFolders.reset();
    if (copying && options.dateFolders)
        settings.dateFolders = DateFolders::Parse(options.folderPattern);
    // Needs dateFolders as set just above: with dayBegins 4 but no date folders, the hour is 0.
    settings.dayBeginsHour = settings.dateFolders ? options.dayBegins : 0;
    settings.skipCopied = copying && options.skipCopied;
}

}  // namespace tolvane::app
