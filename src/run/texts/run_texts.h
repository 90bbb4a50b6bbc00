#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "run/settings/run_settings.h"

namespace tolvane {

inline constexpr std::string_view kNoFilesText =
    "此目录没有找到支持的扩展名的相片或视频\r\n请确认目录是否正确！";
inline constexpr std::string_view kStopQuestion = "是否停止重命名？";
inline constexpr std::string_view kFailureText = "重命名过程出现异常，并中断！";
inline constexpr std::string_view kStartCaption = "开始重命名";
inline constexpr std::string_view kCancelCaption = "取消重命名";
inline constexpr std::string_view kJournalFailedText = "无法写入重命名记录，本次重命名将不能撤销。";
inline constexpr std::string_view kUnreadableContentText = "无法读取，按修改时间命名";

// What a front end says of settings a run cannot start with.
std::string_view SettingsProblemText(SettingsProblem problem);

// The name of a naming mode by its number (1 to 4, as a journal keeps
// it); empty for any other value.
std::string_view ModeName(int mode);

// A text of the run with its "\r\n" line breaks as plain "\n", for a
// terminal or a widget.
std::string WithPlainLineBreaks(std::string_view text);

// The summary written into the information box at the end of a run.
std::string FormatSummary(std::uint32_t doneCount, NamingMode mode, const std::string& folder);

// The lines under the summary that tell what the collection left out.
std::string FormatLinksLeftOut(std::uint32_t links);
std::string FormatUnreadableFolders(std::size_t folders);

// The summary's line of a run that keeps files together: the sidecar files
// that moved with them, and the files left alone so as not to split a pair.
std::string FormatKeptTogether(std::uint32_t sidecars, std::uint32_t leftAlone);
// The summary's line of files that share a stem with a group but were shot
// apart from it, and were named on their own.
std::string FormatNotShotTogether(std::uint32_t files);
// The line that tells of sidecar files left behind by renamed files.
std::string FormatSidecarsLeftBehind(std::uint32_t sidecars);
// Files not copied, since the save folder holds their copies already.
std::string FormatCopiedBefore(std::uint32_t files);
// Sidecar files of files copied before, changed or new since, brought up to
// date beside the earlier copies.
std::string FormatSidecarsUpdated(std::uint32_t sidecars);

}  // namespace tolvane
