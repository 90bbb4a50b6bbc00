#pragma once

#include <string_view>

namespace tolvane::app {

// The window's own texts; the run's texts are in run/texts/run_texts.h.
inline constexpr std::string_view kDialogCaption = "Tolvane";
inline constexpr std::string_view kAboutCaption = "关于 Tolvane";
inline constexpr std::string_view kAboutMenuItem = "关于 Tolvane(&A)...";

// The options dialog, its groups and its choices.
inline constexpr std::string_view kOptionsButton = "选项…";
inline constexpr std::string_view kOptionsCaption = "选项";
inline constexpr std::string_view kPhotoFormatsGroup = "照片格式";
inline constexpr std::string_view kShotTimeGroup = "拍摄时间";
inline constexpr std::string_view kNumberingGroup = "编号";
inline constexpr std::string_view kCopyingGroup = "复制";
inline constexpr std::string_view kVideoTimeChoice = "视频按媒体信息中的拍摄时间命名";
inline constexpr std::string_view kMorePhotoFormatsChoice = "包括HEIC、RAW等更多照片格式";
inline constexpr std::string_view kMoreDatesChoice = "无拍摄日期时从XMP、导出记录和文件名中找日期";
inline constexpr std::string_view kZoneAutoChoice = "只记录世界时的视频等文件按附近照片的时区换算";
inline constexpr std::string_view kShotOrderChoice = "按拍摄先后编号";
inline constexpr std::string_view kClockShiftLabel = "时间校正";
inline constexpr std::string_view kClockShiftHint =
    "如 +1:00、-0:30、+1 2:00（天 时:分）；只改一台相机：+1:00@Canon EOS 80D";
inline constexpr std::string_view kClockShiftProblem =
    "时间校正的格式不对：请写成 +时:分、-时:分 或 +天 时:分，例如 +1:00；只改一台相机时在后面加 "
    "@相机型号，例如 +1:00@Canon EOS 80D。";
// Asked before a run whose clock shift (%1, as typed) is more than a hundred years.
inline constexpr std::string_view kClockShiftFarQuestion =
    "时间校正 %1 会把拍摄时间移动一百年以上。是否继续？";
inline constexpr std::string_view kDateFoldersChoice = "按日期放入子文件夹";
// Beside the date folders' pattern, which also names the combo for a screen reader.
inline constexpr std::string_view kFolderPatternLabel = "子文件夹";
inline constexpr std::string_view kDayBeginsLabel = "一天开始于";
inline constexpr std::string_view kDayBeginsSuffix = " 点";
inline constexpr std::string_view kSkipCopiedChoice = "跳过以前已复制的文件";
// Under the copying choices, greyed while no save folder is chosen.
inline constexpr std::string_view kCopyingOnlyNote = "仅在选择保存目录时";
inline constexpr std::string_view kKeepTogetherChoice =
    "同名文件一起改名（RAW+JPEG、实况照片、编辑记录）";
// %1: the version the program is built as.
inline constexpr std::string_view kAboutVersionLine = "Tolvane %1 版";
inline constexpr std::string_view kAboutNotice =
    "版权所有 (C) Tolvane 的作者。\n\n"
    "本程序按原样提供，不附带任何明示或暗示的担保。"
    "使用前请备份您的相片和视频；因使用本程序造成的任何损失，作者概不负责。";
inline constexpr std::string_view kOkCaption = "确定";
inline constexpr std::string_view kCancelButton = "取消";
inline constexpr std::string_view kBrowseTitle = "请选择文件夹";
inline constexpr std::string_view kStartFailedText = "开始重命名失败！";
inline constexpr std::string_view kSameFolderText = "保存文件夹不能与源文件夹相同，请重新选择！";
inline constexpr std::string_view kHelpFailedText = "启动帮助失败。";
// A save folder that has gone, or is no folder, since it was chosen.
inline constexpr std::string_view kSaveFolderMissingText = "保存文件夹不存在，请重新选择！";
inline constexpr std::string_view kSaveFolderNotFolderText =
    "所选的保存文件夹已不是一个文件夹，请重新选择！";
// A save folder this process may not make files in (read-only, no access).
inline constexpr std::string_view kSaveFolderUnwritableText = "无法写入保存文件夹，请重新选择！";

// A copy run's failure box, and its reason when the save folder is full
// (%1 the save folder, %2 the reason).
inline constexpr std::string_view kCopyFailureText = "复制过程出现异常，并中断！";
inline constexpr std::string_view kCopyTargetReason = "复制到%1时%2";
// The line under the summary of a run that a failure ended: %1 the file,
// %2 the reason, %3 the files not done.
inline constexpr std::string_view kInterruptedRenameLine =
    "已中断：%1（%2），还有%3个文件没有重命名。";
inline constexpr std::string_view kInterruptedCopyLine = "已中断：%1（%2），还有%3个文件没有复制。";
// The line under the summary of a run the user stopped: %1 the files not done.
inline constexpr std::string_view kStoppedRenameLine = "已停止：还有%1个文件没有重命名。";
inline constexpr std::string_view kStoppedCopyLine = "已停止：还有%1个文件没有复制。";
// Asked before a copy run from the source and into the save folder of a
// copy run that ended early, in this window or, as its journal tells, in an
// earlier one: %1 the files that run copied.
inline constexpr std::string_view kCopyAgainQuestion =
    "上次复制没有完成，已经复制了%1个文件；再次开始会把这些文件再复制一次。"
    "是否先撤销上次的复制？";
inline constexpr std::string_view kCopyAgainDetail =
    "是：撤销上次的复制，之后再点击“开始重命名”即可重新复制全部文件。\n"
    "否：现在开始，已经复制的文件将再复制一次。";
// The same when the files copied before are skipped.
inline constexpr std::string_view kCopyAgainSkippedQuestion =
    "上次复制没有完成，已经复制了%1个文件；再次开始会跳过这些已复制的文件，只复制其余的文件。"
    "是否先撤销上次的复制？";
inline constexpr std::string_view kCopyAgainSkippedDetail =
    "是：撤销上次的复制，之后再点击“开始重命名”即可重新复制全部文件。\n"
    "否：现在开始，已经复制的文件将被跳过。";
inline constexpr std::string_view kCopyAgainUnrecordedQuestion =
    "上次复制没有完成，已经复制了%1个文件；再次开始会把这些文件再复制一次。是否继续？";
// Asked once after a run has emptied the save folder box, or while the
// source folder is the one remembered from the last session, when the next
// run would rename the originals.
inline constexpr std::string_view kInPlaceQuestion =
    "没有选择保存目录，将直接修改原文件的名字。是否继续？";
// A prefix that the file system of the folder named would refuse.
inline constexpr std::string_view kPrefixRefusedByFileSystemText =
    "此文件夹所在的文件系统不允许文件名中有这些字符：\\ : * ? \" < > | 和控制字符。请修改前缀！";
// The line of the files a run without keep-together left behind: %1 the
// sidecars, %2 the videos and photos of the same stem.
inline constexpr std::string_view kLeftBehindLine =
    "有%1个附属文件（编辑记录等）和%2个同名的视频或照片"
    "没有随相片改名：可选用“同名文件一起改名”";
inline constexpr std::string_view kCompanionsLeftBehindLine =
    "有%1个同名的视频或照片没有随相片改名：可选用“同名文件一起改名”";
// The same after a copy run.
inline constexpr std::string_view kLeftBehindCopyLine =
    "有%1个附属文件（编辑记录等）和%2个同名的视频或照片"
    "没有随相片复制：可选用“同名文件一起改名”";
inline constexpr std::string_view kCompanionsLeftBehindCopyLine =
    "有%1个同名的视频或照片没有随相片复制：可选用“同名文件一起改名”";

// Beside a start number box that holds no digit at all.
inline constexpr std::string_view kNoDigitHint = "开始序号中没有数字，将从0开始编号。";

// The preview. %1: a count of files.
inline constexpr std::string_view kPreviewMenuItem = "预览…";
inline constexpr std::string_view kPreviewCaption = "重命名预览";
inline constexpr std::string_view kPreviewOldColumn = "原文件";
inline constexpr std::string_view kPreviewNewColumn = "新名字";
// Where a file's shot moment came from, as the command line's dry run says
// exif, media or file.
inline constexpr std::string_view kPreviewSourceColumn = "时间来源";
inline constexpr std::string_view kMomentFromExif = "EXIF";
inline constexpr std::string_view kMomentFromMedia = "媒体信息";
inline constexpr std::string_view kMomentFromFile = "修改时间";
inline constexpr std::string_view kMomentFromXmp = "XMP";
inline constexpr std::string_view kMomentFromJson = "导出记录";
inline constexpr std::string_view kMomentFromName = "文件名";
// After the source of a moment that the clock shift moved.
inline constexpr std::string_view kMomentShiftedSuffix = "（已校正）";
inline constexpr std::string_view kPreviewSourceLabel = "源文件夹：";
inline constexpr std::string_view kPreviewSaveLabel = "保存文件夹：";
inline constexpr std::string_view kPreviewProgressName = "列出进度";
inline constexpr std::string_view kPreviewListingText = "正在列出新名字……已列出%1个文件";
inline constexpr std::string_view kPreviewRenameCount =
    "共%1个文件，开始重命名后将得到下面列出的新名字。";
inline constexpr std::string_view kPreviewCopyCount =
    "共%1个文件，开始重命名后将以下面列出的新名字复制到保存文件夹。";
// A file not to be copied, its copy of an earlier run in the save folder
// listed as its new name; and their count (%1) under the count line.
inline constexpr std::string_view kPreviewCopiedBeforeText = "以前已复制，跳过";
inline constexpr std::string_view kPreviewCopiedBeforeCount =
    "另有%1个文件以前已复制到保存文件夹（列出的是以前的复制文件），将跳过。";
inline constexpr std::string_view kPreviewFailedText = "列出%1个文件后出现异常，重命名将在此中断！";
inline constexpr std::string_view kPreviewStoppedText = "已列出%1个文件，列出被中止。";
inline constexpr std::string_view kPreviewCheckingText = "正在核对列出以后文件夹是否有变化……";
inline constexpr std::string_view kPreviewChangedText =
    "列出以后文件夹有了变化（文件增加、删除或改动），没有开始重命名。\n"
    "将重新列出新名字，请核对后再开始。";
// The mark of a row that differs from the listing before.
inline constexpr std::string_view kPreviewRowChangedText = "列出以后有变化";
inline constexpr std::string_view kCloseCaption = "关闭";

// Undoing the last run. %1: its start in local time; %2: a count of files.
inline constexpr std::string_view kUndoMenuItem = "撤销上次重命名…";
// The last run in this window kept no journal; an older run may be undone
// instead, under its own time.
inline constexpr std::string_view kLastRunNotKeptText = "上次重命名没有记录，不能撤销。";
inline constexpr std::string_view kUndoOlderQuestion =
    "较早的一次重命名（%1）改变了%2个文件，是否撤销这次较早的重命名？";
inline constexpr std::string_view kNothingToUndoText = "没有可以撤销的重命名。";
inline constexpr std::string_view kJournalUnreadableText = "无法读取上次重命名的记录，不能撤销。";
inline constexpr std::string_view kUndoQuestion = "上次重命名（%1）改变了%2个文件，是否撤销？";
inline constexpr std::string_view kUndoUndoQuestion =
    "上次撤销（%1）恢复了%2个文件，是否撤销这次撤销，重新改回新名字？";
// The last act was the undo of an undo: it gave the run's names again.
inline constexpr std::string_view kUndoRedoQuestion =
    "上次撤销（%1）重新改回了%2个文件的新名字，是否撤销这次撤销，恢复原来的名字？";
// The lines under the question; %1: a naming mode, a folder or a line number.
inline constexpr std::string_view kUndoModeLine = "命名方式：%1";
inline constexpr std::string_view kUndoSourceLine = "源文件夹：%1";
inline constexpr std::string_view kUndoSaveLine =
    "保存文件夹：%1（撤销时删除其中没有改动过的复制文件）";
inline constexpr std::string_view kUndoSaveRecopyLine =
    "保存文件夹：%1（撤销时重新复制被删除的复制文件）";
inline constexpr std::string_view kUndoDamagedLine = "记录的第%1行无法读取，其后的文件不会撤销。";
inline constexpr std::string_view kUndoingText = "正在撤销上次重命名……";
inline constexpr std::string_view kUndoStopQuestion = "是否停止撤销？";
// The start button's caption while an undo is in progress.
inline constexpr std::string_view kStopUndoCaption = "停止撤销";
// %1: the files reverted before the stop.
inline constexpr std::string_view kUndoStoppedText =
    "撤销已停止：%1个文件已恢复。再次撤销同一次重命名可完成其余部分。";
// The questions and texts of undoing a copy run, and of undoing its undo:
// %1 its start in local time, %2 the copies it made, removed or made again.
inline constexpr std::string_view kUndoCopyQuestion = "上次复制（%1）复制了%2个文件，是否撤销？";
inline constexpr std::string_view kUndoOlderCopyQuestion =
    "较早的一次复制（%1）复制了%2个文件，是否撤销这次较早的复制？";
inline constexpr std::string_view kUndoCopyUndoQuestion =
    "上次撤销（%1）删除了%2个复制文件，是否撤销这次撤销，重新复制这些文件？";
inline constexpr std::string_view kUndoCopyRedoQuestion =
    "上次撤销（%1）重新复制了%2个文件，是否撤销这次撤销，删除这些复制文件？";
inline constexpr std::string_view kUndoingCopyText = "正在撤销上次复制……";
inline constexpr std::string_view kUndoCopiesStoppedText =
    "撤销已停止：删除了%1个复制文件。再次撤销同一次复制可完成其余部分。";
inline constexpr std::string_view kUndoRecopyStoppedText =
    "撤销已停止：重新复制了%1个文件。再次撤销同一次撤销可完成其余部分。";
// %1: the files reverted; %2: the files left alone.
inline constexpr std::string_view kUndoDoneText = "撤销完成：%1个文件已恢复。";
inline constexpr std::string_view kUndoPartlyText = "撤销完成：%1个文件已恢复，%2个文件保持不变。";
// The undo of a copy run, and the undo of its undo: %1 copies removed or made.
inline constexpr std::string_view kUndoCopiesRemovedText = "撤销完成：删除了%1个复制文件。";
inline constexpr std::string_view kUndoCopiesRemovedPartlyText =
    "撤销完成：删除了%1个复制文件，%2个文件保持不变。";
inline constexpr std::string_view kUndoCopiesMadeText = "撤销完成：重新复制了%1个文件。";
inline constexpr std::string_view kUndoCopiesMadePartlyText =
    "撤销完成：重新复制了%1个文件，%2个文件保持不变。";
// %1: date folders the run made that hold other files now.
inline constexpr std::string_view kUndoFoldersKeptText =
    "%1个按日期建立的子文件夹中有其他文件，已保留。";
inline constexpr std::string_view kUndoMissingText = "此文件已不存在";
inline constexpr std::string_view kUndoChangedText = "此文件在重命名后已被修改或替换";
inline constexpr std::string_view kUndoNameTakenText = "原来的名字已被另一个文件占用";
inline constexpr std::string_view kUndoNotOfTheRunText =
    "不在这次重命名的文件夹中，或不是它起的名字";
inline constexpr std::string_view kUndoJournalFailedText =
    "无法写入撤销记录，这次撤销将不能再撤销。";

}  // namespace tolvane::app
