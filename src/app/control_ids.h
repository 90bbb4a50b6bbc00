#pragma once

namespace tolvane::app {

// The fixed numbers of the main dialog's controls. A control carries its
// number as the dynamic property "controlId" and as the object name "ctlNNNN".
enum ControlId : int {
    IDC_SOURCE_DIR = 1000,
    IDC_SELECT_SOURCE = 1001,
    IDC_SAVE_DIR = 1002,
    IDC_SELECT_SAVE = 1003,
    IDC_MODE_SHOT_TIME = 1004,
    IDC_MODE_PREFIX_TIME = 1006,
    IDC_START = 1007,
    IDC_PREFIX = 1008,
    IDC_START_NO = 1009,
    IDC_PROGRESS = 1013,
    IDC_INFO = 1015,
    IDC_RENAME_VIDEO = 1016,
    IDC_MODE_PREFIX_NO = 1018,
    IDC_MODE_PREFIX_DATE_NO = 1019,
    // The preview dialog's controls.
    IDC_PREVIEW_LIST = 1020,
    IDC_PREVIEW_COUNT = 1021,
    IDC_PREVIEW_PROGRESS = 1022,
    IDC_PREVIEW_START = 1023,
    IDC_PREVIEW_CLOSE = 1024,
    IDC_PREVIEW_SOURCE = 1025,
    IDC_PREVIEW_SAVE = 1026,
    // The main dialog's button that opens the options dialog, and that
    // dialog's check boxes.
    IDC_OPTIONS = 1030,
    IDC_OPT_MORE_PHOTO_FORMATS = 1031,
    IDC_OPT_KEEP_TOGETHER = 1032,
    IDC_OPT_VIDEO_TIME = 1033,
    IDC_OPT_MORE_DATES = 1034,
    IDC_OPT_SHOT_ORDER = 1035,
    IDC_OPT_CLOCK_SHIFT = 1036,  // the clock shift's text field
    IDC_OPT_DATE_FOLDERS = 1037,
    IDC_OPT_FOLDER_PATTERN = 1038,  // the date folders' pattern, one of the presets
    IDC_OPT_DAY_BEGINS = 1039,      // the hour a day's folder begins at
    IDC_OPT_SKIP_COPIED = 1040,
    // The main dialog's buttons beside the options button: the preview (also
    // Ctrl+P) and the undo of the last run (also Ctrl+Z).
    IDC_PREVIEW_BUTTON = 1041,
    IDC_UNDO_BUTTON = 1042,
    IDC_OPT_ZONE_AUTO = 1043,
};

// The number of a control that no code addresses (labels, group boxes).
inline constexpr int IDC_STATIC = -1;

// The About item's command number; any command from 16 to 31 opens the box.
inline constexpr unsigned IDM_ABOUTBOX = 16;
// The window menu's items that undo the last run ("menu0033", also Ctrl+Z),
// open the preview ("menu0034", also Ctrl+P) and open the options dialog
// ("menu0041").
inline constexpr unsigned IDM_UNDO_LAST_RUN = 33;
inline constexpr unsigned IDM_PREVIEW = 34;
inline constexpr unsigned IDM_OPTIONS = 41;

}  // namespace tolvane::app
