/*
 * Words the messages of a run in Chinese, most of them by joining counts into fixed sentences. The
 * functions keep no state. FormatSummary takes the mode's name from ModeName and breaks lines with
 * "\r\n", which WithPlainLineBreaks turns into "\n" for output that wants it so.
 */
#include "run/texts/run_texts.h"

namespace tolvane {

// The views returned point at string literals, so they stay valid for the whole program.
std::string_view ModeName(int mode) {
    switch (mode) {
    case 1: return "按拍摄时间";
    case 2: return "前缀+拍摄时间";
    case 3: return "前缀+序号";
    case 4: return "前缀+拍摄日期+序号";
    default: return {};
    }
}

std::string_view SettingsProblemText(SettingsProblem problem) {
    // Without a default label, a compiler can warn when a new problem has no text; the return
    // below covers values outside the enum.
    switch (problem) {
    case SettingsProblem::PrefixWithSlash: return "前缀不能包含“/”，请修改前缀！";
    case SettingsProblem::PrefixWithLeadingDot: return "前缀不能以“.”开头，请修改前缀！";
    case SettingsProblem::DateFoldersInPlace:
        return "只有复制到保存文件夹时才能按日期放入子文件夹！";
    case SettingsProblem::SkipCopiedInPlace:
        return "只有复制到保存文件夹时才能跳过以前已复制的文件！";
    case SettingsProblem::DayBeginsOutOfRange: return "一天开始的时刻须在0到23点之间！";
    }
    return {};
}

std::string FormatSummary(std::uint32_t doneCount, NamingMode mode, const std::string& folder) {
    std::string text = "共" + std::to_string(doneCount) + "个相片、图片或视频文件完成\"";
    text.append(ModeName(NumberOf(mode)));
    text += "\"方式重命名\r\n\r\n详细重命名结果请查看目录:\"" + folder + "\"";
    return text;
}

std::string WithPlainLineBreaks(std::string_view text) {
    std::string plain;
    plain.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only a "\r" right before "\n" is dropped: "a\r\n\r\nb" becomes "a\n\nb", and a lone "\r"
        // stays.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        plain += text[i];
    }
    return plain;
}

std::string FormatLinksLeftOut(std::uint32_t links) {
    return "跳过" + std::to_string(links) + "个符号链接：链接不重命名";
}

std::string FormatUnreadableFolders(std::size_t folders) {
    return "有" + std::to_string(folders) + "个文件夹无法读取，其中的文件没有重命名";
}

std::string FormatKeptTogether(std::uint32_t sidecars, std::uint32_t leftAlone) {
    std::string text = "另有" + std::to_string(sidecars) + "个附属文件（编辑记录等）随之改名";
    // With no file left alone, the second clause is left out rather than telling of 0 files.
    if (leftAlone > 0)
        text +=
            "；" + std::to_string(leftAlone) + "个文件因同名的相片或视频未在本次处理之列而没有改名";
    return text;
}

std::string FormatNotShotTogether(std::uint32_t files) {
    return std::to_string(files) + "个文件与同名文件的拍摄时间相差一分钟以上，已单独改名";
}

std::string FormatCopiedBefore(std::uint32_t files) {
    return std::to_string(files) + "个文件以前已复制，跳过";
}

std::string FormatSidecarsUpdated(std::uint32_t sidecars) {
    return std::to_string(sidecars) +
           "个附属文件（编辑记录等）有改动或为新增，已复制到以前的复制旁";
}

// Besides the count, the line points to the option that renames files of the same name together.
std::string FormatSidecarsLeftBehind(std::uint32_t sidecars) {
    return "有" + std::to_string(sidecars) +
           "个附属文件（编辑记录等）没有随相片改名：可选用“同名文件一起改名”";
}

}  // namespace tolvane
