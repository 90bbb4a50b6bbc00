#include "app/reason_texts.h"

#include <cerrno>
#include <string>

namespace tolvane::app {

namespace {

struct Reason {
    int error;
    const char* text;
};

constexpr Reason kReasons[] = {
    {ENOENT, "文件或文件夹不存在"},
    {EACCES, "没有权限"},
    {EPERM, "没有权限"},
    {ENOSPC, "磁盘空间不足"},
    {EEXIST, "文件已存在"},
    {ENAMETOOLONG, "文件名太长"},
    {EROFS, "文件系统是只读的"},
    {ENOTDIR, "路径中的一部分不是文件夹"},
    {EISDIR, "这是一个文件夹"},
    {EIO, "输入/输出错误"},
    {EMFILE, "打开的文件太多"},
    {ENFILE, "打开的文件太多"},
    {EXDEV, "不能在不同的文件系统之间移动"},
    {EDQUOT, "超出磁盘配额"},
    {EFBIG, "文件太大，此文件系统放不下"},
    {EINVAL, "文件名包含此文件系统不允许的字符"},
};

QString FromSystem(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

QString ReasonText(int error) {
    for (const Reason& reason : kReasons) {
        if (reason.error == error) return QString::fromUtf8(reason.text);
    }
    return FromSystem(ErrorText(error));
}

QString ReasonText(const Error& error) {
    if (error.kind == Error::Kind::System) return ReasonText(error.number);
    return FromSystem(ErrorText(error));
}

QString ReasonText(const std::string& path, const Error& error) {
    if (path.empty()) return ReasonText(error);
    return FromSystem(path) + QStringLiteral(": ") + ReasonText(error);
}

}  // namespace tolvane::app
