#pragma once

#include <string_view>

namespace tolvane::app {

// The window's own texts; the run's texts are in run/run_texts.h.
inline constexpr std::string_view kDialogCaption = "Tolvane";
inline constexpr std::string_view kAboutCaption = "关于 Tolvane";
inline constexpr std::string_view kAboutMenuItem = "关于 Tolvane(&A)...";
inline constexpr std::string_view kVideoTimeMenuItem = "视频按媒体信息中的拍摄时间命名";
// %1: the version the program is built as.
inline constexpr std::string_view kAboutVersionLine = "Tolvane %1 版";
inline constexpr std::string_view kAboutNotice =
    "版权所有 (C) Tolvane 的作者。\n\n"
    "本程序按原样提供，不附带任何明示或暗示的担保。"
    "使用前请备份您的相片和视频；因使用本程序造成的任何损失，作者概不负责。";
inline constexpr std::string_view kOkCaption = "确定";
inline constexpr std::string_view kBrowseTitle = "请选择文件夹";
inline constexpr std::string_view kStartFailedText = "开始重命名失败！";
inline constexpr std::string_view kSameFolderText = "保存文件夹不能与源文件夹相同，请重新选择！";
inline constexpr std::string_view kHelpFailedText = "启动帮助失败。";

}  // namespace tolvane::app
